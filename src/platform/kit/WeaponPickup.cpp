/*
 * Gives a weapon to whoever uses the pick-up, working on the inventory through named fields and
 * messages instead of its type. PickUpItem finds the inventory, looks up the weapon in it, makes
 * room if needed, marks the weapon as owned and then has it selected. The sound and the removal
 * come last, so a use that fails or gives nothing leaves the pick-up in place and silent.
 */
#include "platform/kit/WeaponPickup.h"

#include "platform/kit/NamedField.h"
#include "platform/kit/PositionalSoundPlayer.h"

namespace sr::kit {

namespace {

// A missing field and a value that does not convert to an integer both give the fallback.
int intField(GameObject& go, const char* name, int fallback) {
    NamedField f(name);
    if (!f.bind(&go)) return fallback;
    int i = fallback;
    return f.get().toInt(i) ? i : fallback;
}

bool boolField(GameObject& go, const char* name, bool fallback) {
    NamedField f(name);
    return f.bind(&go) ? f.getBool(fallback) : fallback;
}

// Searches depth first, so the object itself wins over its children, and an earlier child's whole
// branch over a later child.
GameObject* findWithField(GameObject& root, const char* name) {
    NamedField f(name);
    if (f.bind(&root)) return &root;
    for (Transform* child : root.transform().children()) {
        if (GameObject* g = findWithField(child->gameObject(), name)) return g;
    }
    return nullptr;
}

}  // namespace

GameObject* objectOfValue(const Value& v) {
    const Ref<Object>* ref = v.as<Ref<Object>>();
    Object* o = ref ? ref->get() : nullptr;
    // A cast of null yields null, so a value of another type or a reference to something gone
    // falls through to the final return.
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

void WeaponPickup::reflect(Reflection<WeaponPickup>& r) {
    r.field("weaponNumber", &WeaponPickup::weaponNumber);
    r.field("removeOnUse", &WeaponPickup::removeOnUse);
    r.field("pickupSound", &WeaponPickup::pickupSound);
    r.field("volume", &WeaponPickup::volume);
    r.field("weaponPickupReticle", &WeaponPickup::weaponPickupReticle);
    r.op("PickUpItem", &WeaponPickup::PickUpItem);
}

GameObject* WeaponPickup::inventoryOf(GameObject& user) {
    for (const char* link : {"PlayerWeaponsComponent", "weaponObj"}) {
        NamedField f(link);
        if (!f.bind(&user)) continue;
        if (GameObject* go = objectOfValue(f.get())) {
            // A link counts only if the object it leads to has "weaponOrder" itself; otherwise the
            // next link is tried, and after both the user's own hierarchy.
            if (NamedField(std::string("weaponOrder")).bind(go)) return go;
        }
    }
    return findWithField(user, "weaponOrder");
}

GameObject* WeaponPickup::weaponAt(GameObject& inventory, int index) {
    NamedField order("weaponOrder");
    if (!order.bind(&inventory) || index < 0) return nullptr;
    const Value list = order.get();
    const ValueList* entries = list.as<ValueList>();
    if (!entries || index >= static_cast<int>(entries->size())) return nullptr;
    return objectOfValue((*entries)[static_cast<std::size_t>(index)]);
}

void WeaponPickup::PickUpItem(Ref<GameObject> user) {
    if (!user) return;
    GameObject* inventory = inventoryOf(*user);
    GameObject* weapon = inventory ? weaponAt(*inventory, weaponNumber) : nullptr;
    if (!weapon) {
        engineLog().warning(gameObject().path() + ": WeaponPickup: " + user->path() + " has no weapon " +
                            std::to_string(weaponNumber) + " in a weapon inventory");
        return;
    }
    NamedField have("haveWeapon");
    have.bind(weapon);
    const bool owned = have.getBool(false);
    if (owned && !removeOnUse) return;  // nothing to take, and the pick-up stays for later
    const Ref<GameObject> inv(inventory);
    if (!owned) {
        // An inventory without "maxWeapons" gets a limit of 1 << 30 and so is practically never
        // full.
        const bool full = intField(*inventory, "totalWeapons", 0) >= intField(*inventory, "maxWeapons", 1 << 30);
        if (full && boolField(*weapon, "addsToTotalWeaps", true)) {
            const int current = intField(*inventory, "currentWeapon", 0);
            GameObject* held = weaponAt(*inventory, current);
            // If the current weapon is number 0 or cannot be dropped, nothing is dropped and the
            // new weapon is still given, over the limit.
            if (current != 0 && held && boolField(*held, "droppable", true)) {
                inventory->sendMessage("DropWeapon", Value(current), false);
            }
        }
        if (!inv) return;  // the drop took the inventory with it
        have.set(Value(true));
        inventory->sendMessage("UpdateTotalWeapons", {}, false);
    }
    // Also reached for a weapon already owned when removeOnUse is set: it is selected and the
    // pick-up is used up.
    if (inv) inventory->sendMessage("SelectWeapon", Value(weaponNumber), false);
    PositionalSoundPlayer::playClipAt(scene(), pickupSound, transform().position(), volume);
    if (removeOnUse) scene().destroy(&gameObject());
}

}  // namespace sr::kit
