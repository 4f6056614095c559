#pragma once

#include "platform/engine.h"

namespace sr::game {

// Draws a floor only while something is inside its volume, whatever it is.
class floorHandler final : public Component {
public:
    static void reflect(Reflection<floorHandler>& r);

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    Ref<GameObject> floor;
};

}  // namespace sr::game
