/*
 * Feeds key, axis and finger events to Input and checks what game code reads back through named
 * buttons, named axes and touches. Key edges, key-axis ramps and touch phases move on once a
 * frame, so those tests set events, step the engine and then read; device axes and directly set
 * named axes can be read at once. Several tables are running sequences on one engine. One fixture
 * uses a content folder with its own map, the other the built-in names, and the map-error test
 * gives map texts to fresh engines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace sr::test {
namespace {

// An engine over a content folder with its own input.json (Walk, Glide, Steer, Pitch, Fire, Jump).
class InputMapTest : public ::testing::Test {
protected:
    // The mapping comes from this content folder, so the keys, rates and dead zones expected below
    // have to match its input.json.
    InputMapTest() : engine(EngineConfig{contentDir() / "ui", std::nullopt, 1}) { engine.log().toStderr = false; }
    Input& input() { return engine.input(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    Engine engine;
};

TEST_F(InputMapTest, ButtonsGoDownHoldAndGoUpOneFrameEach) {
    struct Row {
        const char* name;
        std::function<void(Input&)> before;
        bool down, held, up;
    };
    // One run on a single engine: each row starts from the state the last one left, so moving or
    // dropping a row changes what follows.
    const Row rows[] = {
        {"nothing pressed yet", nullptr, false, false, false},
        {"pressed before the frame", [](Input& i) { i.setButton("space", true); }, true, true, false},
        {"still held", nullptr, false, true, false},
        {"a repeated press of a held key is no new press",
         [](Input& i) { i.setButton("space", true); },
         false,
         true,
         false},
        {"released before the frame", [](Input& i) { i.setButton("space", false); }, false, false, true},
        {"after the release", nullptr, false, false, false},
        {"pressed and released between two frames",
         [](Input& i) {
             // Both events arrive before the same step. The tap isn't lost: that frame reports
             // down, held and up together, although the key is already up.
             i.setButton("space", true);
             i.setButton("space", false);
         },
         true,
         true,
         true},
        {"the frame after that tap", nullptr, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.before) r.before(input());
        frames(1);
        EXPECT_EQ(input().getButtonDown("Jump"), r.down);
        EXPECT_EQ(input().getButton("Jump"), r.held);
        EXPECT_EQ(input().getButtonUp("Jump"), r.up);
        EXPECT_EQ(input().getKeyDown("Space"), r.down) << "key names match without regard to case";
        EXPECT_EQ(input().getKey("SPACE"), r.held);
        EXPECT_EQ(input().getKeyUp("space"), r.up);
    }
}

TEST_F(InputMapTest, AButtonOfSeveralKeysIsHeldWhileAnyIs) {
    input().setButton("mouse 0", true);
    frames(1);
    EXPECT_TRUE(input().getButtonDown("Fire"));
    // The second key goes down and the first comes up before the same step, so there is no frame
    // without a held key. Names match in any case here too: "Left Ctrl" and the "left ctrl" below
    // are one key.
    input().setButton("Left Ctrl", true);
    input().setButton("mouse 0", false);
    frames(1);
    EXPECT_TRUE(input().getButton("Fire"));
    EXPECT_TRUE(input().getButtonDown("Fire")) << "the second key went down this frame";
    input().setButton("left ctrl", false);
    frames(1);
    EXPECT_FALSE(input().getButton("Fire"));
    EXPECT_TRUE(input().getButtonUp("Fire"));

    // A name that is no device key presses the named button itself (a script's `key Fire down`).
    input().setButton("Fire", true);
    frames(1);
    EXPECT_TRUE(input().getButtonDown("Fire"));
    // This map has no Reload button, so "r" is only a key.
    input().setButton("r", true);
    frames(1);
    // Asking for a button that the map lacks gives false, not an error. The built-in names do put
    // Reload on "r", as the defaults test shows.
    EXPECT_FALSE(input().getButton("Reload"));
    EXPECT_TRUE(input().getKey("r"));
}

TEST_F(InputMapTest, KeyAxesRampWithSensitivityFallWithGravityAndSnap) {
    // Walk: 3 per second up (0.05 a frame), 6 down (0.1 a frame), dead zone 0.1, snapping.
    struct Row {
        const char* name;
        const char* held;  // "d", "a" or ""
        int frames;
        float value, raw;
    };
    // The ramp carries on from row to row: 1 + 1 + 17 + 1 frames at 0.05 make 1, where it stays.
    // Reversing snaps to 0 and moves to -0.05, which still reads 0, then to -0.1. Values inside
    // the dead zone read 0, but those beyond it are not rescaled: 0.1 reads 0.1.
    const Row rows[] = {
        {"one frame held: 0.05 is inside the dead zone", "d", 1, 0, 1},
        {"two frames: at the dead zone", "d", 1, 0.1f, 1},
        {"nineteen frames: just below full", "d", 17, 0.95f, 1},
        {"twenty frames: full", "d", 1, 1, 1},
        {"held on: stays full", "d", 1, 1, 1},
        {"let go one frame: gravity takes 0.1", "", 1, 0.9f, 0},
        {"reversed: snaps to rest, then 0.05 (inside the dead zone)", "a", 1, 0, -1},
        {"reversed, second frame", "a", 1, -0.1f, -1},
        {"let go until at rest", "", 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both keys are set in each row, so an empty held column lets go of whichever was down.
        input().setButton("d", std::string(r.held) == "d");
        input().setButton("a", std::string(r.held) == "a");
        frames(r.frames);
        EXPECT_NEAR(input().getAxis("Walk"), r.value, 1e-4f);
        // The raw value skips the ramp and the dead zone: it is 1 in the first frame, while the
        // smoothed one still reads 0.
        EXPECT_FLOAT_EQ(input().getAxisRaw("Walk"), r.raw);
    }
}

TEST_F(InputMapTest, WithoutSnapAReversedAxisGlidesBackThroughZero) {
    input().setButton("right", true);
    frames(5);
    // Five frames reach 0.5, so Glide moves 0.1 a frame. Reversed, it goes to 0.4, and six more
    // frames take it through 0 to -0.2; with snap it would have dropped to 0 at once.
    EXPECT_NEAR(input().getAxis("Glide"), 0.5f, 1e-4f);
    input().setButton("right", false);
    input().setButton("left", true);
    frames(1);
    EXPECT_NEAR(input().getAxis("Glide"), 0.4f, 1e-4f);
    frames(6);
    EXPECT_NEAR(input().getAxis("Glide"), -0.2f, 1e-4f);
}

TEST_F(InputMapTest, AxesStillMoveWhileTheGameIsFrozen) {
    // Ramps run on unscaled time. On scaled time two frames would add about 0.000001 instead of
    // 0.1.
    engine.time().setTimeScale(0.00001f);
    input().setButton("d", true);
    frames(2);
    EXPECT_NEAR(input().getAxis("Walk"), 0.1f, 1e-4f);
}

TEST_F(InputMapTest, DeviceAxesPassTheirDeadZoneAndSensitivity) {
    // Steer: left stick x, dead zone 0.2 (rescaled beyond it), sensitivity 2.
    struct Case {
        const char* name;
        float stick;
        float expected;
    };
    // The travel past 0.2 is stretched over the full range, then doubled: 0.21 gives 0.01 / 0.8 *
    // 2 = 0.025 and 0.6 gives 0.4 / 0.8 * 2 = 1. The result is not clamped to 1, so full
    // deflection gives 2.
    const Case cases[] = {
        {"just inside the dead zone", 0.19f, 0},
        {"at the dead zone", 0.2f, 0},
        {"just past the dead zone", 0.21f, 0.025f},
        {"halfway past it", 0.6f, 1},
        {"halfway the other way", -0.6f, -1},
        {"full deflection", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input().setAxis("left stick x", c.stick);
        EXPECT_NEAR(input().getAxis("Steer"), c.expected, 1e-5f);
        EXPECT_NEAR(input().getAxisRaw("Steer"), c.expected, 1e-5f) << "a device axis is not smoothed";
    }
    input().setAxis("mouse y", 4);
    EXPECT_FLOAT_EQ(input().getAxis("Pitch"), -2) << "inverted, at half sensitivity";
}

TEST_F(InputMapTest, TheSourceFarthestFromZeroWins) {
    input().setAxis("left stick x", 0.4f);  // 0.5 after dead zone and sensitivity
    EXPECT_NEAR(input().getAxis("Steer"), 0.5f, 1e-5f);
    // The key gives -1, which is farther from 0 than the stick's 0.5. The sources are not added
    // up, which would give -0.5.
    input().setButton("j", true);
    frames(1);
    EXPECT_NEAR(input().getAxis("Steer"), -1, 1e-5f);
    // This value skips the dead zone and sensitivity, and beats the 0.5 that the stick still
    // gives. The key's part falls back only in a frame, hence the step before reading.
    input().setAxis("Steer", 0.7f);  // the named axis itself, as the touch layer sets its axes
    input().setButton("j", false);
    frames(1);
    EXPECT_NEAR(input().getAxis("Steer"), 0.7f, 1e-5f);
}

TEST_F(InputMapTest, TouchesShowEachFingerOnceAFrameWithItsPhase) {
    using P = TouchPhase;
    struct Seen {
        int id;
        P phase;
        glm::vec2 position, delta;
    };
    struct Row {
        const char* name;
        std::function<void(Input&)> before;
        std::vector<Seen> seen;
    };
    // Each row carries on with the fingers the last one left. A delta is measured from the
    // finger's place in the frame before: lifting at (15, 25) after (15, 20) gives (0, 5).
    const Row rows[] = {
        {"a finger lands",
         [](Input& i) {
             i.touchDown(1, {10, 20});
         },
         {{1, P::Began, {10, 20}, {0, 0}}}},
        {"it stays", nullptr, {{1, P::Stationary, {10, 20}, {0, 0}}}},
        {"it moves",
         [](Input& i) {
             i.touchMove(1, {15, 20});
         },
         {{1, P::Moved, {15, 20}, {5, 0}}}},
        {"a second finger lands",
         [](Input& i) {
             i.touchDown(2, {100, 100});
         },
         {{1, P::Stationary, {15, 20}, {0, 0}}, {2, P::Began, {100, 100}, {0, 0}}}},
        {"the first lifts a little further on",
         [](Input& i) {
             i.touchUp(1, {15, 25});
         },
         {{1, P::Ended, {15, 25}, {0, 5}}, {2, P::Stationary, {100, 100}, {0, 0}}}},
        {"the lifted finger is gone", nullptr, {{2, P::Stationary, {100, 100}, {0, 0}}}},
        {"a tap between two frames begins",
         [](Input& i) {
             // Unlike a tapped key, a tapped finger is spread over two frames, Began and then
             // Ended, since a touch shows one phase at a time.
             i.touchDown(3, {50, 50});
             i.touchUp(3, {50, 50});
         },
         {{2, P::Stationary, {100, 100}, {0, 0}}, {3, P::Began, {50, 50}, {0, 0}}}},
        {"and ends in the next", nullptr, {{2, P::Stationary, {100, 100}, {0, 0}}, {3, P::Ended, {50, 50}, {0, 0}}}},
        {"then only the held finger is left", nullptr, {{2, P::Stationary, {100, 100}, {0, 0}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.before) r.before(input());
        frames(1);
        const auto& touches = input().touches();
        // The loop indexes both lists by k, so a difference in size has to end the test here.
        ASSERT_EQ(touches.size(), r.seen.size());
        for (std::size_t k = 0; k < touches.size(); ++k) {
            EXPECT_EQ(touches[k].fingerId, r.seen[k].id);
            EXPECT_EQ(touches[k].phase, r.seen[k].phase);
            EXPECT_EQ(touches[k].position, r.seen[k].position);
            EXPECT_EQ(touches[k].deltaPosition, r.seen[k].delta);
        }
    }
    // Finger 3 moved the pointer last, although finger 2 is still down at (100, 100).
    EXPECT_EQ(input().pointerPosition(), glm::vec2(50, 50)) << "the pointer is where a finger last was";
}

TEST_F(InputMapTest, ErrorsInTheMapNameTheFileAndThePlaceAndKeepTheMapping) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;  // nullptr: the map is fine
    };
    // Messages give the place by index and, where there is one, by name: the unknown key is
    // reported in axes[1] (Walk), after an axis that is fine. For bad JSON the column counts from
    // 1, and the stray brace is the 11th character.
    const Case cases[] = {
        {"bad JSON", "{\"axes\": [}", "input.json: line 1, column 11: bad JSON"},
        {"not an object", "[]", "input.json: expected an object"},
        {"an unknown section", R"({"keys": []})", "input.json: keys: unknown section"},
        {"a section that is no list", R"({"axes": {}})", "input.json: axes: expected a list"},
        {"an axis without a name",
         R"({"axes": [{"device": "mouse x"}]})",
         "input.json: axes[0]: an axis needs a \"name\" string"},
        {"an axis with a device and keys",
         R"({"axes": [{"name": "Walk", "device": "mouse x", "positive": "d"}]})",
         "input.json: axes[0] (Walk): an axis takes either"},
        {"an unknown device axis",
         R"({"axes": [{"name": "Walk", "device": "mouse z"}]})",
         "input.json: axes[0] (Walk).device: no device axis named \"mouse z\""},
        {"an unknown key",
         R"({"axes": [{"name": "A"}, {"name": "Walk", "positive": "dd"}]})",
         "input.json: axes[1] (Walk).positive: no key named \"dd\""},
        {"a negative gravity",
         R"({"axes": [{"name": "Walk", "positive": "d", "gravity": -1}]})",
         "input.json: axes[0] (Walk).gravity: expected a number of 0 or more, got -1"},
        {"a gravity of 0", R"({"axes": [{"name": "Walk", "positive": "d", "gravity": 0}]})", nullptr},
        {"a dead zone of 1",
         R"({"axes": [{"name": "Walk", "device": "mouse x", "deadZone": 1}]})",
         "input.json: axes[0] (Walk).deadZone: expected a number from 0 up to (not including) 1, got 1"},
        {"a dead zone just below 1", R"({"axes": [{"name": "Walk", "device": "mouse x", "deadZone": 0.99}]})", nullptr},
        {"snap that is no flag",
         R"({"axes": [{"name": "Walk", "positive": "d", "snap": 1}]})",
         "input.json: axes[0] (Walk).snap: expected true or false, got 1"},
        {"an unknown axis setting",
         R"({"axes": [{"name": "Walk", "positive": "d", "speed": 1}]})",
         "input.json: axes[0] (Walk).speed: unknown key"},
        {"button keys that are no names",
         R"({"buttons": [{"name": "Fire", "keys": 3}]})",
         "input.json: buttons[0] (Fire).keys: expected a key name or a list of them, got 3"},
        {"an unknown button setting",
         R"({"buttons": [{"name": "Fire", "key": "f"}]})",
         "input.json: buttons[0] (Fire).key: unknown key (name, keys)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row keeps an accepted map or a logged message from affecting the
        // next one.
        Engine fresh(EngineConfig{contentDir() / "ui", std::nullopt, 1});
        fresh.log().toStderr = false;
        const bool ok = fresh.input().loadConfigText(c.text, "input.json");
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error) {
            const auto& history = fresh.log().history();
            EXPECT_TRUE(fresh.log().contains(c.error)) << (history.empty() ? "(no log)" : history.back());
            // The mapping from the content folder is untouched.
            fresh.input().setButton("space", true);
            // A rejected text leaves the old map in use, so Jump still answers to space once a
            // frame has passed.
            fresh.step(kFrame);
            EXPECT_TRUE(fresh.input().getButtonDown("Jump"));
        }
    }
}

class InputDefaultsTest : public EngineTest {};

TEST_F(InputDefaultsTest, WithoutAMapFileTheBuiltInNamesWork) {
    Input& input = engine.input();
    input.setButton("r", true);
    // The built-in mouse axis scales by 0.1, so 10 reads as 1, while the trigger below passes
    // through unscaled.
    input.setAxis("mouse x", 10);
    input.setAxis("left trigger", 0.5f);
    stepFrames(1);
    EXPECT_TRUE(input.getButtonDown("Reload"));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 1);
    EXPECT_FLOAT_EQ(input.getAxis("Xbox L Trigger"), 0.5f);
    EXPECT_FALSE(engine.log().contains("input.json"));
}

TEST_F(InputDefaultsTest, AScriptAxisValueIsTheNamedAxisItself) {
    // `axis "Mouse X" 0.5` in a script: the named axis reads exactly that, smoothed or raw.
    engine.input().setAxis("Mouse X", 0.5f);
    // Case tells the two apart: "mouse x" is the device, whose 0.5 would be scaled to 0.05, while
    // "Mouse X" is the named axis, read as it was set.
    EXPECT_FLOAT_EQ(engine.input().getAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(engine.input().getAxisRaw("Mouse X"), 0.5f);
    engine.input().setAxis("Horizontal_Touch", -0.25f);
    EXPECT_FLOAT_EQ(engine.input().getAxis("Horizontal_Touch"), -0.25f);
}

}  // namespace
}  // namespace sr::test
