// The magazine and the reserve: what the HUD shows, the reload input and the automatic reload,
// the magazine change and the cartridge-at-a-time reload with its closing phase, what sprinting
// or firing leaves of an interrupted reload, and the draw of a selected weapon.
#include <cmath>
#include <vector>

#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehaviorTestRange.h"
#include "platform/kit/AimController.h"
#include "platform/kit/AmmoText.h"
#include "platform/kit/MovementController.h"

namespace sr::test {
namespace {

// The range with the HUD texts, the reload sounds and a weapon model that plays the reload clips.
RangeSetup reloadRange(const Json& weapon = Json::object(), Json mission = Json::object()) {
    RangeSetup setup;
    // weaponMesh and the clip list further down use the same path to the Model child. If one is
    // changed alone, the reload clips end up on an object that the weapon does not play.
    setup.weapon = {{"reloadSnd", {{"sound", "WeaponReload"}}},
                    {"reloadLastSnd", {{"sound", "WeaponReloadLast"}}},
                    {"readySnd", {{"sound", "WeaponReady"}}},
                    {"weaponMesh", {{"ref", "Player/CameraRig/MainCamera/Weapons/Gun/Model"}}},
                    {"AmmoText1", {{"ref", "AmmoHud"}, {"component", "AmmoText"}}},
                    {"countMagzineBullets", {{"ref", "MagazineCount"}, {"component", "Text"}}}};
    // The test's own fields go in after the defaults, so they win where a key appears in both.
    setup.weapon.update(weapon);
    setup.mission = std::move(mission);
    setup.gunChildren = Json::array({{{"name", "Model"}, {"components", {clipPlayer()}}}});
    setup.clips = {{"Player/CameraRig/MainCamera/Weapons/Gun/Model", {"Reload", "Ready", "Neutral", "Fire"}}};
    // The kit text gets a Bullets and a Reserve child to write to, while the magazine count is a
    // separate text that the weapon refers to itself.
    setup.scenery = Json::array({
        {{"name", "AmmoHud"},
         {"components", {{{"type", "AmmoText"}}}},
         {"children",
          {{{"name", "Bullets"}, {"components", {{{"type", "Text"}}}}},
           {{"name", "Reserve"}, {"components", {{{"type", "Text"}}}}}}}},
        {{"name", "MagazineCount"}, {"components", {{{"type", "Text"}}}}},
    });
    return setup;
}

// Fixture for tests that follow a reload over time. They take the weapon's recorded start time,
// step to just before and just after a moment that matters, and compare the magazine with the
// reserve.
class WeaponReloadTest : public WeaponRangeTest {
protected:
    // Makes the clips known to the engine before the first loadRange, whose setup lists them by
    // name.
    void SetUp() override { addWeaponClips(engine); }

    kit::AimController& aim() { return component<kit::AimController>("Player"); }
    Animation& model() { return component<Animation>("Player/CameraRig/MainCamera/Weapons/Gun/Model"); }
    AnimationState& modelClip(const char* name) { return model().state(name); }
    float now() { return engine.time().time(); }

    void pressReload() {
        // Raises the press flag and gives the weapon one frame to take it. Nothing here lowers it
        // again, so a test can check that the weapon does.
        input().reloadPress = true;
        stepFrames(1);
    }
    // Steps until `seconds` of game time have passed since `from`.
    void runUntil(float from, float seconds) {
        while (now() < from + seconds) stepFrames(1);
    }
    void sprint(bool on) {
        engine.input().setButton("Sprint", on);
        engine.input().setAxis("Joystick Move Y", on ? 1.0f : 0.0f);
    }
};

// The counts on screen ------------------------------------------------------------------------------

TEST_F(WeaponReloadTest, TheHudShowsTheMagazineAndTheKitTextBothCounts) {
    loadRange(reloadRange({{"bulletsLeft", 0}}));
    EXPECT_EQ(component<Text>("MagazineCount").text, "0/30") << "the magazine and its size, never the reserve";
    auto& kitText = component<kit::AmmoText>("AmmoHud");
    EXPECT_EQ(kitText.bullets, 0);
    EXPECT_EQ(kitText.ammo, 999) << "the controller's 9999 rounds, held to the weapon's limit";

    // Changes the count behind the weapon's back, so the texts can follow only if they are
    // refreshed while frames run and not just when a shot or reload happens.
    weapon().bulletsLeft = 12;
    stepFrames(2);
    EXPECT_EQ(component<Text>("MagazineCount").text, "12/30");
    EXPECT_EQ(kitText.bullets, 12);
}

// Magazine weapons ----------------------------------------------------------------------------------

TEST_F(WeaponReloadTest, AMagazineChangeFillsFromTheReserveAfterTheReloadTime) {
    struct MagazineCase {
        const char* name;
        int reserve;
        int bulletsAfter, reserveAfter;
    };
    // The reserve of 9999 is first held to 999. The magazine lacks 30 - 12 = 18 rounds, which
    // leaves 981. With 5 in reserve the magazine gets 12 + 5 = 17 and the reserve ends at 0.
    const MagazineCase cases[] = {
        {"a full reserve tops the magazine up", 9999, 30, 981},
        {"a short reserve goes in whole", 5, 17, 0},
    };
    for (const MagazineCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadRange(reloadRange({{"bulletsLeft", 12}}, {{"ammo", c.reserve}}));
        // A reload is refused during the first 2 s of a scene, so the press would be lost without
        // this wait.
        passLoadGuard();
        pressReload();
        const float started = weapon().reloadStartTime;
        EXPECT_FALSE(input().reloadPress) << "the press is taken";
        EXPECT_TRUE(aim().reloading);
        EXPECT_EQ(otherfx().clip.name, "WeaponReload");
        EXPECT_TRUE(model().isPlaying("Reload"));
        EXPECT_FLOAT_EQ(modelClip("Reload").speed(), 1.15f);

        // The reload takes 1.75 s. Checking at 1.7 and 1.8 shows that the rounds arrive together
        // at its end and not bit by bit.
        runUntil(started, 1.7f);
        EXPECT_EQ(weapon().bulletsLeft, 12) << "nothing goes in before the reload time";
        runUntil(started, 1.8f);
        EXPECT_EQ(weapon().bulletsLeft, c.bulletsAfter);
        EXPECT_EQ(weapon().ammo, c.reserveAfter);
        EXPECT_FALSE(aim().reloading);
    }
}

TEST_F(WeaponReloadTest, TheReloadInputIsRefusedButAlwaysTaken) {
    struct RefusedCase {
        const char* name;
        int bulletsLeft;
        int reserve;
        bool pastLoadGuard;
        bool fireHeld;
        // Has a default so that only the last case needs to name it. There 0 rounds per step means
        // that a reload could not add anything.
        int bulletsToReload = 30;
    };
    const RefusedCase cases[] = {
        {"a full magazine", 30, 9999, true, false},
        {"no reserve", 12, 0, true, false},
        {"the first 2 s of the scene", 12, 9999, false, false},
        {"the fire input held", 12, 9999, true, true},
        {"content that loads no cartridge per step", 12, 9999, true, false, 0},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A semi-automatic with a long rate, so the held trigger fires once and then only waits.
        const Json fields = {{"bulletsLeft", c.bulletsLeft},
                             {"semiAuto", true},
                             {"bulletsToReload", c.bulletsToReload}};
        loadRange(reloadRange(fields, {{"ammo", c.reserve}}));
        if (c.pastLoadGuard) passLoadGuard();
        // The trigger is held for ten frames before the press, so the one shot of the
        // semi-automatic is already out when the count is taken.
        if (c.fireHeld) {
            hold();
            stepFrames(10);
        }
        const int before = weapon().bulletsLeft;
        pressReload();
        // The refused press must be cleared too. Left standing, it would start a reload later, as
        // soon as the reason for the refusal had gone.
        EXPECT_FALSE(input().reloadPress);
        EXPECT_FALSE(aim().reloading);
        // Two seconds are longer than the 1.75 s of a reload, so one that had started unnoticed
        // would have changed the count by now.
        stepFrames(120);
        EXPECT_EQ(weapon().bulletsLeft, before);
        release();
    }
}

TEST_F(WeaponReloadTest, AnEmptiedMagazineReloadsByItselfOnceTheLastShotIsOut) {
    loadRange(reloadRange({{"bulletsLeft", 3}}));
    passLoadGuard();
    hold();
    stepFrames(20);
    EXPECT_EQ(weapon().bulletsLeft, 0);
    EXPECT_TRUE(aim().reloading) << "the held trigger does not keep the reload back";
    release();
    const float started = weapon().reloadStartTime;
    // The automatic reload waits until the fire rate of the last shot has passed, so it does not
    // cut that shot short. The small allowance covers rounding in the sum.
    EXPECT_GT(started, weapon().shootStartTime + weapon().fireRate - 1e-4f);
    runUntil(started, 1.8f);
    EXPECT_EQ(weapon().bulletsLeft, 30);
    EXPECT_EQ(weapon().ammo, 999 - 30);
}

TEST_F(WeaponReloadTest, SprintingAwayPastHalfTheReloadKeepsTheNewMagazine) {
    struct SprintCase {
        const char* name;
        float sprintAt;  // s into the 1.75 s reload
        int bulletsAfter, reserveAfter;
        bool backwards;
    };
    // The halfway point of the 1.75 s reload decides. After it the 18 missing rounds are moved at
    // once, giving 30 and 981; before it both counts stay at 12 and 999.
    const SprintCase cases[] = {
        {"past the 0.875 s mark: the magazine is in", 1.0f, 30, 981, false},
        {"before it: nothing changes, the clip runs back", 0.5f, 12, 999, true},
    };
    for (const SprintCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadRange(reloadRange({{"bulletsLeft", 12}}));
        passLoadGuard();
        pressReload();
        const float started = weapon().reloadStartTime;
        // The run takes a few steps to get going: start it a little early.
        runUntil(started, c.sprintAt - 0.1f);
        sprint(true);
        while (aim().reloading && now() < started + 1.75f) stepFrames(1);
        // The run begins a little after the input, so the moment of interruption is measured. The
        // checks on 0.875 below confirm that the case really fell on its intended side.
        const float cut = now() - started;
        EXPECT_LT(cut, 1.7f) << "the sprint stopped the reload";
        EXPECT_EQ(weapon().bulletsLeft, c.bulletsAfter);
        EXPECT_EQ(weapon().ammo, c.reserveAfter);
        if (c.backwards) {
            EXPECT_LT(cut, 0.875f);
            // The reload speed of 1.15 times -1.5 gives -1.725: the clip runs back, and faster
            // than it came.
            EXPECT_FLOAT_EQ(modelClip("Reload").speed(), 1.15f * -1.5f);
            EXPECT_FALSE(otherfx().clip) << "the reload sound is dropped";
        } else {
            EXPECT_GT(cut, 0.875f);
            EXPECT_TRUE(weapon().sprintReloadState);
        }
        sprint(false);
        // Waits 2.5 s, longer than a whole reload. A routine that survived the sprint would fill
        // the magazine of 12 in that time, or take rounds a second time.
        stepFrames(150);
        EXPECT_EQ(weapon().bulletsLeft, c.bulletsAfter) << "the cancelled routine never comes back";
    }
}

// Cartridge-at-a-time weapons -------------------------------------------------------------------------

TEST_F(WeaponReloadTest, OneCartridgeAtATimeLoadsTheFirstAtOnceThenClosesWithTheLastSound) {
    // Going from 3 to 8 takes five cartridges: one at the press and four more, each after 0.5 s.
    loadRange(reloadRange({{"bulletsLeft", 3}, {"bulletsPerClip", 8}, {"bulletsToReload", 1}, {"reloadTime", 0.5}}));
    passLoadGuard();
    input().reloadPress = true;
    stepFrames(1);
    const float pressed = now();
    EXPECT_EQ(weapon().bulletsLeft, 4) << "the first cartridge goes in without waiting";
    EXPECT_EQ(weapon().bulletsReloaded, 1);
    EXPECT_TRUE(aim().reloading);
    EXPECT_EQ(otherfx().clip.name, "WeaponReload");
    EXPECT_FLOAT_EQ(modelClip("Reload").speed(), 0.7f);

    // Collects the time of each rise in the count after the first cartridge. The loop ends at 8
    // rounds, or after 5 s if the reload hangs.
    std::vector<float> loadedAt;
    int last = weapon().bulletsLeft;
    while (weapon().bulletsLeft < 8 && now() < pressed + 5) {
        stepFrames(1);
        if (weapon().bulletsLeft != last) loadedAt.push_back(now() - pressed);
        last = weapon().bulletsLeft;
    }
    ASSERT_EQ(loadedAt.size(), 4u);
    float previous = 0;
    for (std::size_t i = 0; i < loadedAt.size(); ++i) {
        // Each step waits its time from the frame the last one ended in: a frame at most more.
        const float step = loadedAt[i] - previous;
        // The first entry belongs to cartridge 2, because cartridge 1 went in at the press. That
        // is why the message adds 2 to the index.
        EXPECT_GE(step, 0.5f - 1e-3f) << "cartridge " << i + 2;
        EXPECT_LE(step, 0.5f + 1.0f / 60 + 1e-3f) << "cartridge " << i + 2;
        previous = loadedAt[i];
    }
    EXPECT_EQ(weapon().ammo, 999 - 5);
    EXPECT_EQ(otherfx().clip.name, "WeaponReloadLast") << "the fifth is the last";
    EXPECT_FLOAT_EQ(modelClip("Reload").speed(), 1);
    EXPECT_FALSE(aim().reloading);

    const float closing = weapon().reloadLastStartTime;
    stepFrames(2);
    EXPECT_TRUE(weapon().lastReload);
    // The trigger is held during the closing phase and let go at 1.15 s, before the phase ends at
    // about 1.2 s. Holding it longer would fire a round and spoil the count of 8.
    hold();
    runUntil(closing, 1.15f);
    EXPECT_EQ(weapon().bulletsLeft, 8) << "no shot while the action closes";
    release();
    runUntil(closing, 1.25f);
    EXPECT_FALSE(weapon().lastReload);
    stepFrames(30);
    EXPECT_FALSE(aim().reloading);
    EXPECT_EQ(weapon().bulletsReloaded, 0) << "the step after the last found the magazine full";
    EXPECT_EQ(weapon().bulletsLeft, 8);
}

TEST_F(WeaponReloadTest, FireHeldThroughACartridgeReloadShootsOnceTwoAreIn) {
    loadRange(reloadRange({{"bulletsLeft", 0}, {"bulletsPerClip", 8}, {"bulletsToReload", 1}, {"reloadTime", 0.5}}));
    passLoadGuard();
    // The trigger is down from the start with an empty magazine, so the reload begins by itself
    // and the same input later breaks it off.
    hold();
    int last = weapon().bulletsLeft;
    int loadedBeforeFirstShot = -1;
    int reloadedBeforeFirstShot = -1;
    for (int frame = 0; frame < 120 && loadedBeforeFirstShot < 0; ++frame) {
        // Read before the step, because the frame that fires also sets the counter back to 0.
        const int reloaded = weapon().bulletsReloaded;
        stepFrames(1);
        // Loading can only raise the count, so a drop marks the frame of the first shot, and last
        // still holds what was in the magazine before it.
        if (weapon().bulletsLeft < last) {
            loadedBeforeFirstShot = last;
            reloadedBeforeFirstShot = reloaded;
        }
        last = weapon().bulletsLeft;
    }
    ASSERT_GE(loadedBeforeFirstShot, 0) << "the held trigger fired";
    EXPECT_EQ(loadedBeforeFirstShot, 2);
    EXPECT_EQ(reloadedBeforeFirstShot, 2) << "the fire input broke off the reload after two";
    EXPECT_EQ(weapon().bulletsReloaded, 0);
    // The broken-off reload has to bring the model back to its neutral pose, and does so at 1.5
    // times the normal speed.
    EXPECT_TRUE(model().isPlaying("Neutral"));
    EXPECT_FLOAT_EQ(modelClip("Neutral").speed(), 1.5f);
}

// The draw ----------------------------------------------------------------------------------------

TEST_F(WeaponReloadTest, ADrawnWeaponDropsItsReloadAndWaitsItsReadyTime) {
    loadRange(reloadRange({{"bulletsLeft", 12}, {"readyTime", 0.6}, {"gunAnglesTarget", {0, 10, 0}}}));
    passLoadGuard();
    pressReload();
    ASSERT_TRUE(aim().reloading);

    GameObject& gun = object("Player/CameraRig/MainCamera/Weapons/Gun");
    // Switching the object off and on again stands for putting the weapon away and drawing it. The
    // switching flag and the wrong angle of 60 are set while it is off, because the draw acts as
    // soon as it is active.
    gun.setActive(false);
    weapon().PlayerWeaponsComponent->switching = true;
    weapon().gunAngles = {0, 60, 0};
    gun.setActive(true);
    const float drawn = now();
    EXPECT_FALSE(aim().reloading);
    EXPECT_EQ(otherfx().clip.name, "WeaponReady");
    // The draw is dated one frame back, so the ready time counts from the start of the frame in
    // which the weapon appeared.
    EXPECT_NEAR(weapon().startTime, drawn - engine.time().deltaTime(), 1e-5f);
    EXPECT_NEAR(weapon().gunAngles.y, 10, 1e-4f) << "the weapon comes up at its rest angles";
    EXPECT_NEAR(gun.transform().localEulerAngles().y, 10, 1e-3f);
    EXPECT_TRUE(model().isPlaying("Ready"));

    // Ends the weapon change, so that from here the ready time is what holds the shot back.
    weapon().PlayerWeaponsComponent->switching = false;
    hold();
    float firstShot = -1;
    for (int frame = 0; frame < 90 && firstShot < 0; ++frame) {
        const int left = weapon().bulletsLeft;
        stepFrames(1);
        if (weapon().bulletsLeft < left) firstShot = now();
    }
    ASSERT_GT(firstShot, 0);
    // The trigger is held the whole time, so the first shot shows when the weapon became ready:
    // after 0.6 s, with 0.1 s of room for frame steps.
    EXPECT_GT(firstShot, weapon().startTime + 0.6f);
    EXPECT_LT(firstShot, weapon().startTime + 0.7f);
    EXPECT_EQ(weapon().ammo, 999) << "the dropped reload never took its rounds";
}

}  // namespace
}  // namespace sr::test
