#pragma once

#include "platform/engine.h"

namespace sr::kit {

class AimController;
class InputRecord;

// The weapon trails the view a little: turning right swings it left and it settles back. It
// turns the weapon holder's local rotation and leaves a small position offset the aim
// controller adds (which owns the holder's position). The current weapon's sway amounts scale
// it, the aiming one while aiming down the sights.
class WeaponSway final : public Component {
public:
    static void reflect(Reflection<WeaponSway>& r);

    void start() override;
    void update() override;

    Ref<AimController> aimController;  // found in the parents when not set
    Ref<InputRecord> inputComponent;   // beside the aim controller when not set
    Ref<Transform> holder;             // the aim controller's weapon holder when not set

    glm::vec3 swayAngles{0, 0, 0};  // degrees, applied as the holder's local rotation
    glm::vec3 swayOffset{0, 0, 0};  // m, the aim controller adds it to the holder's position

    float swayDegreesPerUnit = 1.2f;  // per unit of look input this frame
    float swayMetresPerUnit = 0.003f;
    float maxSwayDegrees = 4;
    float smoothRate = 8;  // 1/s towards the look-driven target

private:
    glm::vec3 appliedAngles_{0, 0, 0};
};

}  // namespace sr::kit
