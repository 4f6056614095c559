// What a shot does to what it hits: robbers, hostages, loose props, the kit's damage receivers
// and walls, by layer and tag; the masks that decide what a shot can hit; the one blood burst of
// a shotgun blast and the one kill however many pellets land.
#include <functional>
#include <string>

#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/player/WeaponBehaviorTestRange.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/MineProp.h"
#include "platform/kit/WeaponEffects.h"

namespace sr::test {
namespace {

using game::AI;
using game::CharacterDamage;
using game::MyGameConstants;

// Holds one bit for each layer that a target below stands on, from 0 for walls to 27 for a hit
// zone. shootAt gives it to the weapon unless a test passes its own bulletMask, so a new case that
// puts its target on another layer must add that bit here, or the shot passes through.
constexpr std::uint32_t kShotLayers =
    (1u << 0) | (1u << 1) | (1u << 9) | (1u << 10) | (1u << 13) | (1u << 18) | (1u << 19) | (1u << 26) | (1u << 27);

// A robber of the range: its animation player carries the death clip.
Json robber(const std::string& name, int layer, float z, float hitPoints, const std::string& tag = "Flesh") {
    // The three ranges start at 10, 10 and 5, far below the 1000 that an alerted robber gets, so a
    // test can tell whether the shot stirred it. The handler reference ties the robber to the
    // mission whose kill count the tests read.
    return target(name,
                  layer,
                  z,
                  Json::array({{{"type", "Animation"}, {"clips", {{{"clip", "Idle"}}, {{"clip", "Death_3"}}}}},
                               {{"type", "AI"}, {"attackRange", 10}, {"listenRange", 10}, {"shootRange", 5}},
                               {{"type", "CharacterDamage"},
                                {"hitPoints", hitPoints},
                                {"gameHandlerScript", {{"ref", "Mission"}, {"component", "GameHandler"}}}}}),
                  tag,
                  Json::array({1, 2, 0.5}));
}

// A hostage: the collider on layer 26 under the animated body.
Json hostage(float z) {
    // The Animation sits on the parent and the collider on a child, so the object the shot meets
    // is not the one that plays the clip. The weapon has to find its way from Body up to Hostage.
    Json body = {{"name", "Hostage"},
                 {"transform", {{"position", {0, 0, z}}}},
                 {"components", Json::array({{{"type", "Animation"}, {"clips", {{{"clip", "Idle"}}}}}})}};
    // A box 2 high centred at 1.62 spans 0.62 to 2.62, which keeps the shot at eye height well
    // inside it.
    body["children"] = Json::array({{{"name", "Body"},
                                     {"layer", 26},
                                     {"tag", "Hostage"},
                                     {"transform", {{"position", {0, 1.62, 0}}}},
                                     {"components", Json::array({{{"type", "BoxCollider"}, {"size", {1, 2, 0.5}}}})}}});
    return body;
}

// Fixture for tests that load a scene, fire one shot and then read what it left behind. The
// helpers look objects up by name in the loaded scene, so they work only after shootAt.
class WeaponHitTest : public WeaponRangeTest {
protected:
    // Loads a new range and fires the first shot at once, so anything a test needs in place before
    // that shot must come in through the arguments or be set before the call.
    void shootAt(Json scenery, const Json& weaponFields = Json::object(), Json missionFields = Json::object()) {
        Json fields = {{"semiAuto", true}, {"bulletMask", kShotLayers}};
        // A key given by the test replaces the default of the same name and leaves the rest:
        // passing a bulletMask swaps the mask but keeps the weapon semi-automatic.
        fields.update(weaponFields);
        loadRange({.weapon = fields, .mission = std::move(missionFields), .scenery = std::move(scenery)});
        // Most scenes have no hostage, hence the null check. The clip has to be added between
        // loading and the shot, because the hostage is built with Idle alone and the hit plays
        // Headshot_3 straight away.
        if (GameObject* body = engine.scene().find("Hostage")) body->getComponent<Animation>()->addClip("Headshot_3");
        press(1);
    }
    // The next shot of a semi-automatic weapon, once its fire rate allows.
    void shootAgain() {
        // Ten frames at sixty a second leave about 0.17 s between the two shots. Without the wait
        // the second press could fall inside the fire rate and fire nothing.
        stepFrames(10);
        press(1);
    }
    // Needs at least one mark on the list, so call it only after a shot that met a marked surface.
    // The parent of the mark tells which object that was.
    GameObject& lastMark() { return *weapon().WeaponEffectsComponent->marks().back(); }
    CharacterDamage& health(const std::string& path) { return component<CharacterDamage>(path); }
    AI& mind(const std::string& path) { return component<AI>(path); }
};

TEST_F(WeaponHitTest, EachLayerTakesTheHitItsWay) {
    // The check runs after the shot and finds its objects by the names used in the same case's
    // scenery, so the two have to be changed together.
    struct LayerCase {
        const char* name;
        Json scenery;
        std::function<void()> check;
    };
    const LayerCase cases[] = {
        {"a robber's body loses hit points, sees the player and reaches across the map",
         Json::array({robber("Robber", 13, 10, 100)}),
         [this] {
             // No case here sets a damage, so the weapon's default of 10 applies throughout: 100
             // becomes 90, 25 becomes 15 and 30 becomes 20.
             EXPECT_FLOAT_EQ(health("Robber").hitPoints, 90);
             const AI& ai = mind("Robber");
             EXPECT_TRUE(ai.onceAgain);
             EXPECT_FLOAT_EQ(ai.attackRange, 1000);
             EXPECT_FLOAT_EQ(ai.listenRange, 1000);
             EXPECT_FLOAT_EQ(ai.attackRangeAmt, 1000);
             EXPECT_FLOAT_EQ(ai.shootRange, 1000);
             EXPECT_TRUE(object("Robber").getComponent<Animation>()->isPlaying("Death_3"))
                 << "the hit robber drops into its death clip";
         }},
        {"a hit zone on 27 only takes the damage",
         Json::array({robber("Arm", 27, 10, 100)}),
         [this] {
             // This target carries the same AI and clips as the robber on 13. That its range is
             // still 10 and its death clip is not playing shows that the layer, not the
             // components, decides whether the robber is stirred.
             EXPECT_FLOAT_EQ(health("Arm").hitPoints, 90);
             EXPECT_FALSE(mind("Arm").onceAgain);
             EXPECT_FLOAT_EQ(mind("Arm").attackRange, 10);
             EXPECT_FALSE(object("Arm").getComponent<Animation>()->isPlaying("Death_3"));
         }},
        {"a breakable prop on layer 1",
         Json::array({target("Bottle", 1, 10, {{{"type", "BreakableProp"}, {"hitPoints", 25}}})}),
         [this] { EXPECT_FLOAT_EQ(component<kit::BreakableProp>("Bottle").hitPoints, 15); }},
        {"the falling prop on layer 9 falls",
         Json::array({target("Apple", 9, 10, {{{"type", "FallingProp"}}})}),
         [this] { EXPECT_TRUE(component<kit::FallingProp>("Apple").fallen); }},
        {"a breakable prop on layer 19",
         Json::array({target("Screen", 19, 10, {{{"type", "BreakableProp"}, {"hitPoints", 25}}})}),
         [this] { EXPECT_FLOAT_EQ(component<kit::BreakableProp>("Screen").hitPoints, 15); }},
        {"an explosive prop on layer 19",
         Json::array({target("Barrel", 19, 10, {{{"type", "ExplosiveProp"}, {"hitPoints", 30}}})}),
         [this] { EXPECT_FLOAT_EQ(component<kit::ExplosiveProp>("Barrel").hitPoints, 20); }},
        {"a mine on layer 19",
         Json::array({target("Mine", 19, 10, {{{"type", "MineProp"}, {"hitPoints", 30}}})}),
         [this] { EXPECT_FLOAT_EQ(component<kit::MineProp>("Mine").hitPoints, 20); }},
        {"a breakable prop on a layer that is neither 1 nor 19 is left alone",
         Json::array({target("Vase", 0, 10, {{{"type", "BreakableProp"}, {"hitPoints", 25}}})}),
         [this] { EXPECT_FLOAT_EQ(component<kit::BreakableProp>("Vase").hitPoints, 25); }},
        {"a shot stopper on layer 10 stops the shot and takes a mark",
         Json::array({target("Glass", 10, 5, Json::array()), robber("Behind", 13, 10, 100)}),
         [this] {
             // The robber stands 5 behind the glass on a layer the mask includes, so its full 100
             // points mean that the glass ended the shot.
             EXPECT_FLOAT_EQ(health("Behind").hitPoints, 100);
             EXPECT_EQ(countObjects("WeaponDust"), 1);
             EXPECT_EQ(countObjects("WeaponBulletMark"), 1);
             EXPECT_EQ(lastMark().parent(), &object("Glass"));
         }},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again for each case keeps the effect counts honest: the single dust puff and
        // mark expected on the glass would otherwise include those of earlier shots.
        shootAt(c.scenery);
        c.check();
    }
}

TEST_F(WeaponHitTest, ALooseBodyIsPushedAlongTheShotAndAPinnedOneIsNot) {
    // Standing on the floor, tall enough for the shot at eye height.
    Json crate = target("Crate", 0, 10, {{{"type", "Rigidbody"}, {"mass", 1}}}, "Untagged", {1, 3, 1});
    // Overwrites the position that target() chose. A centre at 1.5 puts the 3-high box between 0
    // and 3, so it rests on the floor and cannot drop while the push is measured.
    crate["transform"]["position"] = {0, 1.5, 10};
    Json pinned =
        target("Pinned", 0, 10, {{{"type", "Rigidbody"}, {"mass", 1}, {"useGravity", false}}}, "Untagged", {1, 1, 1});
    pinned["transform"]["position"] = {3, 1.62, 10};
    shootAt(Json::array({crate, pinned}), {{"force", 200}});
    stepFrames(3);
    // The displacement is taken from the starting position after three frames, which give the
    // physics time to turn the force into movement. The check on z asks for the direction of the
    // push, not its size.
    const glm::vec3 moved = object("Crate").transform().position() - glm::vec3(0, 1.5f, 10);
    EXPECT_GT(moved.z, 0.001f) << "pushed away from the shooter";
    EXPECT_NEAR(object("Pinned").transform().position().z, 10, 1e-5);
}

TEST_F(WeaponHitTest, TheMaskDecidesWhatTheShotCanHit) {
    // Clears bit 13 and keeps the others, so the wall on layer 0 can still be hit.
    const std::uint32_t withoutRobbers = kShotLayers & ~(1u << 13);
    shootAt(Json::array({robber("Robber", 13, 10, 100), target("Wall", 0, 20, Json::array())}),
            {{"bulletMask", withoutRobbers}});
    EXPECT_FLOAT_EQ(health("Robber").hitPoints, 100);
    // The robber at 10 stands in front of the wall at 20. A mark on the wall therefore shows that
    // a masked-out layer is passed through rather than ending the shot without effect.
    EXPECT_EQ(lastMark().parent(), &object("Wall")) << "the shot went on to the wall";
}

TEST_F(WeaponHitTest, AShotIntoWaterGoesOnBelowTheSurface) {
    // The pool is a thin upright sheet across the line of fire, 5 in front of the diver. One shot
    // must leave both a splash on it and blood on the robber behind, with the full 10 points of
    // damage.
    Json pool = target("Pool", 18, 5, Json::array(), "Water", {4, 4, 0.2});
    shootAt(Json::array({pool, robber("Diver", 13, 10, 100)}));
    EXPECT_FLOAT_EQ(health("Diver").hitPoints, 90);
    EXPECT_EQ(countObjects("WeaponSplash"), 1);
    EXPECT_EQ(countObjects("WeaponBlood"), 1);
}

TEST_F(WeaponHitTest, AShotgunBlastBleedsOnceButEveryPelletHurts) {
    // Eight pellets into one robber: one blood burst, eight hits.
    shootAt(Json::array({robber("Robber", 13, 5, 100)}), {{"projectileCount", 8}, {"shotSpread", 0.02}});
    // Eight pellets at 10 each take 80 and leave 20, so the robber is still alive when the second
    // blast comes. The narrow spread keeps the whole blast on the body, which the hit count
    // confirms.
    EXPECT_FLOAT_EQ(health("Robber").hitPoints, 100 - 8 * 10);
    EXPECT_EQ(weapon().hitCount, 8);
    EXPECT_EQ(countObjects("WeaponBlood"), 1);
    EXPECT_EQ(countObjects("WeaponBulletMark"), 0);
    EXPECT_EQ(weapon().bulletsLeft, 29) << "one round for the whole blast";

    shootAgain();
    // The count runs on from the first blast, 1 + 1. The limit of one burst therefore belongs to a
    // blast and has to be lifted again before the next one.
    EXPECT_EQ(countObjects("WeaponBlood"), 2) << "the next blast bleeds again";
}

TEST_F(WeaponHitTest, ABlastThatKillsCountsTheKillOnce) {
    // The level is kept both in this static and in the mission's own field, so the test sets both
    // to 2. The static goes first because shootAt loads the scene and fires in one call.
    MyGameConstants::currentLevel = 2;
    shootAt(Json::array({robber("Robber", 13, 5, 50)}),
            {{"projectileCount", 8}, {"shotSpread", 0.02}, {"damage", 30}},
            {{"currentLevel", 2}});
    // Two pellets of 30 use up the 50 points and the other six strike a robber that is already
    // dead. The points stop at 0 instead of reaching 50 - 240, and those six must not add to the
    // kill count.
    EXPECT_FLOAT_EQ(health("Robber").hitPoints, 0);
    EXPECT_TRUE(health("Robber").isDead());
    EXPECT_EQ(mission().killCount, 1);
}

TEST_F(WeaponHitTest, AfterTheMissionFailedARobberIsAlertedButTakesNoDamage) {
    shootAt(Json::array({robber("Robber", 13, 10, 100)}), Json::object(), {{"isLevelFailed", true}});
    // Damage and alarm are separate effects of a hit: the failed mission blocks the first and not
    // the second. The death clip plays on a robber with all its points, so the clip is no sign of
    // a kill.
    EXPECT_FLOAT_EQ(health("Robber").hitPoints, 100);
    EXPECT_TRUE(mind("Robber").onceAgain);
    EXPECT_FLOAT_EQ(mind("Robber").shootRange, 1000);
    EXPECT_TRUE(object("Robber").getComponent<Animation>()->isPlaying("Death_3"));
}

TEST_F(WeaponHitTest, ADeadRobberIsNotStirredAgain) {
    // The 10 points equal the default damage, so the first shot kills exactly.
    shootAt(Json::array({robber("Robber", 13, 10, 10)}));
    ASSERT_TRUE(health("Robber").isDead());
    // 7 is neither the loaded 10 nor the alerted 1000, so if the second shot wrote the range at
    // all, the check below would see it.
    mind("Robber").attackRange = 7;
    shootAgain();
    EXPECT_FLOAT_EQ(mind("Robber").attackRange, 7);
    EXPECT_EQ(mission().killCount, 1);
}

TEST_F(WeaponHitTest, ShootingAHostageFailsTheMissionOnce) {
    shootAt(Json::array({hostage(10)}));
    EXPECT_TRUE(mission().isLevelFailed);
    EXPECT_TRUE(weapon().once);
    EXPECT_TRUE(object("Hostage").getComponent<Animation>()->isPlaying("Headshot_3"));
    // The rest of the failure is still waiting as a delayed call when the shot returns, so the
    // test asks whether it is scheduled, not whether it has run.
    EXPECT_TRUE(mission().isInvoking("hostageShot"));

    // Stopping the clip first makes a restart visible. If it were still running from the first
    // shot, the check after the second could not tell the two apart.
    object("Hostage").getComponent<Animation>()->stop();
    shootAgain();
    EXPECT_FALSE(object("Hostage").getComponent<Animation>()->isPlaying("Headshot_3")) << "the latch holds";
}

TEST_F(WeaponHitTest, OnTheRescueLevelTheWatchingRobberFiresBeforeTheMissionFails) {
    struct LevelCase {
        const char* name;
        int level;
        bool robberFires;
    };
    // Level 13 is the neighbour of 14 and uses the same scene, so the level number is the one
    // thing that can make the difference.
    const LevelCase cases[] = {{"the hostage rescue", 14, true}, {"any other level", 13, false}};
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        MyGameConstants::currentLevel = c.level;
        // He stands 5 to the side of the line of fire, so the shot meets the hostage and not him.
        // Idle is his default clip, which means Fire can be playing only if the hit started it.
        const Json criminal = {{"name", "Criminal"},
                               {"transform", {{"position", {5, 0, 10}}}},
                               {"components",
                                Json::array({{{"type", "Animation"},
                                              {"clip", {{"clip", "Idle"}}},
                                              {"clips", {{{"clip", "Idle"}}, {{"clip", "Fire"}}}}}})}};
        shootAt(Json::array({hostage(10), criminal}),
                Json::object(),
                {{"currentLevel", c.level}, {"criminal", {{"ref", "Criminal"}}}});
        EXPECT_EQ(object("Criminal").getComponent<Animation>()->isPlaying("Fire"), c.robberFires);
        EXPECT_TRUE(mission().isInvoking("hostageShot")) << "the hostage-killed dialog follows";
    }
}

TEST_F(WeaponHitTest, AHostageShotAfterTheMissionIsCompleteIsIgnored) {
    shootAt(Json::array({hostage(10)}), Json::object(), {{"isLevelComplete", true}});
    EXPECT_FALSE(mission().isLevelFailed);
    // The latch stays open as well, so the ignored hit does not use up the weapon's one reaction
    // to a shot hostage.
    EXPECT_FALSE(weapon().once);
}

TEST_F(WeaponHitTest, AMeleeSwingHitsAfterItsDelayAndSpendsNothing) {
    // The robber at 1.2 is within the reach of 2. The magazine is given as 5 of 5 so that a spent
    // round would show as 4.
    shootAt(Json::array({robber("Robber", 13, 1.2f, 100)}),
            {{"meleeSwingDelay", 0.3}, {"range", 2}, {"bulletsLeft", 5}, {"bulletsPerClip", 5}, {"damage", 25}});
    EXPECT_FLOAT_EQ(health("Robber").hitPoints, 100) << "the swing has not landed yet";
    // Eighteen frames at sixty a second are the 0.3 s of the swing delay, counted on top of the
    // press that began the swing. The damage of 25 then takes 100 to 75.
    stepFrames(18);
    EXPECT_FLOAT_EQ(health("Robber").hitPoints, 75);
    EXPECT_EQ(weapon().bulletsLeft, 5);
    EXPECT_TRUE(weapon().swingSide) << "the next swing comes from the other side";
}

TEST_F(WeaponHitTest, AMissChangesNothingButTheWeapon) {
    shootAt(Json::array(), {{"range", 10}});
    // A shot into nothing still costs its round, 30 down to 29.
    EXPECT_EQ(weapon().bulletsLeft, 29);
    EXPECT_EQ(countObjects("WeaponDust"), 0);
    EXPECT_EQ(countObjects("WeaponBulletMark"), 0);
}

}  // namespace
}  // namespace sr::test
