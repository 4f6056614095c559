/*
 * Compares two health fields, looked up by name on the user's object, and from that either sends
 * the heal message or only plays a sound. Both fields must bind, otherwise a warning is logged and
 * the pickup stays.
 */
#include "platform/kit/MedkitPickup.h"

#include "platform/kit/NamedField.h"
#include "platform/kit/PositionalSoundPlayer.h"

namespace sr::kit {

void MedkitPickup::reflect(Reflection<MedkitPickup>& r) {
    r.field("healthToAdd", &MedkitPickup::healthToAdd);
    r.field("removeOnUse", &MedkitPickup::removeOnUse);
    r.field("pickupSound", &MedkitPickup::pickupSound);
    r.field("fullSound", &MedkitPickup::fullSound);
    r.field("volume", &MedkitPickup::volume);
    r.field("healthPickupReticle", &MedkitPickup::healthPickupReticle);
    r.op("PickUpItem", &MedkitPickup::PickUpItem);
}

void MedkitPickup::PickUpItem(Ref<GameObject> user) {
    if (!user) return;
    NamedField hitPoints("hitPoints");
    NamedField maximum("maximumHitPoints");
    if (!hitPoints.bind(user.get()) || !maximum.bind(user.get())) {
        engineLog().warning(gameObject().path() + ": MedkitPickup: " + user->path() +
                            " has no hitPoints and maximumHitPoints to heal");
        return;
    }
    const glm::vec3 here = transform().position();
    // The full amount goes out even when less is missing: at 90 of 100 the default message still
    // carries 25.
    if (hitPoints.getFloat() < maximum.getFloat()) {
        user->sendMessage("HealPlayer", Value(healthToAdd), false);
        PositionalSoundPlayer::playClipAt(scene(), pickupSound, here, volume);
        // Comes last, since it destroys the object this component belongs to.
        if (removeOnUse) scene().destroy(&gameObject());
    } else {
        PositionalSoundPlayer::playClipAt(scene(), fullSound, here, volume);
    }
}

}  // namespace sr::kit
