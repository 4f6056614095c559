#include "game/GameRegistration.h"

namespace sr::game {

void registerPlayerComponents(Registry& /*registry*/) {}

}  // namespace sr::game
