// The shipped gameplay scene played in-process through a player's inputs: what its wiring makes
// of the weapons, the crosshair, the props and the alert volumes. Each case needs a reference or
// a set piece the scene once went without.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "game/GameRegistration.h"
#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehavior.h"
#include "platform/engine/EngineFixture.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/MouseLook.h"

namespace sr::test {
namespace {

constexpr const char* kWeaponsPath = "Player/CameraRig/MainCamera/Weapons";
constexpr int kFingerOnFire = 3;

class ShippedMissionTest : public EngineTest {
protected:
    ShippedMissionTest() : EngineTest(STRONGROOM_CONTENT_DIR) {
        app::registerAll(engine.registry());
        game::registerGameRunValues(engine.runValues());
        engine.runValues().resetAll();
    }

    // The mission as a player meets it: loading screen, objective, OK.
    void playLevel(int level) {
        std::string err;
        const RunValues::Entry* current = engine.runValues().find("MyGameConstants.currentLevel");
        ASSERT_NE(current, nullptr);
        ASSERT_TRUE(current->set(Value(level), err)) << err;
        const auto errors = engine.loadSceneNow("gamePlay");
        ASSERT_TRUE(errors.empty()) << errors.front();
        GameObject& ok = object("HUD/Objective/OkButton");
        for (int i = 0; i < 60 * 12 && !ok.activeInHierarchy(); ++i) stepFrames(1);
        ASSERT_TRUE(ok.activeInHierarchy()) << "no objective OK by 12 s";
        tap("HUD/Objective/OkButton");
        stepFrames(1);
    }

    UiSystem& ui() { return engine.scene().service<UiSystem>(); }
    glm::vec2 centreOf(std::string_view path) {
        const auto rect = ui().elementRectOnScreen(object(path));
        if (!rect) throw std::runtime_error("not on screen: " + std::string(path));
        return rect->center();
    }
    void tap(std::string_view path) {
        const glm::vec2 at = centreOf(path);
        ui().pointerDown(at, 0);
        ui().pointerUp(at, 0);
    }
    void holdFire(bool down) {
        const glm::vec2 at = centreOf("HUD/Controls/Fire");
        if (down) {
            ui().pointerDown(at, kFingerOnFire);
        } else {
            ui().pointerUp(at, kFingerOnFire);
        }
    }
    void seconds(double s) { stepFrames(static_cast<int>(s * 60 + 0.5)); }

    game::PlayerWeapons& inventory() { return component<game::PlayerWeapons>(kWeaponsPath); }
    game::WeaponBehavior& gun() { return *inventory().CurrentWeaponBehaviorComponent; }
    Animation& modelOf(game::WeaponBehavior& w) {
        GameObject* mesh = w.weaponMesh.get();
        if (!mesh) throw std::runtime_error(w.gameObject().path() + ": WeaponBehavior.weaponMesh not set");
        Animation* anim = mesh->getComponent<Animation>();
        if (!anim) throw std::runtime_error(mesh->path() + " has no Animation");
        return *anim;
    }

    // Turns the view straight at a point, as the mouse look would be turned.
    void faceTowards(const glm::vec3& point) {
        auto& look = component<kit::MouseLook>("Player/CameraRig");
        const glm::vec3 eye = object("Player/CameraRig/MainCamera").transform().position();
        const glm::vec3 to = point - eye;
        look.rotationX = std::atan2(to.x, to.z) * mathf::kRad2Deg;
        look.rotationY = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * mathf::kRad2Deg;
        seconds(0.5);  // the camera's own kick settles
    }
    // Puts the player on a floor point (the level's own walk there is not what is tested).
    void standAt(float x, float z) {
        GameObject& player = object("Player");
        player.transform().setPosition({x, 0.05f, z});
        if (Rigidbody* rb = player.getComponent<Rigidbody>()) rb->velocity = {0, 0, 0};
        seconds(0.3);
    }
    void shoot() {
        holdFire(true);
        stepFrames(2);
        holdFire(false);
    }
};

TEST_F(ShippedMissionTest, FiringPlaysFireAndReloadingPlaysReloadOnTheWeaponsModel) {
    playLevel(2);
    seconds(1);
    game::WeaponBehavior& sniper = gun();
    ASSERT_EQ(sniper.gameObject().name(), "DefaultSniper");
    Animation& model = modelOf(sniper);
    EXPECT_FALSE(model.isPlaying("Fire"));
    const int before = sniper.bulletsLeft;
    shoot();
    EXPECT_EQ(sniper.bulletsLeft, before - 1);
    EXPECT_TRUE(model.isPlaying("Fire")) << "the shot plays \"Fire\" on " << model.gameObject().path();
    seconds(1.5);
    tap("HUD/Controls/Reload");
    stepFrames(3);
    EXPECT_TRUE(model.isPlaying("Reload")) << "the reload plays \"Reload\" on " << model.gameObject().path();
}

// The rifle's Fire Mode key steps it from automatic to single shots to bursts. After a weapon
// switch its sprint clip runs backwards from its end; a burst fires only while that clip reads
// "raised" (below 0.35), which a looping clip would stop reading every other pass.
TEST_F(ShippedMissionTest, ARifleBurstAfterAWeaponSwitchFiresExactlyItsBurstShots) {
    engine.prefs().setInt("Gun2", 1);
    playLevel(2);
    tap("HUD/Controls/WeaponChange");
    seconds(1.5);
    game::WeaponBehavior& rifle = gun();
    ASSERT_EQ(rifle.gameObject().name(), "SeekRifle");
    for (int press = 0; press < 2; ++press) {
        engine.input().setButton("b", true);
        stepFrames(3);
        engine.input().setButton("b", false);
        stepFrames(3);
    }
    ASSERT_TRUE(rifle.burstFire);
    ASSERT_FALSE(rifle.semiAuto);
    // Past the end of the clip's way back, and well past it: the gate reads the same.
    for (double wait : {1.0, 4.0}) {
        SCOPED_TRACE(wait);
        seconds(wait);
        const int before = rifle.bulletsLeft;
        holdFire(true);
        seconds(1.5);
        holdFire(false);
        stepFrames(2);
        EXPECT_EQ(before - rifle.bulletsLeft, rifle.burstShots);
    }
}

TEST_F(ShippedMissionTest, TheCrosshairShowsTheEnemyReticleOverARobberAndTheOtherElsewhere) {
    playLevel(2);
    auto& player = component<game::FPSPlayer>("Player");
    ASSERT_FALSE(player.aimingReticle.empty());
    ASSERT_FALSE(player.enemyAimingReticle.empty());
    ASSERT_NE(player.aimingReticle, player.enemyAimingReticle);
    GameObject* live = player.CrosshairGuiObjInstance.get();
    ASSERT_NE(live, nullptr);
    const auto crosshairs = live->getComponentsInChildren<kit::Crosshair>(true);
    ASSERT_EQ(crosshairs.size(), 1u);
    const kit::Crosshair& crosshair = *crosshairs[0];

    // In the lobby's doorway, with the robbers at the back wall.
    standAt(0, 1);
    GameObject& robber = object("Levels/Level2/Robber1");
    faceTowards(robber.transform().position() + glm::vec3(0, 1.2f, 0));
    EXPECT_EQ(crosshair.texture, player.enemyAimingReticle);
    faceTowards(object("Player").transform().position() + glm::vec3(0, 1.5f, -10));  // back to the street
    EXPECT_EQ(crosshair.texture, player.aimingReticle);
    faceTowards(robber.transform().position() + glm::vec3(0, 1.2f, 0));
    EXPECT_EQ(crosshair.texture, player.enemyAimingReticle);
}

TEST_F(ShippedMissionTest, AShotAtAGasCanisterBlowsItUpAndHurtsTheRobberBesideIt) {
    playLevel(16);
    GameObject& can = object("Levels/Level16/GasCanister1");
    auto* blast = can.getComponent<kit::ExplosiveProp>();
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(can.layer(), 19);
    auto& robber = component<game::CharacterDamage>("Levels/Level16/Robber1");
    const float robberBefore = robber.hitPoints;
    // Just inside the hall's west doorway, the canister 4 m off.
    standAt(-7.5, 15.0);
    faceTowards(can.transform().position() + glm::vec3(0, 0.5f, 0));
    shoot();
    seconds(0.5);
    EXPECT_FALSE(engine.scene().find("Levels/Level16/GasCanister1")) << "the canister is gone";
    EXPECT_LT(robber.hitPoints, robberBefore);
}

TEST_F(ShippedMissionTest, AShotBreaksTheGlassAndBringsTheLampDown) {
    playLevel(16);
    GameObject& glass = object("Levels/Level16/PassageGlass");
    auto* pane = glass.getComponent<kit::BreakableProp>();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(glass.layer(), 19);
    // Beside the boss, who stands in front of its middle.
    standAt(2.5, 27.0);
    faceTowards({2.5f, 1.5f, glass.transform().position().z});
    shoot();
    seconds(0.5);
    EXPECT_TRUE(pane->broken);
    EXPECT_FALSE(glass.activeSelf()) << "the glass is gone";

    playLevel(5);
    auto& lamp = component<kit::FallingProp>("Levels/Level5/Lamp");
    EXPECT_EQ(lamp.gameObject().layer(), 9);
    const glm::vec3 hung = lamp.transform().position();
    // Between the two robbers of the back corridor: the lamp hangs over the far one's head.
    standAt(hung.x + 3, hung.z);
    const float unhurt = component<game::CharacterDamage>("Levels/Level5/Robber6").hitPoints;
    ASSERT_EQ(unhurt, 100);
    faceTowards(hung);
    shoot();
    seconds(2);
    EXPECT_TRUE(lamp.fallen);
    EXPECT_LT(lamp.transform().position().y, 0.6f);
    EXPECT_LT(component<game::CharacterDamage>("Levels/Level5/Robber6").hitPoints, 100) << "it landed on him";
}

// The boss's men each hold a volume over his post: whatever sets him off sets them off.
TEST_F(ShippedMissionTest, ARobberWoundedInAnAlertVolumeRaisesTheAlarmOfItsOwner) {
    struct Case {
        int level;
        const char* inside;
        std::vector<const char*> owners;
        std::vector<const char*> bystanders;
    };
    const Case cases[] = {
        {16, "Robber8", {"Robber6", "Robber7"}, {"Robber1", "Robber11"}},
        {5, "Robber5", {"Robber6"}, {"Robber1", "Robber4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        playLevel(c.level);
        const std::string level = "Levels/Level" + std::to_string(c.level) + "/";
        seconds(3);
        for (const char* owner : c.owners) {
            EXPECT_FALSE(component<game::AI>(level + owner).startShooting) << owner << ": quiet while nobody is hurt";
        }
        auto& inside = component<game::CharacterDamage>(level + c.inside);
        inside.hitPoints -= 20;  // a graze, far from the player
        stepFrames(3);
        for (const char* owner : c.owners) EXPECT_TRUE(component<game::AI>(level + owner).startShooting) << owner;
        for (const char* other : c.bystanders) {
            EXPECT_FALSE(component<game::AI>(level + other).startShooting) << other << " has no volume over him";
        }
    }
}

TEST_F(ShippedMissionTest, ARobberWhoComesIntoAnAlertVolumeRaisesTheAlarmOfItsOwner) {
    playLevel(16);
    seconds(3);
    auto& owner = component<game::AI>("Levels/Level16/Robber6");
    ASSERT_FALSE(owner.startShooting);
    // Robber 9 walks up to the boss, unhurt and calm: any robber under 200 hit points counts.
    auto& walker = component<NavMeshAgent>("Levels/Level16/Robber9");
    const glm::vec3 boss = object("Levels/Level16/Robber8").transform().position();
    ASSERT_TRUE(walker.warp(boss + glm::vec3(0.7f, 0, 0)));
    stepFrames(3);
    EXPECT_TRUE(owner.startShooting);
    EXPECT_TRUE(component<game::AI>("Levels/Level16/Robber7").startShooting);
    EXPECT_FALSE(component<game::AI>("Levels/Level16/Robber9").startShooting) << "he carries no volume";
}

}  // namespace
}  // namespace sr::test
