// What the weapon itself drives of its presentation: the ease back to its rest angles, the swing
// into and out of the sprint pose, the drop for a climb, the muzzle flash and its light, and the
// ejected shells.
#include <cmath>

#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehaviorTestRange.h"
#include "platform/kit/AimController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/ShellMotion.h"

namespace sr::test {
namespace {

// This path serves as component lookup, as clip key and as the start of the references to the
// weapon's children. It has to match the hierarchy that loadRange builds.
constexpr const char* kGun = "Player/CameraRig/MainCamera/Weapons/Gun";

// Fixture for tests that drive the weapon through input or by setting state on the player's
// components, then watch its angles, clips, lights and shells frame by frame.
class WeaponMotionTest : public WeaponRangeTest {
protected:
    // Runs before the test loads its range, because a RangeSetup lists clips only by name and
    // relies on the engine knowing them already.
    void SetUp() override { addWeaponClips(engine); }

    kit::MovementController& walker() { return component<kit::MovementController>("Player"); }
    kit::AimController& aim() { return component<kit::AimController>("Player"); }
    game::PlayerWeapons& inventory() { return *weapon().PlayerWeaponsComponent; }
    float now() { return engine.time().time(); }

    // The sprint clips play on the weapon's own object.
    RangeSetup sprintRange(bool pistol) {
        // Both sprint clips are loaded whichever kind is asked for. The flag alone decides which
        // one the weapon plays, so a wrong choice shows up as a wrong clip and not as a missing
        // one.
        RangeSetup setup;
        setup.weapon = {{"PistolSprintAnim", pistol}};
        setup.gunComponents = Json::array({clipPlayer()});
        setup.clips = {{kGun, {"RifleSprinting", "PistolSprinting"}}};
        return setup;
    }
    // Reads the flag from the live weapon, so it follows the case that is loaded and must not be
    // called before loadRange.
    AnimationState& sprintClip() {
        return component<Animation>(kGun).state(weapon().PistolSprintAnim ? "PistolSprinting" : "RifleSprinting");
    }
    // Sets the button and the forward axis together, since a sprint needs the player to be moving.
    // The input stays as set until the opposite call, so a test must switch it off itself.
    void sprint(bool on) {
        engine.input().setButton("Sprint", on);
        engine.input().setAxis("Joystick Move Y", on ? 1.0f : 0.0f);
    }
    // Steps until the weapon swings into the sprint pose; the time it did.
    float runIntoPose() {
        sprint(true);
        // Gives up after 60 frames, about a second, and returns the time all the same. The caller
        // therefore has to assert sprintAnimState before relying on the result.
        for (int frame = 0; frame < 60 && !weapon().sprintAnimState; ++frame) stepFrames(1);
        return now();
    }
};

// Rest angles ------------------------------------------------------------------------------------

TEST_F(WeaponMotionTest, TheWeaponEasesBackToItsRestAnglesAlongTheShorterArc) {
    loadRange({.weapon = {{"gunAnglesTarget", {0, 10, 0}}}});
    EXPECT_NEAR(weapon().gunAngles.y, 10, 1e-4f) << "set up at rest";

    // From 350 to 10 is 20 degrees upwards through 360 but 340 back through 180. Zeroing the
    // velocity makes sure that the ease alone decides the direction.
    weapon().gunAngles = {20, 350, 0};
    weapon().gunAngleVel = {0, 0, 0};
    stepFrames(3);
    const glm::vec3 early = weapon().gunAngles;
    EXPECT_LT(early.x, 20);
    EXPECT_GT(early.x, 0);
    // The angle is not wrapped while it eases: on the short way it climbs past 350 towards 370,
    // and on the long way it would already be below 350.
    EXPECT_GT(early.y, 350) << "from 350 to 10 through 360, not back through 180";

    stepFrames(60);
    const Transform& gun = object(kGun).transform();
    EXPECT_NEAR(gun.localEulerAngles().x, 0, 0.05f);
    // The remainder accepts 370 as well as 10, since either can stand for the same rest angle
    // after the climb through 360.
    EXPECT_NEAR(std::fmod(gun.localEulerAngles().y, 360.0f), 10, 0.05f);
    EXPECT_NEAR(weapon().gunAngleVel.x, 0, 0.5f) << "settled, no overshoot left to recover";
}

// Sprint pose ------------------------------------------------------------------------------------

TEST_F(WeaponMotionTest, SprintingSwingsTheWeaponDownAndStoppingBringsItBack) {
    struct PoseCase {
        const char* name;
        bool pistol;
        float speed;
    };
    // The pistol's clip runs twice as fast as the rifle's. The same numbers with a minus sign are
    // expected on the way back.
    const PoseCase cases[] = {{"rifle", false, 2}, {"pistol", true, 4}};
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadRange(sprintRange(c.pistol));
        // The clip is left at -1.5 by the set-up, a value that differs from the 2 and -2 checked
        // later, so those can only come from the sprint itself.
        EXPECT_FLOAT_EQ(component<Animation>(kGun).state("RifleSprinting").speed(), -1.5f) << "set up";

        const float into = runIntoPose();
        ASSERT_TRUE(weapon().sprintAnimState);
        EXPECT_FALSE(weapon().canShoot);
        EXPECT_FLOAT_EQ(sprintClip().speed(), c.speed);
        EXPECT_TRUE(component<Animation>(kGun).isPlaying(sprintClip().name()));
        // The tolerance is a little over one frame of 1/60 s, because the stamp may be taken
        // earlier than the frame in which the test notices the pose.
        EXPECT_NEAR(inventory().sprintSwitchTime, into, 0.021f) << "the swing is stamped for the inventory";
        stepFrames(1);
        EXPECT_TRUE(inventory().sprintSwitching) << "no weapon selection while the weapon swings";
        while (now() < into + 0.43f) stepFrames(1);
        // The two loops stop at 0.43 s and 0.46 s, on either side of the 0.44 s for which the
        // selection is held. Widening the hold or changing its start breaks one of the two checks.
        EXPECT_TRUE(inventory().sprintSwitching);
        while (now() < into + 0.46f) stepFrames(1);
        EXPECT_FALSE(inventory().sprintSwitching) << "selection is free again after 0.44 s";

        // Two seconds of running let the clip's time go beyond its end, which is the state the
        // check on normalizedTime needs.
        stepFrames(120);  // well past the clip's end
        sprint(false);
        for (int frame = 0; frame < 60 && weapon().sprintAnimState; ++frame) stepFrames(1);
        EXPECT_FALSE(weapon().sprintAnimState);
        EXPECT_FLOAT_EQ(sprintClip().speed(), -c.speed);
        // If the time were still past 1 when the speed turns negative, the weapon would hang in
        // its lowered pose until the surplus had run back.
        EXPECT_LE(sprintClip().normalizedTime(), 1.0f) << "backwards from at most its end";
        EXPECT_NEAR(inventory().sprintSwitchTime, now(), 0.021f);
    }
}

TEST_F(WeaponMotionTest, CrouchingOrCancellingTheSprintLeavesThePoseInTheNextPhysicsStep) {
    struct LeaveCase {
        const char* name;
        bool crouch;  // else the sprint is cancelled
    };
    const LeaveCase cases[] = {{"crouch", true}, {"cancel sprint", false}};
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadRange(sprintRange(false));
        runIntoPose();
        ASSERT_TRUE(weapon().sprintAnimState);
        // Both ways out are tried with the sprint button and the axis still held, so the pose has
        // to end because of the crouch or the cancel and not because the run stopped.
        if (c.crouch) {
            engine.input().setButton("Crouch", true);
        } else {
            walker().cancelSprint = true;
        }
        stepFrames(1, 0.025);  // one physics step reads the input, the next one acts at the latest
        stepFrames(1, 0.025);
        EXPECT_FALSE(weapon().sprintAnimState);
        EXPECT_FLOAT_EQ(sprintClip().speed(), -2);
        // The input is held by the engine and not by the scene, so it is cleared here before the
        // next case loads.
        engine.input().setButton("Crouch", false);
        sprint(false);
    }
}

// Climb ------------------------------------------------------------------------------------------

TEST_F(WeaponMotionTest, ClimbingLowersTheWeaponByItsKind) {
    struct ClimbCase {
        const char* name;
        float meleeSwingDelay;
        float offset;
    };
    // The swing delay is what tells the kinds apart: 0 makes the weapon a firearm, lowered by 0.4,
    // and 0.2 makes it a melee weapon, lowered by 1.4.
    const ClimbCase cases[] = {{"firearm", 0, -0.4f}, {"melee weapon", 0.2f, -1.4f}};
    for (const ClimbCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadRange({.weapon = {{"meleeSwingDelay", c.meleeSwingDelay}}});
        // The flag is set directly, so no ladder is needed in the scene. It has to be cleared by
        // hand to end the climb.
        walker().lowerGunForClimb = true;
        stepFrames(3);
        EXPECT_FLOAT_EQ(aim().climbOffset, c.offset);
        walker().lowerGunForClimb = false;
        stepFrames(3);
        EXPECT_FLOAT_EQ(aim().climbOffset, 0);
    }
}

// Muzzle flash -----------------------------------------------------------------------------------

RangeSetup flashRange() {
    RangeSetup setup;
    // The references are built from the gun's path and must name the two children added below.
    // std::string is needed because two character pointers cannot be joined with +.
    setup.weapon = {{"muzzleFlash", {{"ref", std::string(kGun) + "/Muzzle"}}},
                    {"muzzleLightObj", {{"ref", std::string(kGun) + "/MuzzleLight"}}},
                    {"semiAuto", true}};
    setup.gunChildren = Json::array({{{"name", "Muzzle"}}, {{"name", "MuzzleLight"}}});
    return setup;
}

TEST_F(WeaponMotionTest, AShotFlashesTheMuzzleAndLightsItBrieflyThenBothFade) {
    loadRange(flashRange());
    GameObject& flash = object(std::string(kGun) + "/Muzzle");
    GameObject& light = object(std::string(kGun) + "/MuzzleLight");
    EXPECT_FALSE(flash.activeSelf()) << "hidden at set-up";
    EXPECT_FALSE(light.activeSelf());
    // Semi-automatic: 3.5 alpha per second.
    EXPECT_FLOAT_EQ(weapon().muzzleFlashReduction, 3.5f);

    hold();
    stepFrames(1);
    release();
    // Later times are measured from the weapon's own record of the shot, not from the frame in
    // which the test pressed the trigger.
    const float shot = weapon().shootStartTime;
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_TRUE(light.activeSelf());
    EXPECT_FLOAT_EQ(weapon().muzzleLightIntensity, 8);
    // A copy, taken before the fade begins. The starting alpha can lie anywhere from 0.4 to 0.5,
    // so the expected duration is worked out from this value further down.
    const Color c = weapon().muzzleFlashColor;
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 1);
    EXPECT_GE(c.a, 0.4f);
    EXPECT_LE(c.a, 0.5f);

    // -1 means that the event has not been seen yet, so each time is recorded once, in the first
    // frame that shows it. The loop gives up one second after the shot if either object stays on.
    float flashOut = -1, lightOut = -1;
    float intensityAtDelay = -1;
    while ((flashOut < 0 || lightOut < 0) && now() < shot + 1) {
        stepFrames(1);
        // Samples the first frame after 0.08 s, shortly before the light's hold of 0.1 s ends,
        // when the intensity must still be the full 8.
        if (intensityAtDelay < 0 && now() > shot + 0.08f) intensityAtDelay = weapon().muzzleLightIntensity;
        if (flashOut < 0 && !flash.activeSelf()) flashOut = now() - shot;
        if (lightOut < 0 && !light.activeSelf()) lightOut = now() - shot;
    }
    EXPECT_FLOAT_EQ(intensityAtDelay, 8) << "the light holds for its delay";
    // An alpha of 0.45, for example, is gone after 0.45 / 3.5, about 0.129 s. The flash is
    // switched off on a frame boundary, so one frame of 1/60 s is allowed.
    EXPECT_NEAR(flashOut, c.a / 3.5f, 1.0f / 60 + 1e-3f) << "the flash fades at its rate";
    EXPECT_LE(weapon().muzzleFlashColor.a, 0);
    // The hold of 0.1 s and the 8 / 100 = 0.08 s of fading make 0.18 s. Two frames are allowed, as
    // both the end of the hold and the end of the fade fall on frame boundaries.
    EXPECT_NEAR(lightOut, 0.1f + 8.0f / 100, 1.0f / 30 + 1e-3f) << "then 100 a second puts the light out";
}

TEST_F(WeaponMotionTest, UnderWaterTheFlashTakesTheWaterColourAndStaysDark) {
    loadRange(flashRange());
    // The alpha of 0.9 lies outside the flash's own range of 0.4 to 0.5, so it would be noticed if
    // it were copied along with the colour.
    inventory().waterMuzzleFlashColor = {0.2f, 0.4f, 0.6f, 0.9f};
    walker().belowWater = true;
    // Called directly, which keeps ammunition, fire rate and the other conditions of a shot out of
    // this test.
    weapon().MuzzFlash();
    const Color c = weapon().muzzleFlashColor;
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    EXPECT_GE(c.a, 0.4f) << "the water colour's own alpha is not used";
    EXPECT_LE(c.a, 0.5f);
    EXPECT_TRUE(object(std::string(kGun) + "/Muzzle").activeSelf());
    EXPECT_FALSE(object(std::string(kGun) + "/MuzzleLight").activeSelf());
}

// Shells -------------------------------------------------------------------------------------------

RangeSetup shellRange(float delay) {
    RangeSetup setup;
    // A shell is made of two objects, a body that moves and a model that is seen. The two ports
    // sit at different places so that a test can tell which one was used, and the scale of 2 shows
    // that it was applied.
    setup.weapon = {{"shellPrefabRB", {{"template", "WeaponShellBody"}}},
                    {"shellPrefabMesh", {{"template", "WeaponShellModel"}}},
                    {"shellEjectPosition", {{"ref", std::string(kGun) + "/EjectPort"}}},
                    {"shellEjectPositionZoom", {{"ref", std::string(kGun) + "/EjectPortZoom"}}},
                    {"shellScale", {2, 2, 2}},
                    {"shellEjectDelay", delay},
                    {"shellForce", 0.02},
                    {"semiAuto", true}};
    setup.gunChildren = Json::array({{{"name", "EjectPort"}, {"transform", {{"position", {0.1, 0, 0.2}}}}},
                                     {{"name", "EjectPortZoom"}, {"transform", {{"position", {0, 0.05, 0.2}}}}}});
    return setup;
}

TEST_F(WeaponMotionTest, EachShotEjectsAShellOutToTheRightAndUp) {
    loadRange(shellRange(0));
    hold();
    stepFrames(1);
    release();
    GameObject* body = weapon().shell.get();
    GameObject* model = weapon().shell2.get();
    // Stops the test here if nothing was ejected, since the lines below go through both pointers.
    ASSERT_NE(body, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(countObjects("WeaponShellBody"), 1);

    GameObject& gun = object(kGun);
    EXPECT_EQ(body->transform().parent(), &gun.transform()) << "under the ejection port's parent";
    EXPECT_EQ(model->transform().parent(), &gun.transform());
    EXPECT_EQ(model->transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(weapon().shellEjectPos.get(), &object(std::string(kGun) + "/EjectPort").transform());

    const glm::vec3 dir = weapon().shellEjectDirection;
    // Each part of the direction is the weapon's own setting times a factor that may vary from
    // shell to shell: 0.7 to 1.1 sideways and 0.6 to 1.1 upwards, but 0.4 to 0.6 forwards. The
    // bounds hold for settings that are not negative.
    EXPECT_GE(dir.x, 0.7f * weapon().shellSide);
    EXPECT_LE(dir.x, 1.1f * weapon().shellSide);
    EXPECT_GE(dir.y, 0.6f * weapon().shellUp);
    EXPECT_LE(dir.y, 1.1f * weapon().shellUp);
    EXPECT_GE(dir.z, 0.4f * weapon().shellForward);
    EXPECT_LE(dir.z, 0.6f * weapon().shellForward);

    // The body has to know the player, the weapon and its visible model before it is launched, so
    // the links are checked together with the launched flag.
    const auto& motion = *body->getComponent<kit::ShellMotion>();
    EXPECT_TRUE(motion.launched);
    EXPECT_EQ(motion.playerObj.get(), &object("Player"));
    EXPECT_EQ(motion.weaponObj.get(), &gun);
    EXPECT_EQ(motion.shellModel.get(), &model->transform());
    EXPECT_EQ(motion.FPSPlayerComponent.get(), weapon().FPSPlayerComponent.get());

    // The camera looks down +z, so the weapon's right is the world's +x.
    stepFrames(2);
    const glm::vec3 v = body->getComponent<Rigidbody>()->velocity;
    EXPECT_GT(v.x, 0);
    // The bound lies below zero because gravity has already acted: two frames at 9.81 take about
    // 0.33 from the upward speed.
    EXPECT_GT(v.y, -0.5f);
}

TEST_F(WeaponMotionTest, TheShellWaitsItsDelayAndUsesTheAimingPortWhenZoomed) {
    loadRange(shellRange(0.1f));
    weapon().FPSPlayerComponent->zoomed = true;
    // Starts the ejection without a shot, so the 0.1 s delay counts from here.
    weapon().startRoutine("SpawnShell");
    stepFrames(3);
    EXPECT_EQ(countObjects("WeaponShellBody"), 0) << "0.1 s to go";
    // Set once more so that the player counts as zoomed when the delay ends, whatever the frames
    // in between did to the flag.
    weapon().FPSPlayerComponent->zoomed = true;
    // With the three frames before, this makes eight, about 0.13 s, which is past the delay. The
    // first three were only 0.05 s.
    stepFrames(5);
    EXPECT_EQ(countObjects("WeaponShellBody"), 1);
    EXPECT_EQ(weapon().shellEjectPos.get(), &object(std::string(kGun) + "/EjectPortZoom").transform());
}

}  // namespace
}  // namespace sr::test
