/*
 * Loads a menu with the rating prompt after setting its counters, then answers it through the
 * handler's button methods. RateIt counts the checks and RateUs stops them; both are preferences
 * and survive from one load to the next, which is how the tests play through several visits. The
 * automatic check happens during the load helper, so its inputs must be in place beforehand.
 * Sounds and opened links are read from the recorded trace, and the delayed closing is followed by
 * stepping time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "game/frontend/RateUsHandler.h"
#include "game/mission/MyGameConstants.h"
#include "platform/services.h"

namespace sr::test {
namespace {

using game::MyGameConstants;
using game::RateUsHandler;

// The rate-us prompt in small: the handler, its dialog (hidden, with the closing clip) and the
// pressed overlays of its three buttons and of the on-demand button, and the menu's audio.
class RateUsTest : public GameTest {
protected:
    // Sounds and links are checked by counting recorded trace events, which needs recording on
    // before the menu loads.
    RateUsTest() { engine.trace().setRecording(true); }

    // Loads the scene and steps one frame, after which the automatic check has run. On return the
    // dialog is open or not, and RateIt is already counted up.
    void loadMenu() {
        using nlohmann::json;
        auto overlay = [](const char* name) { return json{{"name", name}, {"active", false}}; };
        auto source = [](const char* name) {
            return json{{"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", {{"sound", "AudioCue"}}}}}}};
        };
        json handler = {{"type", "RateUsHandler"},
                        {"RateUsDialogue", {{"ref", "RateUs/Dialog"}}},
                        {"rateNowButton", {{"ref", "RateUs/Dialog/RateNow2"}}},
                        {"laterButton", {{"ref", "RateUs/Dialog/NotNow2"}}},
                        {"neverButton", {{"ref", "RateUs/Dialog/Never2"}}},
                        {"rateNowButton2", {{"ref", "RateUs/OnDemand2"}}},
                        {"soundManager", {{"ref", "Audio"}, {"component", "soundManagerGamePlay"}}}};
        // The dialog starts hidden and its clip does not play automatically, so an open dialog and
        // a running clip are both the handler's doing. The overlays sit inside the dialog, apart
        // from the one for the on-demand button, which has to work while the dialog is closed.
        json dialog = {
            {"name", "Dialog"},
            {"active", false},
            {"components",
             {{{"type", "Animation"}, {"clips", {{{"clip", "rateUsDownAnim"}}}}, {"playAutomatically", false}}}},
            {"children", {overlay("RateNow2"), overlay("NotNow2"), overlay("Never2")}}};
        json objects = {
            {{"name", "RateUs"}, {"components", {handler}}, {"children", {dialog, overlay("OnDemand2")}}},
            {{"name", "Audio"},
             {"components",
              {{{"type", "soundManagerGamePlay"},
                {"buttonClicked", {{"ref", "Audio/click"}}},
                {"objDialogue", {{"ref", "Audio/dialog"}}}}}},
             {"children", {source("click"), source("dialog")}}},
        };
        load(json{{"objects", objects}}.dump(), "MainMenu");
        stepFrames(1);
    }
    RateUsHandler& handler() { return component<RateUsHandler>("RateUs"); }
    bool shown(std::string_view path) { return object(path).activeSelf(); }
    // The caller picks the fallback, so it can choose a number that no stored value would match.
    int pref(const char* key, int fallback) { return engine.prefs().getInt(key, fallback); }
    std::size_t cues(const char* sound) { return engine.trace().count("cue", {{"sound", sound}}); }
    bool closing() { return component<Animation>("RateUs/Dialog").isPlaying("rateUsDownAnim"); }
};

TEST_F(RateUsTest, EveryThirdCheckOpensTheDialog) {
    struct Case {
        const char* name;
        int rateIt;  // stored before the load; -1: never written
        // Stored before the load; 1 and 2 both stop the prompt and the counting.
        int rateUs;
        int takeToWeaponSelection;
        bool prompt;
        int rateItAfter;  // -1: still never written
    };
    // The stored count is tested before it is raised: 3 and 6 are multiples of three and prompt,
    // leaving 4 and 7. An unwritten count is taken as 1, so the first visit leaves 2. When the
    // check is skipped the count stays as it was, and an unwritten one is not created.
    const Case cases[] = {
        {"first visit", -1, 0, 0, false, 2},
        {"second", 2, 0, 0, false, 3},
        {"third", 3, 0, 0, true, 4},
        {"fourth", 4, 0, 0, false, 5},
        {"sixth", 6, 0, 0, true, 7},
        {"straight to the gun selection", 3, 0, 1, false, 3},
        {"after never or rate", 3, 1, 0, false, 3},
        {"any other stop value", 6, 2, 0, false, 6},
        {"stopped, never counted", -1, 1, 0, false, -1},
    };
    for (const Case& c : cases) {
        engine.prefs().deleteKey("RateIt");
        if (c.rateIt >= 0) engine.prefs().setInt("RateIt", c.rateIt);
        engine.prefs().setInt("RateUs", c.rateUs);
        // A static value, not part of the scene or the preferences, so each case sets it and does
        // not depend on what an earlier one left.
        MyGameConstants::takeToWeaponSelection = c.takeToWeaponSelection;
        // Drops the previous case's sounds, so that the count below belongs to this load alone.
        engine.trace().clearRecorded();
        loadMenu();
        EXPECT_EQ(shown("RateUs/Dialog"), c.prompt) << c.name;
        EXPECT_EQ(cues("objDialogue"), c.prompt ? 1u : 0u) << c.name;
        EXPECT_EQ(handler().notAllow, c.takeToWeaponSelection == 1) << c.name;
        if (c.rateItAfter < 0) {
            // Asks for the key itself, since a read with a fallback could not tell a missing key
            // from a stored value equal to it.
            EXPECT_FALSE(engine.prefs().hasKey("RateIt")) << c.name;
        } else {
            EXPECT_EQ(pref("RateIt", -99), c.rateItAfter) << c.name;
        }
    }
}

TEST_F(RateUsTest, AFreshInstallPromptsOnTheThirdAndSixthVisit) {
    std::string seen;
    for (int visit = 1; visit <= 9; ++visit) {
        loadMenu();
        seen += shown("RateUs/Dialog") ? 'P' : '.';
        // Not now is the answer that leaves RateUs at 0; either of the others would end the
        // prompts after the third visit.
        if (shown("RateUs/Dialog")) handler().NotNowClicked();
        // Gives the closing time to finish before the next load replaces the scene.
        stepFrames(100);
    }
    // The count goes 1, 2, 3 and so on up to 9 at the check, so visits 3, 6 and 9 prompt, and the
    // last visit leaves 10.
    EXPECT_EQ(seen, "..P..P..P");
    EXPECT_EQ(pref("RateIt", 0), 10);
}

// The three buttons share one path, overlay off, two sounds, clip, delayed hiding, and differ only
// in what they store and whether they open the link. The table holds the handlers as member
// pointers so that one body can run all of them.
TEST_F(RateUsTest, EachButtonShowsItsOverlayAndTheDialogClosesAfterItsClip) {
    struct Case {
        const char* name;
        void (RateUsHandler::*down)();
        void (RateUsHandler::*up)();
        const char* overlay;
        // Expected after the answer: rating and never both store 1 and so end the automatic
        // prompt, while not now leaves 0.
        int rateUs;
        std::size_t links;
    };
    const Case cases[] = {
        {"rate now", &RateUsHandler::rateUsButtonDown, &RateUsHandler::RateUsClicked, "RateUs/Dialog/RateNow2", 1, 1},
        {"not now", &RateUsHandler::laterButtonDown, &RateUsHandler::NotNowClicked, "RateUs/Dialog/NotNow2", 0, 0},
        {"never", &RateUsHandler::neverButtonDown, &RateUsHandler::NeverClicked, "RateUs/Dialog/Never2", 1, 0},
    };
    for (const Case& c : cases) {
        // A count of 3 makes the load itself open the dialog, and raises the count to 4.
        engine.prefs().setInt("RateIt", 3);
        engine.prefs().setInt("RateUs", 0);
        loadMenu();
        ASSERT_TRUE(shown("RateUs/Dialog")) << c.name;
        // Opening the dialog already made its sound; clearing here means the one dialog sound
        // counted below is from the closing.
        engine.trace().clearRecorded();
        object("RateUs/OnDemand2").setActive(true);
        (handler().*c.down)();
        EXPECT_TRUE(shown(c.overlay)) << c.name;
        (handler().*c.up)();
        EXPECT_FALSE(shown(c.overlay)) << c.name;
        EXPECT_TRUE(closing()) << c.name;
        EXPECT_EQ(cues("buttonClicked"), 1u) << c.name;
        EXPECT_EQ(cues("objDialogue"), 1u) << c.name;
        EXPECT_EQ(pref("RateUs", 0), c.rateUs) << c.name;
        EXPECT_EQ(engine.trace().count("link", {{"url", engine.service<services::AdMediation>().rateUsURL}}), c.links)
            << c.name;
        stepFrames(29, 0.05);  // 1.45 s
        EXPECT_TRUE(shown("RateUs/Dialog")) << c.name << ": still closing";
        // Two more steps reach 1.55 s, just past the 1.5 s delay.
        stepFrames(2, 0.05);
        EXPECT_FALSE(shown("RateUs/Dialog")) << c.name;
        EXPECT_EQ(pref("RateIt", 0), 4) << c.name << ": answering counts nothing";
    }
}

TEST_F(RateUsTest, TheOnDemandButtonOpensTheDialogWhateverTheCounters) {
    // A stop value of 1 keeps the load from prompting, so the dialog can be opened only by the
    // button.
    engine.prefs().setInt("RateUs", 1);
    loadMenu();
    ASSERT_FALSE(shown("RateUs/Dialog"));
    handler().rateUsButton2Down();
    EXPECT_TRUE(shown("RateUs/OnDemand2"));
    // Leaves a pressed look behind on purpose, to show that opening the dialog resets the overlays
    // inside it.
    object("RateUs/Dialog/RateNow2").setActive(true);
    handler().showRateUsDialogue();
    EXPECT_TRUE(shown("RateUs/Dialog"));
    EXPECT_FALSE(shown("RateUs/OnDemand2"));
    EXPECT_FALSE(shown("RateUs/Dialog/RateNow2"));
    EXPECT_EQ(cues("buttonClicked"), 1u);
    EXPECT_EQ(cues("objDialogue"), 1u);
}

TEST_F(RateUsTest, RateNowOnAHiddenDialogSchedulesNoClosing) {
    loadMenu();
    ASSERT_FALSE(shown("RateUs/Dialog"));
    handler().RateUsClicked();
    // With nothing visible there is nothing to hide later, so no delayed call is left pending that
    // could shut a dialog opened in the meantime.
    EXPECT_FALSE(handler().isInvoking("disappearDialogue"));
    // The answer itself still counts: the stop value is stored and one link is opened.
    EXPECT_EQ(pref("RateUs", 0), 1);
    EXPECT_EQ(engine.trace().count("link", {}), 1u);
}

}  // namespace
}  // namespace sr::test
