/*
 * Passes damage from this object's collider on to a player object, the set reference winning over
 * the parent; with neither, the damage is dropped.
 */
#include "platform/kit/LeanColliderReceiver.h"

namespace sr::kit {

void LeanColliderReceiver::reflect(Reflection<LeanColliderReceiver>& r) {
    r.field("playerObj", &LeanColliderReceiver::playerObj);
    r.op("ApplyDamage", &LeanColliderReceiver::ApplyDamage);
}

void LeanColliderReceiver::ApplyDamage(float damage) {
    GameObject* player = playerObj ? playerObj.get() : gameObject().parent();
    if (!player) return;
    player->sendMessage("ApplyDamage", Value(damage), false);
}

}  // namespace sr::kit
