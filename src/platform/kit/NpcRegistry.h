#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/kit/NamedField.h"
#include "platform/kit/NpcRecord.h"

namespace sr::kit {

// True when an NPC of faction `asker` takes one of faction `other` for an enemy. Faction 1 fights
// 2 and 3, faction 2 fights 1 and 3, faction 3 fights everyone but its own; any other number is
// at peace with all.
bool factionsHostile(int asker, int other);

// The list of live NPCs of a scene (on the object "NPC Manager") and the search an idle NPC runs
// once a second for something to attack. NPCs register themselves when they start and are
// unregistered when they die; entries whose object has gone are dropped as the search meets them.
class NpcRegistry final : public Component {
public:
    static void reflect(Reflection<NpcRegistry>& r);

    std::vector<Ref<NpcRecord>> Npcs;
    // The player; found by the tag "Player" when left empty.
    Ref<GameObject> playerObj;

    // Registering twice keeps one entry; unregistering an NPC that is not listed does nothing.
    void Register(Ref<NpcRecord> npc);
    void Unregister(Ref<NpcRecord> npc);

    enum class Choice { Unchanged, Npc, Player };
    // The closest-target search for `asker` with search radius `radius` (m) and faction
    // `faction`: aims it at the nearest hostile NPC inside the radius, or at the player when the
    // player is nearer and inside the player radius (the search radius, shrunk by the NPC's
    // sneakRangeMod for a crouching player and by 0.75 more for a prone one, unless the NPC heard
    // the player). Faction 1 never picks the player. Leaves the NPC untouched when nothing fits.
    Choice findClosestTarget(NpcRecord& asker, float radius, int faction);
    // The same for the NPC record on `npcObject` (scripts and messages name objects).
    void FindClosestTarget(Ref<GameObject> npcObject, float radius, int faction);

    // The player as the search sees it, or null (looked up by tag at most once a frame).
    GameObject* player();

private:
    void bindPlayer(GameObject* go);

    Ref<GameObject> boundPlayer_;  // what the fields below were bound to
    NamedField crouched_{"crouched"};
    NamedField prone_{"prone"};
    Ref<CapsuleCollider> playerCapsule_;
    std::uint64_t lastPlayerLookupFrame_ = ~0ull;
};

}  // namespace sr::kit
