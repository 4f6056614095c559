// Alarms spread between robbers through the alert volume under each of them.
#include <gtest/gtest.h>

#include "game/enemies/AITestScene.h"
#include "game/enemies/AlertPlayer.h"
#include "game/enemies/CharacterDamage.h"

namespace sr::test {
namespace {

using game::AI;

// These tests put robbers with trigger spheres near each other, step a few frames and read
// startShooting to see whether an alarm spread. A robber here gets its AI from addRobber and its
// alert volume from a child object added to its JSON. buildPair makes a listener with a volume and
// a neighbour without one, so an alarm can only pass from the neighbour to the listener. Scene
// JSON must be complete before build() loads it; later changes go through the live components.
class AlertPlayerTest : public AITest {
protected:
    // A quiet robber 20 m from the player with a 3 m alert volume, and a neighbour 2 m from it.
    void buildPair(const json& neighbourFields, const json& neighbourExtra = json()) {
        // The returned reference points into the objects array, which may move when the next
        // robber is appended, so the child must be added before the second addRobber call.
        json& quiet = addRobber("Quiet", {0, 0, 20}, {{"spawned", true}});
        quiet["children"] =
            json::array({{{"name", "Alert"},
                          {"components",
                           json::array({{{"type", "SphereCollider"}, {"radius", 3}, {"isTrigger", true}},
                                        {{"type", "AlertPlayer"}}})}}});
        json& other = addRobber("Neighbour", {2, 0, 20}, neighbourFields);
        if (!neighbourExtra.is_null()) other["components"].push_back(neighbourExtra);
        build();
    }
};

struct AlertCase {
    const char* name;
    bool neighbourAlarmed;
    float neighbourHitPoints;  // < 0: no CharacterDamage
    bool spreads;
};
constexpr AlertCase kAlert[] = {
    {"an alarmed neighbour", true, -1, true},
    {"a calm neighbour without health", false, -1, false},
    {"a calm neighbour with ordinary health", false, 100, true},
    {"a calm neighbour at 200 hit points", false, 200, false},
    {"a calm neighbour just under 200", false, 199.5f, true},
};

TEST_F(AlertPlayerTest, AnAlarmedOrWoundableNeighbourInsideRaisesTheAlarm) {
    for (const AlertCase& c : kAlert) {
        SCOPED_TRACE(c.name);
        clearRobbers();
        // A default json is null, and buildPair then adds no health component; that is how the
        // rows with -1 differ from those with hit points.
        json health;
        if (c.neighbourHitPoints >= 0) health = {{"type", "CharacterDamage"}, {"hitPoints", c.neighbourHitPoints}};
        buildPair({{"spawned", true}, {"startShooting", c.neighbourAlarmed}}, health);
        stepFrames(3);
        EXPECT_EQ(ai("Quiet").startShooting, c.spreads);
    }
}

TEST_F(AlertPlayerTest, ThePlayerAndNeighboursOutsideSetNothingOff) {
    buildPair({{"spawned", true}, {"startShooting", true}});
    AI& neighbour = ai("Neighbour");
    // At x = 6 the neighbour is 6 m from the volume's centre, and its 0.4 m capsule still ends 5.6
    // m away, well beyond the 3 m radius.
    neighbour.agent->warp({6, 0, 20});  // out of the volume
    stepFrames(3);
    EXPECT_FALSE(ai("Quiet").startShooting);

    player().setPosition({0, 0, 20});  // the player walks right in
    stepFrames(3);
    EXPECT_FALSE(ai("Quiet").startShooting);

    neighbour.agent->warp({1, 0, 20});
    stepFrames(3);
    EXPECT_TRUE(ai("Quiet").startShooting);
    neighbour.startShooting = false;
    stepFrames(3);
    EXPECT_TRUE(ai("Quiet").startShooting) << "an alarm stays raised";
}

TEST_F(AlertPlayerTest, AnAlarmRunsDownAChainOfRobbers) {
    // Three robbers 2.5 m apart, each with a 3 m volume; the first is alarmed.
    for (int i = 0; i < 3; ++i) {
        // The robbers stand at x = 0, 2.5 and 5. R2's capsule begins 4.6 m from R0, outside that 3
        // m volume, so R2 can only be alarmed by way of R1.
        json& npc = addRobber("R" + std::to_string(i),
                              {2.5f * static_cast<float>(i), 0, 20},
                              {{"spawned", true}, {"startShooting", i == 0}});
        npc["children"] = json::array({{{"name", "Alert"},
                                        {"components",
                                         json::array({{{"type", "SphereCollider"}, {"radius", 3}, {"isTrigger", true}},
                                                      {{"type", "AlertPlayer"}}})}}});
    }
    build();
    stepFrames(10);
    EXPECT_TRUE(ai("R1").startShooting);
    EXPECT_TRUE(ai("R2").startShooting) << "passed on by the second";
}

}  // namespace
}  // namespace sr::test
