#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::kit {

// A box of rounds, taken with the use action ("PickUpItem" with the player's object). The
// rounds go to weapon `weaponNumber` of the player's inventory, or to the current weapon for -1,
// as the message `ammoMessage` with the count. A weapon with no such operation gets them added to
// its "ammo" field directly, up to its "maxAmmo".
class AmmoPickup final : public Component {
public:
    static void reflect(Reflection<AmmoPickup>& r);

    int weaponNumber = -1;
    int ammoToAdd = 30;
    bool removeOnUse = true;
    std::string ammoMessage = "AddAmmo";
    SoundRef pickupSound;
    float volume = 0.75f;
    std::string ammoPickupReticle;  // the crosshair shown over it; empty: the player's default

    void PickUpItem(Ref<GameObject> user);
};

}  // namespace sr::kit
