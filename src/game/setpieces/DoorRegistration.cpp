#include "game/GameRegistration.h"

namespace sr::game {

void registerDoorComponents(Registry& /*registry*/) {}

}  // namespace sr::game
