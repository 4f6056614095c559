#include "app/demo/DemoLanding.h"

#include "platform/engine/Rigidbody.h"

namespace sr::app {

namespace {
constexpr float kMinDropM = 1.0f;  // must have fallen this far before a stop counts as landing
// The body passes through zero speed at the bottom of every bounce; resting means staying slow.
constexpr int kRestFrames = 10;
}  // namespace

void DemoLanding::reflect(Reflection<DemoLanding>& r) {
    r.field("restSpeed", &DemoLanding::restSpeed);
    r.field("landed", &DemoLanding::landed);
}

void DemoLanding::start() { startHeight_ = transform().position().y; }

void DemoLanding::update() {
    if (landed) return;
    const auto* body = getComponent<Rigidbody>();
    if (!body || startHeight_ - transform().position().y < kMinDropM) return;
    if (glm::length(body->velocity) > restSpeed) {
        slowFrames_ = 0;
        return;
    }
    if (++slowFrames_ < kRestFrames) return;
    landed = true;
    log("crate: landed at height " + Value(transform().position().y).describe() + " m");
}

}  // namespace sr::app
