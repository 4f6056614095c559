/*
 * Checks the stick's arithmetic on its own, then drives the stick, camera area and button with
 * simulated fingers. Each pointer event carries a finger id, and the tests follow which component
 * owns which id from press to lift. The components' own values are often read straight after an
 * event, while a frame is stepped before reading axes that a press or drag has changed.
 */
#include <cmath>

#include "TouchFixture.h"

namespace sr::test {
namespace {

TEST(StickValueTest, DeadZoneAndClampingToTheUnitCircle) {
    struct Case {
        const char* name;
        glm::vec2 offset;  // reference pixels from the centre, radius 100, dead zone 0.1
        glm::vec2 value;
    };
    // About 0.7071, each component of a unit vector at 45 degrees.
    const float diagonal = std::sqrt(0.5f);
    // The dead zone is 0.1 * 100 = 10 pixels, measured on the offset's length: (6, 6) is about
    // 8.49 long and gives zero. The edge itself counts as outside, and values are not rescaled
    // from there, so the output jumps from 0 to 0.1. (300, 300) is about 424 long and is cut to
    // length 1.
    const Case cases[] = {
        {"at the centre", {0, 0}, {0, 0}},
        {"just inside the dead zone", {9.99f, 0}, {0, 0}},
        {"on the dead zone's edge", {10, 0}, {0.1f, 0}},
        {"half way up", {0, 50}, {0, 0.5f}},
        {"half way down and left", {-30, -40}, {-0.3f, -0.4f}},
        {"on the rim", {-100, 0}, {-1, 0}},
        {"past the rim, clamped", {0, -250}, {0, -1}},
        {"past the rim on a diagonal keeps the direction", {300, 300}, {diagonal, diagonal}},
        {"a small diagonal inside the dead zone", {6, 6}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 v = touch::stickValue(c.offset, 100, 0.1f);
        EXPECT_NEAR(v.x, c.value.x, 1e-5f);
        EXPECT_NEAR(v.y, c.value.y, 1e-5f);
    }
    // A zero radius must give exact zeros, not the result of a division by zero.
    EXPECT_EQ(touch::stickValue({50, 0}, 0, 0.1f), glm::vec2(0, 0)) << "no radius, no stick";
}

TEST_F(TouchTest, AFingerOnTheStickDrivesItsValuesHandleAndAxes) {
    loadHud();
    EXPECT_TRUE(stick().released);
    ui().pointerDown(kStickCentre, 3);
    // (60, 80) is exactly 100 long, so it lies on the rim and comes through unclamped as 0.6 and
    // 0.8.
    ui().pointerMove(kStickCentre + glm::vec2(60, 80), 3);
    stepFrames(1);
    EXPECT_EQ(stick().fingerId(), 3);
    EXPECT_FALSE(stick().released);
    EXPECT_FLOAT_EQ(stick().horizontal, 0.6f);
    EXPECT_FLOAT_EQ(stick().vertical, 0.8f);
    EXPECT_EQ(handleAt(), glm::vec2(60, 80));
    EXPECT_FLOAT_EQ(axis("Horizontal"), 0.6f);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0.8f);

    // Beyond the rim the handle stays on it.
    ui().pointerMove(kStickCentre + glm::vec2(0, -300), 3);
    // Read without stepping a frame: the move itself updates the value and the handle.
    EXPECT_FLOAT_EQ(stick().vertical, -1);
    EXPECT_EQ(handleAt(), glm::vec2(0, -100));

    // The lift releases the stick: the axes go to 0, the values stay for readers that test the flag.
    ui().pointerUp(kStickCentre + glm::vec2(0, -300), 3);
    stepFrames(1);
    EXPECT_TRUE(stick().released);
    EXPECT_EQ(stick().fingerId(), -1);
    // Zero because the last drag was straight down, not because the lift cleared it; vertical
    // keeps its -1.
    EXPECT_FLOAT_EQ(stick().horizontal, 0);
    EXPECT_FLOAT_EQ(stick().vertical, -1);
    EXPECT_EQ(handleAt(), glm::vec2(0, 0));
    EXPECT_FLOAT_EQ(axis("Vertical"), 0);
}

TEST_F(TouchTest, TheHudReleasesAHeldStickUntilTheFingerDragsAgain) {
    loadHud();
    // A press away from the centre already deflects the stick, with no move needed: 90 / 100 =
    // 0.9.
    ui().pointerDown(kStickCentre + glm::vec2(0, 90), 1);
    stepFrames(1);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0.9f);

    std::string error;
    // Sets the flag by its reflected name while finger 1 is still down, so only the flag changes
    // and the stored value stays at 0.9.
    ASSERT_TRUE(stick().typeInfo().findField("released")->set(stick(), Value(true), error)) << error;
    stepFrames(1);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0) << "a stopped player reads no movement";
    EXPECT_FLOAT_EQ(stick().vertical, 0.9f);

    ui().pointerMove(kStickCentre + glm::vec2(0, 95), 1);
    stepFrames(1);
    EXPECT_FALSE(stick().released);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0.95f);
}

TEST_F(TouchTest, HidingAHeldStickReleasesItAndItsLiftIsIgnored) {
    loadHud();
    ui().pointerDown(kStickCentre + glm::vec2(50, 0), 1);
    stepFrames(1);
    // Deactivating releases the stick and clears its axis at once, before any frame runs.
    object("HUD/Stick").setActive(false);
    EXPECT_TRUE(stick().released);
    EXPECT_FLOAT_EQ(axis("Horizontal"), 0);
    object("HUD/Stick").setActive(true);
    ui().pointerMove(kStickCentre + glm::vec2(80, 0), 1);
    EXPECT_TRUE(stick().released) << "the finger that was lost does not come back";
    ui().pointerUp(kStickCentre, 1);
    // A press straight to the left of the centre: -40 / 100 = -0.4.
    ui().pointerDown(kStickCentre + glm::vec2(-40, 0), 2);
    EXPECT_FLOAT_EQ(stick().horizontal, -0.4f) << "a new finger takes it";
}

TEST_F(TouchTest, StickCameraAndButtonFingersAreKeptApartById) {
    loadHud();
    // The camera area lies under the stick and the button, so these presses also check that the
    // front element gets the finger.
    ui().pointerDown(kStickCentre, 1);                      // stick
    ui().pointerDown({700, 400}, 2);                        // camera area
    ui().pointerDown(kFire, 3);                             // fire button
    ui().pointerDown(kStickCentre + glm::vec2(10, 10), 4);  // a second finger on the stick does nothing
    stepFrames(1);
    EXPECT_EQ(stick().fingerId(), 1);
    EXPECT_EQ(look().fingerId(), 2);
    EXPECT_EQ(component<FireProbe>("Game").downs, 1);

    ui().pointerMove(kStickCentre + glm::vec2(0, 70), 1);
    // (720 - 700) * 0.5 = 10 and (390 - 400) * 0.5 = -5. The value is read before the next frame.
    ui().pointerMove({720, 390}, 2);
    ui().pointerMove(kStickCentre + glm::vec2(-90, 0), 4);
    // The camera finger moved 20 right and 10 down, at sensitivity 0.5; the stick's did not turn it.
    EXPECT_EQ(look().value(), glm::vec2(10, -5));
    stepFrames(1);
    EXPECT_FLOAT_EQ(stick().horizontal, 0);
    EXPECT_FLOAT_EQ(stick().vertical, 0.7f);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0.7f);

    // The lifts come one at a time, with the owner's last, so that each check shows which finger
    // can release the stick.
    ui().pointerUp(kFire, 3);
    ui().pointerUp(kStickCentre + glm::vec2(-90, 0), 4);
    EXPECT_EQ(component<FireProbe>("Game").ups, 1);
    EXPECT_FALSE(stick().released) << "finger 4 never owned the stick";
    ui().pointerUp({720, 390}, 2);
    EXPECT_FALSE(stick().released);
    ui().pointerUp(kStickCentre + glm::vec2(0, 70), 1);
    EXPECT_TRUE(stick().released);
}

// Reads the camera axes where the camera turns: in the physics steps.
class AxisProbe final : public Component {
public:
    // One entry for each physics step, so its size also tells how many steps ran.
    std::vector<glm::vec2> seen;
    void fixedUpdate() override {
        seen.emplace_back(engine().input().getAxis("Horizontal_Touch"), engine().input().getAxis("Vertical_Touch"));
    }
};

TEST_F(TouchTest, CameraAxesAreTheFramesMovementTimesTheSensitivity) {
    loadHud();
    auto& probe = spawn<AxisProbe>("Probe");
    constexpr double kStep = 0.02;  // one physics step a frame
    // The press only sets the starting point; the first case is measured from (600, 300).
    ui().pointerDown({600, 300}, 7);
    stepFrames(1, kStep);
    struct Case {
        const char* name;
        glm::vec2 to;    // where the finger is before the frame
        glm::vec2 axes;  // what the physics step of that frame reads
    };
    // The order matters, as each case starts where the one before left the finger: going from 620
    // to 580 is -40, times 0.5 gives -20.
    const Case cases[] = {
        {"20 right, 10 down", {620, 290}, {10, -5}},
        {"still", {620, 290}, {0, 0}},
        {"40 left", {580, 290}, {-20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe.seen.clear();
        ui().pointerMove(c.to, 7);
        stepFrames(1, kStep);
        // Stops the test here if the frame did not run exactly one physics step, since the lines
        // below index the first entry.
        ASSERT_EQ(probe.seen.size(), 1u);
        EXPECT_NEAR(probe.seen[0].x, c.axes.x, 1e-4f);
        EXPECT_NEAR(probe.seen[0].y, c.axes.y, 1e-4f);
        EXPECT_FLOAT_EQ(axis("Horizontal_Touch"), 0) << "cleared once the frame is over";
    }
    // Two moves before one frame add up; the lift's last stretch still counts.
    probe.seen.clear();
    // From (580, 290) the move adds (10, 0) and the lift adds (10, 10), together (20, 10), or (10,
    // 5) after the sensitivity.
    ui().pointerMove({590, 290}, 7);
    ui().pointerUp({600, 300}, 7);
    // The second frame shows that the lift's movement is delivered once and not repeated.
    stepFrames(2, kStep);
    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_NEAR(probe.seen[0].x, 10, 1e-4f);
    EXPECT_NEAR(probe.seen[0].y, 5, 1e-4f);
    EXPECT_EQ(probe.seen[1], glm::vec2(0, 0)) << "nothing once the finger is up";
    EXPECT_EQ(look().fingerId(), -1);
}

TEST_F(TouchTest, TheCameraAreaScalesWithTheCanvas) {
    // Twice the fixture's canvas size in both directions, so one reference pixel covers two screen
    // pixels. Pointer positions are in screen pixels.
    engine.service<Screen>().setSize(2560, 1440);
    loadHud();
    ui().pointerDown({1200, 700}, 1);
    ui().pointerMove({1240, 700}, 1);
    // The 20 reference pixels times the sensitivity of 0.5 give 10.
    EXPECT_FLOAT_EQ(look().value().x, 10) << "40 screen pixels are 20 reference pixels";
    // The stick's centre is now at (400, 400) on screen. Moving 100 screen pixels is 50 reference
    // pixels, half the radius of 100.
    ui().pointerDown(2.0f * kStickCentre, 2);
    ui().pointerMove(2.0f * (kStickCentre + glm::vec2(50, 0)), 2);
    EXPECT_FLOAT_EQ(stick().horizontal, 0.5f);
}

}  // namespace
}  // namespace sr::test
