/*
 * Switches the linked hostages object on at each trigger entry; an unset link does nothing.
 */
#include "game/mission/hostageHandler.h"

namespace sr::game {

void hostageHandler::reflect(Reflection<hostageHandler>& r) { r.field("hostages", &hostageHandler::hostages); }

void hostageHandler::onTriggerEnter(Collider&) {
    if (GameObject* h = hostages.get()) h->setActive(true);
}

}  // namespace sr::game
