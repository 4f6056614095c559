#include "game/GameRegistration.h"

namespace sr::game {

void registerMissionComponents(Registry& /*registry*/) {}

void registerGameRunValues(RunValues& /*values*/) {}

}  // namespace sr::game
