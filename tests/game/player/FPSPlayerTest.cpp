/*
 * Builds a small JSON scene around one player rig, drives it with direct calls and simulated
 * buttons over counted frames, and checks the results in component fields, the time scale and the
 * engine's trace. The two rule tables at the top call plain functions and need no scene. The
 * player tests go through loadPlayer first, because the fixture's accessors find live components
 * by object name. Most timing follows from 60 frames a second, so a frame count divided by 60 is
 * the wait in seconds. The final test loads a scene of its own without a player.
 */
#include <cmath>

#include "game/GameFixture.h"
#include "game/controls/InputControl.h"
#include "game/mission/GameHandler.h"
#include "game/player/FPSPlayer.h"
#include "game/player/HealthPickup.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehavior.h"
#include "platform/kit/AimController.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/PainFlash.h"
#include "platform/kit/ScreenFade.h"

namespace sr::test {
namespace {

using game::FPSPlayer;

// Fragments of raw JSON that playerScene pastes in unchanged. Each lands directly behind an
// existing field or object, which is why it has to bring its own leading comma; an empty string
// leaves the JSON valid.
struct PlayerOptions {
    std::string playerFields;  // extra FPSPlayer fields, each starting with ", "
    std::string weaponFields;  // extra WeaponBehavior fields, each starting with ", "
    std::string scenery;       // more objects, each starting with ", "
};

// The player rig as the gameplay scene builds it: the body (sound source, vitals, input,
// movement and aim), the camera rig with the main camera, the weapon holder with the current
// weapon (kept inactive: only its fields matter here), the mission controller and the HUD.
std::string playerScene(const PlayerOptions& o = {}) {
    // The literal is cut in three places to splice in the options: inside FPSPlayer, inside
    // WeaponBehavior and at the end of the object list. Object names and paths such as
    // "Weapons/Gun" are also what the fixture's accessors look up, so renaming one here breaks
    // them.
    return R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Player", "tag": "Player", "layer": 11, "transform": {"position": [0, 0.02, 0]},
         "components": [
            {"type": "AudioSource"},
            {"type": "FPSPlayer", "removePrefabRoot": false, "weaponObj": {"ref": "Weapons"},
             "painFadeObj": {"template": "PlayerPainFlash"}, "levelLoadFadeObj": {"template": "PlayerFade"},
             "CrosshairGuiObj": {"template": "PlayerCrosshair"},
             "aimingReticle": "aim", "enemyAimingReticle": "enemy", "pickupReticle": "pick",
             "painLittle": {"sound": "PlayerPainLittle"}, "painBig": {"sound": "PlayerPainBig"},
             "painDrown": {"sound": "PlayerPainDrown"}, "die": {"sound": "PlayerDie"},
             "dieDrown": {"sound": "PlayerDieDrown"}, "enterBulletTimeFx": {"sound": "PlayerBulletOn"},
             "exitBulletTimeFx": {"sound": "PlayerBulletOff"},
             "gameHandlerScript": {"ref": "Mission", "component": "GameHandler"},
             "uiHanlerScript": {"ref": "Hud", "component": "uiHandler"})" +
           o.playerFields + R"(},
            {"type": "InputControl"},
            {"type": "MovementController", "cameraObj": {"ref": "Player/CameraRig"}},
            {"type": "AimController"}],
         "children": [{"name": "CameraRig", "transform": {"position": [0, 1.6, 0]},
                       "components": [{"type": "MouseLook"}],
                       "children": [{"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}]},
        {"name": "Weapons", "components": [{"type": "PlayerWeapons",
            "CurrentWeaponBehaviorComponent": {"ref": "Weapons/Gun", "component": "WeaponBehavior"}}],
         "children": [{"name": "Gun", "active": false, "components": [{"type": "WeaponBehavior")" +
           o.weaponFields + R"(}]}]},
        {"name": "Hud", "components": [{"type": "uiHandler"}]},
        {"name": "Mission", "active": false, "components": [{"type": "GameHandler"}]})" +
           o.scenery + "]}";
}

// A usable health pick-up in the camera's line of sight, 1.5 m ahead at eye height.
std::string pickupAhead(const std::string& fields) {
    // The box is 0.4 wide, so it spans heights 1.4 to 1.8 and its near face is at z = 1.3,
    // straight ahead of a camera mounted 1.6 above the player. The extra fields go in after
    // fullSound, inside the HealthPickup component.
    return R"(, {"name": "Medkit", "tag": "Usable", "transform": {"position": [0, 1.6, 1.5]},
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]},
                       {"type": "HealthPickup", "healthPickupReticle": "medkit", "pickupSound": {"sound": "PlayerHealed"},
                        "fullSound": {"sound": "PlayerFull"})" +
           fields + "}]}";
}

// Fixture for the player tests. The accessors look their component up on each call rather than
// caching it, so they are usable only after loadPlayer has built the scene.
class FPSPlayerTest : public GameTest {
protected:
    void loadPlayer(const PlayerOptions& o = {}) {
        // Recording starts before the load so that calls made while the scene starts are in the
        // trace too.
        engine.trace().setRecording(true);
        load(playerScene(o));
        stepFrames(40);  // settle on the floor; more than 0.4 s since the (never begun) sprint
    }
    FPSPlayer& player() { return component<FPSPlayer>("Player"); }
    game::InputControl& input() { return component<game::InputControl>("Player"); }
    game::WeaponBehavior& gun() { return component<game::WeaponBehavior>("Weapons/Gun"); }
    kit::AimController& aim() { return component<kit::AimController>("Player"); }
    // The crosshair is made from a template at run time, so it is reached through the player's
    // instance field instead of a scene path. The result is dereferenced unchecked: the player
    // must have started.
    kit::Crosshair& crosshair() {
        return *player().CrosshairGuiObjInstance->getComponentInChildren<kit::Crosshair>(true);
    }
    AudioSource& fx() { return component<AudioSource>("Player"); }
    // Calls of the HUD ("hud") and of the inventory ("weapons"), by "Class.operation".
    std::size_t traced(const std::string& op) {
        // The operation name includes its class, so one sum can serve both channels. The count
        // runs from the load onwards; a test that repeats an action has to compare it with an
        // earlier reading.
        return engine.trace().count("hud", {{"op", op}}) + engine.trace().count("weapons", {{"op", op}});
    }
    int liveComponents(const TypeInfo& type) {
        int n = 0;
        // A component already marked for destruction can still be listed, so it is left out of the
        // count.
        for (Component* c : engine.scene().componentsOfType(type, false)) n += c->isDestroyPending() ? 0 : 1;
        return n;
    }
    // Presses a button for the given number of frames and releases it. At least one frame is
    // needed for the press to be seen at all.
    void hold(const char* button, int frames) {
        engine.input().setButton(button, true);
        stepFrames(frames);
        engine.input().setButton(button, false);
        // These frames let the release register. Without them two holds in a row would look like
        // one long press, and the tests that press twice would see a single action.
        stepFrames(2);
    }
};

// Pure rules ------------------------------------------------------------------------------------------

TEST(PlayerRules, PainKickAngleTable) {
    struct Case {
        int drawn, expected;
    };
    // Small kicks are raised to a magnitude of 50 with the sign kept: 1 and 49 give 50, -1 gives
    // -50. From 50 up the value passes through, so 51 stays 51, and zero stays zero.
    constexpr Case kCases[] = {
        {0, 0}, {1, 50}, {49, 50}, {50, 50}, {51, 51}, {100, 100}, {-1, -50}, {-49, -50}, {-50, -50}, {-100, -100}};
    for (const auto& c : kCases) EXPECT_EQ(game::painKickAngle(c.drawn), c.expected) << c.drawn;
}

TEST(PlayerRules, PainKickBlendTable) {
    struct Case {
        const char* name;
        float damage;
        bool zoomed;
        float expected;
    };
    // With the 0.016 s step the blend is 6.25 times the damage, limited to the range 0 to 0.15,
    // and a third of that while zoomed. So 0.001 gives 0.00625, and 0.003 zoomed gives the same.
    // The cap is reached at 0.024 (0.024 * 6.25 = 0.15), which puts 0.0239 just under it.
    constexpr Case kCases[] = {
        {"a scratch", 0.001f, false, 0.00625f},
        {"a scratch while aiming", 0.003f, true, 0.00625f},
        {"just below the cap", 0.0239f, false, 0.149375f},
        {"a big hit is capped", 50, false, 0.15f},
        {"capped while aiming too", 50, true, 0.15f},
        {"negative damage never turns away", -5, false, 0},
    };
    for (const auto& c : kCases)
        EXPECT_NEAR(game::painKickBlend(c.damage, 0.016f, c.zoomed), c.expected, 1e-6f) << c.name;
}

// Start --------------------------------------------------------------------------------------------------

TEST_F(FPSPlayerTest, StartSetsFullHealthTheCrosshairAndTheQuietFade) {
    // The preference has to be set before the load, because the player takes its effect volume
    // from it while starting.
    engine.prefs().setFloat("FXValue", 0.5f);
    loadPlayer();
    EXPECT_FLOAT_EQ(player().hitPoints, 200);
    EXPECT_FLOAT_EQ(player().totalHitPoints, 200);
    EXPECT_FLOAT_EQ(player().healthLeft, 1);
    EXPECT_FLOAT_EQ(player().fxVoulme, 0.5f);
    EXPECT_EQ(crosshair().texture, "aim");
    // The aiming crosshair is fainter (0.25) than the pick-up one (0.5). The crosshair tests
    // further down tell the two apart by these alphas.
    EXPECT_FLOAT_EQ(player().reticleColor.a, 0.25f);
    EXPECT_FLOAT_EQ(player().pickupReticleColor.a, 0.5f);
    EXPECT_TRUE(player().otherfx.sameAs(&fx()));
    EXPECT_TRUE(player().InputComponent.sameAs(&input()));
    EXPECT_TRUE(player().PlayerWeaponsComponent.sameAs(&component<game::PlayerWeapons>("Weapons")));
    // The player object is on layer 11. The pair 11 and 13 is the control: it shows that only
    // particular pairs are ignored, not everything that involves the player.
    EXPECT_TRUE(physics(engine.scene()).getIgnoreLayerCollision(11, 12));
    EXPECT_TRUE(physics(engine.scene()).getIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(physics(engine.scene()).getIgnoreLayerCollision(11, 13));
    const auto fades = engine.scene().componentsOfType(typeInfoOf<kit::ScreenFade>());
    for (Component* c : fades)
        EXPECT_FALSE(static_cast<kit::ScreenFade*>(c)->draw) << "the level fade never covers the view";
}

// Damage ---------------------------------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    float startHp;
    float damage;
    float hpAfter;
    // Whether this hit should make the HUD offer a health pack, which happens when 100 or less is
    // left.
    bool healthPackButton;
    const char* sound;
};
// Rows sit on both sides of each threshold. The big sound plays for damage above 30 (31 against
// 30) or when less than 40 is left (60 - 21 = 39 against 60 - 20 = 40). The health pack is offered
// at 100 but not at 100.5.
constexpr DamageCase kDamage[] = {
    {"leaving exactly 100 offers a health pack", 200, 100, 100, true, "PlayerPainBig"},
    {"leaving 100.5 does not", 200, 99.5f, 100.5f, false, "PlayerPainBig"},
    {"31 is a big hit", 200, 31, 169, false, "PlayerPainBig"},
    {"30 on a healthy player is a little one", 200, 30, 170, false, "PlayerPainLittle"},
    {"a little hit that leaves less than 40 sounds big", 60, 21, 39, true, "PlayerPainBig"},
    {"a little hit that leaves exactly 40 sounds little", 60, 20, 40, true, "PlayerPainLittle"},
};

TEST_F(FPSPlayerTest, DamageTable) {
    loadPlayer();
    for (const auto& c : kDamage) {
        player().hitPoints = c.startHp;
        // Puts the end of the pain sound interval in the past. The cases are only one frame apart,
        // so otherwise the sound of the previous case would silence this one.
        player().gotHitTimer = -1;
        const std::size_t buttonBefore = traced("uiHandler.TurnOnHealthPackButton");
        const std::uint64_t startsBefore = fx().startCount();
        player().ApplyDamage(c.damage);
        EXPECT_FLOAT_EQ(player().hitPoints, c.hpAfter) << c.name;
        // healthLeft is the share of the 200 maximum, so 100 left gives 0.5. The test writes
        // hitPoints directly, which means ApplyDamage has to refresh the share itself.
        EXPECT_FLOAT_EQ(player().healthLeft, c.hpAfter / 200) << c.name;
        EXPECT_EQ(traced("uiHandler.TurnOnHealthPackButton") - buttonBefore, c.healthPackButton ? 1u : 0u) << c.name;
        EXPECT_EQ(fx().startCount(), startsBefore + 1) << c.name;
        EXPECT_EQ(fx().clip.name, c.sound) << c.name;
        stepFrames(1);
    }
}

TEST_F(FPSPlayerTest, PainSoundsKeepTheirIntervalWhileEveryHitFlashesAndKicks) {
    loadPlayer();
    Transform& cam = object("Player/CameraRig/MainCamera").transform();
    const TypeInfo& flashType = typeInfoOf<kit::PainFlash>();

    player().ApplyDamage(10);
    EXPECT_EQ(fx().startCount(), 1u);
    const glm::quat afterFirst = cam.localRotation();
    EXPECT_GT(quatAngle(glm::quat(1, 0, 0, 0), afterFirst), 0.01f) << "the first hit kicks the view";
    // gotHitTimer is the time from which the next pain sound may play, between 0.5 and 0.75 s
    // after the hit. The small margin absorbs float rounding.
    EXPECT_GE(player().gotHitTimer, engine.time().time() + 0.5f - 1e-4f);
    EXPECT_LE(player().gotHitTimer, engine.time().time() + 0.75f + 1e-4f);

    stepFrames(12);  // 0.2 s: inside the shortest interval
    // Counted just before the second hit, so the check holds whether or not the first flash is
    // still alive.
    const int flashesBefore = liveComponents(flashType);
    player().ApplyDamage(10);
    EXPECT_EQ(fx().startCount(), 1u) << "no second pain sound within 0.5 s";
    EXPECT_EQ(liveComponents(flashType), flashesBefore + 1) << "but a second flash";
    EXPECT_GT(quatAngle(afterFirst, cam.localRotation()), 0.01f) << "and a second kick";

    // 12 + 48 frames make one second, beyond the longest interval of 0.75 s, so the sound must
    // play whatever interval was chosen.
    stepFrames(48);  // 1 s after the first hit: past the longest interval
    player().ApplyDamage(10);
    EXPECT_EQ(fx().startCount(), 2u);
}

TEST_F(FPSPlayerTest, AScratchStillFlashesWithItsOwnAlpha) {
    loadPlayer();
    player().ApplyDamage(0.001f);
    // The flash strength follows the damage: here 0.001 / 5 = 0.0002. The tolerance is far below
    // that value, so an alpha rounded down to zero would fail.
    EXPECT_NEAR(player().painFadeColor.a, 0.0002f, 1e-7f);
    EXPECT_FLOAT_EQ(player().painFadeColor.r, 0.221f);
    const auto flashes = engine.scene().componentsOfType(typeInfoOf<kit::PainFlash>());
    // Stops the test unless there is exactly one flash, since the next line indexes the list.
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_NEAR(static_cast<kit::PainFlash*>(flashes[0])->color.a, 0.0002f, 1e-7f);
}

TEST_F(FPSPlayerTest, GodModeIgnoresDamage) {
    loadPlayer(PlayerOptions{R"(, "godMode": true)", "", ""});
    // 500 is more than the full 200, so without god mode this hit would also kill and raise the
    // death counter.
    player().ApplyDamage(500);
    EXPECT_FLOAT_EQ(player().hitPoints, 200);
    EXPECT_EQ(fx().startCount(), 0u);
    EXPECT_EQ(player().counter, 0);
}

// Death and revive -------------------------------------------------------------------------------------------

TEST_F(FPSPlayerTest, DeathRunsOnceAndAReviveCarriesTheOverkill) {
    loadPlayer();
    auto& mission = component<game::GameHandler>("Mission");
    auto& walker = component<kit::MovementController>("Player");
    // One point more than full health. The result is not clamped at zero: the -1 is kept and later
    // subtracted from the revive.
    player().ApplyDamage(201);
    EXPECT_FLOAT_EQ(player().hitPoints, -1);
    EXPECT_EQ(player().counter, 1);
    EXPECT_TRUE(mission.isInvoking("levelFailed")) << "levelFailHandler(1) reached the mission controller";
    EXPECT_EQ(fx().clip.name, "PlayerDie");
    EXPECT_FLOAT_EQ(walker.inputX, 0);
    EXPECT_FLOAT_EQ(walker.inputY, 0);
    EXPECT_TRUE(walker.cancelSprint);
    EXPECT_EQ(traced("PlayerWeapons.haveWeaponAgain"), 0u) << "the first death drops the weapon instead";

    // Both calls must do nothing below one hit point. If the damage got through, the death steps
    // would run again and the counter would reach 2.
    player().ApplyDamage(50);
    player().HealPlayer(50);
    EXPECT_FLOAT_EQ(player().hitPoints, -1) << "the dead take neither damage nor healing";
    EXPECT_EQ(player().counter, 1);

    // Unlike HealPlayer this also works on a dead player, and it adds to the negative balance: -1
    // + 100 = 99.
    player().giveAnotherChance(100);
    EXPECT_FLOAT_EQ(player().hitPoints, 99);
    EXPECT_FLOAT_EQ(player().healthLeft, 99.0f / 200);

    // 99 - 100 is below one again, so this is a second death and takes the branch for later
    // deaths.
    player().ApplyDamage(100);
    EXPECT_EQ(player().counter, 2);
    EXPECT_EQ(traced("PlayerWeapons.haveWeaponAgain"), 1u) << "a later death holsters through haveWeaponAgain(0)";
}

TEST_F(FPSPlayerTest, DeathWhileDrowningPlaysTheDrowningSoundAndEndsBulletTime) {
    loadPlayer();
    auto& walker = component<kit::MovementController>("Player");
    // Both states are set before Die, which picks its sound from drowning and has to end a bullet
    // time still running.
    player().bulletTimeActive = true;
    walker.drowning = true;
    player().Die();
    EXPECT_EQ(fx().clip.name, "PlayerDieDrown");
    EXPECT_FALSE(player().bulletTimeActive);
}

struct HealCase {
    const char* name;
    float startHp;
    float amount;
    float afterHeal;           // HealPlayer
    float afterAnotherChance;  // giveAnotherChance
};
// HealPlayer needs at least one hit point, so 1 is healed and 0.99 is not; giveAnotherChance has
// no such condition. Both stop at 200: 180 + 50 gives 200, not 230. From -30, a chance of 100
// leaves 70.
constexpr HealCase kHeal[] = {
    {"a living player", 100, 50, 150, 150},
    {"capped at the maximum", 180, 50, 200, 200},
    {"exactly alive", 1, 10, 11, 11},
    {"just dead", 0.99f, 10, 0.99f, 10.99f},
    {"dead at -30 comes back with 70", -30, 100, -30, 70},
};

TEST_F(FPSPlayerTest, HealingTable) {
    loadPlayer();
    for (const auto& c : kHeal) {
        player().hitPoints = c.startHp;
        player().HealPlayer(c.amount);
        EXPECT_FLOAT_EQ(player().hitPoints, c.afterHeal) << c.name << ": HealPlayer";
        // HealPlayer may have changed the value, so the start is restored to give both methods the
        // same input.
        player().hitPoints = c.startHp;
        player().giveAnotherChance(c.amount);
        EXPECT_FLOAT_EQ(player().hitPoints, c.afterAnotherChance) << c.name << ": giveAnotherChance";
    }
}

TEST_F(FPSPlayerTest, RegenerationWaitsForTheDelayAndStopsAtItsLimit) {
    loadPlayer(PlayerOptions{R"(, "regenerateHealth": true)", "", ""});
    player().ApplyDamage(120);  // 80 left
    // Six seconds, still short of the 7 s delay. The next two seconds cross it, and two more leave
    // time to climb from 80 to the limit of 100.
    stepFrames(6 * 60);
    EXPECT_FLOAT_EQ(player().hitPoints, 80) << "nothing within 7 s of the hit";
    stepFrames(2 * 60);
    EXPECT_GT(player().hitPoints, 80);
    stepFrames(2 * 60);
    EXPECT_GE(player().hitPoints, 100);
    // Health grows in small steps and the last one may pass 100 slightly, hence a range instead of
    // an exact value.
    EXPECT_LT(player().hitPoints, 100.5f) << "regeneration stops once past its limit";
}

// Use action ---------------------------------------------------------------------------------------------------

TEST_F(FPSPlayerTest, UsingAHealthPickupHealsOncePerPress) {
    loadPlayer(PlayerOptions{"", "", pickupAhead(R"(, "removeOnUse": false)")});
    player().hitPoints = 100;
    // The player needs frames, not just the new health value, to find the object in view and swap
    // the crosshair.
    stepFrames(2);
    EXPECT_EQ(crosshair().texture, "medkit") << "looking at it shows its own pick-up crosshair";
    EXPECT_TRUE(player().crosshairTextureState);

    // One press gives 25 points however long it lasts. Healing on every frame of these 30 would
    // reach the 200 maximum instead of 125.
    hold("Use", 30);
    EXPECT_FLOAT_EQ(player().hitPoints, 125) << "held for half a second, healed once";
    hold("Use", 3);
    EXPECT_FLOAT_EQ(player().hitPoints, 150) << "released and pressed again: healed again";
    // removeOnUse is false in this scene, so the pick-up is still there after two uses.
    EXPECT_NO_THROW(object("Medkit"));
}

TEST_F(FPSPlayerTest, AHealthPickupAtFullHealthPlaysItsFullSoundAndStays) {
    loadPlayer(PlayerOptions{"", "", pickupAhead("")});
    // With 200 of 200 there is nothing to heal, so the use is answered by the refusal sound and
    // the object is not consumed.
    hold("Use", 3);
    EXPECT_FLOAT_EQ(player().hitPoints, 200);
    ASSERT_NE(engine.scene().find("Medkit"), nullptr);
    EXPECT_EQ(engine.trace().count("sound", {{"clip", "PlayerFull"}}), 1u);
    EXPECT_EQ(engine.trace().count("sound", {{"clip", "PlayerHealed"}}), 0u);

    player().hitPoints = 150;
    // Same object, now with health missing: 150 + 25 = 175. removeOnUse is left at its default
    // here, and a successful use takes the pick-up away.
    hold("Use", 3);
    EXPECT_FLOAT_EQ(player().hitPoints, 175);
    EXPECT_EQ(engine.trace().count("sound", {{"clip", "PlayerHealed"}}), 1u);
    EXPECT_EQ(engine.scene().find("Medkit"), nullptr) << "taken below full health, it goes";
}

TEST_F(FPSPlayerTest, LookingAwayFromAUsableObjectReturnsToTheAimingCrosshair) {
    loadPlayer(PlayerOptions{"", "", pickupAhead("")});
    stepFrames(2);
    EXPECT_EQ(crosshair().texture, "medkit");
    EXPECT_FLOAT_EQ(crosshair().color.a, 0.5f);
    // The object stays where it is and only loses its tag, so the test shows that the tag, not
    // just a hit in the line of sight, makes something usable.
    object("Medkit").setTag("Untagged");
    stepFrames(2);
    EXPECT_EQ(crosshair().texture, "aim");
    EXPECT_FALSE(player().crosshairTextureState);
    EXPECT_FLOAT_EQ(crosshair().color.a, 0.25f);
}

TEST_F(FPSPlayerTest, WithoutTheAimingCrosshairAUsableObjectStillShowsThePickupOne) {
    loadPlayer(PlayerOptions{R"(, "crosshairEnabled": false)", "", pickupAhead("")});
    // Takes the pick-up out of view first, so that the crosshair can be checked with nothing
    // usable ahead.
    object("Medkit").setActive(false);
    stepFrames(2);
    EXPECT_FLOAT_EQ(crosshair().color.a, 0) << "stealth levels: no aiming crosshair";
    object("Medkit").setActive(true);
    stepFrames(2);
    EXPECT_EQ(crosshair().texture, "medkit");
    EXPECT_FLOAT_EQ(crosshair().color.a, 0.5f);
}

TEST_F(FPSPlayerTest, ChangeCrossHairSwapsTheEnemyReticle) {
    loadPlayer();
    // No frame is stepped between call and check: the swap has to happen inside the call.
    player().ChangeCrossHair(true);
    EXPECT_EQ(crosshair().texture, "enemy");
    player().ChangeCrossHair(false);
    EXPECT_EQ(crosshair().texture, "aim");
}

// Zoom ------------------------------------------------------------------------------------------------------------

struct ZoomCase {
    const char* name;
    int zoomMode;
    // Frames at 60 a second. In mode 2 this decides between tap and hold: 10 frames are about 0.17
    // s, 40 are about 0.67 s, on either side of the 0.4 s limit.
    int holdFrames;
    bool whileHeld;
    bool afterRelease;
};
constexpr ZoomCase kZoom[] = {
    {"mode 0 aims while held", 0, 10, true, false},
    {"mode 1: a press toggles on", 1, 5, true, true},
    {"mode 1: a long hold still toggles on", 1, 60, true, true},
    {"mode 2: a tap toggles on", 2, 10, true, true},
    {"mode 2: a hold past 0.4 s aims until release", 2, 40, true, false},
};

TEST_F(FPSPlayerTest, ZoomModesTable) {
    loadPlayer();
    for (const auto& c : kZoom) {
        // Toggle cases end with the zoom still on. Without this reset the next case's press would
        // switch it off instead of on.
        player().zoomed = false;
        aim().zoomMode = c.zoomMode;
        // Lets the player run with the new mode and the button up before the press, so each case
        // begins with a fresh press.
        stepFrames(2);
        engine.input().setButton("Zoom", true);
        stepFrames(c.holdFrames);
        EXPECT_EQ(player().zoomed, c.whileHeld) << c.name;
        engine.input().setButton("Zoom", false);
        stepFrames(3);
        EXPECT_EQ(player().zoomed, c.afterRelease) << c.name;
    }
    // Mode 1 again: the second press toggles off.
    aim().zoomMode = 1;
    // Set directly to stand for the first press, so the hold below is the second one.
    player().zoomed = true;
    hold("Zoom", 3);
    EXPECT_FALSE(player().zoomed);
}

TEST_F(FPSPlayerTest, NoZoomWhileReloadingOrWithAWeaponThatCannot) {
    loadPlayer(PlayerOptions{"", R"(, "canZoom": false)", ""});
    aim().zoomMode = 0;
    // The button stays down for the whole test. Mode 0 looks at the held state on each frame, so
    // the zoom begins by itself once nothing blocks it, with no new press.
    engine.input().setButton("Zoom", true);
    stepFrames(5);
    EXPECT_FALSE(player().zoomed);
    gun().canZoom = true;
    // Set in the same gap between frames as canZoom, so there is no frame in which neither
    // condition blocks the zoom.
    aim().reloading = true;
    stepFrames(5);
    EXPECT_FALSE(player().zoomed);
    aim().reloading = false;
    stepFrames(5);
    EXPECT_TRUE(player().zoomed);
}

TEST_F(FPSPlayerTest, AimingHidesAFirearmsCrosshairButNotAMeleeOne) {
    loadPlayer(PlayerOptions{"", R"(, "bulletsPerClip": 30, "bulletsToReload": 30)", ""});
    aim().zoomMode = 0;
    engine.input().setButton("Zoom", true);
    stepFrames(5);
    ASSERT_TRUE(player().zoomed);
    EXPECT_FALSE(crosshair().visible);
    engine.input().setButton("Zoom", false);
    stepFrames(6);  // 0.1 s: the crosshair waits 0.2 s after the zoom ends
    EXPECT_FALSE(crosshair().visible);
    // Together with the release frames above this makes 18 frames, or 0.3 s, past the 0.2 s wait.
    stepFrames(12);
    EXPECT_TRUE(crosshair().visible);

    // A swing delay above zero is what makes the player treat this weapon as a melee one; nothing
    // else about it changes.
    gun().meleeSwingDelay = 0.3f;
    engine.input().setButton("Zoom", true);
    stepFrames(5);
    ASSERT_TRUE(player().zoomed);
    EXPECT_TRUE(crosshair().visible) << "a blade keeps its crosshair";
}

// Pause and bullet time -----------------------------------------------------------------------------------------

TEST_F(FPSPlayerTest, PauseKeyStopsTimeAndRestoresTheScaleItSaved) {
    loadPlayer();
    // A scale other than 1 is needed to tell restoring the saved value from simply resetting to
    // normal speed.
    engine.time().setTimeScale(0.5f);
    hold("Pause", 1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0);
    EXPECT_FLOAT_EQ(player().pausedTime, 0.5f);
    // Frames and input go on at time scale zero, which is why the same key can end the pause.
    hold("Pause", 1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.5f);
}

TEST_F(FPSPlayerTest, BulletTimeEasesDownAndSwitchedOffEasesBackToOne) {
    loadPlayer();
    Time& t = engine.time();
    hold("Bullet Time", 1);
    EXPECT_TRUE(player().bulletTimeActive);
    EXPECT_EQ(fx().clip.name, "PlayerBulletOn");
    EXPECT_LT(t.timeScale(), 1);
    // Two seconds are ample for the easing to finish, and the scale must then rest exactly on 0.35
    // without overshooting.
    stepFrames(120);
    EXPECT_FLOAT_EQ(t.timeScale(), 0.35f);
    EXPECT_FLOAT_EQ(fx().pitch, 0.35f) << "the player's sounds follow the time scale";

    hold("Bullet Time", 1);
    EXPECT_FALSE(player().bulletTimeActive);
    EXPECT_EQ(fx().clip.name, "PlayerBulletOff");
    // The hold has already run frames after the press, so the way back up has begun by now.
    const float before = t.timeScale();
    EXPECT_GT(before, 0.35f) << "switched off, the scale starts back up at once";
    // Exactly one frame, because deltaTime describes only the latest one; the scale must have
    // moved by three times that amount.
    stepFrames(1);
    EXPECT_NEAR(t.timeScale() - before, 3 * t.deltaTime(), 1e-4f) << "at the rate it went down";
    stepFrames(120);
    EXPECT_FLOAT_EQ(t.timeScale(), 1);
}

struct ForeignScaleCase {
    const char* name;
    float scale;
};
// Scales that other code may set while bullet time is on or off. They lie on both sides of zero's
// neighbourhood and below 0.35, so easing towards 0.35 or 1 would visibly move them.
constexpr ForeignScaleCase kForeignScales[] = {
    {"frozen behind a dialog", 0.00001f},
    {"paused", 0},
    {"the last kill's slow motion", 0.25f},
};

TEST_F(FPSPlayerTest, BulletTimeNeverMovesAScaleItDidNotSet) {
    loadPlayer();
    Time& t = engine.time();
    for (const auto& c : kForeignScales) {
        player().bulletTimeActive = true;
        stepFrames(60);
        // The scale must have settled on bullet time's own value first, so that the next write is
        // clearly a foreign one.
        ASSERT_FLOAT_EQ(t.timeScale(), 0.35f) << c.name;
        t.setTimeScale(c.scale);
        stepFrames(30);
        EXPECT_FLOAT_EQ(t.timeScale(), c.scale) << c.name << ", bullet time on";
        // Switching off normally eases back to 1, but the scale is still the foreign one, so this
        // must leave it alone too.
        player().bulletTimeActive = false;
        stepFrames(30);
        EXPECT_FLOAT_EQ(t.timeScale(), c.scale) << c.name << ", bullet time off";
        // The dialog closes: normal play again, and bullet time may steer once more.
        t.setTimeScale(1);
        player().bulletTimeActive = true;
        stepFrames(2);
        EXPECT_LT(t.timeScale(), 1) << c.name;
        player().bulletTimeActive = false;
        // Eases back to normal speed, which the following case needs as its starting point.
        stepFrames(120);
        ASSERT_FLOAT_EQ(t.timeScale(), 1) << c.name;
    }
}

TEST_F(FPSPlayerTest, WithoutBulletTimeTheKeyDoesNothing) {
    loadPlayer(PlayerOptions{R"(, "allowBulletTime": false)", "", ""});
    hold("Bullet Time", 1);
    EXPECT_FALSE(player().bulletTimeActive);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
}

// Restart ---------------------------------------------------------------------------------------------------------

TEST_F(FPSPlayerTest, RestartKeyStopsInputAndTheTrigger) {
    loadPlayer();
    gun().shooting = true;
    // Half speed, so that the final check shows the restart putting the scale back to 1.
    engine.time().setTimeScale(0.5f);
    input().fireNow();
    engine.input().setButton("Restart", true);
    stepFrames(3);
    EXPECT_TRUE(player().restarting);
    EXPECT_FALSE(gun().shooting);
    EXPECT_FALSE(input().fireHold) << "the input record stops while the scene restarts";
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
}

// Companions ---------------------------------------------------------------------------------------------------------

TEST_F(FPSPlayerTest, EdgeClimbTriggerSwitchesItsTargetOnAndNeverOff) {
    // The crate starts 10 above the climb box and well away from the edge trigger, so it touches
    // neither. It has no tag or layer, which shows that the trigger does not depend on the player
    // entering.
    load(R"({"objects": [
        {"name": "Edge", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "EdgeClimbTriggerActivate", "triggerToActivate": {"ref": "Climb", "component": "BoxCollider"}}]},
        {"name": "Climb", "transform": {"position": [10, 0, 0]},
         "components": [{"type": "BoxCollider", "isTrigger": true, "enabled": false}]},
        {"name": "Crate", "transform": {"position": [10, 10, 0]}, "components": [{"type": "BoxCollider"}]}]})");
    stepFrames(3);
    auto& target = component<BoxCollider>("Climb");
    EXPECT_FALSE(target.enabled());
    // Moves the crate into the edge trigger only; the climb box is 10 units away. The frames after
    // it give physics time to report the contact.
    object("Crate").transform().setPosition({0, 0, 0});
    stepFrames(3);
    EXPECT_TRUE(target.enabled());
    object("Crate").transform().setPosition({10, 10, 0});
    stepFrames(3);
    EXPECT_TRUE(target.enabled()) << "leaving does not switch it off";
}

}  // namespace
}  // namespace sr::test
