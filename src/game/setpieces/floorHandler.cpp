#include "game/setpieces/floorHandler.h"

namespace sr::game {

void floorHandler::reflect(Reflection<floorHandler>& r) { r.field("floor", &floorHandler::floor); }

void floorHandler::onTriggerEnter(Collider& /*other*/) {
    if (GameObject* f = floor.get()) f->setActive(true);
}

// Whatever else left the volume meanwhile, a body still standing in it keeps the floor drawn.
void floorHandler::onTriggerStay(Collider& /*other*/) {
    if (GameObject* f = floor.get()) f->setActive(true);
}

void floorHandler::onTriggerExit(Collider& /*other*/) {
    if (GameObject* f = floor.get()) f->setActive(false);
}

}  // namespace sr::game
