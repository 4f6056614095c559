#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::kit {

// An ordered patrol route. NPCs walk it by index (the behaviour picks the direction); a group
// left empty in the editor takes its own children, in order, so a designer builds a route by
// dropping points under one object.
class WaypointGroup final : public Component {
public:
    static void reflect(Reflection<WaypointGroup>& r);

    void awake() override;

    std::vector<Ref<Transform>> wayPoints;

    // Waypoint `oneBased` (1 = the first), or null when there is no such entry or it is gone.
    Transform* waypoint(int oneBased) const;
    int count() const { return static_cast<int>(wayPoints.size()); }
    // 0-based place of `t` in the route, or -1.
    int indexOf(const Transform* t) const;
};

}  // namespace sr::kit
