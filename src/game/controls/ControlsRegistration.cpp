#include "game/GameRegistration.h"

namespace sr::game {

void registerControlsComponents(Registry& /*registry*/) {}

}  // namespace sr::game
