#pragma once

#include "platform/engine.h"

namespace sr::kit {

class HeadBob;
class MovementController;
class WeaponPoseRecord;
class WeaponSway;

// Aiming down the sights and the weapon's place on screen. Sits on the player object. Each frame
// it eases the weapon holder's local position towards the current weapon's hip, aiming or sprint
// position (from its pose record), adds the dips and offsets other components ask for, the shot
// kick-back, the head bob and the sway, and eases the camera's field of view to the weapon's
// zoomed view while aiming.
//
// The player's component owns the aiming flag ("zoomed"); this mirrors it every frame, so the kit
// never includes game code. Without such a component `zoomed` is a plain field others write.
class AimController final : public Component {
public:
    static void reflect(Reflection<AimController>& r);

    void start() override;
    void update() override;

    // A shot: the holder jumps back by the weapon's kick-back amount and eases forward again.
    void kickBack();
    // The field of view at rest (the camera's own, taken at start).
    float defaultFov() const { return defaultFov_; }

    // Links --------------------------------------------------------------------------------
    Ref<WeaponPoseRecord> weapon;      // the current weapon; the inventory points it at each new one
    Ref<Transform> gunObj;             // the weapon holder this places
    Ref<Camera> cameraComponent;       // field of view; the main camera when not set
    Ref<MovementController> movement;  // on this object when not set
    Ref<HeadBob> headBob;              // weapon bob offset; found in the scene when not set
    Ref<WeaponSway> weaponSway;        // sway offset; found in the scene when not set

    // State ---------------------------------------------------------------------------------
    int zoomMode = 2;               // 0 aim while held, 1 each press toggles, 2 a tap toggles / a hold aims
    bool reloading = false;         // the one flag of the player that says a reload runs
    bool zoomed = false;            // aiming down the sights (mirrored from the player when it has one)
    float sprintStrafeRoll = 2.5f;  // camera roll, degrees per unit of strafe input, sprinting
    float walkStrafeRoll = 1.2f;    // the same, walking
    float jumpAmt = 0;              // m the weapon dips (the camera writes it after landings)
    float climbOffset = 0;          // m the weapon is lowered for climbing
    float switchOffset = 0;         // m the weapon is lowered while switching
    float kickBackAmt = 0;          // m, current backward kick (negative), easing back to 0

    // Tuning --------------------------------------------------------------------------------
    float positionEaseRate = 10;  // 1/s: share of the way to the target pose closed per second
    float fovEaseRate = 8;        // 1/s
    float kickReturnRate = 12;    // 1/s

private:
    bool bindAimingFlag();

    Ref<Component> aimingOwner_;  // the player's component with the "zoomed" field
    const FieldInfo* aimingField_ = nullptr;
    float defaultFov_ = 60;
    glm::vec3 appliedOffset_{0};  // the part of the holder's position that is not the eased pose
};

}  // namespace sr::kit
