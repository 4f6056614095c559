#include "platform/kit/FallingProp.h"

#include <algorithm>

namespace sr::kit {

namespace {

// A fall counts once the prop dropped at least this fast, and it has landed once its downward
// speed falls below a fifth of that: a prop tipping over a shelf edge hurts nobody.
constexpr float kHurtingFallMps = 2.0f;
constexpr float kLandedShare = 0.2f;

}  // namespace

void FallingProp::reflect(Reflection<FallingProp>& r) {
    r.field("mass", &FallingProp::mass);
    r.field("landingDamage", &FallingProp::landingDamage);
    r.field("landingRadius", &FallingProp::landingRadius);
    r.field("fallen", &FallingProp::fallen);
    r.field("landed", &FallingProp::landed);
    r.op("ApplyDamage", &FallingProp::ApplyDamage);
    r.op("Fall", &FallingProp::Fall);
}

void FallingProp::ApplyDamage(float /*damage*/) { Fall(); }

void FallingProp::Fall() {
    if (fallen) return;
    fallen = true;
    Rigidbody* rb = getComponent<Rigidbody>();
    if (!rb) {
        rb = gameObject().addComponent<Rigidbody>();
        rb->mass = mass;
    }
    rb->isKinematic = false;
    rb->useGravity = true;
    rb->wakeUp();
}

void FallingProp::fixedUpdate() {
    if (!fallen || landed) return;
    const Rigidbody* rb = getComponent<Rigidbody>();
    if (!rb) return;
    const float down = -rb->velocity.y;
    fastestFallMps_ = std::max(fastestFallMps_, down);
    if (fastestFallMps_ < kHurtingFallMps || down > fastestFallMps_ * kLandedShare) return;
    landed = true;
    if (!(landingDamage > 0)) return;
    GameObject& self = gameObject();
    std::vector<Ref<GameObject>> struck;
    for (const OverlapHit& h : physics(*this).overlapSphere(transform().position(), landingRadius)) {
        GameObject* go = h.gameObject.get();
        if (!go || go == &self || go->transform().isChildOf(self.transform())) continue;
        if (std::find(struck.begin(), struck.end(), h.gameObject) == struck.end()) struck.push_back(h.gameObject);
    }
    for (const auto& ref : struck) {
        if (GameObject* go = ref.get()) go->sendMessage("ApplyDamage", Value(landingDamage), false);
    }
}

}  // namespace sr::kit
