#pragma once

#include "platform/engine.h"

namespace sr::kit {

class AimController;
class InputRecord;

// First-person look, on the camera's parent: yaw turns the player's body (the movement goes
// where the player faces), pitch turns this object. Weapons climb the view through the recoil
// accumulators, which add to the view and fade back to zero.
//
// Angles are degrees: `rotationX` is the yaw, `rotationY` the pitch with up positive (the
// engine's positive X turns forward down, so the object's pitch is -rotationY).
//
// The view is this component's: it places its object every frame. Something else that turns the
// object between two frames (the touch camera area's turner) turns the view: the next frame takes
// that turn on as its own, yaw and pitch, instead of putting the object back. The body is the
// game's to place (a spawn point): a turn of the body alone is not taken on; set rotationX.
class MouseLook final : public Component {
public:
    static void reflect(Reflection<MouseLook>& r);

    void start() override;
    void update() override;

    Ref<InputRecord> inputComponent;   // found in the parents when not set
    Ref<AimController> aimController;  // beside the input when not set
    Ref<Transform> playerBody;         // turned by the yaw; the nearest parent with a rigid body when not set

    float sensitivityX = 2;  // degrees per unit of look input
    float sensitivityY = 2;
    float minimumY = -85;          // degrees, looking down
    float maximumY = 85;           // degrees, looking up
    float smoothSpeed = 0;         // 1/s at which the view follows the input; 0 follows at once
    float recoilX = 0;             // degrees added to the yaw by weapon climb, fading
    float recoilY = 0;             // degrees added to the pitch, fading
    float recoilRecoveryRate = 6;  // 1/s
    float rotationX = 0;           // target yaw
    float rotationY = 0;           // target pitch, clamped

private:
    void apply();
    void takeOutsideTurn();

    float shownX_ = 0;  // the view as smoothed
    float shownY_ = 0;
    bool placed_ = false;  // apply() has run: appliedYaw_ / appliedPitch_ are what the object shows
    float appliedYaw_ = 0;
    float appliedPitch_ = 0;
};

}  // namespace sr::kit
