// A robber's gun: what one shot hits and does (the player's body and lean collider, props,
// other NPCs and hostages that only stop it), the aim and its spread, bursts, the silence of a
// dead player or a failed mission, the stealth levels' failure on the first shot, the sound and
// the muzzle flash.
#include <set>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/NPCAttack.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"
#include "game/player/FPSPlayer.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/MovementController.h"

namespace sr::test {
namespace {

using nlohmann::json;

// A robber at `x` on the x axis, facing the player down +z.
json shooter(const std::string& name, float x, const json& gun = json::object()) {
    // The flash is found by a path that starts with the robber's name, so two shooters in one
    // scene need different names. Keys in `gun` replace these defaults as a whole.
    json gunJson = {{"type", "NPCAttack"},
                    {"gameHandlerScript", {{"ref", "GameHandler"}}},
                    {"firesnd", {{"sound", "CombatShot"}}},
                    {"muzzleFlash", {{"ref", name + "/Flash"}}}};
    gunJson.update(gun);
    return {
        {"name", name},
        {"layer", 13},
        {"transform", {{"position", {x, 0, 0}}}},
        {"children", {{{"name", "Flash"}, {"active", false}}}},
        {"components",
         {{{"type", "AudioSource"}},
          {{"type", "Animation"},
           {"playAutomatically", false},
           {"clips",
            {{{"clip", "Idle"}}, {{"clip", "Walk"}}, {{"clip", "Run"}}, {{"clip", "Fire"}}, {{"clip", "Death_3"}}}}},
          {{"type", "CapsuleCollider"}, {"center", {0, 0.9, 0}}, {"height", 1.8}},
          {{"type", "AI"}, {"spawned", true}},
          gunJson,
          {{"type", "CharacterDamage"}, {"gameHandlerScript", {{"ref", "GameHandler"}}}}}}};
}

// Something standing in the line of fire at `z` m down the range.
json blocker(const std::string& name, int layer, float z, const json& components = json::array()) {
    // The box is 2 m wide and reaches from y = -0.5 to 2.5, so it covers the line from the gun at
    // 0.4 m to the aim point at 0.9 m. Extra components are added behind the collider.
    json list = json::array({{{"type", "BoxCollider"}, {"size", {2, 3, 0.2}}}});
    for (const auto& c : components) list.push_back(c);
    return {{"name", name}, {"layer", layer}, {"transform", {{"position", {0, 1, z}}}}, {"components", list}};
}

constexpr float kPlayerZ = 8;

class NPCAttackTest : public GameTest {
protected:
    // Builds a range with the robber at the origin and the player 8 m down +z, then leaves the
    // robber aimed and ready to fire. Each call loads a whole new scene, so references taken from
    // an earlier one must not be used afterwards.
    void loadRange(int level, const json& extra = json::array(), const json& gun = json::object()) {
        game::MyGameConstants::currentLevel = level;
        json objects = {
            {{"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"components",
              {{{"type", "CameraKick"}, {"playerObj", {{"ref", "Player"}}}, {"weaponObj", {{"ref", "Weapons"}}}}}}},
            {{"name", "Player"},
             {"tag", "Player"},
             {"layer", 11},
             {"transform", {{"position", {0, 0, kPlayerZ}}}},
             {"components",
              {{{"type", "CapsuleCollider"}, {"center", {0, 0.9, 0}}, {"height", 1.8}},
               {{"type", "FPSPlayer"}, {"weaponObj", {{"ref", "Weapons"}}}}}}},
            {{"name", "Weapons"},
             {"components", {{{"type", "WeaponEffects"}, {"solidImpact", {{"template", "CombatDust"}}}}}}},
            {{"name", "Sound"}, {"components", {{{"type", "soundManagerGamePlay"}}}}},
            {{"name", "HUD"}, {"components", {{{"type", "uiHandler"}}}}},
            {{"name", "GameHandler"},
             {"components",
              {{{"type", "GameHandler"},
                {"totalCriminals", json::array({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5})},
                {"soundHandler", {{"ref", "Sound"}}},
                {"uiHandlerScript", {{"ref", "HUD"}}}}}}},
            shooter("Shooter", 0, gun)};
        for (const auto& e : extra) objects.push_back(e);
        const auto errors = engine.loadSceneFromJson("Combat", json{{"objects", objects}}, "scenes/Combat.json");
        ASSERT_TRUE(errors.empty()) << errors.front();
        // Recording is switched on before the first frame, so sounds and HUD calls made from then
        // on can be counted.
        engine.trace().setRecording(true);
        stepFrames(1);
        // Tests compare against this stored value, so they don't depend on how much health the
        // player starts with.
        startHitPoints = player().hitPoints;
        aimAtPlayer();
    }

    float startHitPoints = 0;

    // What the AI would have left for the gun while attacking a standing player.
    void aimAtPlayer(const std::string& name = "Shooter") {
        game::AI& ai = component<game::AI>(name);
        // An empty TargetAIComponent means that the target is the player. The eye height of 0.45
        // is a quarter of the 1.8 m capsule, and the last seen position already lies that far
        // above the feet.
        ai.TargetAIComponent = nullptr;
        ai.targetEyeHeight = 0.45f;
        ai.lastVisibleTargetPosition = object("Player").transform().position() + glm::vec3(0, 0.45f, 0);
    }

    game::NPCAttack& gun(const std::string& name = "Shooter") { return component<game::NPCAttack>(name); }
    game::FPSPlayer& player() { return component<game::FPSPlayer>("Player"); }
    game::GameHandler& controller() { return component<game::GameHandler>("GameHandler"); }

    int objectsNamed(const std::string& name) {
        int n = 0;
        engine.scene().forEachObject([&](GameObject& go) { n += go.name() == name && !go.isDestroyPending(); });
        return n;
    }
    // Calls of the HUD ("hud"), by "Class.operation".
    std::size_t traced(const std::string& op) { return engine.trace().count("hud", {{"op", op}}); }
};

TEST_F(NPCAttackTest, AShotAtAStandingPlayerIsExactAndDoesOneToTwoTimesTheDamage) {
    loadRange(5);
    std::set<int> seenDamage;
    for (int shot = 0; shot < 12; ++shot) {
        const float before = player().hitPoints;
        // Fire() shoots within the call, so the damage can be checked at once and several shots
        // fit into one frame. Each call draws a new amount between 10 and 20.
        gun().Fire();
        EXPECT_GE(gun().damageAmt, 10);
        EXPECT_LE(gun().damageAmt, 20);
        EXPECT_FLOAT_EQ(player().hitPoints, before - gun().damageAmt);
        seenDamage.insert(static_cast<int>(gun().damageAmt));
    }
    EXPECT_GT(seenDamage.size(), 2u);  // a spread of amounts, not one value
    // From the eye, straight at the point above the last seen position: no spread at the player.
    EXPECT_EQ(gun().rayOrigin, glm::vec3(0, 0.4f, 0));
    // The aim height is the last seen height of 0.45 plus the eye height of 0.45, which gives 0.9.
    // The gun adds the second part only for a standing player.
    EXPECT_EQ(gun().targetPos, glm::vec3(0, 0.9f, kPlayerZ));
    EXPECT_NEAR(glm::length(gun().targetDir), 1, 1e-5);
    EXPECT_EQ(objectsNamed("CombatDust"), 0);  // the player's own pain shows, not an impact
}

struct RangeCase {
    const char* name;
    float range;
    bool hits;
};

// The player's centre is 8 m away, but the ray meets the front of the capsule first, somewhere
// between 7.4 and 7.6 m. The two ranges lie close on either side of that surface.
const RangeCase kRanges[] = {
    {"the capsule's front just inside the range", 7.6f, true},
    {"the ray ends short of the player", 7.4f, false},
};

TEST_F(NPCAttackTest, TheShotReachesNoFurtherThanItsRange) {
    for (const auto& c : kRanges) {
        SCOPED_TRACE(c.name);
        loadRange(5, json::array(), {{"range", c.range}});
        gun().Fire();
        EXPECT_EQ(player().hitPoints < startHitPoints, c.hits);
    }
}

TEST_F(NPCAttackTest, ACrouchingPlayerIsAimedAtWhereItWasLastSeen) {
    loadRange(5);
    // The player in this scene has no movement controller, so a separate one is made and handed to
    // the gun; only its crouched flag matters here. The target height then stays at 0.45 instead
    // of rising to 0.9.
    auto& walker = spawn<kit::MovementController>("Walker");
    walker.crouched = true;
    gun().FPSWalker = &walker;
    gun().Fire();
    EXPECT_EQ(gun().targetPos, glm::vec3(0, 0.45f, kPlayerZ));
}

TEST_F(NPCAttackTest, AFailedMissionSparesThePlayersBodyButNotALeaningHead) {
    loadRange(
        5,
        json::array({blocker(
            "Lean", 20, 4, json::array({{{"type", "LeanColliderReceiver"}, {"playerObj", {{"ref", "Player"}}}}}))}));
    controller().isLevelFailed = true;
    gun().Fire();                                   // fired before the gun notices the failure in its next frame
    EXPECT_LT(player().hitPoints, startHitPoints);  // through the lean collider
    EXPECT_EQ(objectsNamed("CombatDust"), 0);

    // The same shot without the lean collider goes on to the player's own capsule, where the
    // failed mission now has to prevent the damage.
    loadRange(5);
    controller().isLevelFailed = true;
    gun().Fire();
    EXPECT_FLOAT_EQ(player().hitPoints, startHitPoints);
}

TEST_F(NPCAttackTest, APropTakesTheDamageShowsTheImpactAndIsPushed) {
    // The bottle has 100 points and one shot takes at most 20, so it survives to be pushed.
    // Gravity is off to keep it from falling, and its movement along z then comes from the shot
    // alone.
    loadRange(5,
              json::array({blocker("Bottle",
                                   19,
                                   4,
                                   json::array({{{"type", "BreakableProp"}, {"hitPoints", 100}},
                                                {{"type", "Rigidbody"}, {"useGravity", false}}}))}));
    gun().Fire();
    EXPECT_FLOAT_EQ(component<kit::BreakableProp>("Bottle").hitPoints, 100 - gun().damageAmt);
    EXPECT_FLOAT_EQ(player().hitPoints, startHitPoints);
    EXPECT_EQ(objectsNamed("CombatDust"), 1);
    stepFrames(3);
    EXPECT_GT(object("Bottle").transform().position().z, 4.0f);
}

struct StopperCase {
    const char* name;
    int layer;
};

const StopperCase kStoppers[] = {
    {"a wall", 10},
    {"another robber", 13},
    {"a hostage", 26},
};

TEST_F(NPCAttackTest, WallsRobbersAndHostagesStopTheShotAndTakeNoDamage) {
    for (const auto& c : kStoppers) {
        SCOPED_TRACE(c.name);
        // Each stopper, the wall included, carries a CharacterDamage component, so damage passed
        // on by mistake would show in its hit points. The untouched player behind it proves that
        // the shot ended there.
        loadRange(5, json::array({blocker("InTheWay", c.layer, 4, json::array({{{"type", "CharacterDamage"}}}))}));
        gun().Fire();
        EXPECT_FLOAT_EQ(component<game::CharacterDamage>("InTheWay").hitPoints, 100);
        EXPECT_FLOAT_EQ(player().hitPoints, startHitPoints);
        EXPECT_EQ(objectsNamed("CombatDust"), 1);
    }
}

TEST_F(NPCAttackTest, ShotsAtAnotherNpcSprayBeyondTwoAndAHalfMetres) {
    for (float distance : {2.0f, 6.0f}) {
        SCOPED_TRACE(distance);
        loadRange(5, json::array({shooter("Rival", 0)}));
        // Both robbers are created at the origin, so the rival must be moved down the range before
        // the first shot.
        object("Rival").transform().setPosition({0, 0, distance});
        game::AI& ai = component<game::AI>("Shooter");
        const glm::vec3 aim(0, 0.4f, distance);
        std::set<float> xs;
        for (int shot = 0; shot < 10; ++shot) {
            // Target and aim point are set anew before each shot, so all ten start from the same
            // values and a difference in targetPos can only come from the spread.
            ai.TargetAIComponent = &component<game::AI>("Rival");
            ai.lastVisibleTargetPosition = aim;
            gun().Fire();
            const glm::vec3 off = gun().targetPos - aim;
            for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(off[axis]), 0.5f);
            xs.insert(off.x);
        }
        // At 2 m every shot has the same x, so the set holds one value; at 6 m the random offsets,
        // at most 0.5 m on an axis, must give several.
        EXPECT_EQ(xs.size() > 1, distance > 2.5f);
        EXPECT_FLOAT_EQ(component<game::CharacterDamage>("Rival").hitPoints, 100);
    }
}

TEST_F(NPCAttackTest, ABurstFiresOneShotAFrameForBurstShotsPlusARandomExtra) {
    loadRange(5, json::array(), {{"burstShots", 3}, {"randomShots", 3}});
    // Twenty bursts of at least three shots at 10 points or more add up to 600 or more. Without
    // god mode the player could go down, and the gun would fall silent before the loop ends.
    player().godMode = true;
    std::set<int> lengths;
    for (int burst = 0; burst < 20; ++burst) {
        gun().Fire();
        // The frame that closes a burst sets shotsFired back to 0, so the highest count has to be
        // remembered along the way. The limit of 10 frames ends the loop if a burst never
        // finishes.
        int longest = gun().shotsFired;
        int frames = 0;
        while (!gun().doneShooting && frames < 10) {
            stepFrames(1);
            ++frames;
            longest = std::max(longest, gun().shotsFired);
        }
        // Consecutive frames: every frame but the closing one fires.
        EXPECT_EQ(frames, longest);
        EXPECT_GE(longest, 3);
        EXPECT_LE(longest, 5);
        lengths.insert(longest);
    }
    EXPECT_GT(lengths.size(), 1u);
}

TEST_F(NPCAttackTest, ASingleShotSequenceEndsInTheNextFrame) {
    loadRange(5);
    gun().Fire();
    EXPECT_FALSE(gun().doneShooting);
    EXPECT_EQ(gun().shotsFired, 1);
    stepFrames(1);
    EXPECT_TRUE(gun().doneShooting);
    EXPECT_EQ(gun().shotsFired, 0);
}

TEST_F(NPCAttackTest, TheGunFallsSilentWhileThePlayerIsDownAndWakesAfterARevive) {
    loadRange(5, json::array(), {{"burstShots", 3}});
    Animation& model = component<Animation>("Shooter");
    model.play("Fire");
    gun().Fire();  // a burst under way
    // The player goes down after the first shot of three, so there is an unfinished burst whose
    // state must survive the pause.
    player().hitPoints = 0;
    stepFrames(1);
    EXPECT_TRUE(gun().once);
    EXPECT_TRUE(model.isPlaying("Idle"));
    EXPECT_FALSE(model.isPlaying("Fire"));
    const int paused = gun().shotsFired;
    stepFrames(3);
    // Neither the frame updates nor a direct call may fire now, so the count has to stay where the
    // burst stopped.
    gun().Fire();
    EXPECT_EQ(gun().shotsFired, paused);  // the burst waits

    // Waking needs more than just being above zero: 2 points leave the gun silent and 50 wake it.
    // It fires in that same frame, taking up the old burst where it was.
    player().hitPoints = 2;  // not yet clearly alive
    stepFrames(1);
    EXPECT_TRUE(gun().once);
    player().hitPoints = 50;
    stepFrames(1);
    EXPECT_FALSE(gun().once);
    EXPECT_EQ(gun().shotsFired, paused + 1);  // and goes on
}

TEST_F(NPCAttackTest, AFailedMissionKeepsTheGunSilentAndTheRobberIdle) {
    loadRange(5);
    controller().isLevelFailed = true;
    // The gun notices the failure in its own update, so one frame must pass before Fire() is
    // refused.
    stepFrames(1);
    EXPECT_TRUE(gun().once);
    gun().Fire();
    EXPECT_EQ(gun().shotsFired, 0);
    Animation& model = component<Animation>("Shooter");
    stepFrames(10);
    EXPECT_TRUE(model.isPlaying("Idle"));
    // Ten frames are about 0.17 s. If the clip were started again in each frame, its time would
    // stay near zero and never pass 0.1.
    EXPECT_GT(model.state("Idle").time(), 0.1f);  // it idles, not held on the first pose
}

TEST_F(NPCAttackTest, OnAStealthLevelTheFirstShotFailsTheMissionAndEachRobberShoutsOnce) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        loadRange(level, json::array({shooter("Second", 2)}));
        aimAtPlayer("Second");
        // Earlier rows of the loop may have left entries in the trace, so the counts are taken as
        // differences from here.
        const std::size_t shouts = engine.trace().count("cue", {{"sound", "heyStop"}});
        const std::size_t dialogs = traced("uiHandler.showLevelFailDialogue");
        gun().Fire();
        gun().Fire();
        gun("Second").Fire();
        const bool stealth = level < 2;
        EXPECT_EQ(controller().seen, stealth);
        EXPECT_EQ(controller().once, stealth);  // the failure path has been taken
        // The first robber fires twice and the second once, yet there are two shouts: each robber
        // keeps its own record of having shouted, while the mission fails only once for both.
        EXPECT_EQ(engine.trace().count("cue", {{"sound", "heyStop"}}) - shouts, stealth ? 2u : 0u);
        EXPECT_LT(player().hitPoints, startHitPoints);  // the shots themselves still land
        // 125 frames are about 2.08 s, just past the delay, and three shots may still bring up
        // only one dialog.
        stepFrames(125);                                // the failure dialog comes 2 s later
        EXPECT_EQ(traced("uiHandler.showLevelFailDialogue") - dialogs, stealth ? 1u : 0u);
    }
}

TEST_F(NPCAttackTest, EachShotPlaysTheGunSoundOnTheRobbersOwnSource) {
    engine.prefs().setFloat("FXValue", 0.3f);
    loadRange(5);
    auto* source = object("Shooter").getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    for (int shot = 0; shot < 5; ++shot) {
        gun().Fire();
        EXPECT_EQ(source->clip.name, "CombatShot");
        // The pitch varies from shot to shot, so only its range can be checked.
        EXPECT_GE(source->pitch, 0.86f);
        EXPECT_LE(source->pitch, 1.0f);
    }
    EXPECT_FLOAT_EQ(gun().fxVoulme, 0.3f);
    EXPECT_EQ(engine.trace().count("sound", {{"clip", "CombatShot"}}), 5u);
}

TEST_F(NPCAttackTest, TheMuzzleFlashFlickersOnAlternateFramesAndThenStaysOff) {
    loadRange(5);
    GameObject& flash = object("Shooter/Flash");
    gun().Fire();
    std::vector<bool> shown;
    for (int frame = 0; frame < 9; ++frame) {
        stepFrames(1);
        shown.push_back(flash.activeSelf());
    }
    // The flash lights in frames 1, 3 and 5 after the shot, with a dark frame between them. The
    // four dark frames at the end show that it has stopped, not just paused.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true, false, false, false, false}));
    EXPECT_FALSE(gun().mFlashState);
    // The counter must be back at 0, so that the next shot starts its flicker from the beginning.
    EXPECT_EQ(gun().counter, 0);
}

}  // namespace
}  // namespace sr::test
