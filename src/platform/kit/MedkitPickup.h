#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::kit {

// A health pick-up, taken with the use action ("PickUpItem" with the player's object). While the
// user's "hitPoints" are below its "maximumHitPoints" it sends "HealPlayer" with `healthToAdd` to
// the user, plays `pickupSound` where it lies and, with `removeOnUse`, goes. At full health it
// plays `fullSound` and stays.
class MedkitPickup final : public Component {
public:
    static void reflect(Reflection<MedkitPickup>& r);

    float healthToAdd = 25;
    bool removeOnUse = true;
    SoundRef pickupSound;
    SoundRef fullSound;
    float volume = 0.75f;
    std::string healthPickupReticle;  // the crosshair shown over it; empty: the player's default

    void PickUpItem(Ref<GameObject> user);
};

}  // namespace sr::kit
