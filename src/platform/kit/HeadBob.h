#pragma once

#include "platform/engine.h"
#include "platform/kit/NamedField.h"

namespace sr::kit {

class AimController;
class MovementController;

// The view's sway while walking: a stride cycle whose rate follows the body's speed, with the
// walk, sprint or prone amounts of the current weapon. It writes the angles on itself and on the
// camera's component that has a "bobAngles" field, and a small weapon offset the aim controller
// adds. Standing still or in the air the bob eases out to exactly zero.
class HeadBob final : public Component {
public:
    static void reflect(Reflection<HeadBob>& r);

    void start() override;
    void update() override;

    Ref<MovementController> movement;  // found in the parents when not set
    Ref<AimController> aimController;  // the weapon's bob amounts; beside the movement when not set
    Ref<GameObject> cameraObj;         // gets the angles in its "bobAngles" field, when it has one

    glm::vec3 bobAngles{0, 0, 0};  // degrees: x pitch, y yaw, z roll
    glm::vec3 bobOffset{0, 0, 0};  // m, added to the weapon holder

    float strideRate = 1.7f;         // stride cycles per second at walking speed
    float pitchAmount = 0.6f;        // degrees at walking speed, times the weapon's Y amount
    float yawAmount = 0.25f;         // degrees, times the weapon's X amount
    float rollAmount = 0.35f;        // degrees, times the weapon's X amount
    float weaponBobAmount = 0.008f;  // m
    float zoomedFactor = 0.3f;       // share of the bob left while aiming
    float settleRate = 10;           // 1/s at which the bob fades when the player stops

private:
    NamedField cameraBob_{"bobAngles"};
    Ref<Component> ownBob_;  // the camera's field when this sits on the camera before it
    const FieldInfo* ownBobField_ = nullptr;
    float phase_ = 0;     // radians of the stride cycle
    float strength_ = 0;  // 0 at rest .. about 1 at walking speed, eased
};

}  // namespace sr::kit
