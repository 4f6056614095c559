#include "game/GameRegistration.h"

namespace sr::game {

void registerWeaponComponents(Registry& /*registry*/) {}

}  // namespace sr::game
