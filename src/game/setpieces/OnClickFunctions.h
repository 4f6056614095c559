#pragma once

#include "platform/engine.h"

namespace sr::game {

// One digit wheel of the vault code panel. Each tap shows the next digit; the tap that shows the
// wheel's digit of the code locks it. The fourth locked wheel closes the panel 3 s later.
class OnClickFunctions final : public Component {
public:
    static void reflect(Reflection<OnClickFunctions>& r);

    void OnclickCounter(Ref<GameObject> button);
    Routine ClosingScreenDelay();

    int counter = 0;
    Ref<GameObject> CodeGenerator;
};

}  // namespace sr::game
