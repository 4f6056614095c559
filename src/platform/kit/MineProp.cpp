/*
 * Filters trigger contacts down to a single call to Detonate; trigger colliders are ignored, and
 * so is every contact once the mine is armed or exploded.
 */
#include "platform/kit/MineProp.h"

#include "platform/kit/NpcRecord.h"

namespace sr::kit {

namespace {

// Starts at the object itself and climbs, so an untagged child of a tagged object counts.
bool isPlayer(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (g->compareTag("Player")) return true;
    }
    return false;
}

}  // namespace

void MineProp::reflect(Reflection<MineProp>& r) {
    r.base<ExplosiveProp>();
    r.field("triggeredByPlayer", &MineProp::triggeredByPlayer);
    r.field("triggeredByNpcs", &MineProp::triggeredByNpcs);
}

void MineProp::onTriggerEnter(Collider& other) {
    if (other.isTrigger || armed || exploded) return;
    const GameObject& go = other.gameObject();
    const bool byPlayer = triggeredByPlayer && isPlayer(go);
    const bool byNpc = triggeredByNpcs && go.getComponentInParent<NpcRecord>() != nullptr;
    if (byPlayer || byNpc) Detonate();
}

}  // namespace sr::kit
