#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::kit {

// A prop hanging or resting where a shot can knock it down (a sign, a lamp, the apple on the
// shelf; layers 9 and 19): the first hit turns it into a dynamic rigid body that falls. When it
// lands after a real fall it can hurt what it lands on, once.
class FallingProp final : public Component {
public:
    static void reflect(Reflection<FallingProp>& r);

    float mass = 2;              // kg, for a body added on the first hit
    float landingDamage = 0;     // sent as "ApplyDamage" to what it lands on; 0: harmless
    float landingRadius = 0.5f;  // m around the prop's position that counts as landed on
    bool fallen = false;
    bool landed = false;

    void ApplyDamage(float damage);
    void Fall();

    void fixedUpdate() override;

private:
    float fastestFallMps_ = 0;
};

}  // namespace sr::kit
