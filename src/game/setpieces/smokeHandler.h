#pragma once

#include "platform/engine.h"

namespace sr::game {

// Lets a cut scene set off its smoke at the moments the clip chooses.
class smokeHandler final : public Component {
public:
    static void reflect(Reflection<smokeHandler>& r);

    void activeSmoke1();  // clip events
    void activeSmoke2();

    Ref<GameObject> smoke1;
    Ref<GameObject> smoke2;
    Ref<GameObject> smoke3;  // kept for the scenes that set them
    Ref<GameObject> smoke4;
};

}  // namespace sr::game
