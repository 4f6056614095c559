/*
 * Ties each touch component type to the name string under which the registry knows it.
 */
#include "platform/touch/TouchRegistration.h"

#include "platform/touch/TouchCameraArea.h"
#include "platform/touch/TouchJoystick.h"

namespace sr::touch {

void registerTouchComponents(Registry& registry) {
    registry.add<TouchJoystick>("TouchJoystick");
    registry.add<TouchCameraArea>("TouchCameraArea");
}

}  // namespace sr::touch
