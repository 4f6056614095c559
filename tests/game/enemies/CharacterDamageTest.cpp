// A robber's health and death: the one-time wound reaction, a kill counted once however many
// pellets land in one frame, the closing slow motion, the special levels' counters, and what
// the death leaves behind (registry, spawner, death clip, sound, body removal).
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/MultiDimensionalInt.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/NpcSpawner.h"

namespace sr::test {
namespace {

using nlohmann::json;

// A robber as the gameplay scene has one: its model's clips, a body on layer 13, its mind
// (already "spawned", so it never starts routines of its own here) and its health.
json robber(const std::string& name, float x, const json& damage = json::object(), const json& ai = json::object()) {
    // The defaults go in first and update() replaces whole keys, so a test can override one
    // setting. The is_object checks let callers pass {} for an argument they don't need: that
    // makes a null json, which update() would reject.
    json aiJson = {{"type", "AI"}, {"spawned", true}};
    if (ai.is_object()) aiJson.update(ai);
    json damageJson = {{"type", "CharacterDamage"},
                       {"deadReplacement", {{"ref", "Robbers/" + name}}},
                       {"dieSound", {{"sound", "CombatDie"}}},
                       {"gameHandlerScript", {{"ref", "GameHandler"}}}};
    if (damage.is_object()) damageJson.update(damage);
    return {
        {"name", name},
        {"layer", 13},
        {"transform", {{"position", {x, 0, 0}}}},
        {"components",
         {{{"type", "Animation"},
           {"playAutomatically", false},
           {"clips",
            {{{"clip", "Idle"}}, {{"clip", "Walk"}}, {{"clip", "Run"}}, {{"clip", "Fire"}}, {{"clip", "Death_3"}}}}},
          {{"type", "CapsuleCollider"}, {"center", {0, 0.9, 0}}, {"height", 1.8}},
          aiJson,
          damageJson}}};
}

class CharacterDamageTest : public GameTest {
protected:
    // `totals` is the kill total of every level; `robbers` the NPCs under "Robbers".
    void loadMission(int level, int total, const json& robbers) {
        // The level is a static that outlives a scene, so it is set on each load, and before it,
        // so that components starting up already see the level under test.
        game::MyGameConstants::currentLevel = level;
        json totals = json::array();
        // One entry for each index from 0 to 17, which covers 17, the highest level these tests
        // load.
        for (int i = 0; i < 18; ++i) totals.push_back(total);
        const json scene = {
            {"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"components", {{{"type", "CameraKick"}, {"playerObj", {{"ref", "Player"}}}}}}},
              {{"name", "Player"}, {"tag", "Player"}, {"layer", 11}, {"transform", {{"position", {0, 0, 20}}}}},
              {{"name", "GameHandler"}, {"components", {{{"type", "GameHandler"}, {"totalCriminals", totals}}}}},
              {{"name", "NPC Manager"}, {"components", {{{"type", "NpcRegistry"}}}}},
              {{"name", "Spawner"}, {"components", {{{"type", "NpcSpawner"}, {"spawnOnStart", false}}}}},
              {{"name", "Robbers"}, {"children", robbers}}}}};
        const auto errors = engine.loadSceneFromJson("Combat", scene, "scenes/Combat.json");
        ASSERT_TRUE(errors.empty()) << errors.front();
        // One frame passes before a test touches the scene, so components have had their first
        // update.
        stepFrames(1);
    }
    void loadMission(int level, int total, int robberCount = 1) {
        json list = json::array();
        for (int i = 0; i < robberCount; ++i)
            list.push_back(robber("Robber" + std::to_string(i), 3.0f * static_cast<float>(i)));
        loadMission(level, total, list);
    }

    game::CharacterDamage& health(const std::string& name = "Robber0") {
        return component<game::CharacterDamage>("Robbers/" + name);
    }
    game::AI& mind(const std::string& name = "Robber0") { return component<game::AI>("Robbers/" + name); }
    game::GameHandler& controller() { return component<game::GameHandler>("GameHandler"); }

    // The player stands at z = 20 and the robbers at z = 0, so the shot travels along -z from a
    // point 1.6 m above the player's feet. The last argument marks the hit as the player's.
    void shootByPlayer(const std::string& name, float damage) {
        health(name).ApplyDamage(damage, {0, 0, -1}, {0, 1.6f, 20}, &object("Player").transform(), true);
    }
    void kill(const std::string& name) { shootByPlayer(name, 1000); }

    // Objects already marked for destruction are left out, because they can still be in the scene
    // until their removal is carried out.
    int objectsNamed(const std::string& name) {
        int n = 0;
        engine.scene().forEachObject([&](GameObject& go) { n += go.name() == name && !go.isDestroyPending(); });
        return n;
    }
    std::string targetName(const std::string& name = "Robber0") {
        const auto& t = mind(name).target;
        return t ? t->gameObject().name() : "-";
    }
};

struct WoundCase {
    const char* name;
    std::vector<float> hits;  // by the player
    bool ignoreFriendlyFire;
    const char* target;  // what the NPC is after afterwards
    bool damaged, playerAttacked;
};

// The last hit in a row decides, and it is judged by the health left by those before it. With 100
// points, a first hit of 35 leaves 65 and the next one changes nothing; a first hit of 36 leaves
// 64 and the next one turns the robber on the player.
const WoundCase kWounds[] = {
    {"at 100 % and then 70 % nothing happens", {30, 30}, false, "-", false, false},
    {"the third hit, taken at 40 %, turns it on the player", {30, 30, 10}, false, "Player", true, true},
    {"a hit taken at exactly 65 % is no reason yet", {35, 1}, false, "-", false, false},
    {"a hit taken just below 65 % is", {36, 1}, false, "Player", true, true},
    {"one big hit does not count: the share is taken before the damage", {90}, false, "-", false, false},
    {"with ignoreFriendlyFire it is marked damaged but keeps its target", {40, 1}, true, "-", true, false},
};

TEST_F(CharacterDamageTest, TheWoundReactionComesOnceBelowTwoThirdsOfTheHealth) {
    for (const auto& c : kWounds) {
        SCOPED_TRACE(c.name);
        // Each row loads a fresh robber, since the reaction can come only once in a life. With a
        // total of 10 kills, nothing here can end the mission.
        loadMission(5, 10, json::array({robber("Robber0", 0, {}, {{"ignoreFriendlyFire", c.ignoreFriendlyFire}})}));
        float expected = 100;
        for (float h : c.hits) {
            shootByPlayer("Robber0", h);
            expected -= h;
        }
        EXPECT_FLOAT_EQ(health().hitPoints, expected);
        EXPECT_EQ(targetName(), c.target);
        EXPECT_EQ(mind().damaged, c.damaged);
        EXPECT_EQ(mind().playerAttacked, c.playerAttacked);
        if (std::string(c.target) == "Player") {
            // The player is no NPC, so there is no AI to refer to and this reference has to stay
            // empty.
            EXPECT_FALSE(mind().TargetAIComponent);
            EXPECT_FLOAT_EQ(mind().targetEyeHeight, 0.5f);  // a quarter of a 2 m player: no capsule here
        }
    }
}

// The three hits of 40, 10 and 10 are taken at 100, 60 and 50 points. The second is the first one
// below the threshold and picks the rival; the third would qualify by health too, so an unchanged
// target shows that the reaction is spent.
TEST_F(CharacterDamageTest, AnNpcAttackerBecomesTheTargetAndTheReactionNeverRepeats) {
    loadMission(5, 10, json::array({robber("Robber0", 0), robber("Rival", 3, {}, {{"eyeHeight", 0.7}})}));
    Transform& rival = object("Robbers/Rival").transform();
    health().ApplyDamage(40, {1, 0, 0}, rival.position(), &rival, false);
    EXPECT_EQ(targetName(), "-");  // taken at full health
    health().ApplyDamage(10, {1, 0, 0}, rival.position(), &rival, false);
    EXPECT_EQ(targetName(), "Rival");
    // Against another NPC the robber also keeps a reference to the rival's AI and takes over its
    // eyeHeight of 0.7, instead of deriving a height as it does for the player.
    EXPECT_TRUE(mind().TargetAIComponent.sameAs(&mind("Rival")));
    EXPECT_FLOAT_EQ(mind().targetEyeHeight, 0.7f);
    EXPECT_FALSE(mind().playerAttacked);
    EXPECT_EQ(health().attackerPos2, rival.position());
    EXPECT_EQ(health().attackDir2, glm::vec3(1, 0, 0));

    shootByPlayer("Robber0", 10);  // badly hurt by the player now, but the reaction is spent
    EXPECT_EQ(targetName(), "Rival");
    EXPECT_FALSE(mind().playerAttacked);
    EXPECT_FLOAT_EQ(health().hitPoints, 40);
}

TEST_F(CharacterDamageTest, AHitWithoutAnAttackerHurtsButWakesNoReaction) {
    loadMission(5, 10);
    // The hit of 50 is taken at full health and the hit of 10 at 50 %, low enough for a reaction.
    // The null attacker is therefore the only thing that holds it back, even though the last
    // argument says the player fired.
    health().ApplyDamage(50, {0, 0, 1}, {0, 0, 0}, nullptr, true);
    health().ApplyDamage(10, {0, 0, 1}, {0, 0, 0}, nullptr, true);
    EXPECT_FLOAT_EQ(health().hitPoints, 40);
    EXPECT_FALSE(mind().damaged);
    EXPECT_EQ(targetName(), "-");
}

TEST_F(CharacterDamageTest, EveryHitStampsTheAttackTimeThatWidensTheSearch) {
    loadMission(5, 10);
    // Thirty frames are about half a second, so the stamp can be told from a field that was left
    // at zero.
    stepFrames(30);
    shootByPlayer("Robber0", 10);
    EXPECT_FLOAT_EQ(mind().attackedTime, engine.time().time());
    EXPECT_GT(mind().attackedTime, 0.4f);
}

TEST_F(CharacterDamageTest, EightPelletsInOneFrameKillOnceAndCountOneKill) {
    loadMission(5, 10);
    // No frame is stepped between pellets. The fifth brings 100 points to exactly 0 and the kill
    // is counted; the last three strike a body that is dead but still in the scene, and without
    // the dead check they would take it to -60.
    for (int pellet = 0; pellet < 8; ++pellet) shootByPlayer("Robber0", 20);
    EXPECT_FLOAT_EQ(health().hitPoints, 0);  // clamped, never negative
    EXPECT_TRUE(health().isDead());
    EXPECT_EQ(controller().killCount, 1);
    EXPECT_EQ(objectsNamed("One shot audio"), 1);

    // A body takes nothing more: no damage, no time stamp, no second death.
    const float stamped = mind().attackedTime;
    // Time has to move on before the next hit, or a new stamp would equal the old one and the
    // comparison below would prove nothing.
    stepFrames(2);
    shootByPlayer("Robber0", 20);
    // Die can be reached by a direct call and by message, so both ways in must leave a dead robber
    // as it is.
    health().Die();
    object("Robbers/Robber0").sendMessage("Die");
    EXPECT_EQ(controller().killCount, 1);
    EXPECT_FLOAT_EQ(mind().attackedTime, stamped);
    EXPECT_EQ(objectsNamed("One shot audio"), 1);
}

TEST_F(CharacterDamageTest, AKitBlastHurtsThroughTheOneNumberMessage) {
    loadMission(5, 10);
    // This form carries only a damage number, with no direction, position or attacker. The second
    // blast is taken at 60 %, where a known attacker would have set off the reaction, and its 70
    // points exceed the 60 that are left.
    object("Robbers/Robber0").sendMessage("ApplyDamage", Value(40.0f), false);
    EXPECT_FLOAT_EQ(health().hitPoints, 60);
    object("Robbers/Robber0").sendMessage("ApplyDamage", Value(70.0f), false);
    EXPECT_TRUE(health().isDead());
    EXPECT_FALSE(mind().damaged);  // no attacker to turn on
    // The death alone would not show that the message was accepted cleanly, so the log must not
    // contain a single line naming ApplyDamage.
    for (const auto& line : engine.log().history()) EXPECT_EQ(line.find("ApplyDamage"), std::string::npos) << line;
}

struct LastKillCase {
    const char* name;
    int level;
    bool completes;  // the kill sets isLevelComplete
};

const LastKillCase kLastKills[] = {
    {"an ordinary level", 5, true},
    {"the alarm level ends with its alarm, but still slows down", 16, false},
};

TEST_F(CharacterDamageTest, TheLastKillSlowsTheGameToAQuarterForOneSecondOfGameTime) {
    for (const auto& c : kLastKills) {
        SCOPED_TRACE(c.name);
        // The total equals the number of robbers, so the first kill leaves one to go and must
        // change neither the time scale nor the level state.
        loadMission(c.level, 2, 2);
        kill("Robber0");
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
        EXPECT_FALSE(controller().isLevelComplete);

        kill("Robber1");
        EXPECT_EQ(controller().killCount, 2);
        EXPECT_EQ(controller().isLevelComplete, c.completes);
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.25f);

        // 0.05 s real frames are 0.0125 s of game time: 80 of them (4 s) make the second.
        stepFrames(78, 0.05);
        // After 78 frames 0.975 s of game time have passed, just short of the second; four more
        // make 1.025 s. The margin on both sides keeps rounding of the frame times from deciding
        // the result.
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.25f);
        stepFrames(4, 0.05);
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
        // EXPECT failures don't stop the test, so the scale is put back by hand to keep a failed
        // row from slowing down the next one.
        engine.time().setTimeScale(1);
    }
}

TEST_F(CharacterDamageTest, TheHostageRescueEndsAtTheThirdKill) {
    loadMission(14, 10, 3);
    kill("Robber0");
    kill("Robber1");
    EXPECT_FALSE(controller().isLevelComplete);
    kill("Robber2");
    EXPECT_TRUE(controller().isLevelComplete);  // by levelFifteenthHandler: the total is 10
    // Slow motion belongs to reaching the kill total. Three kills out of ten complete this level
    // by its own rule, so the game keeps its normal speed.
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
}

TEST_F(CharacterDamageTest, OnlyTheStagedLevelCountsStageKills) {
    // Both levels get the same two kills, so the ordinary kill count must agree and only the stage
    // counter may differ.
    for (int level : {5, 17}) {
        SCOPED_TRACE(level);
        loadMission(level, 10, 2);
        kill("Robber0");
        kill("Robber1");
        EXPECT_EQ(controller().specialStageEnemyKilled, level == 17 ? 2 : 0);
        EXPECT_EQ(controller().killCount, 2);
    }
}

TEST_F(CharacterDamageTest, TheDeadLeaveTheRegistryAndTheirSpawner) {
    loadMission(5,
                10,
                json::array(
                    {robber("Robber0", 0, {}, {{"NPCSpawnerComponent", {{"ref", "Spawner"}}}}),
                     robber("Placed", 3, {}, {{"spawned", false}, {"NPCSpawnerComponent", {{"ref", "Spawner"}}}})}));
    auto& registry = component<kit::NpcRegistry>("NPC Manager");
    auto& spawner = component<kit::NpcSpawner>("Spawner");
    // The list is filled by hand with both robbers, and both name this spawner. They differ only
    // in the spawned flag: Robber0 has the default true and Placed has false, so that flag alone
    // decides who is taken off the list.
    spawner.spawnedNpcs = {&mind("Robber0"), &mind("Placed")};
    ASSERT_EQ(registry.Npcs.size(), 2u);

    kill("Robber0");
    kill("Placed");
    EXPECT_TRUE(registry.Npcs.empty());
    // Only an NPC the spawner made is handed back to it.
    ASSERT_EQ(spawner.spawnedNpcs.size(), 1u);
    EXPECT_TRUE(spawner.spawnedNpcs[0].sameAs(&mind("Placed")));
}

TEST_F(CharacterDamageTest, DeathPlaysTheClipAndTheSoundAndTheBodyGoesThreeSecondsLater) {
    // The volume preference is stored before the load, so it is in place however early the effects
    // volume is read. The sound must then play at exactly this value.
    engine.prefs().setFloat("FXValue", 0.5f);
    loadMission(5, 10, json::array({robber("Robber0", 4)}));
    kill("Robber0");

    Animation& model = component<Animation>("Robbers/Robber0");
    EXPECT_TRUE(model.isPlaying("Death_3"));
    // Death must stop the routines of the AI at once, before any frame is stepped; one left
    // running could go on steering the body.
    EXPECT_EQ(engine.scene().routines().countOwnedBy(&mind()), 0u);

    // The sound has an object of its own at the place of death, x = 4, so it doesn't depend on the
    // body that is removed later.
    GameObject* sound = engine.scene().find("One shot audio");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform().position(), glm::vec3(4, 0, 0));
    auto* source = sound->getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.name, "CombatDie");
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1);

    // A Ref turns false once its object is destroyed, so it can be tested after the removal, where
    // a plain pointer would dangle.
    Ref<GameObject> body = &object("Robbers/Robber0");
    stepFrames(58, 0.05);  // 2.9 s
    EXPECT_TRUE(body);
    // These four frames bring the time to 3.1 s, past the three-second mark. One kill out of ten
    // starts no slow motion, so real and game time run alike here. Only the body may go: its
    // parent has to stay.
    stepFrames(4, 0.05);
    EXPECT_FALSE(body);
    EXPECT_TRUE(engine.scene().find("Robbers"));
}

TEST_F(CharacterDamageTest, NotParentRemovesTheHolderOfTheBody) {
    loadMission(5, 10, json::array({robber("Robber0", 0, {{"notParent", true}})}));
    Ref<GameObject> holder = engine.scene().find("Robbers");
    kill("Robber0");
    // 62 frames of 0.05 s are 3.1 s, so the delay is the same as for a plain body; with notParent
    // the object removed is the parent, here "Robbers".
    stepFrames(62, 0.05);
    EXPECT_FALSE(holder);
}

TEST_F(CharacterDamageTest, WithoutAControllerTheDeathStillRunsAndSaysWhy) {
    // The null values replace the references that robber() sets by default. A GameHandler is still
    // in the scene, so a kill count of 0 shows that the robber doesn't look for one by itself.
    loadMission(5, 10, json::array({robber("Robber0", 0, {{"gameHandlerScript", nullptr}, {"dieSound", nullptr}})}));
    kill("Robber0");
    EXPECT_TRUE(health().isDead());
    EXPECT_EQ(controller().killCount, 0);
    EXPECT_EQ(objectsNamed("One shot audio"), 0);
    const auto& lines = engine.log().history();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Robbers/Robber0: CharacterDamage.gameHandlerScript is not set") != std::string::npos;
    }));
}

// The wave record is data: it loads from content inside any component that holds one.
class WaveHolder : public Component {
public:
    // The field name given here is the key that the JSON below uses, and it also appears in the
    // error paths.
    static void reflect(Reflection<WaveHolder>& r) { r.field("waves", &WaveHolder::waves); }
    std::vector<game::MultiDimensionalInt> waves;
};

TEST_F(CharacterDamageTest, WaveRecordsLoadAsDataAndBadOnesAreNamed) {
    // The type name must be registered before the JSON is loaded, since the loader finds the class
    // through it.
    engine.registry().add<WaveHolder>("CombatWaveHolder");
    const auto ok = loadWithErrors(R"({"objects": [{"name": "Waves", "components": [{"type": "CombatWaveHolder",
        "waves": [{"NpcCounts": [3, 2], "NpcLoads": [1, 1], "NpcDelay": [2.0, 4.5], "NpcTypes": [{"template": "CombatDust"}]},
                  {}]}]}]})");
    ASSERT_TRUE(ok.empty()) << ok.front();
    const auto& waves = component<WaveHolder>("Waves").waves;
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0].NpcCounts, (std::vector<int>{3, 2}));
    EXPECT_EQ(waves[0].NpcDelay, (std::vector<float>{2.0f, 4.5f}));
    ASSERT_EQ(waves[0].NpcTypes.size(), 1u);
    EXPECT_EQ(waves[0].NpcTypes[0].name, "CombatDust");
    // The second record is an empty object: keys may be left out, and their lists then stay empty.
    EXPECT_TRUE(waves[1].NpcLoads.empty());

    const auto bad = loadWithErrors(R"({"objects": [{"name": "Waves", "components": [{"type": "CombatWaveHolder",
        "waves": [{"NpcCounts": [1.5]}, {"NpcLoad": [1]}]}]}]})");
    // Both mistakes come from one load: 1.5 is no whole number, and NpcLoad lacks the final s. The
    // loader therefore has to go on after the first error and report each with its own place.
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_NE(bad[0].find("Waves"), std::string::npos) << bad[0];
    EXPECT_NE(bad[0].find("waves[0].NpcCounts[0]"), std::string::npos) << bad[0];
    EXPECT_NE(bad[1].find("unknown key \"NpcLoad\""), std::string::npos) << bad[1];
}

}  // namespace
}  // namespace sr::test
