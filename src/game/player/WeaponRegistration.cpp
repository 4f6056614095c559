/*
 * Adds the one weapon component to the registry under its class name.
 */
#include "game/GameRegistration.h"
#include "game/player/WeaponBehavior.h"

namespace sr::game {

void registerWeaponComponents(Registry& registry) { registry.add<WeaponBehavior>("WeaponBehavior"); }

}  // namespace sr::game
