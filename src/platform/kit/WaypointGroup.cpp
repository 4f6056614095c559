#include "platform/kit/WaypointGroup.h"

namespace sr::kit {

void WaypointGroup::reflect(Reflection<WaypointGroup>& r) { r.field("wayPoints", &WaypointGroup::wayPoints); }

void WaypointGroup::awake() {
    // Children are all in place by awake: a loaded scene wakes only once every object exists.
    if (!wayPoints.empty()) return;
    for (Transform* child : transform().children()) wayPoints.emplace_back(child);
}

Transform* WaypointGroup::waypoint(int oneBased) const {
    if (oneBased < 1 || oneBased > count()) return nullptr;
    return wayPoints[static_cast<std::size_t>(oneBased - 1)].get();
}

int WaypointGroup::indexOf(const Transform* t) const {
    if (!t) return -1;
    for (std::size_t i = 0; i < wayPoints.size(); ++i) {
        if (wayPoints[i].get() == t) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace sr::kit
