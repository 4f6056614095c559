// What a robber does over time: the spawn check, standing watch, patrolling, chasing, turning,
// shooting, giving up, footsteps. Every test steps the engine at 60 frames a second.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/AITestScene.h"
#include "platform/kit/WaypointGroup.h"

namespace sr::test {
namespace {

using game::AI;

// The full text, colour markup included, must appear in the log. The check made before the message
// is due looks for a plain fragment instead, so a message with other markup would be caught too.
constexpr const char* kNoNavmesh =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
    "navmesh.";

class AIBehaviourTest : public AITest {
protected:
    // Appends a group named Route whose children P0, P1 and so on stand at the points in order.
    // Call it before build(), and once per scene, since the helpers look the group up by that
    // name.
    void addRoute(const std::vector<glm::vec3>& points) {
        json children = json::array();
        for (std::size_t i = 0; i < points.size(); ++i) {
            children.push_back({{"name", "P" + std::to_string(i)},
                                {"transform", {{"position", {points[i].x, points[i].y, points[i].z}}}}});
        }
        objects.push_back(
            {{"name", "Route"}, {"components", json::array({{{"type", "WaypointGroup"}}})}, {"children", children}});
    }
    // Translates the robber's current waypoint into its position along the route, the same
    // numbering that PickNextWaypoint() takes as its starting point.
    int waypointIndex(AI& npc) { return component<kit::WaypointGroup>("Route").indexOf(npc.curWayPoint.get()); }
    float fireLength(AI& npc) { return npc.AnimationComponent->state("Fire").length(); }
};

TEST_F(AIBehaviourTest, ARobberOffTheNavigationMeshSaysSoAndStaysIdle) {
    // The post is about 64 m from the origin, inside the listening radius of 100, and the sight
    // gate is open. Staying idle is therefore due to the missing mesh and not to a player out of
    // reach.
    addRobber("Lost", {45, 0, 45}, {{"factionNum", 2}, {"onceAgain", true}, {"listenRange", 100}});
    build();
    AI& npc = ai("Lost");
    // 0.95 s and then 0.1 s bracket the spawn check at 1 s: the message must be absent just before
    // it and present just after.
    runFor(0.95);
    EXPECT_FALSE(engine.log().contains("NPC can't find Navmesh"));
    runFor(0.1);
    EXPECT_TRUE(engine.log().contains(kNoNavmesh));
    runFor(5);
    // Counting the routines owned by the robber shows that it has really stopped, not merely that
    // it stands still for the moment.
    EXPECT_EQ(engine.scene().routines().countOwnedBy(&npc), 0u) << "no watch, patrol or footsteps";
    EXPECT_FALSE(npc.target);
    EXPECT_FALSE(npc.startShooting);
    EXPECT_NEAR(glm::distance(npc.transform().position(), glm::vec3(45, 0, 45)), 0.0f, 1e-4f);
}

TEST_F(AIBehaviourTest, TheSpawnChanceRemovesRobbersAtStart) {
    for (int i = 0; i < 40; ++i) {
        const int column = i % 8, row = i / 8;  // rows of eight, 2 m apart both ways
        addRobber("Maybe" + std::to_string(i),
                  {static_cast<float>(column) * 2 - 8, 0, 10.0f + static_cast<float>(row) * 2.0f},
                  {{"spawned", true}, {"randomSpawnChance", 0.3}});
    }
    // A chance of 1 must keep the robber in every run, which checks the end of the range without
    // depending on luck.
    addRobber("Sure", {8, 0, 20}, {{"spawned", true}, {"randomSpawnChance", 1}});
    build();
    stepFrames(2);
    int left = 0;
    for (int i = 0; i < 40; ++i) left += engine.scene().find("Maybe" + std::to_string(i)) ? 1 : 0;
    // Forty robbers at 0.3 leave 12 on average. The bounds of 4 and 20 are wide because the
    // outcome is random.
    EXPECT_GE(left, 4);
    EXPECT_LE(left, 20) << "about 30 % stay";
    ASSERT_NE(engine.scene().find("Sure"), nullptr);
    // The extra one is Sure. A removed robber that had registered would make the registry larger
    // than the number still found in the scene.
    EXPECT_EQ(static_cast<int>(registry().Npcs.size()), left + 1) << "only those that stay register";
}

TEST_F(AIBehaviourTest, TheFirstDetectionOnlyArmsAWatchingRobberTheNextAttacks) {
    // Both runs find the player at 1 s. The unarmed robber is armed at 2 s and attacks at 3 s; the
    // armed one skips that stage and attacks at 2 s.
    for (bool armed : {false, true}) {
        SCOPED_TRACE(armed ? "armed in the editor" : "unarmed");
        clearRobbers();
        addRobber("Guard", {0, 0, 4}, {{"factionNum", 2}, {"onceAgain", true}, {"once", armed}}, 180);
        build();
        // Fetched anew in each pass, because build() makes new objects and a reference from the
        // earlier pass would no longer be valid.
        AI& npc = ai("Guard");
        runUntil(1.05);  // spawned at 1 s; the first watch step found the player through the search
        EXPECT_TRUE(npc.target == Ref<Transform>(&player()));
        EXPECT_EQ(npc.once, armed);
        runUntil(2.05);  // second step: the first detection
        EXPECT_TRUE(npc.once);
        if (!armed) {
            EXPECT_TRUE(npc.attackFinished) << "only armed";
            // -16 is the value before the first shot, so this shows that no shot has been fired
            // yet.
            EXPECT_FLOAT_EQ(npc.attackTime, -16);
            runUntil(3.05);
        }
        EXPECT_FALSE(npc.attackFinished) << "attacking: a shot sequence has begun";
        EXPECT_TRUE(npc.startShooting);
    }
}

TEST_F(AIBehaviourTest, AWatchingRobberWalksBackToItsPostAndIdlesThere) {
    // At 20 m the player is outside the search radius, so nothing interrupts the watch and the
    // robber's movement comes from its post alone.
    addRobber("Guard", {0, 0, 20}, {{"factionNum", 2}, {"walkSpeed", 3}});
    build();
    AI& npc = ai("Guard");
    runFor(1.1);
    EXPECT_FLOAT_EQ(npc.speedAmt, 0) << "at its post";
    // A step interval of -1 goes with standing still; a positive one means that footsteps are due.
    EXPECT_FLOAT_EQ(npc.stepInterval, -1);
    EXPECT_TRUE(npc.AnimationComponent->isPlaying("Idle"));

    // Moves the agent but leaves startPosition alone, so the post is now 6 m away and the next
    // watch step has to send the robber back.
    npc.agent->warp({6, 0, 20});  // pushed off its post
    runFor(1);
    EXPECT_FLOAT_EQ(npc.speedAmt, 3);
    EXPECT_GT(npc.stepInterval, 0);
    // The way back takes about 2 s at 3 m/s. The rest of the time lets a further once-a-second
    // watch step notice the arrival and set the speed to 0.
    runFor(4);
    EXPECT_LT(glm::distance(npc.transform().position(), npc.startPosition), npc.pickNextWaypointDistance);
    EXPECT_FLOAT_EQ(npc.speedAmt, 0);
}

TEST_F(AIBehaviourTest, APatrolPingPongsAlongItsRoute) {
    addRoute({{-8, 0, 20}, {0, 0, 20}, {8, 0, 20}});
    addRobber("Walker",
              {-8, 0, 20},
              {{"factionNum", 2}, {"waypointGroup", {{"ref", "Route"}}}, {"walkSpeed", 4}, {"runSpeed", 4}});
    build();
    AI& npc = ai("Walker");
    EXPECT_NEAR(npc.pickNextWaypointDistance, 2.5f, 1e-5f) << "1.25 capsule heights";

    // The waypoints it stands at, in order.
    auto& route = component<kit::WaypointGroup>("Route");
    // Holds the order of visits, with the frames spent at one waypoint merged into a single entry.
    std::vector<int> visited;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        stepFrames(1);
        for (int i = 0; i < route.count(); ++i) {
            // The 1 m circle is far smaller than the 8 m between waypoints, so a position can
            // match one waypoint at most.
            const bool at = glm::distance(npc.transform().position(), route.wayPoints[i]->position()) < 1.0f;
            if (at && (visited.empty() || visited.back() != i)) visited.push_back(i);
        }
    }
    ASSERT_GE(visited.size(), 6u);
    // The robber spawns on waypoint 0, which is therefore the first entry. The expected order
    // shows a turn at each end, with no jump from the last waypoint to the first.
    EXPECT_EQ(std::vector<int>(visited.begin(), visited.begin() + 6), (std::vector<int>{0, 1, 2, 1, 0, 1}));
    EXPECT_FALSE(npc.target) << "the player at 20 m stays out of the 10 m search";
}

TEST_F(AIBehaviourTest, APatrolOnceRouteEndsInAWatchAtItsLastWaypoint) {
    addRoute({{-8, 0, 20}, {0, 0, 20}, {8, 0, 20}});
    addRobber("Walker",
              {-8, 0, 20},
              {{"factionNum", 2}, {"waypointGroup", {{"ref", "Route"}}}, {"patrolOnce", true}, {"walkSpeed", 4}});
    build();
    AI& npc = ai("Walker");
    // The route is 16 m long, about 4 s at 4 m/s, so by now the robber has been at its end for a
    // long time.
    runFor(30);
    EXPECT_EQ(waypointIndex(npc), 2);
    // The post moves from the spawn point to the last waypoint. Without that, the watch would send
    // the robber back to where it started.
    EXPECT_NEAR(glm::distance(npc.startPosition, glm::vec3(8, 0, 20)), 0.0f, 1e-4f) << "its new post";
    EXPECT_LT(glm::distance(npc.transform().position(), glm::vec3(8, 0, 20)), npc.pickNextWaypointDistance);
    runFor(10);
    EXPECT_EQ(waypointIndex(npc), 2) << "it does not walk back";
    EXPECT_FLOAT_EQ(npc.speedAmt, 0);
}

TEST_F(AIBehaviourTest, AOneWaypointRouteIsWalkedToAndWatched) {
    addRoute({{6, 0, 20}});
    addRobber("Walker",
              {-6, 0, 20},
              {{"factionNum", 2}, {"waypointGroup", {{"ref", "Route"}}}, {"runSpeed", 4}, {"walkSpeed", 4}});
    build();
    AI& npc = ai("Walker");
    runFor(1.1);
    // The waypoint becomes the post as soon as the robber sets out, while it is still almost 12 m
    // away; arrival is checked after the longer run.
    EXPECT_NEAR(glm::distance(npc.startPosition, glm::vec3(6, 0, 20)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(npc.speedAmt, 4) << "runs to its first waypoint";
    runFor(10);
    EXPECT_LT(glm::distance(npc.transform().position(), glm::vec3(6, 0, 20)), npc.pickNextWaypointDistance);
    EXPECT_FLOAT_EQ(npc.speedAmt, 0);
    EXPECT_EQ(waypointIndex(npc), 0);
}

TEST_F(AIBehaviourTest, PickNextWaypointTurnsAtBothEnds) {
    addRoute({{-8, 0, 20}, {0, 0, 20}, {8, 0, 20}});
    // With `spawned` already set no patrol runs beside the test, so countBackwards changes only
    // through the direct calls below.
    addRobber("Walker", {-8, 0, 20}, {{"spawned", true}, {"waypointGroup", {{"ref", "Route"}}}});
    build();
    AI& npc = ai("Walker");
    auto& route = component<kit::WaypointGroup>("Route");
    struct Step {
        int from;
        bool backwardsBefore;
        int to;
        bool backwardsAfter;
    };
    // Only the two ends change direction: from 2 going forwards the next is 1 and the flag is set,
    // from 0 going backwards the next is 1 and the flag is cleared.
    constexpr Step kSteps[] = {
        {0, false, 1, false},
        {1, false, 2, false},
        {2, false, 1, true},
        {1, true, 0, true},
        {0, true, 1, false},
    };
    for (const Step& s : kSteps) {
        // Set afresh for each row, so a row does not depend on the direction the previous call
        // left behind.
        npc.countBackwards = s.backwardsBefore;
        Ref<Transform> next = npc.PickNextWaypoint(nullptr, s.from);
        EXPECT_EQ(route.indexOf(next.get()), s.to) << "from " << s.from;
        EXPECT_EQ(npc.countBackwards, s.backwardsAfter) << "from " << s.from;
    }
}

TEST_F(AIBehaviourTest, AHeardPlayerIsSearchedForSixSecondsThenGivenUp) {
    // Heard at 5 m; the player then backs off beyond the listening radius but stays inside the
    // search radius, so the robber neither sees (gate closed) nor is alarmed.
    addRobber("Guard",
              {0, 0, 5},
              {{"factionNum", 2}, {"listenRange", 6}, {"attackRange", 12}, {"shootRange", 3}, {"walkStepTime", 0.4}},
              180);
    build();
    AI& npc = ai("Guard");
    runUntil(1.5);
    ASSERT_TRUE(npc.target == Ref<Transform>(&player()));
    // Fakes a shot at this moment without firing. The watch step at 2 s then falls inside the
    // hearing window and the player is still 5 m away.
    gun().shootStartTime = engine.time().time();
    runUntil(2.05);
    ASSERT_TRUE(npc.heardPlayer);
    // Hearing sets timeout to the contact time plus 6 on the engine's clock. Subtracting 6 and the
    // load time gives the contact on the scale runUntil() uses: about 2 s here, so the search ends
    // at about 8 s.
    const float lastContact = npc.timeout - 6 - static_cast<float>(loadedAt);
    // 9 m is beyond the listening radius of 6 but inside the attack range of 12, so the contact is
    // not renewed and the timeout can run out.
    player().setPosition({0, 0, -4});  // 9 m off

    runUntil(3.05);  // attacking since the 3 s step
    EXPECT_FLOAT_EQ(npc.speedAmt, npc.runSpeed);
    EXPECT_FLOAT_EQ(npc.stepInterval, 0.4f) << "running rhythm, on the walking clip";
    EXPECT_FALSE(npc.startShooting);
    const glm::vec3 held = npc.transform().position();

    // 0.1 s on either side of the 6 s mark pins down the moment of giving up: still searching just
    // before it, at rest just after.
    runUntil(lastContact + 5.9);
    EXPECT_TRUE(npc.heardPlayer);
    EXPECT_TRUE(npc.target == Ref<Transform>(&player()));
    EXPECT_NEAR(glm::distance(npc.transform().position(), held), 0.0f, 0.05f) << "not sent anywhere";

    runUntil(lastContact + 6.1);
    EXPECT_FALSE(npc.heardPlayer);
    EXPECT_FLOAT_EQ(npc.speedAmt, 0);
    EXPECT_FLOAT_EQ(npc.stepInterval, -1);
}

TEST_F(AIBehaviourTest, AHunterChasesThePlayerFromSpawnAndNeverGivesUp) {
    addRobber("Hunter",
              {0, 0, 25},
              {{"factionNum", 1}, {"huntPlayer", true}, {"runSpeed", 5}, {"shootRange", 5}, {"listenRange", 6}},
              180);
    build();
    AI& npc = ai("Hunter");
    runUntil(1.05);
    // The robber is created with faction 1; hunting the player makes it faction 2 during the
    // spawn.
    EXPECT_EQ(npc.factionNum, 2);
    // The search radius is only 10 m while the player is 25 m off, so the target must come from
    // the hunt and not from the search.
    EXPECT_FLOAT_EQ(npc.attackRange, 10);
    EXPECT_TRUE(npc.target == Ref<Transform>(&player()));
    EXPECT_FLOAT_EQ(npc.speedAmt, 5);

    // Two seconds at 5 m/s from z = 25 bring it to roughly 15, well below the checked 20 even if
    // it started late.
    runUntil(3);
    EXPECT_LT(npc.transform().position().z, 20.0f) << "on its way at running speed";
    EXPECT_TRUE(npc.target) << "out of the 10 m radius but still after the player";
    EXPECT_TRUE(npc.attackFinished);
    EXPECT_FALSE(npc.startShooting);

    // Inside the listening radius it is alarmed and shoots from where it stands.
    runUntil(8);
    EXPECT_LT(npc.transform().position().z, 6.5f);
    EXPECT_TRUE(npc.startShooting);
    // attackTime starts at -16 and is moved by a shot to 2 s after it, so a positive value proves
    // at least one shot.
    EXPECT_GT(npc.attackTime, 0) << "it has fired";

    player().setPosition({0, 0, -25});  // runs away
    runFor(5);
    EXPECT_TRUE(npc.target == Ref<Transform>(&player()));
    // The destination is checked instead of the position, because the robber also stops to shoot
    // and its progress depends on how the sequences fall.
    EXPECT_LT(npc.agent->destination().z, -20.0f) << "sent after the player between its shots";
}

TEST_F(AIBehaviourTest, InRangeTheRobberTurnsToFaceThePlayerThenShoots) {
    // Facing away, 4 m off, the player outside the 3 m listening radius (no alarm yet).
    addRobber("Guard", {0, 0, 4}, {{"factionNum", 2}, {"onceAgain", true}, {"once", true}, {"listenRange", 3}});
    build();
    AI& npc = ai("Guard");
    // One frame past the spawn at 1 s, and below two frames past the step at 2 s, so the turn is
    // caught while it is still under way.
    runUntil(1.0 + 1.0 / 60);
    ASSERT_TRUE(npc.target);
    runUntil(2.0 + 2.0 / 60);  // the first detection attacks at once (armed)
    EXPECT_TRUE(npc.turning);
    EXPECT_FALSE(npc.startShooting) << "not yet facing";
    EXPECT_FLOAT_EQ(npc.attackTime, -16);

    while (npc.attackFinished && now() < 3.5) stepFrames(1);
    EXPECT_TRUE(npc.AnimationComponent->isPlaying("Fire")) << "the shot sequence plays its clip";
    runUntil(3.5);
    const glm::vec3 f = npc.transform().forward();
    // The player lies towards -Z, so -f.z is the cosine of the angle left to turn. The clamp keeps
    // a rounding error just above 1 from making acos return NaN.
    EXPECT_LT(glm::degrees(std::acos(std::clamp(-f.z, -1.0f, 1.0f))), 3.0f) << "faces the player";
    EXPECT_NEAR(npc.transform().eulerAngles().x, 0.0f, 1e-3f) << "only turned about the vertical";
    EXPECT_TRUE(npc.startShooting);
    EXPECT_GT(npc.attackTime, 2.0f);
}

TEST_F(AIBehaviourTest, ShotSequencesFollowTheFireClipAndTheDelays) {
    addRobber(
        "Guard", {0, 0, 3}, {{"factionNum", 2}, {"onceAgain", true}, {"once", true}, {"startShooting", true}}, 180);
    build();
    AI& npc = ai("Guard");
    // Read from the animation instead of being written down, so the limits below follow the clip
    // if its length changes.
    const float fire = fireLength(npc);
    std::vector<float> shots;  // each shot moves attackTime to 2 s after it
    float seen = npc.attackTime;
    while (now() < 40) {
        stepFrames(1);
        // Shots are recognised by the change of attackTime, and taking off the 2 s gives back the
        // moment of the shot. Starting from the current value keeps the initial -16 out of the
        // list.
        if (npc.attackTime != seen) {
            seen = npc.attackTime;
            shots.push_back(seen - 2);
        }
    }
    ASSERT_GE(shots.size(), 10u);
    // The gun fires `delayShootTime` into the sequence; the sequence lasts the clip, both delays and
    // a random [0, 0.75] s; the next begins at the next physics step. Frame and physics-step rounding add up to 5 / 60
    // s.
    const float shortest = 0.35f + fire + 0.35f;
    // With a clip of 1 s, for example, the gaps would have to lie between 1.70 and about 2.53 s:
    // 1.70 plus the 0.75 s of rest plus 0.083 s of rounding.
    const float longest = shortest + 0.75f + 5.0f / 60;
    float spread = 0;
    for (std::size_t i = 1; i < shots.size(); ++i) {
        const float gap = shots[i] - shots[i - 1];
        EXPECT_GE(gap, shortest - 0.01f) << "shot " << i;
        EXPECT_LE(gap, longest) << "shot " << i;
        spread = std::max(spread, gap - shortest);
    }
    // Rounding explains at most 0.083 s, so a gap more than 0.2 s over the shortest can only come
    // from the random rest.
    EXPECT_GT(spread, 0.2f) << "the rest between sequences varies";
}

TEST_F(AIBehaviourTest, FootstepsKeepTheirRhythmWhileWalkingAndStopAtRest) {
    // The 16 m take 8 s at 2 m/s, so the robber is still on its first leg when the loop ends at 6
    // s and no turn disturbs the rhythm.
    addRoute({{-8, 0, 20}, {8, 0, 20}});
    addRobber("Walker",
              {-8, 0, 20},
              {{"factionNum", 2},
               {"waypointGroup", {{"ref", "Route"}}},
               {"walkSpeed", 2},
               {"walkStepTime", 0.5},
               {"footSteps", json::array({{{"sound", "NpcStep"}}})}});
    build();
    AI& npc = ai("Walker");
    ASSERT_TRUE(npc.footStepsFx);
    EXPECT_FLOAT_EQ(npc.footStepsFx->spatialBlend, 1);
    EXPECT_FLOAT_EQ(npc.footStepsFx->maxDistance, 10);

    int steps = 0;
    float last = -1;
    while (now() < 6) {
        const float before = npc.stepTime;
        stepFrames(1);
        // stepTime changes when a step sounds, so comparing it before and after each frame counts
        // the steps without listening to the audio source.
        if (npc.stepTime != before) {
            ++steps;
            // The first step has no predecessor to measure from; -1 marks that state.
            if (last >= 0) {
                // Steps can fall only on frames, so an interval may miss 0.5 s by a little; one
                // and a half frames are allowed.
                EXPECT_NEAR(npc.stepTime - last, 0.5f, 1.5f / 60);
            }
            last = npc.stepTime;
        }
    }
    // Walking starts at about 1 s, which leaves 5 s or some ten steps; eight allow for a late
    // start.
    EXPECT_GE(steps, 8);
    EXPECT_EQ(npc.footStepsFx->clip.name, "NpcStep");
    EXPECT_FLOAT_EQ(npc.footStepsFx->volume, npc.fxVoulme);
}

}  // namespace
}  // namespace sr::test
