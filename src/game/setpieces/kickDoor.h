#pragma once

#include "platform/engine.h"

namespace sr::game {

// Clip-event receiver of the breach cut scene: the kick lands and the door swings open.
class kickDoor final : public Component {
public:
    static void reflect(Reflection<kickDoor>& r);

    void openTheDoor();  // clip event

    Ref<GameObject> dooor;
};

}  // namespace sr::game
