#pragma once

#include "platform/engine.h"

namespace sr::game {

// Reveals one room when the player walks in: the first of the four whose flag the level sets.
class roomHandler final : public Component {
public:
    static void reflect(Reflection<roomHandler>& r);

    void onTriggerEnter(Collider& other) override;

    Ref<GameObject> room1;
    Ref<GameObject> room2;
    Ref<GameObject> room3;
    Ref<GameObject> room4;
    bool Room1 = false;
    bool Room2 = false;
    bool Room3 = false;
    bool Room4 = false;
};

}  // namespace sr::game
