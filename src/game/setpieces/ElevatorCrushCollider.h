#pragma once

#include "platform/engine.h"

namespace sr::game {

// The elevator's crush volume: the player caught in it dies whatever his health, with one squish.
class ElevatorCrushCollider final : public Component {
public:
    static void reflect(Reflection<ElevatorCrushCollider>& r);

    void onTriggerEnter(Collider& other) override;

    // Editor set-up: a bare object gets its trigger box.
    void Reset();

    SoundRef squishSnd;
    bool fxPlayed = false;
};

}  // namespace sr::game
