/*
 * Runs short UI scripts against a small canvas scene and checks the exit code, the error text and
 * what the scene itself saw. The fixture holds the engine and the error stream: load() puts a new
 * scene into the engine, then run() plays one script on it through a new ScriptRunner with the UI
 * commands added. Clicks are read back from Tally, which the Play button feeds, and finger
 * movement from TouchProbe, which writes to a static list. A finger can stay down after a script
 * has ended, so tests that hold fingers clear the input between cases.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/UiScriptCommands.h"
#include "platform/engine.h"
#include "platform/engine/Screen.h"

namespace {

using sr::app::ScriptRunner;

// Shows completed clicks as a number. The onClick binding of Play calls add with 5, so one click
// reads 5 and two read 10.
class Tally final : public sr::Component {
public:
    int total = 0;
    // These strings are what the scene's binding ("add") and the scripts ("Tally.total") look up,
    // so renaming one here means renaming it there too.
    static void reflect(sr::Reflection<Tally>& r) {
        r.field("total", &Tally::total);
        r.op("add", &Tally::add);
    }
    void add(int n) { total += n; }
};

// What the on-screen joystick will read: finger 1 of the touch list, every frame.
class TouchProbe final : public sr::Component {
public:
    struct Seen {
        glm::vec2 position;
        sr::TouchPhase phase;
    };
    // Static because the component is made by the scene loader, out of the test's reach. It
    // outlives scenes and tests, so it has to be cleared by hand before a measurement.
    static inline std::vector<Seen> seen;
    void update() override {
        for (const sr::Touch& t : engine().input().touches()) {
            // Frames in which finger 1 is not in the touch list add nothing, so the length of the
            // list is the number of frames with that finger, not the number of frames run. Scripts
            // that name no finger show up here as well: they use finger 1.
            if (t.fingerId == 1) seen.push_back({t.position, t.phase});
        }
    }
};

// Canvas 1280 x 720 at scale 1: Play spans x 540..740, y 320..400; Locked covers Under; Pad is a
// touch area at the lower left, its centre at (200, 150); Volume is a 200-wide slider at the top.
constexpr const char* kUiScene = R"([
  {"name": "Game", "components": [{"type": "Tally"}, {"type": "TouchProbe"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Backdrop", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]}, {"type": "Image"}]},
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
      {"type": "Button", "onClick": [{"target": {"ref": "Game"}, "component": "Tally", "op": "add", "arg": 5}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text", "text": "PLAY"}]}]},
    {"name": "Under", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 80]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Locked", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 80]},
      {"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [300, 0],
      "sizeDelta": [200, 80]}, {"type": "Button"}]},
    {"name": "Off", "components": [{"type": "RectTransform", "anchoredPosition": [2000, 0]}, {"type": "Button"}]},
    {"name": "Pad", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "anchoredPosition": [200, 150], "sizeDelta": [300, 200]}, {"type": "Image"}]},
    {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [200, 20]},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5}]},
    {"name": "Dialog", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}
  ]}
])";

class UiScriptCommandsTest : public ::testing::Test {
protected:
    UiScriptCommandsTest() : engine(sr::EngineConfig{STRONGROOM_FIXTURES_DIR, std::nullopt, 1}) {
        engine.log().toStderr = false;
        // Both types must be registered before load(), since the scene JSON names them by these
        // strings.
        engine.registry().add<Tally>("Tally");
        engine.registry().add<TouchProbe>("TouchProbe");
        TouchProbe::seen.clear();
    }
    // May be called again within a test to start over from an unchanged scene. ASSERT_TRUE leaves
    // only this function: a failed load is recorded, but the calling test carries on.
    void load() {
        auto errors = engine.loadSceneFromJson("Fixture", nlohmann::json::parse(kUiScene), "fixture.json");
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    // Returns 0 when the script passes, 1 when an expectation is not met, and 2 when a command is
    // malformed or cannot be carried out. The runner is new on each call but the engine is not, so
    // a second call sees the scene as the first one left it.
    int run(const std::string& text) {
        // Empties the stream so that err holds the messages of this script alone.
        err.str("");
        ScriptRunner runner(engine, 60, "");
        sr::app::addUiScriptCommands(runner);
        // The name given here is the prefix of error lines: "t.txt:2:" is the second line of the
        // script.
        return runner.runText(text, "t.txt", err);
    }
    // Needs a loaded scene, because neither the object nor its component is checked for null.
    int total() { return engine.scene().find("Game")->getComponent<Tally>()->total; }

    sr::Engine engine;
    std::ostringstream err;
};

TEST_F(UiScriptCommandsTest, TapFailsWhenSomethingElseIsOnTopAndNamesIt) {
    struct Case {
        const char* name;
        const char* script;
        int exit;
        const char* message;  // in the error output
        int total;            // Tally afterwards
    };
    // Where a tap misses, the message names what the pointer meets instead. Hidden is inactive, so
    // the full-screen Backdrop is met there. Locked lies exactly over Under but does not take the
    // tap, so Under is named. Off has its centre at x 640 + 2000 = 2640 on a canvas 1280 wide, so
    // nothing is met at all.
    const Case cases[] = {
        {"an uncovered button", "tap UI/Play", 0, "", 5},
        {"a caption taking the pointer is inside the button",
         "set UI/Play/Label Text.raycastTarget true\ntap UI/Play",
         0,
         "",
         5},
        {"a dialog covers the button",
         "activate UI/Dialog true\ntap UI/Play",
         1,
         "t.txt:2: expected a tap on UI/Play, got UI/Dialog on top",
         0},
        {"a hidden button",
         "tap UI/Hidden",
         1,
         "t.txt:1: expected a tap on UI/Hidden, got UI/Backdrop on top (UI/Hidden is hidden)",
         0},
        {"a button that is not interactable",
         "tap UI/Locked",
         1,
         "t.txt:1: expected a tap on UI/Locked, got UI/Under on top (UI/Locked is not interactable)",
         0},
        {"a button off the screen",
         "tap UI/Off",
         1,
         "expected a tap on UI/Off, got nothing on top (UI/Off is off the screen)",
         0},
        {"an object under no canvas", "tap Game", 2, "t.txt:1: Game is under no Canvas", 0},
        {"no path", "tap", 2, "t.txt:1: tap PATH", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case puts the tally back to 0 and undoes an opened Dialog or a
        // changed raycastTarget.
        load();
        EXPECT_EQ(run(c.script), c.exit) << err.str();
        // Searches the whole output, so a case may leave out the file and line prefix, as the one
        // for UI/Off does.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(total(), c.total);
    }
}

TEST_F(UiScriptCommandsTest, DownAndUpPressAndLiftOneFinger) {
    load();
    // The click belongs to the lift, not the press: the tally is still 0 while the button is down
    // and becomes 5 only after "up".
    EXPECT_EQ(run("down UI/Play\n"
                  "expect UI/Play Button.pressed == true\n"
                  "expect Game Tally.total == 0\n"
                  "frames 2\n"
                  "up UI/Play\n"
                  "expect UI/Play Button.pressed == false\n"
                  "expect Game Tally.total == 5\n"),
              0)
        << err.str();
    // The script above has already lifted its finger, so there is none left to lift.
    EXPECT_EQ(run("up UI/Play"), 2);
    EXPECT_NE(err.str().find("no finger is down on UI/Play"), std::string::npos) << err.str();
    EXPECT_EQ(run("down UI/Play\ndown UI/Play"), 2);
    EXPECT_NE(err.str().find("t.txt:2: a finger is already down on UI/Play"), std::string::npos) << err.str();
}

TEST_F(UiScriptCommandsTest, ExpectTextReadsTheTextOnTheObject) {
    load();
    EXPECT_EQ(run("expect-text UI/Play/Label \"PLAY\"\n"
                  "set UI/Play/Label Text.text \"GO\"\n"
                  "expect-text UI/Play/Label \"GO\""),
              0)
        << err.str();
    // The scene is not reloaded, so the label still reads "GO" from the script above. A different
    // text is an unmet expectation, hence 1 and not 2.
    EXPECT_EQ(run("expect-text UI/Play/Label \"GO!\""), 1);
    EXPECT_NE(err.str().find("t.txt:1: expected UI/Play/Label text \"GO!\", got \"GO\""), std::string::npos)
        << err.str();
    // The caption sits on the child Label. Only the named object is looked at, so Play itself has
    // no Text and the command fails with 2.
    EXPECT_EQ(run("expect-text UI/Play \"GO\""), 2);
    EXPECT_NE(err.str().find("no Text on UI/Play"), std::string::npos) << err.str();
    EXPECT_EQ(run("expect-text UI/Play/Label GO"), 2) << "the text is quoted";
}

TEST_F(UiScriptCommandsTest, DragMovesTheTouchStepByStepAndHoldsIt) {
    using P = sr::TouchPhase;
    // One script on one screen size, with the samples of finger 1 expected frame by frame.
    struct Case {
        const char* name;
        int width, height;
        const char* script;
        std::vector<TouchProbe::Seen> seen;
    };
    // Pad's centre is (200, 150) reference pixels; the drag is (90, -30) of them.
    const Case cases[] = {
        {"over one frame by default",
         1280,
         720,
         "drag UI/Pad 90 -30",
         {{{200, 150}, P::Began}, {{290, 120}, P::Moved}}},
        {"no time is one step", 1280, 720, "drag UI/Pad 90 -30 0", {{{200, 150}, P::Began}, {{290, 120}, P::Moved}}},
        {"three frames of time, three steps",
         1280,
         720,
         "drag UI/Pad 90 -30 0.05",
         {{{200, 150}, P::Began}, {{230, 140}, P::Moved}, {{260, 130}, P::Moved}, {{290, 120}, P::Moved}}},
        {"a screen twice as big doubles the pixels",
         2560,
         1440,
         "drag UI/Pad 90 -30",
         {{{400, 300}, P::Began}, {{580, 240}, P::Moved}}},
        {"held, then released",
         1280,
         720,
         "drag UI/Pad 90 -30\nframes 1\nrelease UI/Pad\nframes 2",
         {{{200, 150}, P::Began}, {{290, 120}, P::Moved}, {{290, 120}, P::Stationary}, {{290, 120}, P::Ended}}},
        {"a second drag moves on from where the first left the finger",
         1280,
         720,
         "drag UI/Pad 90 -30\ndrag UI/Pad 10 0",
         {{{200, 150}, P::Began}, {{290, 120}, P::Moved}, {{300, 120}, P::Moved}}},
    };
    // The distance is split evenly over the frames: 0.05 s at 60 frames a second is 3 steps of
    // (30, -10), from (200, 150) to (290, 120). At 2560 x 1440 the canvas scale is 2, so the start
    // is (400, 300) and the move (180, -60). A second drag gives no new Began, as the finger is
    // still down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchProbe::seen.clear();
        engine.input().clear();  // the finger the last case held down
        // Set for each case, or the doubled screen of one case would carry over into the next.
        engine.service<sr::Screen>().setSize(c.width, c.height);
        load();
        ASSERT_EQ(run(c.script), 0) << err.str();
        // Stops here on a wrong count, because the loop below indexes the recorded list by the
        // expected length.
        ASSERT_EQ(TouchProbe::seen.size(), c.seen.size());
        for (std::size_t i = 0; i < c.seen.size(); ++i) {
            EXPECT_NEAR(TouchProbe::seen[i].position.x, c.seen[i].position.x, 1e-3f) << "frame " << i;
            EXPECT_NEAR(TouchProbe::seen[i].position.y, c.seen[i].position.y, 1e-3f) << "frame " << i;
            EXPECT_EQ(TouchProbe::seen[i].phase, c.seen[i].phase) << "frame " << i;
        }
    }
}

TEST_F(UiScriptCommandsTest, DragMovesASliderAndBadDragsAreErrors) {
    load();
    // The slider is 200 wide for a range of 10, so 50 to the right adds 50 / 200 * 10 = 2.5 to its
    // starting value of 5. The release leaves no finger down for the scripts that follow.
    EXPECT_EQ(run("drag UI/Volume 50 0\nexpect UI/Volume Slider.value ~= 7.5\nrelease UI/Volume"), 0) << err.str();
    struct Case {
        const char* name;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"a distance that is no number", "drag UI/Pad x 0", "drag PATH DX DY [SECONDS]"},
        {"a negative time", "drag UI/Pad 1 2 -1", "drag PATH DX DY [SECONDS]"},
        {"too few numbers", "drag UI/Pad 1", "drag PATH DX DY [SECONDS]"},
        {"a release without a finger", "release UI/Pad", "no finger is down on UI/Pad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.script), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // A covered element counts as an unmet expectation, as with tap, so the code is 1. Dialog
    // fills the canvas and is its last child, which puts it over Pad.
    EXPECT_EQ(run("activate UI/Dialog true\ndrag UI/Pad 10 0"), 1);
    EXPECT_NE(err.str().find("expected a drag on UI/Pad, got UI/Dialog on top"), std::string::npos) << err.str();
}

TEST_F(UiScriptCommandsTest, NamedFingersHoldSeveralPressesAtOnce) {
    load();
    // Lifting finger 5 clicks the button although finger 6 still holds it pressed; lifting 6
    // clicks again, 5 + 5 = 10. The tap shows that 0 is a valid finger number and brings the total
    // to 15.
    EXPECT_EQ(run("down UI/Play finger 5\n"
                  "down UI/Play finger 6\n"
                  "up UI/Play finger 5\n"
                  "expect UI/Play Button.pressed == true\n"
                  "up UI/Play finger 6\n"
                  "expect UI/Play Button.pressed == false\n"
                  "expect Game Tally.total == 10\n"
                  "tap UI/Play finger 0\n"
                  "expect Game Tally.total == 15\n"),
              0)
        << err.str();

    // A named finger dragged on one element while another finger holds a second one.
    TouchProbe::seen.clear();
    // Pad is dragged by finger 1 because that is the one TouchProbe records.
    EXPECT_EQ(run("down UI/Play finger 2\ndrag UI/Pad 90 -30 finger 1\ndrag UI/Pad 10 0 finger 1\n"
                  "expect UI/Play Button.pressed == true\nup UI/Pad finger 1\nup UI/Play finger 2"),
              0)
        << err.str();
    // Began and Moved come from the first drag and one more Moved from the second, ending at 200 +
    // 90 + 10 = 300 and 150 - 30 = 120. No frame follows the lift, so no Ended is recorded.
    ASSERT_EQ(TouchProbe::seen.size(), 3u);
    EXPECT_EQ(TouchProbe::seen[0].phase, sr::TouchPhase::Began);
    EXPECT_EQ(TouchProbe::seen[2].position, glm::vec2(300, 120));

    struct Case {
        const char* name;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"a finger already down", "down UI/Play finger 3\ndown UI/Pad finger 3", "t.txt:2: finger 3 is already down"},
        {"a tap with a finger already down", "down UI/Play finger 3\ntap UI/Pad finger 3", "finger 3 is already down"},
        {"lifting a finger that is elsewhere",
         "down UI/Play finger 3\nup UI/Pad finger 3",
         "finger 3 is not down on UI/Pad"},
        {"lifting a finger never put down", "up UI/Pad finger 9", "finger 9 is not down on UI/Pad"},
        {"dragging a finger that is elsewhere",
         "down UI/Play finger 3\ndrag UI/Pad 1 0 finger 3",
         "finger 3 is down on UI/Play, not on UI/Pad"},
        {"a finger that is no number", "down UI/Play finger x", "finger N takes a whole number of 0 or more, got x"},
        {"a negative finger", "down UI/Play finger -1", "finger N takes a whole number of 0 or more, got -1"},
        {"finger with no number", "down UI/Play finger", "down PATH [finger N]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripts that put finger 3 down end without lifting it. Left down, it would make the
        // next "down" with finger 3 fail on its first line.
        engine.input().clear();
        load();
        EXPECT_EQ(run(c.script), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

}  // namespace
