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
    // Where the listed NPCs stood, kept between searches: with a thousand NPCs each searching
    // every frame, walking the list (a handle, two flags and a world position per entry) for
    // every search was most of the frame. It stays right for as long as nothing it rests on has
    // changed: no pose, activation, destroy or freed object anywhere (the scenes' change count)
    // and the same list. Factions are not in it; a search reads them from the records, as a
    // script may change one between two searches.
    struct View {
        bool built = false;
        std::uint64_t changeCount = 0;
        std::vector<Ref<NpcRecord>> listed;  // Npcs as the view saw it
        // The active NPCs not being destroyed, grouped by the faction they had (1, 2, 3, any
        // other number), then by patch of ground, then in list order. A search looks at the
        // groups that were hostile first, and only at the patches that could hold something
        // nearer than the best so far; of a group that was at peace with the asker it reads
        // just the factions, in case one changed.
        std::vector<float> x, y, z;
        std::vector<NpcRecord*> npc;
        std::vector<std::uint32_t> index;  // in Npcs: of two at one distance the earlier wins
        // A patch: the box its NPCs stand in (made from their positions, so that no NPC lies
        // outside by a rounding) and its run of entries.
        std::vector<float> minX, minY, minZ, maxX, maxY, maxZ;
        std::vector<std::uint32_t> patchStart;  // one more than there are patches
        std::uint32_t groupPatches[5] = {};     // the patches of each group
        // Scratch of the rebuild and the searches, kept so that a frame allocates nothing once
        // they have grown.
        std::vector<std::uint32_t> members[4];  // per group, entries of Npcs
        std::vector<glm::vec3> at;
        std::vector<std::uint32_t> cellOf, cellStart, order, next;
        std::vector<float> patchDistSq;
    };
    struct Nearest {
        NpcRecord* npc = nullptr;
        float distSq = 0;
        std::uint32_t index = 0;
    };
    void refreshView();
    void addGroup(const std::vector<std::uint32_t>& members);
    Nearest nearestHostile(const NpcRecord& asker, const glm::vec3& origin, float radiusSq, int faction);
    void bindPlayer(GameObject* go);

    View view_;

    Ref<GameObject> boundPlayer_;  // what the fields below were bound to
    NamedField crouched_{"crouched"};
    NamedField prone_{"prone"};
    Ref<CapsuleCollider> playerCapsule_;
    std::uint64_t lastPlayerLookupFrame_ = ~0ull;
};

}  // namespace sr::kit
