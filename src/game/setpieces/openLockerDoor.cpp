/*
 * Answers the locker cut scene's events with two animations and one object swap. openSafe and
 * pickUpItem each queue a clip and log a warning if there is no Animation to play it; hideKeys
 * exchanges the keys for the briefcase.
 */
#include "game/setpieces/openLockerDoor.h"

namespace sr::game {

void openLockerDoor::reflect(Reflection<openLockerDoor>& r) {
    r.field("safe", &openLockerDoor::safe);
    r.field("keys", &openLockerDoor::keys);
    r.field("BriefCaseInHand", &openLockerDoor::BriefCaseInHand);
    r.op("openSafe", &openLockerDoor::openSafe);
    r.op("pickUpItem", &openLockerDoor::pickUpItem);
    r.op("hideKeys", &openLockerDoor::hideKeys);
}

void openLockerDoor::openSafe() {
    GameObject* target = safe.get();
    Animation* anim = target ? target->getComponent<Animation>() : nullptr;
    if (!anim) {
        engineLog().warning(gameObject().path() + ": openLockerDoor.openSafe: safe has no Animation");
        return;
    }
    anim->playQueued("lockerOpener");
}

void openLockerDoor::pickUpItem() {
    // The pick-up clip plays on this component's own object, whereas openSafe animates the linked
    // safe.
    Animation* anim = gameObject().getComponent<Animation>();
    if (!anim) {
        engineLog().warning(gameObject().path() + ": openLockerDoor.pickUpItem: no Animation on this object");
        return;
    }
    anim->playQueued("pickKey");
}

void openLockerDoor::hideKeys() {
    if (GameObject* k = keys.get()) k->setActive(false);
    if (GameObject* b = BriefCaseInHand.get()) b->setActive(true);
}

}  // namespace sr::game
