#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/kit/NpcRecord.h"

namespace sr::kit {

class WaypointGroup;

// Brings NPCs into a level from an object template: one at a time, `spawnDelay` apart, at its
// spawn points in turn, never more than `maxAlive` at once and `spawnCount` in all. Each NPC is
// told it was spawned (with the route and the manner of patrolling given here) before it wakes,
// and its spawn routine "SpawnNPC" is started by the spawner; the NPC tells the spawner when it
// dies (Unregister), which makes room for the next.
class NpcSpawner final : public Component {
public:
    static void reflect(Reflection<NpcSpawner>& r);

    // A spawn point this far or less beside the navigation mesh is moved onto it (keeping its
    // height, since the NPC's pivot may sit above its feet); one further away is refused with a
    // warning. A designer's point a hand's width off the floor's edge should still work; one a
    // room away is a mistake worth hearing about.
    static constexpr float kSnapToMeshM = 1.0f;

    TemplateRef npcTemplate;                  // the NPC to make; must carry an NpcRecord
    std::vector<Ref<Transform>> spawnPoints;  // used in turn; the spawner's own place when empty
    Ref<WaypointGroup> waypointGroup;         // given to every NPC made
    int firstWaypoint = 1;
    bool walkOnPatrol = true;
    bool huntPlayer = false;
    int spawnCount = 1;       // NPCs to make in all; 0 or less: no limit
    float spawnDelay = 1.0f;  // s of game time between two spawns (also before the first)
    int maxAlive = 4;         // live spawned NPCs at once; 0 or less: no limit
    bool spawnOnStart = true;

    std::vector<Ref<NpcRecord>> spawnedNpcs;  // live NPCs this spawner made
    int spawnedTotal = 0;                     // made so far
    bool spawning = false;

    void start() override;
    // Deactivation stops the loop; activating again does not resume it on its own.
    void onDisable() override;

    void StartSpawning();
    void StopSpawning();
    // Makes one NPC now at the next spawn point; null when refused (no template, off the mesh,
    // limits reached).
    NpcRecord* SpawnOne();
    // Called by a dying NPC; frees its place under maxAlive.
    void Unregister(Ref<NpcRecord> npc);

    int aliveCount();

private:
    Routine spawnLoop();
    bool limitsReached();
    GameObject& holding();

    Ref<GameObject> holding_;  // inactive: new NPCs wait here while their fields are set
    std::size_t nextPoint_ = 0;
    bool templateBroken_ = false;
};

}  // namespace sr::kit
