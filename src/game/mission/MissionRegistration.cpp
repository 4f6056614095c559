#include "game/GameRegistration.h"

namespace sr::game {

void registerMissionComponents(Registry& /*registry*/) {}

}  // namespace sr::game
