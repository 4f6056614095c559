#pragma once

#include "platform/engine.h"

namespace sr::game {

// End of a cut-scene character's clip: the stand-in leaves and the next scene takes over.
class characterAnim final : public Component {
public:
    static void reflect(Reflection<characterAnim>& r);

    void stopAnim();

    Ref<GameObject> scene3;
    Ref<GameObject> dummy;
};

}  // namespace sr::game
