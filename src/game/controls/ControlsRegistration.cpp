/*
 * Registers the three control components by name; changing a string here breaks any lookup by the
 * old name.
 */
#include "game/GameRegistration.h"
#include "game/controls/ChangeCrossHair.h"
#include "game/controls/InputControl.h"
#include "game/controls/RotateCamera.h"

namespace sr::game {

void registerControlsComponents(Registry& registry) {
    registry.add<ChangeCrossHair>("ChangeCrossHair");
    registry.add<InputControl>("InputControl");
    registry.add<RotateCamera>("RotateCamera");
}

}  // namespace sr::game
