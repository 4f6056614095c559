/*
 * Places the weapon holder and sets the camera's field of view every frame. At start the empty
 * links are filled in and the aiming flag is located on a sibling component; update then copies
 * that flag, picks a target pose, eases towards it and lays the short-lived offsets on top. A kick
 * only sets an amount, which the following updates apply and fade out.
 */
#include "platform/kit/AimController.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/HeadBob.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponPoseRecord.h"
#include "platform/kit/WeaponSway.h"

namespace sr::kit {

namespace {

// Must match the name the owning component registers for its flag; otherwise nothing is bound and
// zoomed keeps whatever was last written to it.
constexpr const char* kAimingFieldName = "zoomed";

// Closes a share of the gap: rate 10 with dt 0.02 covers a fifth of it. The cap at 1 makes a long
// frame land on the target instead of overshooting.
float ease(float current, float target, float rate, float dt) {
    return current + (target - current) * std::min(1.0f, rate * dt);
}

}  // namespace

void AimController::reflect(Reflection<AimController>& r) {
    using A = AimController;
    r.field("weapon", &A::weapon);
    r.field("gunObj", &A::gunObj);
    r.field("cameraComponent", &A::cameraComponent);
    r.field("movement", &A::movement);
    r.field("headBob", &A::headBob);
    r.field("weaponSway", &A::weaponSway);
    r.field("zoomMode", &A::zoomMode);
    r.field("reloading", &A::reloading);
    r.field("zoomed", &A::zoomed);
    r.field("sprintStrafeRoll", &A::sprintStrafeRoll);
    r.field("walkStrafeRoll", &A::walkStrafeRoll);
    r.field("jumpAmt", &A::jumpAmt);
    r.field("climbOffset", &A::climbOffset);
    r.field("switchOffset", &A::switchOffset);
    r.field("kickBackAmt", &A::kickBackAmt);
    r.field("positionEaseRate", &A::positionEaseRate);
    r.field("fovEaseRate", &A::fovEaseRate);
    r.field("kickReturnRate", &A::kickReturnRate);
    r.op("kickBack", &A::kickBack);
}

// The player's own component holds the flag; this component has a field of the same name, so
// the search passes over it (a plain name lookup would find this one first in some scenes).
bool AimController::bindAimingFlag() {
    aimingOwner_ = nullptr;
    aimingField_ = nullptr;
    for (const auto& c : gameObject().components()) {
        if (c.get() == this) continue;
        if (const FieldInfo* f = c->typeInfo().findField(kAimingFieldName)) {
            aimingOwner_ = c.get();
            aimingField_ = f;
            return true;
        }
    }
    return false;
}

void AimController::start() {
    if (!movement) movement = getComponent<MovementController>();
    if (!headBob) headBob = getComponentInChildren<HeadBob>();
    if (!weaponSway) weaponSway = getComponentInChildren<WeaponSway>();
    if (!cameraComponent) cameraComponent = Camera::main(scene());
    // Taken before update changes the view, so this is the resting value that zooming out returns
    // to. With no camera the member's initial 60 stays.
    if (cameraComponent) defaultFov_ = cameraComponent->fieldOfView;
    bindAimingFlag();
}

void AimController::kickBack() {
    const WeaponPoseRecord* w = weapon.get();
    if (!w) return;
    kickBackAmt = zoomed ? w->kickBackAmtZoom : w->kickBackAmtUnzoom;
}

void AimController::update() {
    // The owner and the field are bound together, so a live owner means the field pointer is set.
    // Once the owner is gone, zoomed keeps its last value.
    if (Component* owner = aimingOwner_.get()) {
        const Value flag = aimingField_->get(*owner);
        if (const bool* b = flag.as<bool>()) zoomed = *b;
    }
    const float dt = time().deltaTime();
    const WeaponPoseRecord* w = weapon.get();

    // Which pose: aiming wins over sprinting; a reload keeps the hip pose.
    glm::vec3 pose(0);
    if (w) {
        // Because sprinting requires not being zoomed, aiming with a weapon that cannot zoom falls
        // through to the hip pose.
        const bool sprinting = movement && movement->canRun && !zoomed && !reloading;
        if (zoomed && w->canZoom) {
            pose = {w->weaponZoomXPosition, w->weaponZoomYPosition, w->weaponZoomZPosition};
        } else if (sprinting) {
            pose = {w->weaponSprintXPosition, w->weaponSprintYPosition, w->weaponSprintZPosition};
        } else {
            pose = {w->weaponUnzoomXPosition, w->weaponUnzoomYPosition, w->weaponUnzoomZPosition};
        }
    }
    // Climbing and switching lower the weapon smoothly with the pose; the landing dip, the kick,
    // the bob and the sway already move smoothly and go on top.
    pose.y += climbOffset + switchOffset;
    kickBackAmt = ease(kickBackAmt, 0, kickReturnRate, dt);
    // Easing only approaches zero, so a tiny remainder is cut off.
    if (std::fabs(kickBackAmt) < 1e-5f) kickBackAmt = 0;

    if (Transform* holder = gunObj.get()) {
        // Last frame's offset is taken off first, leaving the eased pose alone: z 0.4 with an
        // offset of -0.1 gives a base of 0.5. Without this, bob and kick would feed into the
        // easing and build up.
        glm::vec3 base = holder->localPosition() - appliedOffset_;
        base.x = ease(base.x, pose.x, positionEaseRate, dt);
        base.y = ease(base.y, pose.y, positionEaseRate, dt);
        base.z = ease(base.z, pose.z, positionEaseRate, dt);
        glm::vec3 offset(0, jumpAmt, kickBackAmt);
        if (const HeadBob* bob = headBob.get()) offset += bob->bobOffset;
        if (const WeaponSway* sway = weaponSway.get()) offset += sway->swayOffset;
        holder->setLocalPosition(base + offset);
        // Must be exactly what was just added, since the next update subtracts it.
        appliedOffset_ = offset;
    }

    if (Camera* cam = cameraComponent.get()) {
        const float fov = zoomed && w && w->canZoom ? w->zoomFOV : defaultFov_;
        cam->fieldOfView = ease(cam->fieldOfView, fov, fovEaseRate, dt);
        if (std::fabs(cam->fieldOfView - fov) < 1e-3f) cam->fieldOfView = fov;
    }
}

}  // namespace sr::kit
