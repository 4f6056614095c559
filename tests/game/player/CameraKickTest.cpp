/*
 * Checks how the camera follows, tilts with and dips for a player on a small rig built from JSON.
 * loadRig() loads the rig and lets it settle, after which a test either drives the real body
 * through input or calls holdBodyStill() and writes the body's state itself. Frames are then
 * stepped and the camera's angles and position are read, along with the landing dip handed to the
 * aim controller. The view returns faster during the first second, so tests of normal behaviour
 * step further frames before they measure.
 */
#include <cmath>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/controls/InputControl.h"
#include "game/player/CameraKick.h"
#include "game/player/FPSPlayer.h"
#include "platform/kit/AimController.h"
#include "platform/kit/MovementController.h"

namespace sr::test {
namespace {

using game::CameraKick;

// The player rig as the gameplay scene has it: body with input, movement, aim and vitals, the
// camera rig with mouse look, the main camera with its clip player and the camera kick.
std::string kickScene(const std::string& kickFields = "") {
    // The extra fields are pasted directly after playerObj, so a non-empty kickFields has to begin
    // with a comma. The floor's top lies at y = 0 (centre -0.5, height 1), and the player starts
    // 0.02 above it. No clip plays by itself, which leaves that choice to the tests.
    return R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Lift"},
        {"name": "Player", "tag": "Player", "layer": 11, "transform": {"position": [0, 0.02, 0]},
         "components": [
            {"type": "InputControl"},
            {"type": "MovementController", "cameraObj": {"ref": "Player/CameraRig"}},
            {"type": "AimController"},
            {"type": "FPSPlayer", "removePrefabRoot": false}],
         "children": [{"name": "CameraRig", "transform": {"position": [0, 1.6, 0]},
                       "components": [{"type": "MouseLook"}],
                       "children": [{"name": "MainCamera", "tag": "MainCamera", "components": [
                           {"type": "Camera"},
                           {"type": "Animation", "clips": [{"clip": "Idle"}], "playAutomatically": false},
                           {"type": "CameraKick", "playerObj": {"ref": "Player"})" +
           kickFields + R"(}]}]}]}]})";
}

// Maps angles above 180 to negative ones, so a roll of 357 reads as -3 and can be compared close
// to zero.
float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

class CameraKickTest : public GameTest {
protected:
    // These 20 frames still lie inside the first second with its faster return speed, which one
    // test relies on and others have to step past.
    void loadRig(const std::string& kickFields = "") {
        load(kickScene(kickFields));
        stepFrames(20);  // settle on the floor
    }
    CameraKick& kick() { return component<CameraKick>("Player/CameraRig/MainCamera"); }
    Transform& camera() { return object("Player/CameraRig/MainCamera").transform(); }
    Transform& body() { return object("Player").transform(); }
    kit::MovementController& walker() { return component<kit::MovementController>("Player"); }
    kit::AimController& aim() { return component<kit::AimController>("Player"); }
    game::FPSPlayer& player() { return component<game::FPSPlayer>("Player"); }
    float pitch() { return signedAngle(camera().localEulerAngles().x); }
    float roll() { return signedAngle(camera().localEulerAngles().z); }

    // The body stops updating its states, so the test sets what the camera reads.
    void holdBodyStill() {
        // While enabled, these components would overwrite the lean, jump and input values a test
        // writes. The camera kick stays enabled and goes on reading them.
        walker().setEnabled(false);
        player().setEnabled(false);
        component<game::InputControl>("Player").setEnabled(false);
    }
};

TEST_F(CameraKickTest, FindsThePlayersControllersAndStartsAtTheBody) {
    loadRig();
    CameraKick& k = kick();
    // The scene names only playerObj, so the other references must have been found by the
    // component itself.
    EXPECT_EQ(k.FPSWalkerComponent.get(), &walker());
    EXPECT_EQ(k.IronsightsComponent.get(), &aim());
    EXPECT_EQ(k.FPSPlayerComponent.get(), &player());
    EXPECT_EQ(k.AnimationComponent.get(), object("Player/CameraRig/MainCamera").getComponent<Animation>());
    EXPECT_EQ(k.playerObjTransform.get(), &body());
    EXPECT_EQ(k.mainCameraTransform.get(), &camera());
    // The view sits at the standing eye height above the feet, not somewhere near the origin.
    EXPECT_NEAR(camera().position().y, body().position().y + walker().cameraHeight, 1e-3);
    EXPECT_NEAR(camera().position().x, body().position().x, 1e-4);
}

TEST_F(CameraKickTest, TimeScaleZeroLeavesTheCameraAloneAndAFrozenGameBarelyMovesIt) {
    loadRig();
    stepFrames(60);
    camera().setLocalEulerAngles({10, 0, 0});
    kick().CameraPitchAmt = 5;  // no clip plays: a running step would clear it
    const glm::vec3 before = camera().position();

    // At zero the step is skipped altogether: the amount of 5, which a running step would clear,
    // is still there after ten frames.
    engine.time().setTimeScale(0);
    stepFrames(10);
    EXPECT_FLOAT_EQ(kick().CameraPitchAmt, 5);
    EXPECT_NEAR(pitch(), 10, 1e-4);
    EXPECT_EQ(camera().position(), before);

    // Behind a dialog the step runs, with a frame time so small the view does not visibly move.
    engine.time().setTimeScale(0.00001f);
    // The cleared amount proves that the step ran, while the turn is only 10 x 4 x 0.00001 x
    // kFrame degrees, far below the tolerance.
    stepFrames(1);
    EXPECT_FLOAT_EQ(kick().CameraPitchAmt, 0);
    EXPECT_NEAR(pitch(), 10, 1e-3);
}

TEST_F(CameraKickTest, DuringTheFirstSecondTheViewSettlesEightTimesFaster) {
    loadRig();
    camera().setLocalEulerAngles({10, 0, 0});
    stepFrames(1);
    EXPECT_FLOAT_EQ(kick().returnSpeed, 32);
    const float earlyTurn = 10 - pitch();
    // One frame removes returnSpeed x kFrame of the remaining angle, here 32 x kFrame of the 10
    // degrees.
    EXPECT_NEAR(earlyTurn, 10 * 32 * kFrame, 1e-2);

    stepFrames(60);  // well past the first second
    // Starts from the same 10 degrees as before, so that the two turns differ only by the speeds
    // 32 and 4, a ratio of 8.
    camera().setLocalEulerAngles({10, 0, 0});
    stepFrames(1);
    EXPECT_FLOAT_EQ(kick().returnSpeed, 4);
    const float lateTurn = 10 - pitch();
    EXPECT_NEAR(lateTurn, 10 * 4 * kFrame, 1e-2);
    EXPECT_NEAR(earlyTurn / lateTurn, 8, 0.05);
}

TEST_F(CameraKickTest, KickAmountsCountOnlyWhileACameraClipPlays) {
    loadRig();
    stepFrames(60);
    CameraKick& k = kick();

    // No clip is playing yet, so the next step has to discard these amounts without turning the
    // view.
    k.CameraPitchAmt = 2;
    k.CameraYawAmt = 1;
    k.CameraRollAmt = -1;
    stepFrames(1);
    EXPECT_FLOAT_EQ(k.CameraPitchAmt, 0);
    EXPECT_FLOAT_EQ(k.CameraYawAmt, 0);
    EXPECT_FLOAT_EQ(k.CameraRollAmt, 0);
    EXPECT_NEAR(pitch(), 0, 1e-4);

    // From here on the same amounts count. They have to be written again, because the step above
    // cleared them.
    ASSERT_TRUE(k.AnimationComponent->play("Idle"));
    k.CameraPitchAmt = 2;
    k.CameraYawAmt = 1;
    k.CameraRollAmt = -1;
    stepFrames(1);
    // A playing clip leaves the amount in place, so the angles are measured after exactly one
    // frame, before another turn could be added.
    EXPECT_FLOAT_EQ(k.CameraPitchAmt, 2);
    // From a neutral view one frame turns by amount x frame time x 75.
    EXPECT_NEAR(pitch(), 2 * kFrame * 75, 1e-3);
    EXPECT_NEAR(signedAngle(camera().localEulerAngles().y), 1 * kFrame * 75, 1e-3);
    EXPECT_NEAR(roll(), -1 * kFrame * 75, 1e-3);
}

TEST_F(CameraKickTest, LeanMovesTheViewSidewaysAndLeanAndStrafeRollIt) {
    struct Case {
        const char* name;
        float leanAmt;
        float inputX;
        bool sprinting;
        float expectedRoll;  // degrees once settled
    };
    // Lean rolls 3 degrees at full lean; strafing rolls by the aim controller's walk (1.2) or
    // sprint (2.5) amount per unit of input; both away from the side moved to.
    constexpr Case kCases[] = {
        {"lean right", 1, 0, false, -3},
        {"lean left", -1, 0, false, 3},
        {"half lean right", 0.5f, 0, false, -1.5f},
        {"strafe right walking", 0, 1, false, -1.2f},
        {"strafe left walking", 0, -1, false, 1.2f},
        {"strafe right sprinting", 0, 1, true, -2.5f},
        {"lean right and strafe right", 1, 1, false, -4.2f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        loadRig();
        holdBodyStill();
        kit::MovementController& w = walker();
        w.leanAmt = c.leanAmt;
        // leanAmt is the share of a full lean that sets the roll, and leanPos is the distance that
        // moves the view; both are written because the disabled body no longer derives one from
        // the other.
        w.leanPos = c.leanAmt * w.leanDistance;
        w.inputX = c.inputX;
        w.sprintActive = c.sprinting;
        // The roll and the position approach their targets gradually, so many frames pass before
        // the settled values are compared.
        stepFrames(300);
        // The amount follows the sprint flag alone, so the cases that only lean also hold the
        // walking value. Lean and strafe add up: -3 and -1.2 give -4.2.
        EXPECT_FLOAT_EQ(kick().strafeRollAmt, c.sprinting ? aim().sprintStrafeRoll : aim().walkStrafeRoll);
        EXPECT_NEAR(roll(), c.expectedRoll, 1e-2);
        // The expected place is the body moved along its own right side; a negative leanPos goes
        // left. Height is left out of the comparison.
        const glm::vec3 side = body().position() + body().right() * w.leanPos;
        EXPECT_NEAR(camera().position().x, side.x, 1e-3);
        EXPECT_NEAR(camera().position().z, side.z, 1e-3);
        // The camera rig moves with the camera.
        EXPECT_NEAR(glm::length(camera().parent()->position() - camera().position()), 0, 1e-4);
    }
}

TEST_F(CameraKickTest, TheViewFollowsTheBodyWithALag) {
    loadRig();
    holdBodyStill();
    stepFrames(60);
    const float startX = camera().position().x;
    body().setPosition(body().position() + glm::vec3(1, 0, 0));
    stepFrames(1);
    const float afterOne = camera().position().x - startX;
    // After one frame the view must have started to move but must not have jumped the whole unit;
    // the next 60 frames bring it to within 0.001.
    EXPECT_GT(afterOne, 0.05f);
    EXPECT_LT(afterOne, 0.9f);
    stepFrames(60);
    EXPECT_NEAR(camera().position().x - startX, 1, 1e-3);
}

TEST_F(CameraKickTest, CrouchAndProneKeepTheirLowerViewHeight) {
    loadRig();
    engine.input().setButton("Crouch", true);
    stepFrames(120);
    EXPECT_TRUE(walker().crouched);
    EXPECT_NEAR(camera().position().y - body().position().y, walker().crouchCameraHeight, 0.01);
    // cameraHeight is the height the body uses at the moment, so the view has to match it more
    // closely than the crouch height it is heading for.
    EXPECT_NEAR(camera().position().y - body().position().y, walker().cameraHeight, 1e-3);
    // Crouching lasts as long as the button is held, so letting go brings back the standing
    // height. Prone is only tapped below and stays on after the release.
    engine.input().setButton("Crouch", false);
    stepFrames(120);
    EXPECT_NEAR(camera().position().y - body().position().y, walker().standingCameraHeight, 0.01);

    engine.input().setButton("Prone", true);
    stepFrames(2);
    engine.input().setButton("Prone", false);
    stepFrames(120);
    EXPECT_TRUE(walker().prone);
    EXPECT_NEAR(camera().position().y - body().position().y, walker().proneCameraHeight, 0.01);
}

TEST_F(CameraKickTest, ACarriedPlayerGetsTheTighterSmoothing) {
    loadRig();
    CameraKick& k = kick();
    Transform& player = body();
    stepFrames(30);
    EXPECT_FLOAT_EQ(k.lerpSpeedAmt, k.camSmoothSpeed);
    // Lift is an empty object that does not move, so the new parent alone has to switch the
    // smoothing; removing the parent switches it back.
    player.setParent(&object("Lift").transform());
    stepFrames(30);
    EXPECT_FLOAT_EQ(k.lerpSpeedAmt, 0.025f);
    player.setParent(nullptr);
    stepFrames(30);
    EXPECT_FLOAT_EQ(k.lerpSpeedAmt, k.camSmoothSpeed);
}

// A landing dips the weapon: down for half of the 0.35 s landing time at 20 per second, back up
// for the other half, and the weapon gets a 96th of it (a 192nd while aiming).
TEST_F(CameraKickTest, ALandingDipsTheWeaponDownAndBackUp) {
    // A fine step, because the lowest point at 0.175 s is checked to within one step: 0.004 s in
    // time and 20 x 0.004 = 0.08 in depth.
    constexpr double kDt = 0.004;
    for (const bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed" : "hip");
        loadRig();
        holdBodyStill();
        player().zoomed = zoomed;
        // The player has to be in the air first, which clears the landing state; only the change
        // back to the ground starts a dip.
        walker().jumping = true;
        stepFrames(30);
        EXPECT_FALSE(kick().landState);
        EXPECT_FLOAT_EQ(kick().landValue, 0);

        walker().jumping = false;
        stepFrames(1, kDt);
        ASSERT_TRUE(kick().landState);
        // Kept for comparison at the end, where an unchanged time shows that standing on the
        // ground has not started a second landing.
        const float landedAt = kick().landStartTime;

        float lowest = 0, lowestAt = 0, lastInDip = 0;
        const float divisor = zoomed ? 192.0f : 96.0f;
        // 100 steps of 0.004 s cover 0.4 s, a little more than the 0.35 s landing time, so the
        // loop also sees the rest after the dip.
        for (int i = 0; i < 100; ++i) {
            stepFrames(1, kDt);
            const CameraKick& k = kick();
            EXPECT_FLOAT_EQ(k.gunDown, k.landValue / divisor);
            // The aim controller receives the scaled value: at the lowest point about -3.5 / 96 =
            // -0.036 from the hip and half of that while zoomed.
            EXPECT_FLOAT_EQ(aim().jumpAmt, k.gunDown);
            if (k.landValue < lowest) {
                lowest = k.landValue;
                lowestAt = k.landElapsedTime;
            }
            if (k.landElapsedTime < k.landTime) {
                lastInDip = k.landValue;
            } else {
                // Once the landing time is over the value must be exactly zero, with nothing left
                // over from the last upward step.
                EXPECT_FLOAT_EQ(k.landValue, 0);
            }
        }
        // Half of 0.35 s at 20 per second gives 0.175 x 20 = 3.5 downwards.
        EXPECT_NEAR(lowest, -20 * 0.175f, 20 * kDt + 1e-3);
        EXPECT_NEAR(lowestAt, 0.175f, kDt + 1e-4);
        EXPECT_NEAR(lastInDip, 0, 20 * kDt + 1e-3);
        EXPECT_FLOAT_EQ(kick().landValue, 0);
        EXPECT_FLOAT_EQ(aim().jumpAmt, 0);
        EXPECT_TRUE(kick().landState);  // stays set until the player is in the air again
        EXPECT_FLOAT_EQ(kick().landStartTime, landedAt);
    }
}

TEST_F(CameraKickTest, AShortFallIsNoLandingButAJumpIs) {
    loadRig();
    holdBodyStill();
    stepFrames(60);
    // Settling on the floor already counts as a landing, so the test starts from the grounded
    // state.
    ASSERT_TRUE(kick().landState);
    walker().fallingDistance = 1.0f;  // a step down: still counts as on the ground
    stepFrames(30);
    EXPECT_TRUE(kick().landState);
    // The limit lies between 1 and 2: this distance counts as being in the air even though jumping
    // was never set.
    walker().fallingDistance = 2.0f;
    stepFrames(30);
    EXPECT_FALSE(kick().landState);
}

TEST_F(CameraKickTest, AJumpWithTheRealBodyEndsInADip) {
    loadRig();
    stepFrames(60);
    engine.input().setButton("Jump", true);
    // Held for two frames so that the body's input sees the press, then released so that the jump
    // is not repeated.
    stepFrames(2);
    engine.input().setButton("Jump", false);
    float lowest = 0;
    bool wasAirborne = false;
    for (int i = 0; i < 180; ++i) {
        stepFrames(1);
        // Without proof that the body left the ground, a dip found below could not be put down to
        // this jump.
        wasAirborne = wasAirborne || walker().jumping;
        lowest = std::min(lowest, aim().jumpAmt);
    }
    EXPECT_TRUE(wasAirborne);
    // The full dip would be -3.5 / 96, but whole frames may miss the lowest point by up to a step,
    // so the bound is set at 2.5.
    EXPECT_LT(lowest, -2.5f / 96);
    // The 180 frames leave time for the jump, the landing and the whole dip, so the weapon has to
    // be back in place.
    EXPECT_FLOAT_EQ(aim().jumpAmt, 0);
}

}  // namespace
}  // namespace sr::test
