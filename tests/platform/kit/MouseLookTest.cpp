// Mouse look: yaw turns the body, pitch turns the camera rig within its clamp, aiming slows it,
// recoil adds and fades, smoothing trails, a turn of the rig from outside becomes the view's.
#include "RigFixture.h"

namespace sr::test {
namespace {

using MouseLookTest = RigTest;

// Pitch input per frame for 30 frames at sensitivity 2, and where the view ends.
struct PitchCase {
    const char* name;
    float lookYPerFrame;
    float pitchDeg;
};
constexpr PitchCase kPitch[] = {
    {"a little up", 0.5f, 30},
    {"far up stops at the top", 3, 85},
    {"exactly to the top", 85.0f / 60, 85},
    {"far down stops at the bottom", -3, -85},
    {"a little down", -0.25f, -15},
};

// Thirty frames at sensitivity 2 give lookY × 60 degrees: 0.5 ends at 30, 85/60 lands on 85, and 3
// would reach 180 but is held at 85. The case that lands on the limit shows that the limit itself
// can be reached.
TEST_F(MouseLookTest, PitchStaysWithinTheClamp) {
    for (const PitchCase& c : kPitch) {
        SCOPED_TRACE(c.name);
        loadRig();
        input().lookY = c.lookYPerFrame;
        stepFrames(30);
        EXPECT_NEAR(look().rotationY, c.pitchDeg, 1e-3f);
        // Positive pitch looks up: the camera rig's forward rises.
        const glm::vec3 f = object("Player/CameraRig").transform().forward();
        EXPECT_NEAR(std::asin(f.y) * mathf::kRad2Deg, c.pitchDeg, 0.05f);
    }
}

TEST_F(MouseLookTest, YawTurnsThePlayersBody) {
    loadRig();
    input().lookX = 10;  // 20 degrees a frame
    stepFrames(3);
    // The look value stays in the input record until it is cleared, so three frames turn the body
    // 3 × 20 = 60 degrees and the fourth must add nothing.
    input().lookX = 0;
    stepFrames(1);
    EXPECT_NEAR(look().rotationX, 60, 1e-3f);
    EXPECT_NEAR(object("Player").transform().eulerAngles().y, 60, 0.01f);
    EXPECT_NEAR(object("Player/CameraRig").transform().localEulerAngles().y, 0, 0.01f) << "the rig only pitches";
}

TEST_F(MouseLookTest, AimingUsesTheWeaponsZoomSensitivity) {
    loadRig();
    gun().zoomSensitivity = 0.3f;
    aim().zoomed = true;
    input().lookX = 10;
    stepFrames(1);
    // 10 × sensitivity 2 × zoom factor 0.3 = 6 degrees, where an unzoomed frame would give 20.
    EXPECT_NEAR(look().rotationX, 6, 1e-3f);
}

TEST_F(MouseLookTest, RecoilAddsToTheViewAndFades) {
    loadRig();
    look().recoilY = 5;
    look().recoilX = -2;
    stepFrames(1);
    const glm::vec3 f = object("Player/CameraRig").transform().forward();
    const float pitch = std::asin(f.y) * mathf::kRad2Deg;
    EXPECT_GT(pitch, 4.0f);
    // Euler yaw reads from 0 to 360, so a kick of -2 degrees shows up as about 358, hence the
    // window between 357 and 360.
    EXPECT_LT(object("Player").transform().eulerAngles().y, 360.0f);
    EXPECT_GT(object("Player").transform().eulerAngles().y, 357.0f) << "turned left by the horizontal kick";
    EXPECT_FLOAT_EQ(look().rotationY, 0) << "the aim itself did not move";
    stepFrames(120);
    // Two seconds later the recoil has to be zero in effect, not just small, so the fade must
    // finish rather than approach zero for good.
    EXPECT_FLOAT_EQ(look().recoilY, 0);
    EXPECT_FLOAT_EQ(look().recoilX, 0);
    EXPECT_NEAR(object("Player/CameraRig").transform().forward().y, 0, 1e-4f);
}

TEST_F(MouseLookTest, SmoothingTrailsTheInputAndArrives) {
    loadRig();
    look().smoothSpeed = 10;
    input().lookX = 15;  // one 30 degree flick
    stepFrames(1);
    input().lookX = 0;
    const float first = object("Player").transform().eulerAngles().y;
    // After one frame the body has covered only part of the 30 degrees, and the rest must follow
    // although the input is already back at zero.
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 30.0f);
    stepFrames(120);
    EXPECT_NEAR(object("Player").transform().eulerAngles().y, 30, 0.01f);
}

// The touch camera's turner turns the rig between frames; the view keeps the turn (once: the
// body takes the yaw, the rig keeps only the pitch) and goes on from there.
TEST_F(MouseLookTest, ATurnOfTheRigFromOutsideBecomesTheViews) {
    loadRig();
    stepFrames(1);
    Transform& rig = object("Player/CameraRig").transform();
    rig.rotate(glm::vec3(0, 1, 0), 30, Space::Self);
    rig.rotate(glm::vec3(-1, 0, 0), 10, Space::Self);
    stepFrames(1);
    EXPECT_NEAR(look().rotationX, 30, 1e-2f);
    EXPECT_NEAR(look().rotationY, 10, 1e-2f);
    EXPECT_NEAR(object("Player").transform().eulerAngles().y, 30, 1e-2f) << "the body took the yaw";
    EXPECT_NEAR(rig.localEulerAngles().y, 0, 1e-2f) << "the rig only pitches";
    stepFrames(5);
    EXPECT_NEAR(look().rotationX, 30, 1e-2f) << "taken once, not every frame";
    input().lookX = 5;  // 10 degrees more, from the mouse
    stepFrames(1);
    input().lookX = 0;
    stepFrames(1);
    EXPECT_NEAR(look().rotationX, 40, 1e-2f);
    // Past the top clamp from outside: the view stops at the top like any other turn.
    rig.rotate(glm::vec3(-1, 0, 0), 80, Space::Self);
    stepFrames(1);
    EXPECT_NEAR(look().rotationY, 85, 1e-2f);
}

// Placing the player (a spawn point) turns the body; the game sets rotationX for that itself.
TEST_F(MouseLookTest, ATurnOfTheBodyAloneIsTheGamesToMatch) {
    loadRig();
    stepFrames(1);
    object("Player").transform().setRotation(eulerToQuat({0, 90, 0}));
    look().rotationX = 90;
    stepFrames(2);
    EXPECT_NEAR(look().rotationX, 90, 1e-3f) << "not 180: the body's turn is not taken on top";
    EXPECT_NEAR(object("Player").transform().eulerAngles().y, 90, 1e-2f);
}

TEST_F(MouseLookTest, PausedGameDoesNotTurn) {
    loadRig();
    engine.time().setTimeScale(0);
    input().lookX = 10;
    stepFrames(5);
    // With time running, these five frames would turn the view 5 × 20 = 100 degrees.
    EXPECT_FLOAT_EQ(look().rotationX, 0);
}

}  // namespace
}  // namespace sr::test
