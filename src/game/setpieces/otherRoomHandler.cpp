/*
 * Switches room2 on when the player enters; with no exit handler, this component never hides it
 * again.
 */
#include "game/setpieces/otherRoomHandler.h"

namespace sr::game {

void otherRoomHandler::reflect(Reflection<otherRoomHandler>& r) { r.field("room2", &otherRoomHandler::room2); }

void otherRoomHandler::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (GameObject* room = room2.get()) room->setActive(true);
}

}  // namespace sr::game
