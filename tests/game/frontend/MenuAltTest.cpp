/*
 * Builds a small menu scene from JSON, loads it, and drives the controller with frame steps and
 * direct calls to its button handlers. Results are read back from object visibility, the engine's
 * preferences and its log. The preferences outlive a reload of the scene, so they carry input into
 * a build and state out of it. A test therefore writes its keys before build where the controller
 * must find them at start, and those that build several times reset them in between.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "game/frontend/Menus_Script_Handler.h"

namespace sr::test {
namespace {

using game::Menus_Script_Handler;
using nlohmann::json;

// The alternative menu's controller with a loading object of two parts (a row of three pieces
// and a single screen), its two screens and two level buttons.
class MenuAltTest : public GameTest {
protected:
    // Loads a fresh scene in which the loading object, its parts and the level list start
    // inactive, so whatever a test later finds shown was switched on by the controller. The level
    // buttons start non-interactable for the same reason. The flag picks between the two loading
    // styles. No frame is stepped here, which lets a test look at what loading alone has done.
    void build(bool single) {
        auto hidden = [](const std::string& name, json children = json::array()) {
            return json{{"name", name}, {"active", false}, {"children", children}};
        };
        const json objects = {
            {{"name", "Menu"},
             {"components",
              {{{"type", "Menus_Script_Handler"},
                {"usingSingle_LoadingScreen", single},
                {"loadingScreen", {{"ref", "Loading"}}},
                {"mainScreen", {{"ref", "Main"}}},
                {"levelSelection", {{"ref", "Levels"}}},
                {"level",
                 {{{"ref", "Levels/A"}, {"component", "Button"}}, {{"ref", "Levels/B"}, {"component", "Button"}}}}}}}},
            hidden("Loading", {hidden("Row", {hidden("P0"), hidden("P1"), hidden("P2")}), hidden("Single")}),
            {{"name", "Main"}},
            hidden("Levels",
                   {{{"name", "A"}, {"components", {{{"type", "Button"}, {"interactable", false}}}}},
                    {{"name", "B"}, {"components", {{{"type", "Button"}, {"interactable", false}}}}}}),
        };
        load(json{{"objects", objects}}.dump(), "MenuAlt");
    }
    Menus_Script_Handler& menu() { return component<Menus_Script_Handler>("Menu"); }
    // Asks for activity in the hierarchy, so a part counts as shown only when its parents are
    // active too. Seeing Loading/Single therefore also proves that Loading is on.
    bool shown(std::string_view path) { return object(path).activeInHierarchy(); }
    Prefs& prefs() { return engine.prefs(); }
};

TEST_F(MenuAltTest, SingleLoadingScreenShowsItsSecondPartForTwoSeconds) {
    build(true);
    // Checked before any frame has run: the loading style is already stored by the time the load
    // returns.
    EXPECT_EQ(prefs().getString("Using_MultiLoading"), "No");
    stepFrames(1);
    EXPECT_TRUE(shown("Loading/Single"));
    EXPECT_FALSE(shown("Loading/Row"));
    // Brackets the two seconds: 19 steps of 0.1 s make 1.9 s and the object is still up, two more
    // make 2.1 s and it is gone.
    stepFrames(19, 0.1);
    EXPECT_TRUE(shown("Loading"));
    stepFrames(2, 0.1);
    EXPECT_FALSE(shown("Loading"));
}

TEST_F(MenuAltTest, MultiLoadingRevealsOnePieceEveryFifthOfASecond) {
    build(false);
    EXPECT_EQ(prefs().getString("Using_MultiLoading"), "Yes");
    stepFrames(1);
    EXPECT_TRUE(shown("Loading/Row"));
    EXPECT_FALSE(shown("Loading/Single"));
    const char* pieces[] = {"Loading/Row/P0", "Loading/Row/P1", "Loading/Row/P2"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(shown(pieces[i])) << i;
        // A step of 0.21 s is just over one fifth of a second, so each step reveals a single
        // piece. The three appear at about 0.21, 0.42 and 0.63 s, and the check before each step
        // proves that none comes early.
        stepFrames(1, 0.21);
        EXPECT_TRUE(shown(pieces[i])) << i;
    }
    EXPECT_TRUE(object("Loading").activeSelf());
    // The finished row stays for one more interval; the fourth step, at about 0.84 s, takes the
    // whole loading object away.
    stepFrames(1, 0.21);
    EXPECT_FALSE(object("Loading").activeSelf());
}

// Preferences before and after one trip into the level list and back. The two After fields are
// compared with a read that defaults to 0, so an unwritten key and a stored 0 pass alike.
struct SwitchCase {
    const char* name;
    int adds;        // -1: never written
    int vantorPart;  // -1: never written
    int adCall;      // -1: never written
    int adCallAfter;
    int vantorPartAfter;
};

// First row in numbers: VantorPart is 1 and the other two keys are absent, so the back press takes
// MM_Ad_Call as 0, stores 1 and sets VantorPart to 0. Of the values tried, only VantorPart 1 lets
// the switch run and only Adds 1 holds it back; when held back, VantorPart keeps its value.
constexpr SwitchCase kSwitch[] = {
    {"armed: flips to the other ad and disarms", -1, 1, -1, 1, 0},
    {"armed: flips back", 0, 1, 1, 0, 0},
    {"a value other than 0 or 1 counts as 0", -1, 1, 7, 1, 0},
    {"not armed", -1, 0, 0, 0, 0},
    {"never armed", -1, -1, -1, 0, 0},
    {"armed with some other value", -1, 2, 0, 0, 2},
    {"ads switched off", 1, 1, 0, 0, 1},
    {"\"Adds\" other than 1 leaves it on", 2, 1, 0, 1, 0},
};

TEST_F(MenuAltTest, BackRunsTheAdSwitchOnlyWhenArmedAndAllowed) {
    for (const SwitchCase& c : kSwitch) {
        // Keys left by the previous case would otherwise stand in for the ones this case wants
        // unwritten.
        for (const char* key : {"Adds", "VantorPart", "MM_Ad_Call"}) prefs().deleteKey(key);
        if (c.adds >= 0) prefs().setInt("Adds", c.adds);
        if (c.adCall >= 0) prefs().setInt("MM_Ad_Call", c.adCall);
        build(false);
        stepFrames(1);
        // Armed only after the first frame, which never flips anything.
        if (c.vantorPart >= 0) prefs().setInt("VantorPart", c.vantorPart);
        menu().PlayButton();
        menu().BackButton();
        EXPECT_EQ(prefs().getInt("MM_Ad_Call", 0), c.adCallAfter) << c.name;
        EXPECT_EQ(prefs().getInt("VantorPart", 0), c.vantorPartAfter) << c.name;
        EXPECT_TRUE(shown("Main")) << c.name;
        EXPECT_FALSE(shown("Levels")) << c.name;
    }
}

TEST_F(MenuAltTest, ComingBackFromALevelReopensTheListAndArmsTheSwitch) {
    prefs().setString("Coming_From_GP", "Yes");
    prefs().setInt("unlockLevel", 1);
    build(false);
    stepFrames(1);
    EXPECT_TRUE(shown("Levels"));
    EXPECT_FALSE(shown("Main"));
    EXPECT_TRUE(component<Button>("Levels/A").interactable);
    // With unlockLevel at 1 the first button becomes usable and the second stays locked.
    EXPECT_FALSE(component<Button>("Levels/B").interactable);
    // The request is used up: the key is gone, so a later load would not reopen the list.
    EXPECT_EQ(prefs().peek("Coming_From_GP"), PrefValue{});
    EXPECT_EQ(prefs().getInt("VantorPart", 0), 1);
    // The first frame's own switch run is closed by the gate it has just armed.
    EXPECT_EQ(prefs().getInt("MM_Ad_Call", -1), -1);

    // Any other answer is no request.
    prefs().setString("Coming_From_GP", "yes");
    // The first half left this at 1, which would hide whether the second load arms the switch.
    prefs().setInt("VantorPart", 0);
    build(false);
    stepFrames(1);
    EXPECT_FALSE(shown("Levels"));
    EXPECT_EQ(prefs().getString("Coming_From_GP"), "yes");
    EXPECT_EQ(prefs().getInt("VantorPart", 0), 0);
}

TEST_F(MenuAltTest, LevelButtonStoresItsLevelAndTheMissingSceneIsRefused) {
    build(false);
    stepFrames(1);
    // The chosen number travels in a preference, while the scene file named in the log is Level1
    // even for button value 4. The failed load leaves the current scene in place.
    menu().LevelButton(4);
    EXPECT_EQ(prefs().getInt("Selected_level", -1), 4);
    stepFrames(1);
    EXPECT_EQ(engine.scene().name(), "MenuAlt");
    EXPECT_TRUE(engine.log().contains("scenes/Level1.json"));
}

}  // namespace
}  // namespace sr::test
