#pragma once

#include "platform/engine.h"

namespace sr::game {

// A trigger volume that switches on another one (a climbable edge) the first time anything
// enters it. It never switches it off again.
class EdgeClimbTriggerActivate final : public Component {
public:
    static void reflect(Reflection<EdgeClimbTriggerActivate>& r);

    void onTriggerEnter(Collider& other) override;

    Ref<BoxCollider> triggerToActivate;
};

}  // namespace sr::game
