/*
 * Plays the opening clip on the linked door when the cut scene calls openTheDoor; without a door
 * or its Animation it logs a warning and leaves the scene running.
 */
#include "game/setpieces/kickDoor.h"

namespace sr::game {

void kickDoor::reflect(Reflection<kickDoor>& r) {
    r.field("dooor", &kickDoor::dooor);
    r.op("openTheDoor", &kickDoor::openTheDoor);
}

void kickDoor::openTheDoor() {
    GameObject* target = dooor.get();
    Animation* anim = target ? target->getComponent<Animation>() : nullptr;
    if (!anim) {
        engineLog().warning(gameObject().path() + ": kickDoor.openTheDoor: dooor has no Animation");
        return;
    }
    anim->playQueued("doorOpenAnim");
}

}  // namespace sr::game
