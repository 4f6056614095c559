#pragma once

#include "platform/engine.h"

namespace sr::kit {

// The fields of an armed NPC that the registry's closest-target search reads and writes. The
// game's NPC behaviour extends this record; the registry and the spawner know NPCs only by it.
class NpcRecord : public Component {
public:
    static void reflect(Reflection<NpcRecord>& r);

    int factionNum = 1;            // 1, 2 or 3: who is hostile to whom
    float eyeHeight = 0.4f;        // m above the position, along the up axis
    float sneakRangeMod = 0.4f;    // search-radius factor for a crouching player
    bool heardPlayer = false;      // the player's shot was heard; sneaking no longer hides
    Ref<Transform> target;         // what the NPC is after, or none
    Ref<NpcRecord> TargetAIComponent;  // the NPC behind target when it is an NPC
    float targetEyeHeight = 0;     // height added to the target's position for the aim point
    glm::vec3 lastVisibleTargetPosition{0, 0, 0};
};

}  // namespace sr::kit
