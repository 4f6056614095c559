#pragma once

#include "platform/engine.h"

namespace sr::game {

// Every game component under its content name.
void registerGameComponents(Registry& registry);

// One function per folder, defined beside its components.
void registerMissionComponents(Registry& registry);
void registerControlsComponents(Registry& registry);
void registerPlayerComponents(Registry& registry);
void registerEnemyComponents(Registry& registry);

}  // namespace sr::game
