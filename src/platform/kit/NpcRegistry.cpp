#include "platform/kit/NpcRegistry.h"

#include <algorithm>
#include <cmath>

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

    // One pass: pick the nearest hostile NPC and squeeze out the entries whose object has gone.
    NpcRecord* nearest = nullptr;
    float nearestSq = radius * radius;
    const float radiusSq = nearestSq;
    std::size_t kept = 0;
    const std::size_t n = Npcs.size();
    for (std::size_t i = 0; i < n; ++i) {
        NpcRecord* npc = Npcs[i].get();
        if (!npc) continue;
        if (kept != i) Npcs[kept] = Npcs[i];
        ++kept;
        if (npc == &asker) continue;
        const GameObject& go = npc->gameObject();
        if (!go.activeInHierarchy() || go.isDestroyPending()) continue;
        if (!factionsHostile(faction, npc->factionNum)) continue;
        const glm::vec3 d = go.transform().position() - origin;
        const float distSq = glm::dot(d, d);
        if (distSq < radiusSq && distSq < nearestSq) {
            nearest = npc;
            nearestSq = distSq;
        }
    }
    if (kept != n) Npcs.resize(kept);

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
