/*
 * Presses the menu's store and close buttons by calling their down and up handlers, then steps
 * time to follow the delayed hiding of the dialog. Button down only shows the pressed look; button
 * up removes it and does the work. Sounds are observed as recorded trace events, and a missing
 * animation through the log.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "game/frontend/mainMenuHandler.h"

namespace sr::test {
namespace {

using game::mainMenuHandler;
using nlohmann::json;

// The menu's store dialog: opened by the Store button, closed by its Close button with the
// closing clip and gone 1.5 s later. The dialog's content belongs to the shop; only the opening
// and closing are the menu's.
class MenuStoreDialogTest : public GameTest {
protected:
    // The sound checks count recorded trace events, so recording has to be on before the first
    // button call.
    MenuStoreDialogTest() { engine.trace().setRecording(true); }

    // Without the animation the dialog object is otherwise the same, which isolates the effect of
    // the missing clip. The clip does not play automatically, so finding it playing proves that
    // the close button started it.
    void build(bool withAnimation) {
        auto hidden = [](const char* name) { return json{{"name", name}, {"active", false}}; };
        auto source = [](const char* name) {
            return json{{"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", {{"sound", "AudioCue"}}}}}}};
        };
        json store = hidden("Store");
        if (withAnimation) {
            store["components"] = {
                {{"type", "Animation"}, {"clips", {{{"clip", "storeDialogueGone"}}}}, {"playAutomatically", false}}};
        }
        store["children"] = json::array({hidden("ClosePressed")});
        const json objects = {
            {{"name", "Audio"},
             {"components",
              {{{"type", "soundManagerGamePlay"},
                {"buttonClicked", {{"ref", "Audio/Click"}, {"component", "AudioSource"}}},
                {"objDialogue", {{"ref", "Audio/Dialogue"}, {"component", "AudioSource"}}}}}},
             {"children", {source("Click"), source("Dialogue")}}},
            {{"name", "Menu"},
             {"components",
              {{{"type", "mainMenuHandler"},
                {"soundManager", {{"ref", "Audio"}, {"component", "soundManagerGamePlay"}}},
                {"storeButton2", {{"ref", "StorePressed"}}},
                {"storeDialogue", {{"ref", "Store"}}},
                {"closeButton2", {{"ref", "Store/ClosePressed"}}}}}}},
            hidden("StorePressed"),
            store,
        };
        load(json{{"objects", objects}}.dump(), "MainMenu");
        stepFrames(1);
    }
    mainMenuHandler& menu() { return component<mainMenuHandler>("Menu"); }
    // Looks at the object's own flag, so the pressed look inside the dialog is judged apart from
    // whether the dialog itself is open.
    bool shown(std::string_view path) { return object(path).activeSelf(); }
    // Counts since recording began. The events carry the name of the audio manager's field, such
    // as objDialogue, and not that of the clip, which both sources share.
    std::size_t cues(const char* sound) { return engine.trace().count("cue", {{"sound", sound}}); }
};

TEST_F(MenuStoreDialogTest, OpensAndClosesWithItsClipAndPressedLooks) {
    build(true);
    menu().storeButtonDown();
    EXPECT_TRUE(shown("StorePressed"));
    menu().storeButtonUp();
    EXPECT_FALSE(shown("StorePressed"));
    EXPECT_TRUE(shown("Store"));
    EXPECT_EQ(cues("buttonClicked"), 1u);
    EXPECT_EQ(cues("objDialogue"), 1u);

    menu().closeButtonDown();
    EXPECT_TRUE(shown("Store/ClosePressed"));
    menu().closeButtonUp();
    EXPECT_FALSE(shown("Store/ClosePressed"));
    EXPECT_TRUE(component<Animation>("Store").isPlaying("storeDialogueGone"));
    // Totals run on from the opening: one click and one dialog sound for each of the two actions.
    EXPECT_EQ(cues("buttonClicked"), 2u);
    EXPECT_EQ(cues("objDialogue"), 2u);
    // 14 steps of 0.1 s make 1.4 s, short of the 1.5 s delay, and two more make 1.6 s, past it.
    stepFrames(14, 0.1);
    EXPECT_TRUE(shown("Store"));
    stepFrames(2, 0.1);
    EXPECT_FALSE(shown("Store"));
}

TEST_F(MenuStoreDialogTest, ADialogWithoutItsClipStillClosesOnTime) {
    build(false);
    // Opens the dialog first, so that the closing has something to hide.
    menu().storeButtonUp();
    menu().closeButtonUp();
    EXPECT_TRUE(engine.log().contains(
        "Menu: mainMenuHandler.storeDialogue (Store) has no Animation to play \"storeDialogueGone\""));
    // The hiding runs on its own delay and not on the end of the clip, so 1.6 s is enough here as
    // well.
    stepFrames(16, 0.1);
    EXPECT_FALSE(shown("Store"));
}

}  // namespace
}  // namespace sr::test
