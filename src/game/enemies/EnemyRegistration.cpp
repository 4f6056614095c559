#include "game/GameRegistration.h"

namespace sr::game {

void registerEnemyComponents(Registry& /*registry*/) {}

}  // namespace sr::game
