/*
 * Overwrites the inherited look fields with the raw mouse axes at each update, so no movement
 * piles up between frames.
 */
#include "app/demo/KitDemoInput.h"

namespace sr::app {

void KitDemoInput::reflect(Reflection<KitDemoInput>& r) {
    r.base<kit::InputRecord>();
    r.executionOrder(-100);
}

void KitDemoInput::update() {
    lookX = engine().input().getAxisRaw("Mouse X");
    lookY = engine().input().getAxisRaw("Mouse Y");
}

}  // namespace sr::app
