/*
 * Hands the user's weapon a batch of rounds. PickUpItem finds the weapon through the inventory,
 * offers the rounds as a message and writes the weapon's fields itself when the message is not
 * taken. Sound and removal come last, so a use that finds no weapon or no ammo field leaves the
 * pick-up in place.
 */
#include "platform/kit/AmmoPickup.h"

#include <algorithm>

#include "platform/kit/NamedField.h"
#include "platform/kit/PositionalSoundPlayer.h"
#include "platform/kit/WeaponPickup.h"

namespace sr::kit {

void AmmoPickup::reflect(Reflection<AmmoPickup>& r) {
    r.field("weaponNumber", &AmmoPickup::weaponNumber);
    r.field("ammoToAdd", &AmmoPickup::ammoToAdd);
    r.field("removeOnUse", &AmmoPickup::removeOnUse);
    r.field("ammoMessage", &AmmoPickup::ammoMessage);
    r.field("pickupSound", &AmmoPickup::pickupSound);
    r.field("volume", &AmmoPickup::volume);
    r.field("ammoPickupReticle", &AmmoPickup::ammoPickupReticle);
    r.op("PickUpItem", &AmmoPickup::PickUpItem);
}

void AmmoPickup::PickUpItem(Ref<GameObject> user) {
    if (!user) return;
    GameObject* inventory = WeaponPickup::inventoryOf(*user);
    GameObject* weapon = nullptr;
    if (inventory && weaponNumber >= 0) {
        weapon = WeaponPickup::weaponAt(*inventory, weaponNumber);
    } else if (inventory) {
        // The weapon reference is tried first; the index in "currentWeapon" counts only when that
        // reference yields no object.
        NamedField current("CurrentWeaponBehaviorComponent");
        if (current.bind(inventory)) weapon = objectOfValue(current.get());
        if (!weapon) {
            NamedField index("currentWeapon");
            int i = 0;
            if (index.bind(inventory) && index.get().toInt(i)) weapon = WeaponPickup::weaponAt(*inventory, i);
        }
    }
    if (!weapon) {
        engineLog().warning(gameObject().path() + ": AmmoPickup: " + user->path() +
                            " has no weapon to take the rounds");
        return;
    }
    // An empty message name goes straight to the fields.
    if (ammoMessage.empty() || !weapon->sendMessage(ammoMessage, Value(ammoToAdd), false)) {
        NamedField ammo("ammo");
        NamedField maxAmmo("maxAmmo");
        if (!ammo.bind(weapon)) {
            engineLog().warning(gameObject().path() + ": AmmoPickup: " + weapon->path() + " takes no ammunition");
            return;
        }
        int now = 0;
        ammo.get().toInt(now);
        int cap = now + ammoToAdd;
        if (maxAmmo.bind(weapon)) maxAmmo.get().toInt(cap);
        // The outer max keeps a weapon already over its limit from losing rounds: with 120 held,
        // 30 to add and a limit of 100, the min gives 100 and the result stays 120.
        ammo.set(Value(std::max(now, std::min(now + ammoToAdd, cap))));
    }
    PositionalSoundPlayer::playClipAt(scene(), pickupSound, transform().position(), volume);
    if (removeOnUse) scene().destroy(&gameObject());
}

}  // namespace sr::kit
