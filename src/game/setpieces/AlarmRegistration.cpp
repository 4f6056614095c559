#include "game/GameRegistration.h"

namespace sr::game {

void registerAlarmComponents(Registry& /*registry*/) {}

}  // namespace sr::game
