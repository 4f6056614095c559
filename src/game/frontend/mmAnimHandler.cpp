/*
 * Forwards two animation events to the menu controller behind `mmHandler`: both operations are
 * published by name, and each resolves the reference first, so a null one is logged with the
 * object's path instead of being called through.
 */
#include "game/frontend/mmAnimHandler.h"

#include "game/frontend/mainMenuHandler.h"

namespace sr::game {

void mmAnimHandler::reflect(Reflection<mmAnimHandler>& r) {
    r.field("mmHandler", &mmAnimHandler::mmHandler);
    r.op("playAnim", &mmAnimHandler::playAnim);
    r.op("playOtherAnims", &mmAnimHandler::playOtherAnims);
}

void mmAnimHandler::playAnim() {
    if (mainMenuHandler* h = mmHandler.get()) {
        h->playButtonAnim();
    } else {
        engineLog().error(gameObject().path() + ": mmAnimHandler.mmHandler is not set");
    }
}

void mmAnimHandler::playOtherAnims() {
    if (mainMenuHandler* h = mmHandler.get()) {
        h->otherMmAnims();
    } else {
        engineLog().error(gameObject().path() + ": mmAnimHandler.mmHandler is not set");
    }
}

}  // namespace sr::game
