/*
 * Decides what using a health pickup does: it finds the FPSPlayer on the using object, compares
 * health with the maximum, then either heals and may destroy the pickup, or leaves both as they
 * are.
 */
#include "game/player/HealthPickup.h"

#include "game/player/FPSPlayer.h"
#include "platform/kit/PositionalSoundPlayer.h"

namespace sr::game {

void HealthPickup::reflect(Reflection<HealthPickup>& r) {
    r.field("myTransform", &HealthPickup::myTransform);
    r.field("healthToAdd", &HealthPickup::healthToAdd);
    r.field("removeOnUse", &HealthPickup::removeOnUse);
    r.field("pickupSound", &HealthPickup::pickupSound);
    r.field("fullSound", &HealthPickup::fullSound);
    r.field("healthPickupReticle", &HealthPickup::healthPickupReticle);
    r.op("PickUpItem", &HealthPickup::PickUpItem);
}

void HealthPickup::awake() { myTransform = &transform(); }

void HealthPickup::PickUpItem(Ref<GameObject> user) {
    FPSPlayer* player = user ? user->getComponent<FPSPlayer>() : nullptr;
    if (!player) {
        engineLog().warning(gameObject().path() + ": HealthPickup: " +
                            (user ? user->path() + " has no FPSPlayer to heal" : std::string("no user given")));
        return;
    }
    const glm::vec3 here = myTransform ? myTransform->position() : transform().position();
    constexpr float kVolume = 0.75f;
    // Health is compared before healing, so a player at 199 of 200 still uses up the pickup. The
    // full healthToAdd is passed on; no limit is applied here.
    if (player->hitPoints < player->maximumHitPoints) {
        player->HealPlayer(healthToAdd);
        if (pickupSound) kit::PositionalSoundPlayer::playClipAt(scene(), pickupSound, here, kVolume, 1, 1);
        // Destruction comes last, after this object's scene and sound have been used.
        if (removeOnUse) scene().destroy(&gameObject());
    } else if (fullSound) {
        kit::PositionalSoundPlayer::playClipAt(scene(), fullSound, here, kVolume, 1, 1);
    }
}

}  // namespace sr::game
