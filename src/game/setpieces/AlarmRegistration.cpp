/*
 * Files a group of set-piece components, the elevator crush volume among them, in the registry the
 * caller passes in. Each string key repeats the class name letter for letter, small initials
 * included, and does not follow along when the class is renamed.
 */
#include "game/GameRegistration.h"
#include "game/setpieces/ElevatorCrushCollider.h"
#include "game/setpieces/SearchLightOn.h"
#include "game/setpieces/alarmAnimationHandler.h"
#include "game/setpieces/alarmHandler.h"
#include "game/setpieces/floorHandler.h"
#include "game/setpieces/otherRoomHandler.h"
#include "game/setpieces/roomHandler.h"
#include "game/setpieces/smokeHandler.h"

namespace sr::game {

void registerAlarmComponents(Registry& registry) {
    registry.add<alarmHandler>("alarmHandler");
    registry.add<alarmAnimationHandler>("alarmAnimationHandler");
    registry.add<SearchLightOn>("SearchLightOn");
    registry.add<ElevatorCrushCollider>("ElevatorCrushCollider");
    registry.add<floorHandler>("floorHandler");
    registry.add<roomHandler>("roomHandler");
    registry.add<otherRoomHandler>("otherRoomHandler");
    registry.add<smokeHandler>("smokeHandler");
}

}  // namespace sr::game
