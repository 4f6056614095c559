#pragma once

#include "platform/engine.h"

namespace sr::game {

// Shows or hides an object a component may or may not have been given in its scene: an empty
// reference does nothing, as a missing menu panel or effect should.
inline void setShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.get()) go->setActive(shown);
}

}  // namespace sr::game
