#pragma once

#include "platform/kit/NpcRecord.h"

namespace sr::app {

// A stand-in robber for the kit's demo: made by the spawner, it walks its waypoint route back
// and forth on the navigation mesh, the way the game's robbers patrol.
class KitDemoRobber final : public kit::NpcRecord {
public:
    static void reflect(Reflection<KitDemoRobber>& r);

    Routine SpawnNPC();

    float walkSpeed = 2.5f;      // m/s
    float runSpeed = 5.0f;       // m/s
    float arrivalRadius = 0.6f;  // m
    int waypointsReached = 0;
    bool patrolling = false;

private:
    int route_ = 0;  // 0-based index of the waypoint being walked to
    bool backwards_ = false;
};

}  // namespace sr::app
