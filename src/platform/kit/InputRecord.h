#pragma once

#include "platform/engine.h"

namespace sr::kit {

// What the movement controller, mouse look and object drag read of the player's input state.
// The game's input component extends this record and fills it; the kit only reads it, so a test
// or a demo can drive the kit with a bare record.
class InputRecord : public Component {
public:
    static void reflect(Reflection<InputRecord>& r);

    bool jumpHold = false;
    bool jumpPress = false;
    bool crouchHold = false;
    bool proneHold = false;
    bool sprintHold = false;
    bool zoomHold = false;
    bool leanLeftHold = false;
    bool leanRightHold = false;
    bool moveHold = false;
    bool movePress = false;
    bool throwHold = false;
    float moveX = 0;  // -1 left .. +1 right (buttons and stick may add up to 2; readers clamp)
    float moveY = 0;  // -1 back .. +1 forward
    float lookX = 0;  // look command this frame, in mouse units
    float lookY = 0;
};

}  // namespace sr::kit
