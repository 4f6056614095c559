#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::kit {

// A weapon lying in the world, taken with the use action: the player's use ray sends
// "PickUpItem" with the player's object. The kit knows the game's weapon inventory only by the
// names of its fields and operations: the player's "PlayerWeaponsComponent" (or "weaponObj")
// leads to the inventory, whose "weaponOrder" lists the weapons with their "haveWeapon".
//
// Taking weapon `weaponNumber`: when the player has it already, a pick-up that stays
// (`removeOnUse` false) gives nothing; otherwise the weapon is selected ("SelectWeapon"). A new
// weapon is first marked as owned ("haveWeapon", then "UpdateTotalWeapons"); when the inventory
// is full ("totalWeapons" at "maxWeapons") and the new weapon counts ("addsToTotalWeaps"), the
// current weapon is dropped ("DropWeapon") to make room, if it is droppable and not weapon 0.
class WeaponPickup final : public Component {
public:
    static void reflect(Reflection<WeaponPickup>& r);

    int weaponNumber = 1;
    bool removeOnUse = true;
    SoundRef pickupSound;
    float volume = 0.75f;
    std::string weaponPickupReticle;  // the crosshair shown over it; empty: the player's default

    void PickUpItem(Ref<GameObject> user);

    // The game's weapon inventory of a player, found by field names; null when there is none.
    static GameObject* inventoryOf(GameObject& user);
    // Entry `index` of the inventory's weapon list, or null.
    static GameObject* weaponAt(GameObject& inventory, int index);
};

// The object a reflected value names (an object, or a component's object), or null.
GameObject* objectOfValue(const Value& v);

}  // namespace sr::kit
