/*
 * Drives the UI's pointer handling through whole scenes: JSON text is loaded, fingers are put
 * down, moved and lifted through UiSystem, and the outcome is read back as hit paths, press state
 * and recorded calls. The scene text gets its bindings from bind(), which aims them at the Tally
 * component on the Game object, so clicks and slider changes end up in one ordered list. Tables of
 * independent cases load their scene again for each case, because setups, presses and recorded
 * calls alter the loaded objects; the slider drag steps instead run in order on one load. UiSystem
 * acts on a pointer call at once, so only the touch list test has to step frames after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Image.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Slider.h"
#include "platform/engine/UiSystem.h"

namespace sr::test {
namespace {

// The receiving end of bindings: every call it gets, in order.
class Tally final : public Component {
public:
    // Entries hold the operation and its argument as text, so one vector comparison checks order,
    // arguments and the absence of extra calls.
    std::vector<std::string> calls;
    // Sum of the add() arguments; with a binding that passes 5, a total of 10 means two clicks.
    int total = 0;

    // The strings given here are what a binding's "op" is matched against while loading. An
    // operation left out, or misspelt in a binding, becomes a load error.
    static void reflect(Reflection<Tally>& r) {
        r.field("total", &Tally::total);
        r.op("hit", &Tally::hit);
        r.op("add", &Tally::add);
        r.op("note", &Tally::note);
        r.op("scale", &Tally::scale);
        r.op("take", &Tally::take);
        r.op("pair", &Tally::pair);
    }
    void hit() { calls.push_back("hit"); }
    void add(int n) {
        total += n;
        calls.push_back("add(" + std::to_string(n) + ")");
    }
    void note(std::string s) { calls.push_back("note(" + s + ")"); }
    // Goes through Value so that the text has the same form as the expectations the slider test
    // builds with Value(...).describe().
    void scale(float f) { calls.push_back("scale(" + Value(f).describe() + ")"); }
    // The path is read when the call comes in, so an object renamed after loading is recorded
    // under its new name.
    void take(Ref<GameObject> go) { calls.push_back("take(" + (go ? go->path() : std::string("none")) + ")"); }
    // Needed only for its two parameters: a binding to it is refused while loading, so there is
    // nothing to record.
    void pair(int, int) {}
};

// Builds the JSON of one binding to Game's Tally. The argument is pasted in as raw JSON, so text
// must bring its own quotes: bind("add", "5") ends in "arg": 5, while bind("note", "\"up\"") ends
// in "arg": "up". With no argument the "arg" key is left out altogether, which is a different case
// from passing an empty value.
std::string bind(const std::string& op, const std::string& arg = "") {
    return R"({"target": {"ref": "Game"}, "component": "Tally", "op": ")" + op + "\"" +
           (arg.empty() ? "" : ", \"arg\": " + arg) + "}";
}

// Canvas 1280 x 720 at scale 1. Play spans x 540..740, y 320..400; Under and Locked share
// x 240..440; Hidden sits at x 840..1040; A and B overlap at the top left; the Toast canvas is
// first in the scene but ordered above the UI canvas.
const std::string kPointerScene = R"([
  {"name": "Game", "components": [{"type": "Tally"}]},
  {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Toast", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "sizeDelta": [100, 100]}, {"type": "Image"}]}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Backdrop", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]}, {"type": "Image"}]},
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
      {"type": "Button", "onClick": [)" +
                                  bind("add", "5") + R"(], "onPointerDown": [)" + bind("note", "\"down\"") +
                                  R"(], "onPointerUp": [)" + bind("note", "\"up\"") + R"(]}],
     "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}, {"type": "Text", "text": "PLAY"}]},
      {"name": "Badge", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "sizeDelta": [20, 20]}, {"type": "Image"}]}]},
    {"name": "Under", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 80]},
      {"type": "Image"}, {"type": "Button", "onClick": [)" +
                                  bind("note", "\"under\"") + R"(]}]},
    {"name": "Locked", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 80]},
      {"type": "Image"},
      {"type": "Button", "interactable": false, "onClick": [)" +
                                  bind("note", "\"locked\"") + R"(]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [300, 0],
      "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [100, 600], "sizeDelta": [200, 100]}, {"type": "Button"}]},
    {"name": "B", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [200, 600], "sizeDelta": [200, 100]}, {"type": "Button"}]},
    {"name": "Dialog", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}
  ]}
])";

// Gives the tests short access to the UI service and the recorded calls of whatever scene is
// loaded.
class UiPointerTest : public EngineTest {
protected:
    // Registered in the constructor because the scenes name "Tally" as a component type and so
    // need it known before the first load.
    UiPointerTest() { engine.registry().add<Tally>("Tally"); }
    // Looked up on each call, so no reference is kept from one load to the next.
    UiSystem& ui() { return engine.scene().service<UiSystem>(); }
    Tally& tally() { return component<Tally>("Game"); }
    // A miss becomes "(nothing)", which lets hits and misses share one string comparison in the
    // table.
    std::string hitPath(const glm::vec2& p) {
        GameObject* go = ui().hitTest(p);
        return go ? go->path() : "(nothing)";
    }
    // Presses and lifts at the same point with no frame in between, which is enough for a full
    // click.
    void tap(const glm::vec2& p, int finger = 0) {
        ui().pointerDown(p, finger);
        ui().pointerUp(p, finger);
    }
};

// Covers which element wins at a point: edges, overlap, canvas order, and what makes an element
// step aside.
TEST_F(UiPointerTest, HitTestFindsTheTopmostElementThatTakesThePointer) {
    struct Case {
        const char* name;
        // Changes the freshly loaded scene before the hit test; null means the scene is tested as
        // written.
        std::function<void()> setup;
        glm::vec2 point;
        const char* expected;
    };
    // Play is centred, so it spans 640 - 100 = 540 to 640 + 100 = 740. The left edge belongs to it
    // and the right edge does not, so two buttons side by side would not both claim their shared
    // line. Its label covers all of it, yet the centre answers Play, so text does not take the
    // pointer. The badge's image does: it spans x 720..740 and y 380..400, and 735, 395 lies
    // within.
    const Case cases[] = {
        {"the centre of a button", nullptr, {640, 360}, "UI/Play"},
        {"just inside its left edge", nullptr, {540, 360}, "UI/Play"},
        {"just left of its left edge", nullptr, {539.99f, 360}, "UI/Backdrop"},
        {"just inside its right edge", nullptr, {739.99f, 360}, "UI/Play"},
        {"on its right edge", nullptr, {740, 360}, "UI/Backdrop"},
        {"an image inside the button", nullptr, {735, 395}, "UI/Play/Badge"},
        {"a covering dialog takes the pointer",
         [this] { object("UI/Dialog").setActive(true); },
         {640, 360},
         "UI/Dialog"},
        {"a dialog whose image is disabled lets it through",
         [this] {
             // The dialog starts inactive, so it has to be shown before its disabled image can be
             // what lets the pointer through.
             object("UI/Dialog").setActive(true);
             // Only the component is switched off; the object stays active and still covers the
             // screen, but has nothing left that takes a pointer.
             component<Image>("UI/Dialog").setEnabled(false);
         },
         {640, 360},
         "UI/Play"},
        {"a button that is not interactable passes it to the one under it", nullptr, {340, 360}, "UI/Under"},
        {"the same button once interactable again",
         [this] { component<Button>("UI/Locked").interactable = true; },
         {340, 360},
         "UI/Locked"},
        {"an inactive button is never hit", nullptr, {940, 360}, "UI/Backdrop"},
        {"a button whose component is disabled is not there",
         [this] { component<Button>("UI/Play").setEnabled(false); },
         {640, 360},
         "UI/Backdrop"},
        {"the later of two overlapping siblings is on top", nullptr, {250, 650}, "UI/B"},
        {"just left of the later one only the earlier is there", nullptr, {199.99f, 650}, "UI/A"},
        {"a canvas of a higher order is over a later canvas", nullptr, {50, 50}, "Top/Toast"},
        {"the same canvas at a lower order is under it",
         [this] { component<Canvas>("Top").sortingOrder = -1; },
         {50, 50},
         "UI/Backdrop"},
        {"outside every canvas", nullptr, {-1, -1}, "(nothing)"},
        {"just off the right of the screen, where a button is laid out",
         [this] {
             // B now spans x 1200..1400 and reaches past the 1280 wide screen. The point at 1280
             // is inside B but off the screen, and the screen limit wins.
             component<RectTransform>("UI/B").anchoredPosition = {1200, 600};
         },
         {1280, 650},
         "(nothing)"},
        {"the last pixel of the screen",
         [this] {
             // Same layout as the case before, with the point just inside the limit, which shows
             // that the visible part of B still answers.
             component<RectTransform>("UI/B").anchoredPosition = {1200, 600};
         },
         {1279.99f, 650},
         "UI/B"},
        {"hidden canvases take nothing",
         [this] {
             // Both canvases must go: at 50, 50 the toast lies on top and the backdrop fills the
             // screen beneath it.
             object("UI").setActive(false);
             object("Top").setActive(false);
         },
         {50, 50},
         "(nothing)"},
    };
    // The same answers whether or not a canvas inside the UI has an order of its own (which
    // changes how the search walks the tree); the nested one only adds a tip at the bottom right.
    std::string nested = kPointerScene;
    // Inserted as the first child of UI, where the backdrop after it would win by sibling order;
    // only the canvas's own order lifts the tip above. The tip spans x 1180..1280 and y 0..100,
    // clear of all the points in the table, so the expected answers stay the same.
    nested.replace(nested.find(R"({"name": "Backdrop")"), 0, R"({"name": "Over", "components": [
      {"type": "Canvas", "sortingOrder": 1}], "children": [{"name": "Tip", "components": [{"type": "RectTransform",
      "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [100, 100]}, {"type": "Image"}]}]},
    )");
    for (const bool withNested : {false, true}) {
        const std::string& scene = withNested ? nested : kPointerScene;
        SCOPED_TRACE(withNested ? "with a nested ordered canvas" : "without nested orders");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Loaded anew for each case, since a setup such as a shown dialog would otherwise
            // carry over into the next one.
            load(scene);
            if (c.setup) c.setup();
            EXPECT_EQ(hitPath(c.point), c.expected);
        }
        load(scene);
        EXPECT_EQ(hitPath({1230, 50}), withNested ? "UI/Over/Tip" : "UI/Backdrop")
            << "a nested canvas ordered above is over the later backdrop";
    }
}

// Follows a press from the pointer calls to the bound operations and the trace entries they leave.
TEST_F(UiPointerTest, AClickCallsTheBoundOperationWithItsArgumentAndIsTraced) {
    load(kPointerScene);
    // Switched on before the first tap, so that the counts below cover the calls it makes.
    engine.trace().setRecording(true);
    tap({640, 360});
    // The up binding runs before the click binding, and content may depend on that order.
    EXPECT_EQ(tally().calls, (std::vector<std::string>{"note(down)", "note(up)", "add(5)"}));
    EXPECT_EQ(tally().total, 5);
    EXPECT_EQ(engine.trace().count("button", {{"object", "UI/Play"}, {"op", "add"}, {"on", "click"}}), 1u);
    // A filter names only the fields that must match: without "on" it counts the down and the up
    // note together.
    EXPECT_EQ(engine.trace().count("button", {{"object", "UI/Play"}, {"op", "note"}}), 2u);

    tap({340, 360});  // through the locked button to the one under it
    EXPECT_EQ(tally().calls.back(), "note(under)");
    tap({640, 360});
    // The second click on Play adds another 5; the tap on Under in between left the total alone.
    EXPECT_EQ(tally().total, 10);
}

// A press belongs to the button it landed on. The lift always reports up to that button, while the
// click also requires the lifting point to be inside it, by the same edge rule as the hit test:
// 739.99 clicks and 740 does not.
TEST_F(UiPointerTest, UpAlwaysReachesThePressedButtonButAClickNeedsTheFingerStillOverIt) {
    struct Case {
        const char* name;
        glm::vec2 liftAt;
        bool clicks;
    };
    const Case cases[] = {
        {"lifted where it landed", {640, 360}, true},
        {"lifted just inside the edge", {739.99f, 360}, true},
        {"lifted on the edge, just off the button", {740, 360}, false},
        {"lifted over another button", {340, 360}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(kPointerScene);
        Button& play = component<Button>("UI/Play");
        EXPECT_FALSE(play.pressed());
        // Finger 3 rather than 0, so that the hold is seen to be kept under the finger's own id.
        ui().pointerDown({640, 360}, 3);
        EXPECT_TRUE(play.pressed());
        EXPECT_EQ(ui().heldControl(3), &play);
        EXPECT_EQ(tally().calls, (std::vector<std::string>{"note(down)"}));
        // Moves to the lifting point first, as a real finger would, so leaving the button before
        // the lift is covered too.
        ui().pointerMove(c.liftAt, 3);
        EXPECT_TRUE(play.pressed()) << "moving keeps the press";
        ui().pointerUp(c.liftAt, 3);
        EXPECT_FALSE(play.pressed());
        // Up is expected in all four cases; only the click depends on where the finger lifts.
        std::vector<std::string> expected{"note(down)", "note(up)"};
        if (c.clicks) expected.push_back("add(5)");
        EXPECT_EQ(tally().calls, expected) << "and never a click on the button it lifted over";
        EXPECT_EQ(ui().heldControl(3), nullptr);
    }
}

// The pressed state lasts while at least one finger holds the button, yet clicks are counted per
// finger: each lifts over Play, so 5 + 5 gives 10.
TEST_F(UiPointerTest, TwoFingersHoldOneButtonUntilTheLastLifts) {
    load(kPointerScene);
    Button& play = component<Button>("UI/Play");
    ui().pointerDown({600, 360}, 0);
    ui().pointerDown({680, 360}, 1);
    ui().pointerUp({600, 360}, 0);
    EXPECT_TRUE(play.pressed());
    ui().pointerUp({680, 360}, 1);
    EXPECT_FALSE(play.pressed());
    EXPECT_EQ(tally().total, 10);
}

// Deactivating the object ends the press at once, without an up call, and showing it again does
// not bring the press back.
TEST_F(UiPointerTest, HidingAPressedButtonCancelsThePress) {
    load(kPointerScene);
    Button& play = component<Button>("UI/Play");
    ui().pointerDown({640, 360}, 0);
    object("UI/Play").setActive(false);
    EXPECT_FALSE(play.pressed());
    // Shown again before the lift, so the finger lifts over a live button; silence then proves
    // that the press was forgotten, not that the button was merely out of reach.
    object("UI/Play").setActive(true);
    ui().pointerUp({640, 360}, 0);
    EXPECT_EQ(tally().calls, (std::vector<std::string>{"note(down)"})) << "no up and no click after the cancel";
    tap({640, 360});
    EXPECT_EQ(tally().total, 5) << "the next press works again";
}

// The dialog stops the first tap from reaching Play, and the second is outside the screen.
TEST_F(UiPointerTest, PressesOnABackdropOrNothingCallNothing) {
    load(kPointerScene);
    object("UI/Dialog").setActive(true);
    tap({640, 360});
    tap({-5, -5});
    EXPECT_TRUE(tally().calls.empty());
    // hitTest would name the dialog here; controlAt gives null because the dialog has an image but
    // no control to press.
    EXPECT_EQ(ui().controlAt({640, 360}), nullptr);
}

// The touch list changes with the frames, so each pointer call is followed by one step before its
// phase is read.
TEST_F(UiPointerTest, PointersAreMirroredIntoTheTouchList) {
    load(kPointerScene);
    ui().pointerDown({100, 200}, 4);
    stepFrames(1);
    // An assertion that stops the test, because the lines after it index the first touch.
    ASSERT_EQ(engine.input().touchCount(), 1);
    EXPECT_EQ(engine.input().touches()[0].fingerId, 4);
    EXPECT_EQ(engine.input().touches()[0].phase, TouchPhase::Began);
    ui().pointerMove({130, 200}, 4);
    stepFrames(1);
    EXPECT_EQ(engine.input().touches()[0].phase, TouchPhase::Moved);
    // Measured from the last position: 130 - 100 = 30 across, nothing up or down.
    EXPECT_EQ(engine.input().touches()[0].deltaPosition, glm::vec2(30, 0));
    ui().pointerUp({130, 200}, 4);
    stepFrames(1);
    // A lifted finger stays listed for one frame so that frame code can see the end; the next step
    // removes it.
    EXPECT_EQ(engine.input().touches()[0].phase, TouchPhase::Ended);
    stepFrames(1);
    EXPECT_EQ(engine.input().touchCount(), 0);
}

// A scene with one button, 100 x 100 and centred, so a tap at 640, 360 lands on it. The binding
// text goes in unchecked, which lets the error cases pass in something that is not a binding at
// all.
std::string probeScene(const std::string& binding, const std::string& field = "onClick") {
    return R"([{"name": "Game", "components": [{"type": "Tally"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Probe", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
          {"type": "Button", ")" +
           field + R"(": [)" + binding + "]}]}]}]";
}

// The operation's parameter type decides the conversion, not the way the JSON is written: 2
// reaches add() as an int and scale() as a float, and a {"ref": ...} arrives as the object it
// names.
TEST_F(UiPointerTest, ABindingPassesItsArgumentTheWayTheOperationTakesIt) {
    struct Case {
        const char* name;
        std::string op, arg;
        const char* expected;
    };
    const Case cases[] = {
        {"no argument for an operation without one", "hit", "", "hit"},
        {"an argument for an operation without one is dropped", "hit", "3", "hit"},
        {"a whole number", "add", "2", "add(2)"},
        {"a fraction", "scale", "0.25", "scale(0.25)"},
        {"a whole number where a fraction is taken", "scale", "2", "scale(2)"},
        {"text", "note", "\"hi\"", "note(hi)"},
        {"an object", "take", R"({"ref": "UI/Probe"})", "take(UI/Probe)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(probeScene(bind(c.op, c.arg)));
        tap({640, 360});
        EXPECT_EQ(tally().calls, (std::vector<std::string>{c.expected}));
    }
}

// Mistakes that can be seen from the scene text are reported on load, before any press.
TEST_F(UiPointerTest, ABindingThatCannotWorkIsALoadErrorNamingItsPlace) {
    struct Case {
        const char* name;
        std::string binding;
        // A fragment to look for in the first error, not the whole message; some rows include the
        // place and some only the reason.
        const char* error;
    };
    const Case cases[] = {
        {"no such component on the target",
         R"({"target": {"ref": "Game"}, "component": "Nope", "op": "hit"})",
         "UI/Probe/Button.onClick[0]: no Nope on Game"},
        {"no such operation", bind("hitt"), "UI/Probe/Button.onClick[0]: Tally has no operation hitt"},
        {"an operation of two arguments", bind("pair"), "Tally.pair takes 2 arguments; a binding passes at most one"},
        {"a target that is not there",
         R"({"target": {"ref": "Gone"}, "component": "Tally", "op": "hit"})",
         "UI/Probe/Button.onClick[0]: no object at \"Gone\""},
        {"an unknown key",
         R"({"target": {"ref": "Game"}, "component": "Tally", "op": "hit", "when": 1})",
         "unknown key \"when\""},
        {"no operation named",
         R"({"target": {"ref": "Game"}, "component": "Tally"})",
         "a binding needs \"op\": a name"},
        {"no target", R"({"component": "Tally", "op": "hit"})", "a binding needs \"target\": {\"ref\": PATH}"},
        {"not an object", "3", "UI/Probe/Button.onClick[0]: expected a binding"},
        {"an argument a binding cannot pass", bind("note", R"({"x": 1})"), "expected an argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto errors = loadWithErrors(probeScene(c.binding));
        // Stops here if there are no errors, since front() on an empty list is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("scenes/Test.json: "), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
}

// Leaving out "arg" is no load error, as the slider scene relies on it to receive the slider's
// value. A click has no value to hand over, so the mismatch with add(int) shows only when the
// button is clicked, and the call is then skipped.
TEST_F(UiPointerTest, ABindingMissingItsArgumentIsLoggedAndCallsNothing) {
    load(probeScene(bind("add")));
    engine.trace().setRecording(true);
    tap({640, 360});
    EXPECT_TRUE(tally().calls.empty());
    EXPECT_TRUE(engine.log().contains("UI/Probe (Button.click): Tally.add takes 1 argument, the binding gives 0"));
    // The empty filter matches every "button" entry, so a skipped call leaves no trace either.
    EXPECT_EQ(engine.trace().count("button", {}), 0u);
}

// A reference to something inside the copied object must be turned to the copy; otherwise the
// copied wheel would act on the original.
TEST_F(UiPointerTest, ACopiedButtonCallsTheCopyOfAnObjectInsideIt) {
    load(R"([{"name": "Game", "components": [{"type": "Tally"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Wheel", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
          {"type": "Button", "onClick": [)" +
         bind("take", R"({"ref": "UI/Wheel"})") + "]}]}]}]");
    GameObject* copy = engine.instantiate(object("UI/Wheel"), {0, 0, 0}, glm::quat(1, 0, 0, 0), &object("UI"));
    ASSERT_NE(copy, nullptr);
    // Both objects are called Wheel until now and would give the same path; the new name tells
    // which one the binding passed.
    copy->setName("Wheel2");
    tap({640, 360});  // the copy is later in the scene, so on top
    EXPECT_EQ(tally().calls, (std::vector<std::string>{"take(UI/Wheel2)"}));
}

// The slider spans x 540..740, so its value of 5 out of 10 sits at x 640. One event carries two
// bindings, called in the order written: scale has no "arg" and gets the new value, hit takes none
// and the value is dropped.
const std::string kSliderScene = R"([{"name": "Game", "components": [{"type": "Tally"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "components": [{"type": "RectTransform", "sizeDelta": [200, 20]},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5,
       "onValueChanged": [)" + bind("scale") +
                                 ", " + bind("hit") + R"(]}]}]}])";

// Whether to notify is decided on the value after clamping and rounding. Starting from 5, setting
// 5.4 with whole numbers gives 5 again and stays quiet, while 10.01 becomes 10 and notifies.
TEST_F(UiPointerTest, SettingASliderClampsRoundsAndNotifiesOnlyOnChange) {
    struct Case {
        const char* name;
        bool wholeNumbers;
        float set;
        float expected;
        bool notifies;
    };
    const Case cases[] = {
        {"inside the range", false, 7.5f, 7.5f, true},
        {"just below the minimum", false, -0.01f, 0, true},
        {"at the minimum", false, 0, 0, true},
        {"at the maximum", false, 10, 10, true},
        {"just above the maximum", false, 10.01f, 10, true},
        {"the value it has", false, 5, 5, false},
        {"whole numbers: just below a half rounds down", true, 6.49f, 6, true},
        {"whole numbers: a half rounds up", true, 6.5f, 7, true},
        {"whole numbers: rounding back to the value it has", true, 5.4f, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(kSliderScene);
        Slider& s = component<Slider>("UI/Volume");
        s.wholeNumbers = c.wholeNumbers;
        s.setValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.expected);
        std::vector<std::string> expected;
        // Built from the value the slider ends with, not the one that was set, so the bindings
        // must receive the clamped or rounded number.
        if (c.notifies) expected = {"scale(" + Value(c.expected).describe() + ")", "hit"};
        EXPECT_EQ(tally().calls, expected);

        // Adding 100 puts all the inputs far above the maximum, so the quiet set is seen to clamp
        // as well; even -0.01 becomes 99.99 and ends at 10.
        s.setValueWithoutNotify(c.set + 100);
        EXPECT_FLOAT_EQ(s.value(), 10);
        EXPECT_EQ(tally().calls, expected) << "a quiet set calls nothing";
    }
}

// An out of range value in content is pulled to the nearest limit on loading, without telling the
// bindings.
TEST_F(UiPointerTest, ASliderFromContentWakesInsideItsRange) {
    std::string scene = kSliderScene;
    // The 10 is the length of the text being replaced, "value": 5 with its quotes; it must change
    // along with that text.
    scene.replace(scene.find("\"value\": 5"), 10, "\"value\": 20");
    load(scene);
    EXPECT_FLOAT_EQ(component<Slider>("UI/Volume").value(), 10);
    EXPECT_TRUE(tally().calls.empty());
}

// The value follows the finger's share of the width: at x 590, (590 - 540) / 200 * 10 = 2.5. A
// held finger may leave the slider, and its value then stops at the limit.
TEST_F(UiPointerTest, AFingerDraggedAlongASliderSetsItsValue) {
    load(kSliderScene);  // x 540..740
    Slider& s = component<Slider>("UI/Volume");
    struct Step {
        const char* name;
        enum { Down, Move, Up } what;
        float x;
        float expected;
    };
    // These steps build on one another. Lifting at 560 would mean 1 if a lift set the value, and
    // moving to 700 would mean 8 if the finger were still held; both must leave 0.
    const Step steps[] = {
        {"lands in the middle", Step::Down, 640, 5},
        {"moves to a quarter", Step::Move, 590, 2.5f},
        {"moves past the right end", Step::Move, 800, 10},
        {"moves past the left end", Step::Move, 100, 0},
        {"lifts at the left end", Step::Up, 560, 0},
        {"moves after lifting", Step::Move, 700, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        const glm::vec2 p{st.x, 360};
        if (st.what == Step::Down) ui().pointerDown(p, 0);
        if (st.what == Step::Move) ui().pointerMove(p, 0);
        if (st.what == Step::Up) ui().pointerUp(p, 0);
        EXPECT_FLOAT_EQ(s.value(), st.expected);
    }
    EXPECT_EQ(tally().calls, (std::vector<std::string>{"scale(2.5)", "hit", "scale(10)", "hit", "scale(0)", "hit"}))
        << "the landing in the middle is no change; every later move is one";

    s.interactable = false;
    // On an interactable slider this point would give 8.
    ui().pointerDown({700, 360}, 0);
    EXPECT_FLOAT_EQ(s.value(), 0) << "a slider that is not interactable is not hit";
}

// A component that follows its fingers itself, as the on-screen joystick does.
class FingerLog final : public Component, public PointerHandler {
public:
    // One entry per event: what happened, the finger's id and the x position, as in "down 1 200".
    std::vector<std::string> heard;
    void handlePointerDown(int id, const glm::vec2& p) override { note("down", id, p); }
    void handlePointerDrag(int id, const glm::vec2& p) override { note("drag", id, p); }
    void handlePointerUp(int id, const glm::vec2& p) override { note("up", id, p); }

private:
    // Only x is kept, cut to a whole number; the points used below differ enough in x to be told
    // apart.
    void note(const char* what, int id, const glm::vec2& p) {
        heard.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(static_cast<int>(p.x)));
    }
};

// A handler gets the drags and the lift of each finger that landed on it, wherever that finger
// goes, and hears nothing of fingers that landed elsewhere.
TEST_F(UiPointerTest, APointerHandlerOwnsTheFingersThatLandOnItUntilTheyLift) {
    engine.registry().add<FingerLog>("FingerLog");
    // Pad spans x 0..400 of the lower half with a knob inside it; Fire, a button, lies on the pad.
    load(R"({"objects": [
      {"name": "Game", "components": [{"type": "Tally"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pad", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "pivot": [0, 0], "sizeDelta": [400, 360]}, {"type": "Image"}, {"type": "FingerLog"}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]},
          {"type": "Image"}]}]},
        {"name": "Fire", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "pivot": [0, 0], "anchoredPosition": [300, 0], "sizeDelta": [100, 100]}, {"type": "Image"},
          {"type": "Button", "onClick": [)" +
         bind("hit") + R"(]}]}]}]})");
    auto& pad = component<FingerLog>("UI/Pad");
    // The knob is centred on the pad at 200, 180 and has only an image, so the press goes up to
    // the handler on its parent.
    ui().pointerDown({200, 180}, 1);  // on the knob, inside the pad
    // Fire spans x 300..400 and y 0..100 and comes after the pad, so its button takes finger 2
    // although the pad lies there too.
    ui().pointerDown({350, 50}, 2);   // on the button lying over the pad
    ui().pointerDown({600, 300}, 3);  // beside the pad
    ui().pointerMove({500, 200}, 1);  // off the pad: still its finger
    ui().pointerMove({360, 60}, 2);
    ui().pointerUp({360, 60}, 2);
    ui().pointerUp({520, 200}, 1);
    ui().pointerUp({600, 300}, 3);
    // Finger 1 is followed to 500 and 520, past the pad's right edge at 400; fingers 2 and 3 leave
    // no entry.
    EXPECT_EQ(pad.heard, (std::vector<std::string>{"down 1 200", "drag 1 500", "up 1 520"}));
    EXPECT_EQ(tally().calls, (std::vector<std::string>{"hit"}));
    EXPECT_EQ(ui().heldControl(1), nullptr);

    // A repeated down lifts the finger first; a hidden handler hears nothing more of it.
    pad.heard.clear();
    ui().pointerDown({100, 100}, 4);
    ui().pointerDown({120, 100}, 4);
    // After the repeated down the pad holds the finger anew, so the hiding below has a live hold
    // to end.
    EXPECT_EQ(ui().heldControl(4), &pad);
    object("UI/Pad").setActive(false);
    ui().pointerMove({130, 100}, 4);
    ui().pointerUp({130, 100}, 4);
    // The lift forced by the second down is reported at the new point, 120, not at 100 where the
    // finger first landed.
    EXPECT_EQ(pad.heard, (std::vector<std::string>{"down 4 100", "up 4 120", "down 4 120"}));
}

}  // namespace
}  // namespace sr::test
