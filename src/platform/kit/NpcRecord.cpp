/*
 * Exposes the data members of NpcRecord to reflection, each under a string equal to its C++ name.
 * The strings are separate literals, so renaming a member does not rename its reflected field. The
 * spawner and waypoint headers complete the types that NpcRecord.h only forward-declares for its
 * Ref members.
 */
#include "platform/kit/NpcRecord.h"

#include "platform/kit/NpcSpawner.h"
#include "platform/kit/WaypointGroup.h"

namespace sr::kit {

void NpcRecord::reflect(Reflection<NpcRecord>& r) {
    r.field("factionNum", &NpcRecord::factionNum);
    r.field("eyeHeight", &NpcRecord::eyeHeight);
    r.field("sneakRangeMod", &NpcRecord::sneakRangeMod);
    r.field("heardPlayer", &NpcRecord::heardPlayer);
    r.field("target", &NpcRecord::target);
    r.field("TargetAIComponent", &NpcRecord::TargetAIComponent);
    r.field("targetEyeHeight", &NpcRecord::targetEyeHeight);
    r.field("lastVisibleTargetPosition", &NpcRecord::lastVisibleTargetPosition);
    r.field("spawned", &NpcRecord::spawned);
    r.field("NPCSpawnerComponent", &NpcRecord::NPCSpawnerComponent);
    r.field("waypointGroup", &NpcRecord::waypointGroup);
    r.field("firstWaypoint", &NpcRecord::firstWaypoint);
    r.field("walkOnPatrol", &NpcRecord::walkOnPatrol);
    r.field("huntPlayer", &NpcRecord::huntPlayer);
}

}  // namespace sr::kit
