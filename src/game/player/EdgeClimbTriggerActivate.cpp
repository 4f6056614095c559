/*
 * Enables the linked box collider when something enters this trigger; with no link set, an entry
 * does nothing and nobody is told.
 */
#include "game/player/EdgeClimbTriggerActivate.h"

namespace sr::game {

void EdgeClimbTriggerActivate::reflect(Reflection<EdgeClimbTriggerActivate>& r) {
    r.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::onTriggerEnter(Collider& /*other*/) {
    if (BoxCollider* trigger = triggerToActivate.get()) trigger->setEnabled(true);
}

}  // namespace sr::game
