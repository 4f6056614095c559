#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::game {

// A usable object that heals: the player's use ray sends "PickUpItem" with the player's object.
// Below full health it heals by `healthToAdd` (and goes, with `removeOnUse`); at full health it
// only plays `fullSound` and stays, so a player can come back for it later.
class HealthPickup final : public Component {
public:
    static void reflect(Reflection<HealthPickup>& r);

    void awake() override;

    void PickUpItem(Ref<GameObject> user);

    Ref<Transform> myTransform;
    float healthToAdd = 25;
    bool removeOnUse = true;
    SoundRef pickupSound;
    SoundRef fullSound;
    std::string healthPickupReticle;  // the crosshair shown over it; empty: the player's default
};

}  // namespace sr::game
