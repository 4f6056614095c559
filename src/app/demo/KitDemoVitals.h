#pragma once

#include "platform/engine.h"

namespace sr::app {

// The demo player's health: what the kit's pick-ups and damage receivers talk to by message,
// standing in for the game's own player component.
class KitDemoVitals final : public Component {
public:
    static void reflect(Reflection<KitDemoVitals>& r);

    void HealPlayer(float healAmt);
    void ApplyDamage(float damage);

    float hitPoints = 60;
    float maximumHitPoints = 100;
    bool zoomed = false;
    int heals = 0;
};

}  // namespace sr::app
