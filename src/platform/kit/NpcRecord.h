#pragma once

#include "platform/engine.h"

namespace sr::kit {

class NpcSpawner;
class WaypointGroup;

// The fields of an armed NPC that the registry's closest-target search and the spawner read and
// write. The game's NPC behaviour extends this record; the registry and the spawner know NPCs
// only by it.
class NpcRecord : public Component {
public:
    static void reflect(Reflection<NpcRecord>& r);

    int factionNum = 1;                // 1, 2 or 3: who is hostile to whom
    float eyeHeight = 0.4f;            // m above the position, along the up axis
    float sneakRangeMod = 0.4f;        // search-radius factor for a crouching player
    bool heardPlayer = false;          // the player's shot was heard; sneaking no longer hides
    Ref<Transform> target;             // what the NPC is after, or none
    Ref<NpcRecord> TargetAIComponent;  // the NPC behind target when it is an NPC
    float targetEyeHeight = 0;         // height added to the target's position for the aim point
    glm::vec3 lastVisibleTargetPosition{0, 0, 0};

    // Set by the spawner that made the NPC (or by the scene editor for placed ones).
    bool spawned = false;                 // made by a spawner, which starts its spawn routine
    Ref<NpcSpawner> NPCSpawnerComponent;  // the spawner to tell when the NPC dies
    Ref<WaypointGroup> waypointGroup;     // route to patrol, or none
    int firstWaypoint = 1;                // 1-based index of the first waypoint of the route
    bool walkOnPatrol = true;             // patrol at walking speed rather than running
    bool huntPlayer = false;              // always after the player
};

}  // namespace sr::kit
