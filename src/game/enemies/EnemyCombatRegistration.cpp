#include "game/GameRegistration.h"

namespace sr::game {

void registerEnemyCombatComponents(Registry& /*registry*/) {}

}  // namespace sr::game
