#include "game/GameRegistration.h"

namespace sr::game {

void registerGameComponents(Registry& registry) {
    registerMissionComponents(registry);
    registerControlsComponents(registry);
    registerPlayerComponents(registry);
    registerEnemyComponents(registry);
}

}  // namespace sr::game
