/*
 * Hands the destination to the navigation agent once, at start, then watches the object's position
 * until it is close enough. Arrival is judged from the position alone, and the arrived flag makes
 * the message appear once.
 */
#include "app/demo/DemoWalker.h"

#include "platform/engine/NavMeshAgent.h"

namespace sr::app {

void DemoWalker::reflect(Reflection<DemoWalker>& r) {
    r.field("destination", &DemoWalker::destination);
    r.field("arrivalRadius", &DemoWalker::arrivalRadius);
    r.field("arrived", &DemoWalker::arrived);
}

void DemoWalker::start() {
    auto* agent = getComponent<NavMeshAgent>();
    if (!agent || !agent->setDestination(destination)) {
        engineLog().warning(gameObject().path() + ": the walker has no way to its destination");
        return;
    }
    log("walker: setting off to " + Value(destination).describe());
}

void DemoWalker::update() {
    if (arrived) return;
    // Height is left out of the distance: a gap of (0.3, 2, 0.3) measures about 0.42 and counts as
    // arrived within 0.5.
    const glm::vec3 flat = transform().position() - destination;
    if (glm::length(glm::vec2(flat.x, flat.z)) > arrivalRadius) return;
    arrived = true;
    log("walker: arrived after " + Value(time().timeSinceLevelLoad()).describe() + " s");
}

}  // namespace sr::app
