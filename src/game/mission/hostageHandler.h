#pragma once

#include "platform/engine.h"

namespace sr::game {

// Reveals a room's hostages when anything enters its trigger volume. They stay revealed.
class hostageHandler final : public Component {
public:
    static void reflect(Reflection<hostageHandler>& r);

    void onTriggerEnter(Collider& other) override;

    Ref<GameObject> hostages;
};

}  // namespace sr::game
