#pragma once

// The on-screen touch controls as game code sees them.
#include "platform/touch/TouchCameraArea.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchRegistration.h"
