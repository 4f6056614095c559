/*
 * Switches smoke objects on through two operations that reflection exposes by name, so clip events
 * can call them. An empty reference is skipped, and nothing here switches the smoke off again.
 */
#include "game/setpieces/smokeHandler.h"

namespace sr::game {

void smokeHandler::reflect(Reflection<smokeHandler>& r) {
    r.field("smoke1", &smokeHandler::smoke1);
    r.field("smoke2", &smokeHandler::smoke2);
    r.field("smoke3", &smokeHandler::smoke3);
    r.field("smoke4", &smokeHandler::smoke4);
    r.op("activeSmoke1", &smokeHandler::activeSmoke1);
    r.op("activeSmoke2", &smokeHandler::activeSmoke2);
}

void smokeHandler::activeSmoke1() {
    if (GameObject* s = smoke1.get()) s->setActive(true);
}

void smokeHandler::activeSmoke2() {
    if (GameObject* s = smoke2.get()) s->setActive(true);
}

}  // namespace sr::game
