#include "platform/kit/NpcRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sr::kit {

namespace {

// Without a capsule on the player, aim as if at a standing player of this height.
constexpr float kDefaultPlayerHeightM = 2.0f;
// The player's aim point sits a quarter of the capsule up from its position.
constexpr float kPlayerAimHeightFactor = 0.25f;
// Lying flat hides a player better than crouching: a quarter less of the crouch radius.
constexpr float kProneRadiusFactor = 0.75f;

}  // namespace

bool factionsHostile(int asker, int other) {
    switch (asker) {
        case 1: return other == 2 || other == 3;
        case 2: return other == 1 || other == 3;
        case 3: return other != 3;
        default: return false;
    }
}

void NpcRegistry::reflect(Reflection<NpcRegistry>& r) {
    r.field("Npcs", &NpcRegistry::Npcs);
    r.field("playerObj", &NpcRegistry::playerObj);
    r.op("Register", &NpcRegistry::Register);
    r.op("Unregister", &NpcRegistry::Unregister);
    r.op("FindClosestTarget", &NpcRegistry::FindClosestTarget);
}

void NpcRegistry::Register(Ref<NpcRecord> npc) {
    if (!npc) return;
    if (std::find(Npcs.begin(), Npcs.end(), npc) != Npcs.end()) return;
    Npcs.push_back(npc);
}

void NpcRegistry::Unregister(Ref<NpcRecord> npc) { std::erase(Npcs, npc); }

void NpcRegistry::bindPlayer(GameObject* go) {
    boundPlayer_ = go;
    crouched_.bind(go);
    prone_.bind(go);
    playerCapsule_ = nullptr;
    if (!go) return;
    CapsuleCollider* capsule = go->getComponent<CapsuleCollider>();
    if (!capsule) capsule = go->getComponentInChildren<CapsuleCollider>(true);
    playerCapsule_ = capsule;
}

GameObject* NpcRegistry::player() {
    if (!playerObj) {
        // A scene without a player would walk every object on every search: once a frame is plenty.
        const std::uint64_t frame = time().frameCount();
        if (frame != lastPlayerLookupFrame_) {
            lastPlayerLookupFrame_ = frame;
            playerObj = scene().findWithTag("Player");
        }
    }
    GameObject* go = playerObj.get();
    if (!(boundPlayer_ == Ref<GameObject>(go))) {
        bindPlayer(go);
    }
    return go;
}

namespace {

constexpr int kGroups = 4;
int groupOf(int faction) { return faction >= 1 && faction <= 3 ? faction - 1 : 3; }
// Some faction of the group may be hostile to `asker` (the last group holds every other number).
bool groupWasHostile(int asker, int group) { return factionsHostile(asker, group < 3 ? group + 1 : 0); }
bool fightsAnyone(int asker) { return asker >= 1 && asker <= 3; }

// Which of `cells` slices an offset of `extent` falls in; anything odd (no extent, overflow)
// lands in the first. The choice only sorts NPCs into patches: the patch boxes come from the
// positions themselves, so a slice off by one costs time, never a wrong answer.
std::uint32_t sliceOf(float offset, float extent, std::uint32_t cells) {
    const float t = offset / extent * static_cast<float>(cells);
    if (!(t >= 0)) return 0;
    if (t >= static_cast<float>(cells)) return cells - 1;
    return static_cast<std::uint32_t>(t);
}

// Below this, squared distance from `o` to the box: the squares of the gaps along each axis,
// summed in the order a position's distance is. Rounding is monotonic, so no position inside
// the box can come out nearer than this, to the last bit.
float gapSq(float o, float lo, float hi) {
    const float gap = o < lo ? lo - o : (o > hi ? o - hi : 0.0f);
    return gap * gap;
}

}  // namespace

void NpcRegistry::refreshView() {
    static_assert(std::has_unique_object_representations_v<Ref<NpcRecord>>, "the list is compared byte for byte");
    View& v = view_;
    const std::uint64_t changes = Scene::changeCount();
    auto sameList = [&] {
        return v.listed.size() == Npcs.size() &&
               (Npcs.empty() || std::memcmp(v.listed.data(), Npcs.data(), Npcs.size() * sizeof(Npcs[0])) == 0);
    };
    if (v.built && v.changeCount == changes && sameList()) return;

    // Entries whose NPC has gone leave the list here. Nothing goes without moving the change
    // count, so a list the view still matches has none.
    std::erase_if(Npcs, [](const Ref<NpcRecord>& npc) { return !npc; });

    for (auto* column : {&v.x, &v.y, &v.z, &v.minX, &v.minY, &v.minZ, &v.maxX, &v.maxY, &v.maxZ}) column->clear();
    v.npc.clear();
    v.index.clear();
    v.patchStart.assign(1, 0);
    for (auto& group : v.members) group.clear();
    for (std::size_t i = 0; i < Npcs.size(); ++i) {
        const NpcRecord& npc = *Npcs[i].get();
        const GameObject& go = npc.gameObject();
        if (go.activeInHierarchy() && !go.isDestroyPending()) {
            v.members[groupOf(npc.factionNum)].push_back(static_cast<std::uint32_t>(i));
        }
    }
    v.groupPatches[0] = 0;
    for (int g = 0; g < kGroups; ++g) {
        addGroup(v.members[g]);
        v.groupPatches[g + 1] = static_cast<std::uint32_t>(v.patchStart.size() - 1);
    }
    v.patchDistSq.resize(v.patchStart.size() - 1);
    v.listed = Npcs;
    v.changeCount = changes;
    v.built = true;
}

void NpcRegistry::addGroup(const std::vector<std::uint32_t>& members) {
    View& v = view_;
    if (members.empty()) return;
    std::vector<glm::vec3>& at = v.at;
    at.resize(members.size());
    float lowX = mathf::kInfinity, lowZ = mathf::kInfinity, highX = -mathf::kInfinity, highZ = -mathf::kInfinity;
    for (std::size_t m = 0; m < members.size(); ++m) {
        at[m] = Npcs[members[m]].get()->transform().position();
        // A position that is not finite is never inside a radius, but it still needs a patch.
        if (std::isfinite(at[m].x) && std::isfinite(at[m].z)) {
            lowX = std::min(lowX, at[m].x);
            highX = std::max(highX, at[m].x);
            lowZ = std::min(lowZ, at[m].z);
            highZ = std::max(highZ, at[m].z);
        }
    }
    // About as many patches as NPCs in one: both halves of a search then cost the square root
    // of the group. Split along the ground in proportion to the group's spread.
    const float spreadX = highX - lowX, spreadZ = highZ - lowZ;
    const auto cells = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<float>(members.size()))));
    std::uint32_t across = cells, deep = 1;
    if (spreadX > 0 && spreadZ > 0 && std::isfinite(spreadX * spreadZ)) {
        const float ratio = std::sqrt(spreadX / spreadZ * static_cast<float>(cells));
        across = std::clamp(static_cast<std::uint32_t>(std::max(1.0f, std::min(ratio, static_cast<float>(cells)))),
                            1u,
                            cells);
        deep = std::max(1u, cells / across);
    } else if (!(spreadX > 0)) {
        std::swap(across, deep);
    }
    std::vector<std::uint32_t>& cellOf = v.cellOf;
    std::vector<std::uint32_t>& start = v.cellStart;
    cellOf.resize(members.size());
    start.assign(across * deep + 1, 0);
    for (std::size_t m = 0; m < members.size(); ++m) {
        cellOf[m] = sliceOf(at[m].z - lowZ, spreadZ, deep) * across + sliceOf(at[m].x - lowX, spreadX, across);
        ++start[cellOf[m] + 1];
    }
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    // Counting sort, stable: each patch keeps its NPCs in list order.
    std::vector<std::uint32_t>& order = v.order;
    std::vector<std::uint32_t>& next = v.next;
    order.resize(members.size());
    next.assign(start.begin(), start.end() - 1);
    for (std::size_t m = 0; m < members.size(); ++m) order[next[cellOf[m]]++] = static_cast<std::uint32_t>(m);
    for (std::size_t c = 0; c + 1 < start.size(); ++c) {
        if (start[c] == start[c + 1]) continue;
        float box[6] = {mathf::kInfinity,
                        mathf::kInfinity,
                        mathf::kInfinity,
                        -mathf::kInfinity,
                        -mathf::kInfinity,
                        -mathf::kInfinity};
        for (std::uint32_t o = start[c]; o < start[c + 1]; ++o) {
            const std::uint32_t m = order[o];
            const glm::vec3& p = at[m];
            for (int axis = 0; axis < 3; ++axis) {
                // A NaN fails both tests and leaves the box; its NPC can never be chosen anyway.
                box[axis] = std::min(box[axis], p[axis]);
                box[3 + axis] = std::max(box[3 + axis], p[axis]);
            }
            v.x.push_back(p.x);
            v.y.push_back(p.y);
            v.z.push_back(p.z);
            v.npc.push_back(Npcs[members[m]].get());
            v.index.push_back(members[m]);
        }
        v.minX.push_back(box[0]);
        v.minY.push_back(box[1]);
        v.minZ.push_back(box[2]);
        v.maxX.push_back(box[3]);
        v.maxY.push_back(box[4]);
        v.maxZ.push_back(box[5]);
        v.patchStart.push_back(static_cast<std::uint32_t>(v.x.size()));
    }
}

NpcRegistry::Nearest NpcRegistry::nearestHostile(const NpcRecord& asker, const glm::vec3& origin, float radiusSq,
                                                 int faction) {
    refreshView();
    // The answer of one pass down the list that keeps the first of the nearest: the least
    // distance inside the radius, and of equal ones the earliest entry. That does not depend on
    // the order the entries are looked at in, so groups and patches go in any order.
    Nearest best;
    if (!fightsAnyone(faction)) return best;
    View& v = view_;
    // A patch that cannot hold anything inside the radius and at least as near as the best.
    auto outOfReach = [&](std::uint32_t patch) {
        const float d = v.patchDistSq[patch];
        return !(d < radiusSq) || (best.npc && d > best.distSq);
    };
    auto visit = [&](std::uint32_t patch) {
        for (std::uint32_t k = v.patchStart[patch]; k < v.patchStart[patch + 1]; ++k) {
            // The sums glm::dot does, in its order: each distance is the one a plain pass down
            // the list would get, to the last bit.
            const float dx = v.x[k] - origin.x, dy = v.y[k] - origin.y, dz = v.z[k] - origin.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (!(d < radiusSq)) continue;
            if (best.npc && (d > best.distSq || (d == best.distSq && v.index[k] > best.index))) continue;
            NpcRecord* npc = v.npc[k];
            if (npc == &asker || !factionsHostile(faction, npc->factionNum)) continue;
            best = {npc, d, v.index[k]};
        }
    };
    auto measure = [&](int group) {
        for (std::uint32_t p = v.groupPatches[group]; p < v.groupPatches[group + 1]; ++p) {
            v.patchDistSq[p] = gapSq(origin.x, v.minX[p], v.maxX[p]) + gapSq(origin.y, v.minY[p], v.maxY[p]) +
                               gapSq(origin.z, v.minZ[p], v.maxZ[p]);
        }
    };
    for (int group = 0; group < kGroups; ++group) {
        if (!groupWasHostile(faction, group) || v.groupPatches[group] == v.groupPatches[group + 1]) continue;
        measure(group);
        // The nearest patch first: what it holds rules most of the others out.
        std::uint32_t first = v.groupPatches[group];
        for (std::uint32_t p = first + 1; p < v.groupPatches[group + 1]; ++p) {
            if (v.patchDistSq[p] < v.patchDistSq[first]) first = p;
        }
        if (!outOfReach(first)) visit(first);
        for (std::uint32_t p = v.groupPatches[group]; p < v.groupPatches[group + 1]; ++p) {
            if (p != first && !outOfReach(p)) visit(p);
        }
    }
    // The groups that were at peace with the asker: only an NPC whose faction changed since the
    // view was made can be a target there, so within reach just the factions are read.
    for (int group = 0; group < kGroups; ++group) {
        if (groupWasHostile(faction, group)) continue;
        measure(group);
        for (std::uint32_t p = v.groupPatches[group]; p < v.groupPatches[group + 1]; ++p) {
            if (outOfReach(p)) continue;
            for (std::uint32_t k = v.patchStart[p]; k < v.patchStart[p + 1]; ++k) {
                if (factionsHostile(faction, v.npc[k]->factionNum)) {
                    visit(p);
                    break;
                }
            }
        }
    }
    return best;
}

NpcRegistry::Choice NpcRegistry::findClosestTarget(NpcRecord& asker, float radius, int faction) {
    const glm::vec3 origin = asker.transform().position();

    float playerDistance = mathf::kInfinity;
    float playerRadius = radius;
    GameObject* pl = player();
    if (pl) {
        playerDistance = glm::distance(origin, pl->transform().position());
        if (!asker.heardPlayer) {
            // Crouching wins when a controller reports both.
            if (crouched_.getBool()) playerRadius = radius * asker.sneakRangeMod;
            else if (prone_.getBool()) playerRadius = radius * asker.sneakRangeMod * kProneRadiusFactor;
        }
    }

    const Nearest found = nearestHostile(asker, origin, radius * radius, faction);
    NpcRecord* nearest = found.npc;
    const float nearestSq = nearest ? found.distSq : radius * radius;
    const float nearestDistance = nearest ? std::sqrt(nearestSq) : radius;
    if (faction == 1 || !pl || playerDistance >= playerRadius || nearestDistance <= playerDistance) {
        if (!nearest) return Choice::Unchanged;
        Transform& t = nearest->transform();
        asker.TargetAIComponent = nearest;
        asker.targetEyeHeight = nearest->eyeHeight;
        asker.target = &t;
        asker.lastVisibleTargetPosition = t.position() + t.up() * nearest->eyeHeight;
        return Choice::Npc;
    }
    const CapsuleCollider* capsule = playerCapsule_.get();
    asker.target = &pl->transform();
    asker.targetEyeHeight = kPlayerAimHeightFactor * (capsule ? capsule->height : kDefaultPlayerHeightM);
    asker.TargetAIComponent = nullptr;
    return Choice::Player;
}

void NpcRegistry::FindClosestTarget(Ref<GameObject> npcObject, float radius, int faction) {
    GameObject* go = npcObject.get();
    NpcRecord* npc = go ? go->getComponent<NpcRecord>() : nullptr;
    if (!npc) {
        engineLog().error(gameObject().path() + " (NpcRegistry): FindClosestTarget needs an object with an NPC, got " +
                          (go ? go->path() : std::string("none")));
        return;
    }
    findClosestTarget(*npc, radius, faction);
}

}  // namespace sr::kit
