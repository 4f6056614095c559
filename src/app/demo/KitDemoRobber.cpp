/*
 * Walks a waypoint route in a single endless routine. SpawnNPC checks that there is an agent on
 * the mesh and a route, then loops: aim at the current waypoint, wait a quarter second, measure
 * the distance, and pick the next index on arrival. Speed and target are set again on each pass,
 * so changes to either take effect while it walks.
 */
#include "app/demo/KitDemoRobber.h"

#include <algorithm>

#include "platform/kit/WaypointGroup.h"

namespace sr::app {

void KitDemoRobber::reflect(Reflection<KitDemoRobber>& r) {
    r.base<kit::NpcRecord>();
    r.field("walkSpeed", &KitDemoRobber::walkSpeed);
    r.field("runSpeed", &KitDemoRobber::runSpeed);
    r.field("arrivalRadius", &KitDemoRobber::arrivalRadius);
    r.field("waypointsReached", &KitDemoRobber::waypointsReached);
    r.field("patrolling", &KitDemoRobber::patrolling);
    r.routine("SpawnNPC", &KitDemoRobber::SpawnNPC);
}

Routine KitDemoRobber::SpawnNPC() {
    co_await nextFrame();
    auto* agent = getComponent<NavMeshAgent>();
    kit::WaypointGroup* group = waypointGroup.get();
    if (!agent || !agent->isOnNavMesh() || !group || group->count() == 0) {
        log("robber: nowhere to patrol, standing still");
        co_return;
    }
    // The waypoint number counts from 1 and route_ from 0. With 4 waypoints a first number of 0
    // gives index 0 and 9 gives index 3; the empty group was turned away above because clamp needs
    // its upper bound to be at least 1.
    route_ = std::clamp(firstWaypoint, 1, group->count()) - 1;
    patrolling = true;
    log("robber: patrolling " + std::to_string(group->count()) + " waypoints");
    while (true) {
        Transform* point = group->waypoint(route_ + 1);
        if (!point) co_return;
        agent->speed = walkOnPatrol ? walkSpeed : runSpeed;
        agent->setDestination(point->position());
        co_await waitSeconds(0.25);
        const glm::vec3 gap = transform().position() - point->position();
        if (glm::length(glm::vec2(gap.x, gap.z)) > arrivalRadius) continue;
        ++waypointsReached;
        // Back and forth along the route, as a guard walks a corridor.
        const int last = group->count() - 1;
        // With a single waypoint both ends are index 0, and the turn below would step to -1.
        if (last == 0) continue;
        // The turn comes before the step, so the index stays in range: 3 waypoints give 0, 1, 2,
        // 1, 0, 1.
        if (backwards_ && route_ == 0) backwards_ = false;
        if (!backwards_ && route_ == last) backwards_ = true;
        route_ += backwards_ ? -1 : 1;
    }
}

}  // namespace sr::app
