#pragma once

#include "platform/engine.h"

namespace sr::pathmover {

// The path mover under its content name.
void registerPathMoverComponents(Registry& registry);

}  // namespace sr::pathmover
