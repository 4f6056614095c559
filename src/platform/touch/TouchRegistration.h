#pragma once

#include "platform/engine.h"

namespace sr::touch {

// The on-screen joystick and the camera touch area under their content names.
void registerTouchComponents(Registry& registry);

}  // namespace sr::touch
