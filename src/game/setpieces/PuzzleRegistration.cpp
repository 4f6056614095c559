#include "game/GameRegistration.h"

namespace sr::game {

void registerPuzzleComponents(Registry& /*registry*/) {}

}  // namespace sr::game
