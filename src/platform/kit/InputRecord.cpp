/*
 * Publishes the input state's fields by name and holds no logic of its own. The strings are
 * separate from the member names, so renaming a member leaves its published name alone, and a new
 * input needs its own entry here.
 */
#include "platform/kit/InputRecord.h"

namespace sr::kit {

void InputRecord::reflect(Reflection<InputRecord>& r) {
    r.field("jumpHold", &InputRecord::jumpHold);
    r.field("jumpPress", &InputRecord::jumpPress);
    r.field("crouchHold", &InputRecord::crouchHold);
    r.field("proneHold", &InputRecord::proneHold);
    r.field("sprintHold", &InputRecord::sprintHold);
    r.field("zoomHold", &InputRecord::zoomHold);
    r.field("leanLeftHold", &InputRecord::leanLeftHold);
    r.field("leanRightHold", &InputRecord::leanRightHold);
    r.field("moveHold", &InputRecord::moveHold);
    r.field("movePress", &InputRecord::movePress);
    r.field("throwHold", &InputRecord::throwHold);
    r.field("moveX", &InputRecord::moveX);
    r.field("moveY", &InputRecord::moveY);
    r.field("lookX", &InputRecord::lookX);
    r.field("lookY", &InputRecord::lookY);
}

}  // namespace sr::kit
