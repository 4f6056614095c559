/*
 * Enters the door, locker and neck-grab components in the given registry, each type paired by hand
 * with a string key. A component new to this group needs its header included as well as an add
 * line.
 */
#include "game/GameRegistration.h"
#include "game/setpieces/DoorHighJack.h"
#include "game/setpieces/LockerHandler.h"
#include "game/setpieces/doorExplodeParticles.h"
#include "game/setpieces/doorOpen.h"
#include "game/setpieces/kickDoor.h"
#include "game/setpieces/neckGrabHandler.h"
#include "game/setpieces/openLockerDoor.h"

namespace sr::game {

void registerDoorComponents(Registry& registry) {
    registry.add<neckGrabHandler>("neckGrabHandler");
    registry.add<LockerHandler>("LockerHandler");
    registry.add<doorOpen>("doorOpen");
    registry.add<kickDoor>("kickDoor");
    registry.add<doorExplodeParticles>("doorExplodeParticles");
    registry.add<DoorHighJack>("DoorHighJack");
    registry.add<openLockerDoor>("openLockerDoor");
}

}  // namespace sr::game
