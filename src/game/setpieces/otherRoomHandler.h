#pragma once

#include "platform/engine.h"

namespace sr::game {

// Reveals the next room when the player walks in.
class otherRoomHandler final : public Component {
public:
    static void reflect(Reflection<otherRoomHandler>& r);

    void onTriggerEnter(Collider& other) override;

    Ref<GameObject> room2;
};

}  // namespace sr::game
