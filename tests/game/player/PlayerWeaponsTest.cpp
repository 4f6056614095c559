// The weapon inventory on the rig of the gameplay scene: empty hands (0), the pistol (1, the
// backup), the rifle (2) and the shotgun (3), the three shop guns at 1 to 3. The rifle and the
// shotgun leave a drop behind.
#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "game/GameFixture.h"
#include "game/controls/InputControl.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"
#include "game/player/CameraKick.h"
#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehavior.h"
#include "platform/kit/AimController.h"
#include "platform/kit/AmmoText.h"
#include "platform/kit/MovementController.h"

namespace sr::test {
namespace {

using game::InputControl;
using game::PlayerWeapons;
using game::WeaponBehavior;

// Scene path of the object whose children are the four weapons. weaponObject() appends a name from
// kNames to it, so both must match the rig's JSON.
constexpr const char* kHolder = "Player/CameraRig/MainCamera/Weapons";
// The position in this array is the weapon number used throughout the tests; the set-up test
// checks that the inventory numbers its weapons in the same order.
constexpr const char* kNames[] = {"Hands", "Pistol", "Rifle", "Shotgun"};
constexpr double kSwitchWait = 0.25;  // past the 0.2 s lowering of the old weapon
constexpr double kSwitchDone = 0.9;   // past the 0.87 s a switch runs

// What is stored before the scene loads. The tests fill it by position, so {5, 2, true, false}
// means level 5, stored gun 2, rifle bought, shotgun not; reordering the fields would silently
// change those cases.
struct Start {
    int level = 2;
    int gun = -1;  // the stored "Gun"; -1 leaves it unset
    bool gun2Bought = false;
    bool gun3Bought = false;
};

// Fixture for the inventory tests. The usual order is loadRig(), settle(), a press, enough frames
// for the switch, then expectHeld(); without settle() a selection falls into the first two
// seconds, when it is ignored.
class InventoryTest : public GameTest {
public:
    // Public because the lambdas in SelectionsThatDoNothing call it through an InventoryTest
    // reference. Each TEST_F body is a derived class, and C++ does not let it reach protected
    // members through a reference to the base.
    kit::MovementController& walker() { return component<kit::MovementController>("Player"); }

protected:
    // Stores the preferences and the level first, then loads the scene, adds the clips, arms the
    // inventory and runs one frame. It only writes keys and clears none, so a test that loads
    // several times must call deleteAll() in between, or a purchase from one case leaks into the
    // next.
    void loadRig(const Start& s = {}, const std::function<void(Json&)>& patch = {}) {
        for (const char* name : {"RifleSprinting", "PistolSprinting", "CameraSwitch"}) {
            AnimationClip clip;
            clip.name = name;
            clip.length = 0.5f;
            clip.wrapMode = WrapMode::ClampForever;
            engine.service<ClipLibrary>().add(clip);
        }
        if (s.gun >= 0) engine.prefs().setInt("Gun", s.gun);
        if (s.gun2Bought) engine.prefs().setInt("Gun2", 1);
        if (s.gun3Bought) engine.prefs().setInt("Gun3", 1);
        game::MyGameConstants::currentLevel = s.level;

        std::ifstream in(gameContentDir() / "scenes" / "InventoryRig.json");
        Json doc = Json::parse(in);
        // The patch edits the parsed document, so a test can change a component's fields before
        // the component exists.
        if (patch) patch(doc);
        const auto errors = engine.loadSceneFromJson("InventoryRig", doc, "scenes/InventoryRig.json");
        ASSERT_TRUE(errors.empty()) << errors.front();
        // The clips are made in code above; the camera and each weapon get theirs before any start.
        component<Animation>("Player/CameraRig/MainCamera").addClip("CameraSwitch");
        // The pistol flag of each weapon decides which sprint clip it gets.
        for (int i = 0; i < 4; ++i) {
            weaponObject(i).getComponent<Animation>()->addClip(weapon(i).PistolSprintAnim ? "PistolSprinting"
                                                                                          : "RifleSprinting");
        }
        // The mission controller arms the inventory before it starts.
        auto& mission = component<game::GameHandler>("Mission");
        // The handler needs its inventory before setWeapon() is called, and both come before
        // stepFrames(1), the first frame of the scene.
        mission.gunHandler = &inventory();
        mission.setWeapon();
        stepFrames(1);
    }
    // Past the first 2 s of the scene, on the floor, with the start switch over.
    void settle() { stepFrames(130); }
    // Rounds to whole frames at 60 per second: 0.25 s is 15 frames, 0.9 s is 54 and 0.1 s is 6.
    void runFor(double seconds) { stepFrames(static_cast<int>(std::lround(seconds * 60))); }

    PlayerWeapons& inventory() { return component<PlayerWeapons>(kHolder); }
    GameObject& weaponObject(int i) { return object(std::string(kHolder) + "/" + kNames[i]); }
    WeaponBehavior& weapon(int i) { return *weaponObject(i).getComponent<WeaponBehavior>(); }
    InputControl& input() { return component<InputControl>("Player"); }
    game::FPSPlayer& player() { return component<game::FPSPlayer>("Player"); }
    kit::AimController& aim() { return component<kit::AimController>("Player"); }

    // One press: the input takes it back in its own update, after the inventory has read it.
    void press(bool InputControl::*field) {
        input().*field = true;
        stepFrames(1);
    }
    void pressAndSwitch(bool InputControl::*field) {
        press(field);
        runFor(kSwitchDone);
    }
    // Returns -1 when no weapon object is active. Two active ones are reported as a failure and
    // the higher index is returned, so the caller still gets a number to compare.
    int activeWeapon() {
        int active = -1;
        for (int i = 0; i < 4; ++i) {
            if (weaponObject(i).activeSelf()) {
                EXPECT_EQ(active, -1) << "two weapons out at once";
                active = i;
            }
        }
        return active;
    }
    // The inventory, the player, the aim controller and the camera kick each keep their own
    // reference to the current weapon. A switch must update them all, so this checks them together
    // with the object that is really active.
    void expectHeld(int index) {
        EXPECT_EQ(inventory().currentWeapon, index);
        EXPECT_EQ(activeWeapon(), index);
        WeaponBehavior* w = &weapon(index);
        EXPECT_EQ(inventory().CurrentWeaponBehaviorComponent.get(), w);
        EXPECT_EQ(player().WeaponBehaviorComponent.get(), w);
        EXPECT_EQ(aim().weapon.get(), w);
        EXPECT_EQ(component<game::CameraKick>("Player/CameraRig/MainCamera").gun.get(), &weaponObject(index));
    }
    // Counts the rifle drops in the scene, leaving out those already marked for destruction.
    int drops() {
        int n = 0;
        engine.scene().forEachObject(
            [&](GameObject& go) { n += go.name() == "InventoryRifleDrop" && !go.isDestroyPending(); });
        return n;
    }
};

// Starting weapon -------------------------------------------------------------------------------

TEST_F(InventoryTest, TheStartingWeaponFollowsTheLevelAndTheStoredShopGun) {
    struct Case {
        const char* what;
        Start start;
        int held;
    };
    const Case cases[] = {
        {"stealth level 0 ignores the chosen gun", {0, 2, true, false}, 0},
        {"stealth level 1 too", {1, 1, false, false}, 0},
        {"fresh install: gun 1", {2, -1, false, false}, 1},
        {"the bought rifle", {5, 2, true, false}, 2},
        {"the bought shotgun", {9, 3, false, true}, 3},
        // The scene lists the shotgun as carried; only the shop's record counts.
        {"an unbought shotgun falls back to the hands", {7, 3, false, false}, 0},
        {"an unbought rifle too", {3, 2, false, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The preferences outlive a scene load, so each case starts from an empty store. This is
        // what makes the stored gun of -1 a real fresh install.
        engine.prefs().deleteAll();
        loadRig(c.start);
        expectHeld(c.held);
        // The start is silent and immediate: no lowering, no camera clip.
        EXPECT_FALSE(component<Animation>("Player/CameraRig/MainCamera").isPlaying("CameraSwitch"));
        EXPECT_FLOAT_EQ(aim().switchOffset, 0);
    }
}

TEST_F(InventoryTest, OwnershipOfTheShopGunsComesFromTheSavedKeys) {
    struct Case {
        bool gun2, gun3;
        int total;  // counted weapons: the hands and the backup pistol never count
    };
    const Case cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Gun2 " << c.gun2 << " Gun3 " << c.gun3);
        engine.prefs().deleteAll();
        // The scene's own flags say the opposite of the shop for the rifle.
        loadRig({2, 1, c.gun2, c.gun3}, [&](Json& doc) {
            // Walks Player, CameraRig, MainCamera and Weapons to the third weapon, the rifle. The
            // path is by index, so reordering objects or components in the rig's JSON would patch
            // something else.
            Json& rifle = doc["objects"][1]["children"][0]["children"][0]["children"][0]["children"][2];
            rifle["components"][1]["haveWeapon"] = !c.gun2;
        });
        EXPECT_TRUE(weapon(1).haveWeapon) << "gun 1 is always owned";
        EXPECT_EQ(weapon(2).haveWeapon, c.gun2);
        EXPECT_EQ(weapon(3).haveWeapon, c.gun3);
        EXPECT_EQ(inventory().totalWeapons, c.total);

        // Selections are ignored in the first two seconds, so without this wait the key below
        // would do nothing and the bought case would fail.
        settle();
        press(&InputControl::selectWeap2Press);
        runFor(kSwitchWait);
        EXPECT_EQ(inventory().currentWeapon, c.gun2 ? 2 : 1) << "a bought gun is never refused";
    }
}

TEST_F(InventoryTest, SetUpNumbersTheWeaponsProtectsTheBackupAndHandsOutTheAmmunitionText) {
    loadRig();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(weapon(i).weaponNumber, i);
    // The pistol is the backup: it cannot be dropped and is not counted, while the rifle stays
    // droppable. The drop tests below rest on these flags.
    EXPECT_FALSE(weapon(1).droppable);
    EXPECT_FALSE(weapon(1).addsToTotalWeaps);
    EXPECT_TRUE(weapon(2).droppable);

    GameObject* text = inventory().ammoGuiObjInstance.get();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->transform().position(), glm::vec3(0));
    // Weapons that have not been out yet already know the text.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(weapon(i).ammoGuiObj.get(), text);
        EXPECT_EQ(weapon(i).AmmoText1.get(), text->getComponent<kit::AmmoText>());
    }
    AudioSource* changeSource = inventory().aSource.get();
    ASSERT_NE(changeSource, nullptr);
    // The switch sound plays from a source on the player object, with a spatial blend of 0, which
    // makes it a flat sound without distance or direction.
    EXPECT_EQ(&changeSource->gameObject(), &object("Player"));
    EXPECT_FLOAT_EQ(changeSource->spatialBlend, 0);
    EXPECT_EQ(inventory().aSources.size(), 2u);
}

// Switching -------------------------------------------------------------------------------------

TEST_F(InventoryTest, ANumberKeyLowersTheOldWeaponThenRaisesTheNewOne) {
    loadRig({2, 1, true, false});
    settle();
    // Taken before the press, so the recorded switch time may lie one frame later; the 0.02 s
    // tolerance covers one frame of about 0.0167 s.
    const float start = static_cast<float>(engine.time().time());
    press(&InputControl::selectWeap2Press);

    // Lowering: the pistol is still out, the camera plays its switch clip.
    EXPECT_TRUE(inventory().switching);
    EXPECT_NEAR(inventory().switchTime, start, 0.02f);
    // The aim offset drops to -0.4 while the old weapon goes down and is back at 0 once the new
    // one is out.
    EXPECT_FLOAT_EQ(aim().switchOffset, -0.4f);
    EXPECT_EQ(activeWeapon(), 1);
    EXPECT_TRUE(component<Animation>("Player/CameraRig/MainCamera").isPlaying("CameraSwitch"));

    runFor(kSwitchWait);
    expectHeld(2);
    EXPECT_FLOAT_EQ(aim().switchOffset, 0);
    EXPECT_FALSE(player().zoomed);
    EXPECT_TRUE(weapon(1).sprintState) << "the put-away weapon waits in its sprint pose";
    EXPECT_TRUE(inventory().switching);
    // The new weapon is out well before the switch ends. This runs the other 39 frames, which with
    // the 16 already run makes 55 frames or about 0.92 s, past the 0.87 s.
    runFor(kSwitchDone - kSwitchWait);
    EXPECT_FALSE(inventory().switching);
}

TEST_F(InventoryTest, SelectionsThatDoNothing) {
    struct Case {
        const char* what;
        bool InputControl::*key;
        // Runs after settle(), so it sets up the blocking state without disturbing the start. An
        // empty function means the case needs no preparation.
        std::function<void(InventoryTest&)> before;
    };
    const Case cases[] = {
        {"an unbought gun", &InputControl::selectWeap3Press, {}},
        {"the key of the current weapon", &InputControl::selectWeap1Press, {}},
        {"key 9 with four weapons", &InputControl::selectWeap9Press, {}},
        {"a weapon lowered by the movement",
         &InputControl::selectWeap2Press,
         [](InventoryTest& t) { t.walker().lowerGunForClimb = true; }},
        {"holding an object",
         &InputControl::selectWeap2Press,
         [](InventoryTest& t) { t.walker().holdingObject = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.prefs().deleteAll();
        loadRig({2, 1, true, false});
        settle();
        if (c.before) c.before(*this);
        // The weapon index alone would not show a switch from the pistol to itself. An unchanged
        // switch time proves that no switch was begun.
        const float switchTime = inventory().switchTime;
        press(c.key);
        runFor(kSwitchWait);
        EXPECT_EQ(inventory().currentWeapon, 1);
        EXPECT_EQ(activeWeapon(), 1);
        EXPECT_FLOAT_EQ(inventory().switchTime, switchTime);
    }
}

TEST_F(InventoryTest, NoSelectionIsReadInTheFirstTwoSecondsOrDuringASwitch) {
    loadRig({2, 1, true, true});
    // loadRig() has run only one frame, so this press lands far inside the first two seconds, and
    // it is dropped rather than kept for later.
    press(&InputControl::selectWeap2Press);
    runFor(kSwitchWait);
    EXPECT_EQ(inventory().currentWeapon, 1);

    settle();
    press(&InputControl::selectWeap2Press);
    // With the press this is 19 frames, about 0.32 s: the rifle is already out, but the 0.87 s
    // switch is still running when the next key comes.
    runFor(0.3);
    press(&InputControl::selectWeap3Press);  // the first switch still runs
    runFor(kSwitchDone);
    EXPECT_EQ(inventory().currentWeapon, 2);
}

TEST_F(InventoryTest, NextAndPreviousCycleOwnedWeaponsAndLeaveTheHandsOut) {
    loadRig({2, 1, true, true});
    settle();
    struct Step {
        bool InputControl::*key;  // null: the mouse wheel
        float wheel;
        int held;
    };
    const Step steps[] = {
        {&InputControl::selectNextPress, 0, 2},
        {&InputControl::xboxDpadRightPress, 0, 3},
        {&InputControl::selectNextPress, 0, 1},  // wraps past the hands, which left the cycle
        {&InputControl::selectPrevPress, 0, 3},  // from 1 down: the hands are out, so from the end
        {&InputControl::xboxDpadLeftPress, 0, 2},
        {nullptr, 1, 3},
        {nullptr, -1, 2},
        {&InputControl::holsterPress, 0, 0},     // the holster still reaches the hands
        {&InputControl::selectPrevPress, 0, 3},  // from 0 the search starts at the end
        {&InputControl::holsterPress, 0, 0},
        {&InputControl::selectNextPress, 0, 1},
    };
    // The steps share one scene, so each starts from the weapon the previous one left, and their
    // order matters. Starting with the pistol, three next steps give 2, 3 and then 1.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "to " << s.held);
        if (s.key) {
            pressAndSwitch(s.key);
        } else {
            // The wheel has no button field, so its value is written straight into the input for
            // the one frame that reads it.
            input().mouseWheel = s.wheel;
            stepFrames(1);
            runFor(kSwitchDone);
        }
        expectHeld(s.held);
    }
    // The hands leave the cycle by no longer counting as owned, yet the holster steps above still
    // reached them, so that path does not depend on ownership.
    EXPECT_FALSE(weapon(0).haveWeapon);
}

TEST_F(InventoryTest, ASprintPoseChangeBlocksSelectionForAShortWhile) {
    loadRig({2, 1, true, false});
    settle();
    // Stamps the time of a pose change by hand, which stands in for a real sprint. The next frame
    // derives sprintSwitching from it.
    inventory().sprintSwitchTime = static_cast<float>(engine.time().time());
    stepFrames(1);
    EXPECT_TRUE(inventory().sprintSwitching);
    press(&InputControl::selectWeap2Press);
    runFor(kSwitchWait);
    EXPECT_EQ(inventory().currentWeapon, 1);

    runFor(0.2);  // 0.44 s after the pose change
    EXPECT_FALSE(inventory().sprintSwitching);
    press(&InputControl::selectWeap2Press);
    runFor(kSwitchWait);
    EXPECT_EQ(inventory().currentWeapon, 2);
}

TEST_F(InventoryTest, ThePauseKeyHoldsTheWeaponSoundAndTheResumeRestartsIt) {
    engine.prefs().setFloat("FXValue", 0.5f);
    loadRig();
    // The second of the inventory's two sources. It must be playing before the pause, or there
    // would be nothing to hold and restart.
    AudioSource& weaponSound = *inventory().aSources[1];
    weaponSound.clip = SoundRef{"WeaponReload"};
    weaponSound.play();
    stepFrames(1);
    ASSERT_TRUE(weaponSound.isPlaying());

    // The pause is recognised by a time scale of 0, so the test sets that directly instead of
    // pressing a key.
    engine.time().setTimeScale(0);
    stepFrames(2);
    EXPECT_TRUE(inventory().audioPaused);
    EXPECT_FALSE(weaponSound.isPlaying());

    engine.time().setTimeScale(1);
    stepFrames(1);
    EXPECT_FALSE(inventory().audioPaused);
    EXPECT_TRUE(weaponSound.isPlaying());
    // The restarted sound carries the effects volume stored before the rig was loaded.
    EXPECT_FLOAT_EQ(weaponSound.volume, 0.5f);
}

// Dropping ----------------------------------------------------------------------------------------

TEST_F(InventoryTest, DroppingTheOnlyCountedGunThrowsItAndTakesTheBackup) {
    loadRig({5, 2, true, false});
    settle();
    expectHeld(2);
    // Ownership, the count and the thrown copy change in the frame of the press; the switch to the
    // pistol takes its normal time and is checked at the end.
    press(&InputControl::dropPress);
    EXPECT_FALSE(weapon(2).haveWeapon);
    EXPECT_EQ(inventory().totalWeapons, 0);
    ASSERT_EQ(drops(), 1);
    // Gives the physics six frames to turn the impulse into a velocity: 4 N s on 2 kg is 2 m/s
    // along z.
    runFor(0.1);
    // Thrown along the player's facing with factor 4 when standing: 4 N s on a 2 kg body.
    GameObject* thrown = nullptr;
    engine.scene().forEachObject([&](GameObject& go) {
        if (go.name() == "InventoryRifleDrop") thrown = &go;
    });
    ASSERT_NE(thrown, nullptr);
    const glm::vec3 v = thrown->getComponent<Rigidbody>()->velocity;
    EXPECT_NEAR(v.z, 2.0f, 0.05f);
    EXPECT_NEAR(v.x, 0.0f, 0.05f);

    runFor(kSwitchDone);
    expectHeld(1);
}

TEST_F(InventoryTest, DroppingOneOfTwoCountedGunsMovesOnToTheOtherSkippingTheBackup) {
    loadRig({5, 2, true, true});
    settle();
    // Two guns are counted, so dropping the rifle leaves one and the inventory moves from 2 to 3.
    // The pistol would be taken only if the count had reached 0, as in the test above.
    press(&InputControl::dropPress);
    runFor(kSwitchDone);
    expectHeld(3);
    EXPECT_EQ(inventory().totalWeapons, 1);
    EXPECT_FALSE(inventory().dropWeapon);

    // Selecting the rifle again is refused now that it lies on the floor.
    pressAndSwitch(&InputControl::selectWeap2Press);
    expectHeld(3);
}

TEST_F(InventoryTest, TheBackupAndTheHandsAreNeverDropped) {
    for (int held : {1, 0}) {
        SCOPED_TRACE(held);
        engine.prefs().deleteAll();
        // Level 2 with gun 1 starts with the pistol, and stealth level 0 starts with the hands
        // whatever gun is stored.
        loadRig({held == 1 ? 2 : 0, 1, false, false});
        settle();
        press(&InputControl::dropPress);
        runFor(kSwitchDone);
        expectHeld(held);
        EXPECT_TRUE(weapon(held).haveWeapon);
    }
}

TEST_F(InventoryTest, DeathDropsTheWeaponOnceAndLeavesTheHands) {
    // Switched on before the rig loads, so the operation counts at the end cover the whole run,
    // including the start.
    engine.trace().setRecording(true);
    loadRig({5, 2, true, false});
    settle();
    // Health is set directly; the inventory notices the death on the next frame and drops the
    // rifle without any key.
    player().hitPoints = 0;
    stepFrames(1);
    EXPECT_TRUE(inventory().deadDropped);
    EXPECT_FALSE(weapon(2).haveWeapon);
    ASSERT_EQ(drops(), 1);
    runFor(0.1);
    GameObject* thrown = nullptr;
    engine.scene().forEachObject([&](GameObject& go) {
        if (go.name() == "InventoryRifleDrop") thrown = &go;
    });
    ASSERT_NE(thrown, nullptr);
    EXPECT_NEAR(thrown->getComponent<Rigidbody>()->velocity.z, 1.0f, 0.05f) << "factor 2 when not moving";
    runFor(kSwitchDone);
    // A living player who loses the last counted gun gets the backup pistol, but death leaves the
    // bare hands.
    expectHeld(0);

    // Revived with the stored gun, as the continue does, then killed again: nothing more drops.
    player().hitPoints = 100;
    weapon(2).haveWeapon = true;
    inventory().firstWeapon = 2;
    inventory().haveWeaponAgain();
    runFor(kSwitchDone);
    expectHeld(2);
    player().hitPoints = 0;
    // Time for a second drop to show. The one drop still counted is from the first death, and the
    // rifle remains owned.
    runFor(kSwitchDone);
    EXPECT_EQ(drops(), 1);
    EXPECT_TRUE(weapon(2).haveWeapon);
    inventory().haveWeaponAgain(0);  // the later death's own call
    runFor(kSwitchDone);
    expectHeld(0);
    // Both recorded calls are the ones made by this test, so neither death called haveWeaponAgain
    // by itself, and the single DropWeapon belongs to the first death.
    EXPECT_EQ(engine.trace().count("weapons", {{"op", "PlayerWeapons.haveWeaponAgain"}}), 2u);
    EXPECT_EQ(engine.trace().count("weapons", {{"op", "PlayerWeapons.DropWeapon"}}), 1u);
}

}  // namespace
}  // namespace sr::test
