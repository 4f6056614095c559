#pragma once

#include "platform/engine.h"

namespace sr::kit {

// On the player's lean collider: a shot that hits the leaning head hurts the player. The damage
// goes on as the message "ApplyDamage" to the player object (nobody is required to take it).
class LeanColliderReceiver final : public Component {
public:
    static void reflect(Reflection<LeanColliderReceiver>& r);

    void ApplyDamage(float damage);

    Ref<GameObject> playerObj;  // the lean collider's parent when not set
};

}  // namespace sr::kit
