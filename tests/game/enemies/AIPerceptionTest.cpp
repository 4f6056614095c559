// What a robber takes for seen or heard: the sight gate, the alarm inside the listening radius,
// hearing the player's gun, following a leaning player, and the closest enemy by faction.
#include <gtest/gtest.h>

#include "game/enemies/AITestScene.h"

namespace sr::test {
namespace {

using game::AI;

class AIPerceptionTest : public AITest {
protected:
    // One robber `distance` m straight ahead of the player (on +Z), its spawn routine held.
    AI& robberAt(float distance, const json& fields = json::object()) {
        // `spawned` keeps the watch routine from calling CanSeeTarget() behind the test's back.
        // Fields passed by the caller replace these defaults: {"factionNum": 1} overrides the 2.
        json f = {{"spawned", true}, {"factionNum", 2}};
        f.update(fields);
        addRobber("Robber", {0, 0, distance}, f, 180);
        build();
        stepFrames(1);
        return ai("Robber");
    }
    // Sets by hand what the search would have set: the player as target and 0.45 as eye height, a
    // quarter of the 1.8 m capsule.
    void aimAtPlayer(AI& npc) {
        npc.target = &player();
        npc.targetEyeHeight = 0.45f;
    }
};

struct SightCase {
    const char* name;
    float distance;
    bool onceAgain;
    bool seen;
    bool alarmed;  // startShooting afterwards
    bool sightBlocked;
};
// `onceAgain` is the gate. The first row shows that the alarm does not need it, and the last lies
// just outside the attack range of 30 that the test sets, where the sight also counts as blocked.
constexpr SightCase kSight[] = {
    {"gate closed, plain view at 3 m: not seen, but alarmed inside the listening radius", 3, false, false, true, false},
    {"gate open at 3 m", 3, true, true, true, false},
    {"gate open beyond the listening radius: seen, not alarmed", 12, true, true, false, false},
    {"beyond the sight radius", 31, true, false, false, true},
};

TEST_F(AIPerceptionTest, TheSightGateDecidesAndTheListeningRadiusRaisesTheAlarm) {
    for (const SightCase& c : kSight) {
        SCOPED_TRACE(c.name);
        clearRobbers();
        AI& npc = robberAt(c.distance, {{"onceAgain", c.onceAgain}, {"attackRange", 30}});
        aimAtPlayer(npc);
        // CanSeeTarget() is not a pure query: it also writes startShooting and sightBlocked, so it
        // must run before those fields are compared.
        EXPECT_EQ(npc.CanSeeTarget(), c.seen);
        EXPECT_EQ(npc.startShooting, c.alarmed);
        EXPECT_EQ(npc.sightBlocked, c.sightBlocked);
        EXPECT_FALSE(npc.heardPlayer);
        EXPECT_TRUE(npc.target == Ref<Transform>(&player())) << "the target is kept";
    }
}

TEST_F(AIPerceptionTest, AWallDoesNotHideThePlayer) {
    // The wall stands halfway between the two, 6 m wide and reaching from -0.5 to 2.5 m in height,
    // so the straight line between their eyes passes through it.
    objects.push_back({{"name", "Wall"},
                       {"transform", {{"position", {0, 1, 2}}}},
                       {"components", json::array({{{"type", "BoxCollider"}, {"size", {6, 3, 0.5}}}})}});
    AI& npc = robberAt(4, {{"onceAgain", true}});
    aimAtPlayer(npc);
    EXPECT_TRUE(npc.CanSeeTarget());
    // The distance is measured from eye to eye, 0.4 m up on the robber and 0.45 m on the player,
    // not between the feet.
    EXPECT_NEAR(npc.targetDistance, glm::distance(glm::vec3(0, 0.4f, 4), glm::vec3(0, 0.45f, 0)), 1e-3f);
    EXPECT_NEAR(npc.targetDirection.z, -1.0f, 1e-2f);
}

struct HearingCase {
    const char* name;
    float distance;
    float shotAgo;  // s before the test
    bool silent;
    int faction;
    bool heard;
};
// Each failing row differs from the first in a single condition: the age of the shot, the
// silencing, the distance or the faction.
constexpr HearingCase kHearing[] = {
    {"an unsuppressed shot at 8 m", 8, 0.5f, false, 2, true},
    {"still heard just inside the 2 s window", 8, 1.9f, false, 2, true},
    {"2.5 s ago is too long", 8, 2.5f, false, 2, false},
    {"a suppressed shot", 8, 0.5f, true, 2, false},
    {"beyond the listening radius", 10.5f, 0.5f, false, 2, false},
    {"faction 1 ignores an unhurt player", 8, 0.5f, false, 1, false},
};

TEST_F(AIPerceptionTest, HearingTheGunTargetsThePlayerWithoutSight) {
    for (const HearingCase& c : kHearing) {
        SCOPED_TRACE(c.name);
        clearRobbers();
        // With the gate closed, no target set and the player outside the attack range of 5, the
        // shot is the only way to notice the player.
        AI& npc = robberAt(c.distance, {{"factionNum", c.faction}, {"onceAgain", false}, {"attackRange", 5}});
        // Lets the clock run far enough that a shot 2.5 s ago still lies after the loading of the
        // scene.
        runFor(3);
        gun().silentShots = c.silent;
        gun().shootStartTime = engine.time().time() - c.shotAgo;
        // Taken right before the call, since the expected timeout is this moment plus 6 s.
        const float at = engine.time().time();

        EXPECT_EQ(npc.CanSeeTarget(), c.heard);
        EXPECT_EQ(npc.heardPlayer, c.heard);
        if (c.heard) {
            EXPECT_TRUE(npc.target == Ref<Transform>(&player()));
            EXPECT_NEAR(npc.targetEyeHeight, 0.25f * 1.8f, 1e-4f) << "a quarter of the player's capsule";
            EXPECT_FLOAT_EQ(npc.timeout, at + 6);
            EXPECT_FALSE(npc.startShooting) << "a heard shot answers before the alarm is considered";
        } else {
            EXPECT_FALSE(npc.target);
            EXPECT_FLOAT_EQ(npc.timeout, 0);
        }
    }
}

TEST_F(AIPerceptionTest, AHurtFactionOneRobberHearsThePlayerToo) {
    // Same distance and faction as the last row of the hearing table; playerAttacked alone turns
    // the result round.
    AI& npc = robberAt(8, {{"factionNum", 1}, {"playerAttacked", true}});
    runFor(1);
    gun().shootStartTime = engine.time().time();
    EXPECT_TRUE(npc.CanSeeTarget());
    EXPECT_TRUE(npc.heardPlayer);
    // Hearing also stores the player's weapon in the robber.
    EXPECT_TRUE(npc.WeaponBehaviorComponent == Ref<game::WeaponBehavior>(&gun()));
}

TEST_F(AIPerceptionTest, ALeaningPlayerIsFollowedByTheLeanObjectUntilUprightOrClose) {
    AI& npc = robberAt(5, {{"onceAgain", true}});
    aimAtPlayer(npc);
    // Belongs to the scene built above, so it has to be fetched after robberAt().
    Transform& lean = walker().leanObj->transform();

    walker().leanAmt = 0.3f;
    EXPECT_TRUE(npc.CanSeeTarget());
    EXPECT_TRUE(npc.target == Ref<Transform>(&lean));
    // The lean object is itself the point to look at, so no eye height is added to it.
    EXPECT_FLOAT_EQ(npc.targetEyeHeight, 0);
    EXPECT_TRUE(npc.pursueTarget);

    walker().leanAmt = -0.3f;  // either side
    EXPECT_TRUE(npc.CanSeeTarget());
    EXPECT_TRUE(npc.target == Ref<Transform>(&lean));

    // 0.09 is not exactly upright, which shows that a small lean already counts as none. The
    // player's eye height must return together with the target.
    walker().leanAmt = 0.09f;
    EXPECT_TRUE(npc.CanSeeTarget());
    EXPECT_TRUE(npc.target == Ref<Transform>(&player())) << "back upright";
    EXPECT_NEAR(npc.targetEyeHeight, 0.45f, 1e-4f);
    EXPECT_FALSE(npc.pursueTarget);

    // Leaning again brings the robber back to the lean object, so the step up close is tested from
    // that state and the distance is the only thing that changes.
    walker().leanAmt = 0.3f;
    EXPECT_TRUE(npc.CanSeeTarget());
    ASSERT_TRUE(npc.target == Ref<Transform>(&lean));
    npc.transform().setPosition({0, 0, 1.5f});  // the player steps up close, still leaning
    EXPECT_TRUE(npc.CanSeeTarget());
    EXPECT_TRUE(npc.target == Ref<Transform>(&player()));
}

TEST_F(AIPerceptionTest, AnNpcTargetIsNotSwappedForTheLeanObject) {
    // Added before robberAt(), because that helper builds the scene from the robbers known by
    // then.
    addRobber("Friend", {3, 0, 5}, {{"spawned", true}, {"factionNum", 1}});
    AI& npc = robberAt(5, {{"onceAgain", true}});
    npc.target = &object("Friend").transform();
    walker().leanAmt = 0.5f;
    EXPECT_TRUE(npc.CanSeeTarget());
    EXPECT_TRUE(npc.target == Ref<Transform>(&object("Friend").transform()));
    EXPECT_FALSE(npc.pursueTarget);
}

// The idle robber's once-a-second search, through the registry. Beside the asker stand an NPC of
// its own faction 2 m away and a hostile one 6 m away.
struct SearchCase {
    const char* name;
    int faction;
    float playerDistance;
    bool crouched;
    bool playerChosen;  // else the hostile NPC
};
// The hostile NPC is always 6 m from the asker, so a player at 4 m is nearer and one at 8 m is
// not. Crouching cuts the radius of 10 m to 4: at 3.9 m the player is picked, at 4.1 m dropped in
// favour of the NPC, although the player is nearer.
constexpr SearchCase kSearch[] = {
    {"faction 1 never picks the player, even at 1 m", 1, 1, false, false},
    {"faction 2 takes the player nearer than the hostile NPC", 2, 4, false, true},
    {"faction 2 takes the hostile NPC nearer than the player", 2, 8, false, false},
    {"faction 3 passes over its own kind", 3, 25, false, false},
    {"a crouching player inside 40 % of the radius is picked", 2, 3.9f, true, true},
    {"a crouching player outside 40 % of the radius is not", 2, 4.1f, true, false},
};

TEST_F(AIPerceptionTest, TheIdleSearchPicksTheClosestHostileTargetByFaction) {
    for (const SearchCase& c : kSearch) {
        SCOPED_TRACE(c.name);
        clearRobbers();
        const float z = c.playerDistance;
        addRobber("Same", {0, 0, z + 2}, {{"spawned", true}, {"factionNum", c.faction}});
        // Faction 1 gets a faction 2 opponent, the others one of faction 1, so a hostile candidate
        // exists in each row.
        addRobber("Hostile", {6, 0, z}, {{"spawned", true}, {"factionNum", c.faction == 1 ? 2 : 1}});
        // Only the asker lacks `spawned`, so its spawn routine and watch run while the other two
        // just stand as candidates.
        addRobber("Asker", {0, 0, z}, {{"factionNum", c.faction}, {"attackRange", 10}});
        build();
        // The walker belongs to the scene just built, and the flag must be up before the first
        // search at about 1 s.
        walker().crouched = c.crouched;
        runFor(1.1);  // the spawn routine's second, then the first watch step

        AI& asker = ai("Asker");
        if (c.playerChosen) {
            EXPECT_TRUE(asker.target == Ref<Transform>(&player()));
            // The AI link is filled only for an NPC target; for the player it must stay empty.
            EXPECT_FALSE(asker.TargetAIComponent);
        } else {
            AI& hostile = ai("Hostile");
            EXPECT_TRUE(asker.target == Ref<Transform>(&hostile.transform()));
            EXPECT_EQ(asker.TargetAIComponent.get(), &hostile);
            EXPECT_FLOAT_EQ(asker.targetEyeHeight, hostile.eyeHeight);
        }
    }
}

}  // namespace
}  // namespace sr::test
