#pragma once

#include "platform/engine.h"

namespace sr::game {

// Turns the camera rig from the touch area's virtual axes, every physics step: yaw about the
// rig's own up axis, pitch about its own left axis, and never any roll.
class RotateCamera final : public Component {
public:
    static void reflect(Reflection<RotateCamera>& r);

    void fixedUpdate() override;

    float RotationSpeed = 4;         // degrees per second per unit of touch input
    Ref<Transform> OriginTransform;  // the node the touch area turns
};

}  // namespace sr::game
