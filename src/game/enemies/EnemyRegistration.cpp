/*
 * Adds the robber's mind and its alarm trigger to the registry by name.
 */
#include "game/GameRegistration.h"
#include "game/enemies/AI.h"
#include "game/enemies/AlertPlayer.h"

namespace sr::game {

void registerEnemyComponents(Registry& registry) {
    registry.add<AI>("AI");
    registry.add<AlertPlayer>("AlertPlayer");
}

}  // namespace sr::game
