// The spawner: where it may put an NPC, what it tells the NPC, and its pace and limits.
#include <string>

#include "platform/kit/KitFixture.h"
#include "platform/kit/NpcRecord.h"
#include "platform/kit/NpcSpawner.h"
#include "platform/kit/WaypointGroup.h"

namespace sr::test {
namespace {

// An NPC that notes what it knew when it woke and how often its spawn routine started.
class NpcTestGuard : public kit::NpcRecord {
public:
    static void reflect(Reflection<NpcTestGuard>& r) {
        r.base<kit::NpcRecord>();
        r.routine("SpawnNPC", &NpcTestGuard::SpawnNPC);
    }
    // Keeps a copy of the flag as it stood at wake-up. If the spawner set spawned only after
    // activating the object, this copy would stay false even though spawned itself ended up true.
    void onEnable() override { spawnedWhenEnabled = spawned; }
    Routine SpawnNPC() {
        // Counted ahead of the wait, because the first test reads the number straight after
        // SpawnOne without stepping a frame.
        ++spawnRoutines;
        co_await waitSeconds(1);
    }
    bool spawnedWhenEnabled = false;
    int spawnRoutines = 0;
};

// A 20 m walkable floor (top at y = 0, edges at x = +-10; the mesh keeps 0.4 m off them), a
// route of two points, and spawn points on the mesh, just off its edge and well off it.
constexpr const char* kLevel = R"({"objects": [
    {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
    {"name": "Route", "components": [{"type": "WaypointGroup"}], "children": [
        {"name": "A", "transform": {"position": [2, 0, 0]}},
        {"name": "B", "transform": {"position": [4, 0, 0]}}]},
    {"name": "Points", "children": [
        {"name": "OnMesh", "transform": {"position": [1, 1, 2], "rotation": [0, 90, 0]}},
        {"name": "NearEdge", "transform": {"position": [10.2, 1, 0]}},
        {"name": "OffEdge", "transform": {"position": [11.2, 1, 0]}}]},
    {"name": "Spawner", "components": [{"type": "NpcSpawner", "npcTemplate": {"template": "NpcGuard"},
        "spawnOnStart": false, "waypointGroup": {"ref": "Route"}, "firstWaypoint": 2,
        "walkOnPatrol": false, "huntPlayer": true, "spawnCount": 0, "maxAlive": 0,
        "spawnPoints": [{"ref": "Points/OnMesh"}]}]}
]})";

class NpcSpawnerTest : public KitTest {
protected:
    NpcSpawnerTest() {
        // The type has to be registered before load, so that a scene or template naming
        // NpcTestGuard can create one.
        engine.registry().add<NpcTestGuard>("NpcTestGuard");
        load(kLevel);
    }
    kit::NpcSpawner& spawner() { return component<kit::NpcSpawner>("Spawner"); }
    // Replaces the whole list with a single point, so the next SpawnOne has no other point to fall
    // back on.
    void pointAt(const std::string& path) { spawner().spawnPoints = {&object("Points/" + path).transform()}; }
};

TEST_F(NpcSpawnerTest, AnNpcIsToldItWasSpawnedBeforeItWakesAndItsSpawnRoutineStartsOnce) {
    // Called directly and with no frame stepped, so everything checked below has to be done by the
    // time SpawnOne returns.
    auto* npc = dynamic_cast<NpcTestGuard*>(spawner().SpawnOne());
    ASSERT_NE(npc, nullptr);
    EXPECT_TRUE(npc->spawned);
    EXPECT_TRUE(npc->spawnedWhenEnabled);
    EXPECT_EQ(npc->spawnRoutines, 1);
    EXPECT_EQ(npc->NPCSpawnerComponent.get(), &spawner());
    EXPECT_EQ(npc->waypointGroup.get(), &component<kit::WaypointGroup>("Route"));
    EXPECT_EQ(npc->firstWaypoint, 2);
    EXPECT_FALSE(npc->walkOnPatrol);
    EXPECT_TRUE(npc->huntPlayer);
    EXPECT_EQ(npc->factionNum, 2) << "the template's own fields stay";

    EXPECT_TRUE(npc->gameObject().activeInHierarchy());
    EXPECT_EQ(npc->gameObject().parent(), nullptr);
    EXPECT_NEAR(glm::distance(npc->transform().position(), glm::vec3(1, 1, 2)), 0.0f, 1e-4f);
    EXPECT_NEAR(npc->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(spawner().spawnedNpcs.size(), 1u);
    EXPECT_EQ(spawner().spawnedTotal, 1);
}

TEST_F(NpcSpawnerTest, APointJustBesideTheMeshIsMovedOntoItOneFurtherOffIsRefused) {
    pointAt("NearEdge");
    // The mesh ends at 10 - 0.4 = 9.6. NearEdge at x = 10.2 lies 0.6 m beyond that and is pulled
    // in, while OffEdge at 11.2 lies 1.6 m beyond and is refused. The bounds 9.2 and 10 sit 0.4 m
    // either side of 9.6.
    kit::NpcRecord* snapped = spawner().SpawnOne();
    ASSERT_NE(snapped, nullptr);
    const glm::vec3 p = snapped->transform().position();
    EXPECT_LT(p.x, 10.0f);
    EXPECT_GT(p.x, 9.2f);
    EXPECT_FLOAT_EQ(p.y, 1.0f) << "the point's height is kept";

    pointAt("OffEdge");
    EXPECT_EQ(spawner().SpawnOne(), nullptr);
    EXPECT_TRUE(engine.log().contains("spawn point Points/OffEdge is not on the navigation mesh"));
    // Still the 1 from NearEdge: a refused point does not count as a spawn.
    EXPECT_EQ(spawner().spawnedTotal, 1);
}

TEST_F(NpcSpawnerTest, SpawningKeepsItsPaceItsCountAndRoomUnderMaxAlive) {
    kit::NpcSpawner& s = spawner();
    s.spawnCount = 3;
    s.maxAlive = 2;
    s.spawnDelay = 1;
    s.StartSpawning();
    // The first NPC comes one spawnDelay after the start, not at once. Counted from StartSpawning
    // at 60 frames a second, 65 frames are 1.08 s (one NPC), 125 are 2.08 s (two) and 245 are 4.08
    // s, when a third would be long due but for maxAlive.
    stepFrames(55);  // 0.92 s
    EXPECT_EQ(s.spawnedTotal, 0);
    stepFrames(10);
    EXPECT_EQ(s.spawnedTotal, 1);
    stepFrames(60);
    EXPECT_EQ(s.spawnedTotal, 2);
    stepFrames(120);
    EXPECT_EQ(s.spawnedTotal, 2) << "two alive is the most";

    // Unregister frees a place under maxAlive but leaves spawnedTotal alone, so the next spawn
    // gives a total of 3 with 2 alive.
    s.Unregister(s.spawnedNpcs.front());  // it died
    stepFrames(60);
    EXPECT_EQ(s.spawnedTotal, 3);
    EXPECT_EQ(s.aliveCount(), 2);
    stepFrames(120);
    EXPECT_EQ(s.spawnedTotal, 3);
    EXPECT_FALSE(s.spawning) << "done once the count is reached";
}

TEST_F(NpcSpawnerTest, StopSpawningHoldsTheLoop) {
    kit::NpcSpawner& s = spawner();
    // The level leaves spawnCount and maxAlive at 0 and the loop still spawns, so 0 does not mean
    // "none". At this delay 40 frames (0.67 s) hold one spawn, as a second is due at 1 s.
    s.spawnDelay = 0.5f;
    s.StartSpawning();
    stepFrames(40);
    EXPECT_EQ(s.spawnedTotal, 1);
    s.StopSpawning();
    // Two seconds would have held four more spawns at this pace.
    stepFrames(120);
    EXPECT_EQ(s.spawnedTotal, 1);
    s.StartSpawning();
    stepFrames(40);
    EXPECT_EQ(s.spawnedTotal, 2);
}

TEST_F(NpcSpawnerTest, ATemplateWithoutAnNpcStopsTheSpawner) {
    spawner().npcTemplate = TemplateRef{"NpcNotAnNpc"};
    EXPECT_EQ(spawner().SpawnOne(), nullptr);
    EXPECT_TRUE(engine.log().contains("template \"NpcNotAnNpc\" has no NPC component"));
    spawner().npcTemplate = TemplateRef{"NpcGuard"};
    // The template is valid again here, so the null comes from a failure the spawner remembers.
    EXPECT_EQ(spawner().SpawnOne(), nullptr) << "a broken spawner stays stopped";
}

TEST_F(NpcSpawnerTest, AWaypointGroupLeftEmptyTakesItsChildrenInOrder) {
    const auto& group = component<kit::WaypointGroup>("Route");
    ASSERT_EQ(group.count(), 2);
    EXPECT_EQ(group.waypoint(1), &object("Route/A").transform());
    EXPECT_EQ(group.waypoint(2), &object("Route/B").transform());
    // Waypoint numbers start at 1, so 0 and 3 fall outside a route of two and give null. indexOf
    // counts from 0 instead: B is waypoint(2) but index 1, and mixing the two is off by one point.
    EXPECT_EQ(group.waypoint(0), nullptr);
    EXPECT_EQ(group.waypoint(3), nullptr);
    EXPECT_EQ(group.indexOf(&object("Route/B").transform()), 1);
}

}  // namespace
}  // namespace sr::test
