// The trigger of a weapon: automatic, semi-automatic and burst fire at the weapon's rate, the
// fire-mode switch, the dry click, the raise before the first shot, and the spread and kick a
// shot is given.
#include <cmath>
#include <vector>

#include "game/player/FPSPlayer.h"
#include "game/player/WeaponBehaviorTestRange.h"
#include "platform/kit/AimController.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/MovementController.h"

namespace sr::test {
namespace {

using game::baseShotSpread;
using game::recoilGrowth;

// Pure rules ------------------------------------------------------------------------------------

TEST(WeaponSpreadRules, BaseSpreadFollowsAimFireModeAndStance) {
    // One row per stance. The flag semi matters only together with selectable, since a weapon that
    // is built for single shots gets no bonus for them.
    struct SpreadCase {
        const char* name;
        bool aimed, selectable, semi, crouched;
        float expected;  // for a shotSpread of 0.3
    };
    // The factors multiply: aiming takes 0.3 to 0.1, single shots then take that to 0.06, and
    // crouching multiplies by 0.75 to give 0.045. From the hip, single shots halve the spread
    // instead, to 0.15.
    const SpreadCase cases[] = {
        {"hip fire", false, false, false, false, 0.3f},
        {"hip fire, semi-automatic but not selectable", false, false, true, false, 0.3f},
        {"hip fire, switched to single shots", false, true, true, false, 0.15f},
        {"aimed", true, false, false, false, 0.1f},
        {"aimed, switched to single shots", true, true, true, false, 0.06f},
        {"crouched hip fire", false, false, false, true, 0.225f},
        {"crouched and aimed single shots", true, true, true, true, 0.045f},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(baseShotSpread(0.3f, c.aimed, c.selectable, c.semi, c.crouched), c.expected, 1e-6f);
    }
}

TEST(WeaponSpreadRules, LongStringsOfFireGrowTheRecoilPastTheThreshold) {
    struct GrowthCase {
        const char* name;
        int shots;
        // A divisor in the exponent 1.2 / increase, so a larger value means slower growth.
        float increase;
        float expected;  // shotsBeforeRecoil 4
    };
    // Up to shot 4 the result is a flat 1.2. Past it the base is shots - 4 + 1, so shot 6 gives 3
    // to the power 0.6, about 1.93. A divisor of 0 must take the flat value rather than divide.
    const GrowthCase cases[] = {
        {"first shot", 1, 2, 1.2f},
        {"at the threshold", 4, 2, 1.2f},
        {"one past: the growth starts at 2", 5, 2, std::pow(2.0f, 0.6f)},
        {"shot 6 with divisor 2", 6, 2, std::pow(3.0f, 0.6f)},
        {"shot 6 with the view divisor 1.75", 6, 1.75f, std::pow(3.0f, 1.2f / 1.75f)},
        {"a divisor of 0 from content gives no growth", 6, 0, 1.2f},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(recoilGrowth(c.shots, 4, c.increase), c.expected, 1e-5f);
    }
}

// Trigger timing ----------------------------------------------------------------------------------

using WeaponFireTest = WeaponRangeTest;

TEST_F(WeaponFireTest, AutomaticFireKeepsItsRateOnTheFrameGrid) {
    struct RateCase {
        const char* name;
        float fireRate;
        double frame;
        int framesPerShot;
    };
    // A shot is stamped a twentieth of a frame early, so two frames count as 2.05. At 0.0496 s
    // that is 0.1017 s and reaches the rate of 0.1; at 0.048 s it is 0.0984 s and a third frame is
    // needed. The rifle needs six frames because five count as only 0.084 s.
    const RateCase cases[] = {
        {"two frames of exactly half the rate", 0.1f, 0.05, 2},
        {"frames a little short: the early stamp still fires on the second", 0.1f, 0.0496, 2},
        {"frames too short to reach the rate in two", 0.1f, 0.048, 3},
        {"the rifle's 0.097 s at 60 frames/s", 0.097f, 1.0 / 60, 6},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadRange({.weapon = {{"fireRate", c.fireRate}}});
        const int before = weapon().bulletsLeft;
        hold();
        std::vector<int> shotFrames;
        // With the first shot in frame 0 and one every framesPerShot frames, this span holds
        // exactly four shots.
        for (int frame = 0; frame < 4 * c.framesPerShot; ++frame) {
            // A shot is recognised by the magazine count changing across the frame; the later
            // tests that time shots do the same.
            const int left = weapon().bulletsLeft;
            stepFrames(1, c.frame);
            if (weapon().bulletsLeft != left) shotFrames.push_back(frame);
            if (frame == 0) {
                EXPECT_NEAR(weapon().shootStartTime, engine.time().time() - c.frame / 20, 1e-5)
                    << "stamped a twentieth of a frame early";
            }
        }
        ASSERT_EQ(shotFrames.size(), 4u);
        for (std::size_t i = 1; i < shotFrames.size(); ++i)
            EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], c.framesPerShot);
        EXPECT_EQ(shotsFired(before), 4);
        EXPECT_TRUE(weapon().shooting);
    }
}

TEST_F(WeaponFireTest, SemiAutomaticFiresOncePerPressHoweverLongItIsHeld) {
    loadRange({.weapon = {{"semiAuto", true}}});
    const int before = weapon().bulletsLeft;
    // Sixty frames of holding cover many times the fire rate, yet give one shot; the second comes
    // only with the new press.
    press(60);
    EXPECT_EQ(shotsFired(before), 1);
    press(3);
    EXPECT_EQ(shotsFired(before), 2);
    // Half a second of rest, longer than the 0.2 s after which the weapon stops counting as
    // shooting.
    stepFrames(30);
    EXPECT_FALSE(weapon().shooting) << "0.2 s after the last shot";
}

TEST_F(WeaponFireTest, BurstFiresItsShotsThenWaitsForTheRelease) {
    loadRange({.weapon = {{"burstFire", true}, {"burstShots", 3}, {"fireRate", 0.1}}});
    const int before = weapon().bulletsLeft;
    hold();
    // The shots fall at 0, 0.1 and 0.2 s, and 14 frames are about 0.23 s, so the burst is just
    // complete.
    stepFrames(14);  // the third shot is due 0.2 s after the first
    EXPECT_EQ(shotsFired(before), 3);
    EXPECT_TRUE(weapon().burstState);
    stepFrames(60);
    EXPECT_EQ(shotsFired(before), 3) << "a held trigger gives no second burst";
    // The release is what arms the next burst: one frame later the state and the shot counter are
    // cleared. Without it burstState stays set and blocks the trigger.
    release();
    stepFrames(1);
    EXPECT_FALSE(weapon().burstState);
    EXPECT_EQ(weapon().burstShotsFired, 0);
    press(20);
    EXPECT_EQ(shotsFired(before), 6);
}

TEST_F(WeaponFireTest, TheFireModeCyclesSemiBurstAutomaticWithOneClickPerPress) {
    loadRange({.weapon = {{"fireModeSelectable", true}, {"burstAndAuto", true}, {"semiAuto", true}}});
    struct Mode {
        bool semiAuto, burstFire;
        float flashFade;
    };
    // Every change away from a repeating mode takes the single-shot flash fade, burst to automatic
    // included.
    const Mode cycle[] = {{false, true, 6.5f}, {false, false, 3.5f}, {true, false, 3.5f}, {false, true, 6.5f}};
    // The weapon starts in semi-automatic, so the first row is the state after one press and the
    // last row shows the cycle starting over.
    for (const Mode& m : cycle) {
        // Taken before the press, so the check after two frames catches both a missing click and a
        // press that was handled twice.
        const auto clicks = otherfx().startCount();
        input().fireModePress = true;  // the input takes it back in its own update
        stepFrames(1, 0.025);          // at least one physics step
        stepFrames(1, 0.025);
        EXPECT_EQ(weapon().semiAuto, m.semiAuto);
        EXPECT_EQ(weapon().burstFire, m.burstFire);
        EXPECT_FLOAT_EQ(weapon().muzzleFlashReduction, m.flashFade);
        EXPECT_EQ(otherfx().startCount(), clicks + 1);
    }
}

TEST_F(WeaponFireTest, AFixedModeWeaponIgnoresTheFireModeInput) {
    loadRange({.weapon = {{"semiAuto", true}}});
    const auto clicks = otherfx().startCount();
    input().fireModePress = true;
    // The same two frames in which a selectable weapon changes its mode, so the unchanged state
    // here means the input was refused and not merely late.
    stepFrames(2, 0.025);
    EXPECT_TRUE(weapon().semiAuto);
    EXPECT_EQ(otherfx().startCount(), clicks);
}

TEST_F(WeaponFireTest, AnEmptyWeaponClicksOncePerPressAndFiresNothing) {
    // Both the magazine and the mission's reserve must be empty for the click; the next test
    // empties only the magazine and expects silence.
    loadRange({.weapon = {{"bulletsLeft", 0}}, .mission = {{"ammo", 0}}});
    press(30);
    EXPECT_EQ(otherfx().startCount(), 1u);
    EXPECT_EQ(otherfx().clip.name, "WeaponClick");
    EXPECT_EQ(weapon().bulletsLeft, 0);
    EXPECT_FALSE(weapon().shooting);
    press(30);
    EXPECT_EQ(otherfx().startCount(), 2u);
}

TEST_F(WeaponFireTest, AnEmptyMagazineWithRoundsInReserveDoesNotClick) {
    loadRange({.weapon = {{"bulletsLeft", 0}}});
    press(30);
    EXPECT_EQ(otherfx().startCount(), 0u);
}

TEST_F(WeaponFireTest, TheFirstShotWaitsUntilTheRaisedWeaponHasRecovered) {
    struct RecoveryCase {
        const char* name;
        bool pistol;
        float recovery;
    };
    const RecoveryCase cases[] = {{"rifle", false, 0.4f}, {"pistol", true, 0.2f}};
    for (const RecoveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fire held from the very first frame: the weapon is raised in the first physics step.
        Json doc = weaponRangeScene();
        // Reaches the weapon by index through the scene's hierarchy, so a change to the layout of
        // weaponRangeScene() must be followed here.
        Json& gun = doc["objects"][2]["children"][0]["children"][0]["children"][0]["children"][0];
        gun["components"][0]["PistolSprintAnim"] = c.pistol;
        ASSERT_TRUE(engine.loadSceneFromJson("WeaponRange", doc, "scenes/WeaponRange.json").empty());
        stepFrames(1);  // started; its first physics step follows
        float firstShot = -1;
        // Ends at the first shot or after 60 frames, a full second, which leaves ample room for
        // the longer recovery of 0.4 s. A firstShot of -1 means none has come yet.
        for (int frame = 0; frame < 60 && firstShot < 0; ++frame) {
            hold();
            const int left = weapon().bulletsLeft;
            stepFrames(1);
            if (weapon().bulletsLeft != left) firstShot = engine.time().time();
        }
        ASSERT_GT(firstShot, 0);
        const float raised = weapon().recoveryTime;
        // Together with the next check this pins the shot to one frame: it lies past the raise
        // time plus the recovery, and the frame before it did not.
        EXPECT_GT(firstShot, raised + c.recovery);
        EXPECT_LE(firstShot - static_cast<float>(kFrame), raised + c.recovery) << "and no later than needed";
        EXPECT_FLOAT_EQ(weapon().recoveryTimeAmt, c.recovery);
    }
}

TEST_F(WeaponFireTest, AMagazineWeaponDoesNotFireWhileReloading) {
    loadRange();
    const int before = weapon().bulletsLeft;
    // The reload flag is set by hand while rounds remain in the magazine, so the flag alone has to
    // stop the shot.
    weapon().IronsightsComponent->reloading = true;
    press(10);
    EXPECT_EQ(shotsFired(before), 0);
}

TEST_F(WeaponFireTest, ACartridgeLoadedWeaponFiresMidReloadOnlyWithTwoStepsInAndSettled) {
    // Reloading one round at a time into a magazine of eight makes this a cartridge-loaded weapon,
    // which may break off its reload to fire, unlike the one in the test above.
    loadRange({.weapon = {{"bulletsPerClip", 8}, {"bulletsToReload", 1}, {"bulletsLeft", 1}, {"semiAuto", true}}});
    kit::AimController& aim = *weapon().IronsightsComponent;
    const int before = weapon().bulletsLeft;
    aim.reloading = true;
    weapon().reloadEndTime = engine.time().time();
    press(2);
    EXPECT_EQ(shotsFired(before), 0) << "one round in";
    // Writing the count makes the earlier value in before useless for counting shots, so the
    // checks from here on compare bulletsLeft itself.
    weapon().bulletsLeft = 2;
    press(2);
    EXPECT_EQ(weapon().bulletsLeft, 2) << "two in, but the last step has not settled";
    // Puts the end of the last step 0.1 s further back than one reload time, so the step counts as
    // settled. The next line gives bulletsReloaded a value that the shot must visibly reset.
    weapon().reloadEndTime = engine.time().time() - weapon().reloadTime - 0.1f;
    weapon().bulletsReloaded = 2;
    press(2);
    EXPECT_EQ(weapon().bulletsLeft, 1);
    EXPECT_FALSE(aim.reloading) << "the shot ends the reload";
    EXPECT_EQ(weapon().bulletsReloaded, 0);
}

TEST_F(WeaponFireTest, TheUnarmedEntryNeverFires) {
    loadRange({.weapon = {{"unarmed", true}}});
    const int before = weapon().bulletsLeft;
    press(30);
    EXPECT_EQ(shotsFired(before), 0);
    // Set-up moves this time to -1, as the next test shows, so -16 means the unarmed entry skipped
    // it.
    EXPECT_FLOAT_EQ(weapon().shootStartTime, -16) << "and was never set up for firing";
}

TEST_F(WeaponFireTest, TheSetUpDerivesMasksSpreadAndClamps) {
    // Values chosen to hit each limit: 99 rounds and a step of 50 are both cut to the magazine of
    // 30, and bit 18 of the mask has to vanish from the liquid mask while bits 0 and 13 stay.
    loadRange({.weapon = {{"bulletMask", (1 << 0) | (1 << 13) | (1 << 18)},
                          {"bulletsLeft", 99},
                          {"bulletsToReload", 50},
                          {"shotSpread", 0.2},
                          {"projectileCount", 8}}});
    EXPECT_EQ(weapon().liquidMask, (1u << 0) | (1u << 13)) << "the water surface is left out";
    EXPECT_EQ(weapon().bulletsLeft, 30);
    EXPECT_EQ(weapon().bulletsToReload, 30);
    EXPECT_EQ(weapon().ammo, 999) << "the mission's 9999 within the weapon's limit";
    EXPECT_FLOAT_EQ(weapon().shotSpreadAmt, 0.2f);
    EXPECT_FLOAT_EQ(weapon().muzzleFlashReduction, 2.0f);
    EXPECT_FLOAT_EQ(weapon().shootStartTime, -1);
}

// Spread and kick ---------------------------------------------------------------------------------

TEST_F(WeaponFireTest, SprayStaysInsideTheSpreadAndReplaysFromTheSeed) {
    loadRange({.weapon = {{"shotSpread", 0.1}}});
    // Each call takes its numbers from the engine's shared generator, so seeding just before it
    // fixes the whole series of 200.
    auto draw = [&] {
        std::vector<glm::vec3> out;
        out.reserve(200);
        for (int i = 0; i < 200; ++i) out.push_back(weapon().SprayDirection());
        return out;
    };
    engine.random().seed(7);
    const auto first = draw();
    float widest = 0;
    for (const glm::vec3& d : first) {
        EXPECT_LE(std::fabs(d.x), 0.1f + 1e-6f);
        EXPECT_LE(std::fabs(d.y), 0.1f + 1e-6f);
        // The spread is added to the forward direction without normalising afterwards: a
        // normalised corner at 0.1 and 0.1 would have a z of about 0.990 and fail here.
        EXPECT_NEAR(d.z, 1.0f, 1e-5f);
        widest = std::max(widest, std::fabs(d.x));
    }
    EXPECT_GT(widest, 0.09f) << "the spread is used, not just the centre";
    engine.random().seed(7);
    // Compared exactly, without tolerance, because a replay from the same seed must repeat every
    // bit.
    EXPECT_EQ(draw(), first);
    engine.random().seed(8);
    EXPECT_NE(draw(), first);
}

TEST_F(WeaponFireTest, ARecoilIncreasingStringCountsItsShotsAndRestsAfterAPause) {
    loadRange({.weapon = {{"useRecoilIncrease", true}, {"fireRate", 0.05}}});
    hold();
    std::vector<int> counts;
    // At 0.05 s per shot the rifle fires every third frame, so six shots take 16 frames and the
    // limit of 60 only guards against a weapon that stops firing.
    for (int frame = 0; frame < 60 && counts.size() < 6; ++frame) {
        const int left = weapon().bulletsLeft;
        stepFrames(1);
        if (weapon().bulletsLeft != left) counts.push_back(weapon().bulletsJustFired);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    release();
    // Twenty-five frames are about 0.42 s, past the 0.35 s of rest that sets the count back to 0.
    stepFrames(25);
    EXPECT_EQ(weapon().bulletsJustFired, 0) << "0.35 s after the last shot";
}

TEST_F(WeaponFireTest, AHipShotKicksTheCameraUpAndClimbsTheView) {
    loadRange({.weapon = {{"kickUp", 7}, {"kickSide", 2}, {"useViewClimb", true}, {"semiAuto", true}}});
    kit::MouseLook& look = *weapon().MouseLookComponent;
    press(1);
    // A shot from the hip, standing, multiplies both kicks by 1.75: 7 becomes 12.25 and 2 becomes
    // 3.5. The ranges below are built on these two values.
    EXPECT_FLOAT_EQ(weapon().kickUpAmt, 7 * 1.75f);
    EXPECT_FLOAT_EQ(weapon().kickSideAmt, 2 * 1.75f);
    // up in [1.5, 2] x kickUpAmt; the view climbs an eighth of it.
    EXPECT_GE(look.recoilY, 1.5f * 12.25f * 0.125f);
    EXPECT_LE(look.recoilY, 2.0f * 12.25f * 0.125f);
    // side in [-2, 2] x kickSideAmt; the view drifts right by 0.75 plus a quarter of it.
    EXPECT_GE(look.recoilX, 0.75f - 2 * 3.5f * 0.25f);
    EXPECT_LE(look.recoilX, 0.75f + 2 * 3.5f * 0.25f);
    // The kick is drawn at random, so its size is recovered from the view climb, which is an
    // eighth of it. It lies between 18.375 and 24.5 degrees.
    const float up = look.recoilY / 0.125f;
    // The camera's own turn; the rig above it carries the view climb.
    const glm::vec3 forward = camera().localRotation() * glm::vec3(0, 0, 1);
    // The height of the turned forward vector is the sine of the pitch, so the arcsine gives the
    // upward turn in degrees.
    const float pitchUp = glm::degrees(std::asin(forward.y));
    // The shot turns it a tenth of the way to the kick; the camera kick's own return has been
    // bringing it back since.
    EXPECT_GT(pitchUp, 0) << "the camera is still turned up";
    EXPECT_LE(pitchUp, up / 10 + 0.05f);
}

TEST_F(WeaponFireTest, AimingKicksAtTheBaseAmountAndCrouchedCreepingHardest) {
    loadRange({.weapon = {{"kickUp", 4}, {"kickSide", 1}, {"semiAuto", true}}});
    weapon().FPSPlayerComponent->zoomed = true;
    // Called directly, without a shot and with no frame in between, so the stance values written
    // here are exactly those it reads. Aimed, the factor is 1 and the kick stays 4.
    weapon().WeaponKick();
    EXPECT_FLOAT_EQ(weapon().kickUpAmt, 4);
    EXPECT_FLOAT_EQ(weapon().kickSideAmt, 1);

    weapon().FPSPlayerComponent->zoomed = false;
    weapon().FPSWalkerComponent->crouched = true;
    // Crouched and moving forward raises the factor to 2.75, so 4 becomes 11. With vertical back
    // at 0 it falls to the ordinary hip factor of 1.75, giving 7, so crouching alone does not add
    // kick.
    weapon().vertical = 1;
    weapon().WeaponKick();
    EXPECT_FLOAT_EQ(weapon().kickUpAmt, 4 * 2.75f);
    weapon().vertical = 0;
    weapon().WeaponKick();
    EXPECT_FLOAT_EQ(weapon().kickUpAmt, 4 * 1.75f) << "crouched but still";
}

}  // namespace
}  // namespace sr::test
