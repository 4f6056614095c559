// The closest-target search an idle NPC runs: factions, the shrinking player radius of a
// sneaking player, and a registry that outlives some of its NPCs.
#include <string>
#include <vector>

#include "platform/kit/KitFixture.h"
#include "platform/kit/NpcRecord.h"
#include "platform/kit/NpcRegistry.h"

namespace sr::test {
namespace {

// Stands in for the movement controller: the search reads only these two flags by name.
class StandInWalker : public Component {
public:
    // The strings are what the search looks up, so they must match the names the real controller
    // registers; otherwise the crouching and prone rows would test nothing.
    static void reflect(Reflection<StandInWalker>& r) {
        r.field("crouched", &StandInWalker::crouched);
        r.field("prone", &StandInWalker::prone);
    }
    bool crouched = false;
    bool prone = false;
};

class NpcRegistryTest : public KitTest {
protected:
    // Each test starts from an empty scene and adds its own NPCs and player.
    NpcRegistryTest() { load(R"({"objects": []})"); }

    // Created on first use and then kept, so that the NPCs of one scene share one registry. The
    // pointer is valid for the current scene only and must be cleared when another is loaded.
    kit::NpcRegistry& registry() {
        if (!registry_) registry_ = &spawn<kit::NpcRegistry>("NPC Manager");
        return *registry_;
    }
    // Registers the NPC at once, so the list order is the order of creation. The asker is in the
    // list too, at distance zero, and a search has to pass over it.
    kit::NpcRecord& npc(const std::string& name, int faction, const glm::vec3& position, float eyeHeight = 0.4f) {
        auto& n = spawn<kit::NpcRecord>(name);
        n.factionNum = faction;
        n.eyeHeight = eyeHeight;
        n.transform().setPosition(position);
        registry().Register(&n);
        return n;
    }
    // A capsuleHeight of zero leaves the capsule out altogether, for the case where the search has
    // no height to go by.
    StandInWalker& player(const glm::vec3& position, float capsuleHeight = 1.8f) {
        auto& walker = spawn<StandInWalker>("Player");
        walker.gameObject().setTag("Player");
        walker.transform().setPosition(position);
        if (capsuleHeight > 0) walker.gameObject().addComponent<CapsuleCollider>()->height = capsuleHeight;
        return walker;
    }
    // What the asker now aims at, by object name ("-" for nothing).
    static std::string targetName(const kit::NpcRecord& n) { return n.target ? n.target->gameObject().name() : "-"; }

    kit::NpcRegistry* registry_ = nullptr;
};

struct Other {
    const char* name;
    int faction;
    float x;  // along the x axis from the asker at the origin
};
// The search radius is 30 m in each row. For the player it shrinks to 12 m when crouching (0.4 ×
// 30) and to 9 m when prone (0.3 × 30), unless the player was heard. Being exactly on a radius
// counts as outside, so crouching at 12 m is missed while prone at 8.9 m is found.
struct SearchCase {
    const char* name;
    int faction;
    std::vector<Other> others;
    float playerX;  // 0: no player in the scene
    bool crouched, prone, heard;
    const char* expected;  // object aimed at, "-" for untouched
};

const SearchCase kSearches[] = {
    {"faction 1 never picks the player, even at 1 m", 1, {}, 1, false, false, false, "-"},
    {"faction 1 picks a faction-2 NPC over a nearer player", 1, {{"Robber", 2, 5}}, 1, false, false, false, "Robber"},
    {"faction 1 picks faction 3", 1, {{"Thug", 3, 6}}, 0, false, false, false, "Thug"},
    {"faction 1 leaves its own faction alone", 1, {{"Guard", 1, 2}}, 0, false, false, false, "-"},
    {"faction 2: a nearer standing player", 2, {{"Guard", 1, 12}}, 10, false, false, false, "Player"},
    {"faction 2: a nearer hostile NPC", 2, {{"Thug", 3, 5}}, 8, false, false, false, "Thug"},
    {"faction 2: a tie goes to the NPC", 2, {{"Guard", 1, 5}}, 5, false, false, false, "Guard"},
    {"faction 2 leaves its own faction alone", 2, {{"Robber", 2, 2}}, 8, false, false, false, "Player"},
    {"faction 3 fights faction 1", 3, {{"Guard", 1, 4}}, 0, false, false, false, "Guard"},
    {"faction 3 fights faction 2", 3, {{"Robber", 2, 4}}, 0, false, false, false, "Robber"},
    {"faction 3 leaves its own faction alone", 3, {{"Thug", 3, 2}}, 9, false, false, false, "Player"},
    {"another faction fights no NPC but still sees the player", 4, {{"Guard", 1, 2}}, 3, false, false, false, "Player"},
    {"an NPC exactly at the radius is out", 2, {{"Guard", 1, 30}}, 0, false, false, false, "-"},
    {"an NPC just inside the radius", 2, {{"Guard", 1, 29.9f}}, 0, false, false, false, "Guard"},
    {"a standing player exactly at the radius is out", 2, {}, 30, false, false, false, "-"},
    {"crouching at 10 m: inside 12 m", 2, {}, 10, true, false, false, "Player"},
    {"crouching at 12 m: on the edge, out", 2, {}, 12, true, false, false, "-"},
    {"crouching at 13 m: out", 2, {}, 13, true, false, false, "-"},
    {"prone at 8.9 m: inside 9 m", 2, {}, 8.9f, false, true, false, "Player"},
    {"prone at 9.5 m: out", 2, {}, 9.5f, false, true, false, "-"},
    {"crouching and prone: crouching wins", 2, {}, 11, true, true, false, "Player"},
    {"crouching at 20 m but heard: the full radius", 2, {}, 20, true, false, true, "Player"},
    {"a hidden player loses to a farther NPC", 2, {{"Guard", 1, 20}}, 13, true, false, false, "Guard"},
    {"no player in the scene", 2, {}, 0, false, false, false, "-"},
};

TEST_F(NpcRegistryTest, ClosestTargetSearchFollowsFactionsAndThePlayerRadius) {
    for (const SearchCase& c : kSearches) {
        SCOPED_TRACE(c.name);
        load(R"({"objects": []})");
        // The cached registry belonged to the scene that was just replaced; without this the next
        // npc() would register with an object that is gone.
        registry_ = nullptr;
        auto& asker = npc("Asker", c.faction, {0, 0, 0});
        asker.heardPlayer = c.heard;
        for (const Other& o : c.others) npc(o.name, o.faction, {o.x, 0, 0});
        if (c.playerX > 0) {
            auto& walker = player({c.playerX, 0, 0});
            walker.crouched = c.crouched;
            walker.prone = c.prone;
        }
        registry().findClosestTarget(asker, 30, c.faction);
        EXPECT_EQ(targetName(asker), c.expected);
    }
}

TEST_F(NpcRegistryTest, TheChosenTargetIsDescribedForAiming) {
    auto& asker = npc("Asker", 2, {0, 0, 0});
    auto& guard = npc("Guard", 1, {0, 0, 6}, 1.5f);
    guard.transform().setEulerAngles({0, 0, 90});  // lying on its side: the eye is along its up axis
    player({0, 0, 9}, 1.8f);

    EXPECT_EQ(registry().findClosestTarget(asker, 30, 2), kit::NpcRegistry::Choice::Npc);
    EXPECT_EQ(asker.target.get(), &guard.transform());
    EXPECT_EQ(asker.TargetAIComponent.get(), &guard);
    EXPECT_FLOAT_EQ(asker.targetEyeHeight, 1.5f);
    // With the guard rolled by 90 degrees, its up axis is horizontal, so the eye is 1.5 m to the
    // side of its position rather than above it.
    const glm::vec3 eye = glm::vec3(0, 0, 6) + guard.transform().up() * 1.5f;
    EXPECT_NEAR(glm::distance(asker.lastVisibleTargetPosition, eye), 0.0f, 1e-5f);

    // At 6 m the guard was nearer than the player at 9 m. Switched off it no longer counts, but
    // its entry must stay so that it can be chosen again later.
    guard.gameObject().setActive(false);  // the player is now the nearest
    const glm::vec3 before = asker.lastVisibleTargetPosition;
    EXPECT_EQ(registry().findClosestTarget(asker, 30, 2), kit::NpcRegistry::Choice::Player);
    EXPECT_EQ(asker.target.get(), &object("Player").transform());
    // Choosing the player has to clear the NPC reference, or the asker would aim at the player
    // while still holding the guard's record.
    EXPECT_FALSE(asker.TargetAIComponent);
    EXPECT_FLOAT_EQ(asker.targetEyeHeight, 0.45f);  // a quarter of the capsule
    // The position is written for NPC targets only, so after switching to the player it still
    // holds the guard's eye.
    EXPECT_EQ(asker.lastVisibleTargetPosition, before);
    EXPECT_EQ(registry().Npcs.size(), 2u) << "an inactive NPC stays registered";
}

TEST_F(NpcRegistryTest, APlayerWithoutACapsuleIsAimedAtAsIfTwoMetresTall) {
    auto& asker = npc("Asker", 2, {0, 0, 0});
    player({0, 0, 3}, 0);
    registry().findClosestTarget(asker, 30, 2);
    EXPECT_EQ(targetName(asker), "Player");
    // Without a capsule the height is taken as 2 m, and a quarter of that is 0.5.
    EXPECT_FLOAT_EQ(asker.targetEyeHeight, 0.5f);
}

TEST_F(NpcRegistryTest, DestroyedNpcsAreSkippedAtOnceAndDroppedFromTheList) {
    auto& asker = npc("Asker", 2, {0, 0, 0});
    auto& near = npc("Near", 1, {0, 0, 3});
    npc("Far", 1, {0, 0, 8});
    ASSERT_EQ(registry().Npcs.size(), 3u);

    // A destroyed object lives on until the end of the frame, so its reference still resolves. The
    // search has to check for the pending destroy itself, or it would pick this NPC at 3 m.
    engine.scene().destroy(&near.gameObject());  // still there until the frame ends
    registry().findClosestTarget(asker, 30, 2);
    EXPECT_EQ(targetName(asker), "Far");

    stepFrames(1);
    registry().findClosestTarget(asker, 30, 2);
    EXPECT_EQ(targetName(asker), "Far");
    // Once the frame is over the reference is empty and the search removes it, leaving the asker
    // and the far NPC.
    EXPECT_EQ(registry().Npcs.size(), 2u);
}

TEST_F(NpcRegistryTest, RegisterKeepsOneEntryPerNpcAndScriptsSearchByObject) {
    auto& asker = npc("Asker", 2, {0, 0, 0});
    auto& guard = npc("Guard", 1, {0, 0, 4});
    // Registering the same NPC again and registering null both leave the list as it was, with the
    // asker and the guard as its two entries.
    registry().Register(&guard);
    registry().Register(nullptr);
    EXPECT_EQ(registry().Npcs.size(), 2u);

    std::string error;
    // Scripts pass the game object and the registry finds the NPC on it, whereas Unregister below
    // is given the NPC component itself.
    ASSERT_TRUE(registry().callOperation(
        "FindClosestTarget", {Value(Ref<Object>(&asker.gameObject())), Value(30.0f), Value(2)}, &error))
        << error;
    EXPECT_EQ(targetName(asker), "Guard");

    ASSERT_TRUE(registry().callOperation("Unregister", {Value(Ref<Object>(&guard))}, &error)) << error;
    EXPECT_EQ(registry().Npcs.size(), 1u);
    // A search that finds nothing leaves the old target in place, so without this line the guard
    // would still be reported.
    asker.target = nullptr;
    registry().findClosestTarget(asker, 30, 2);
    EXPECT_EQ(targetName(asker), "-");

    // The registry's own object has no NPC on it; the call must end in a log message instead of a
    // search.
    registry().FindClosestTarget(&registry().gameObject(), 30, 2);  // no NPC on it
    EXPECT_TRUE(engine.log().contains("FindClosestTarget needs an object with an NPC"));
}

}  // namespace
}  // namespace sr::test
