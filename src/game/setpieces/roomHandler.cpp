/*
 * Activates at most one room per player entry. The capitalised flags choose, and the lower-case
 * references name the objects.
 */
#include "game/setpieces/roomHandler.h"

namespace sr::game {

void roomHandler::reflect(Reflection<roomHandler>& r) {
    r.field("room1", &roomHandler::room1);
    r.field("room2", &roomHandler::room2);
    r.field("room3", &roomHandler::room3);
    r.field("room4", &roomHandler::room4);
    r.field("Room1", &roomHandler::Room1);
    r.field("Room2", &roomHandler::Room2);
    r.field("Room3", &roomHandler::Room3);
    r.field("Room4", &roomHandler::Room4);
}

void roomHandler::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // The order sets the priority: with Room2 and Room3 both true, only room2 is shown.
    const std::pair<bool, GameObject*> rooms[] = {
        {Room1, room1.get()}, {Room2, room2.get()}, {Room3, room3.get()}, {Room4, room4.get()}};
    for (const auto& [flag, room] : rooms) {
        if (!flag) continue;
        if (room) room->setActive(true);
        // The first set flag ends the search even if its room is unset.
        return;
    }
}

}  // namespace sr::game
