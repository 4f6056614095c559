/*
 * Turns the body's speed into a periodic sway of view and weapon. Each update eases strength_
 * towards a target taken from speed, advances phase_ while the body moves on the ground, and
 * builds the angles and the offset from sines of that phase. The angles are then passed to the
 * camera's component that start located, so start has to run before the camera can receive them.
 */
#include "platform/kit/HeadBob.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/kit/AimController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponPoseRecord.h"

namespace sr::kit {

namespace {
constexpr float kTwoPi = 2 * mathf::kPi;
constexpr float kRestStrength = 1e-4f;
// Caps the target at twice the walking bob: at three times walking speed the ratio is 3 but the
// target stays 2.
constexpr float kMaxStrength = 2;
constexpr float kAirSettleFactor = 3;  // a sprint bobs harder than a walk, but never wildly
}  // namespace

void HeadBob::reflect(Reflection<HeadBob>& r) {
    r.field("movement", &HeadBob::movement);
    r.field("aimController", &HeadBob::aimController);
    r.field("cameraObj", &HeadBob::cameraObj);
    r.field("bobAngles", &HeadBob::bobAngles);
    r.field("bobOffset", &HeadBob::bobOffset);
    r.field("strideRate", &HeadBob::strideRate);
    r.field("pitchAmount", &HeadBob::pitchAmount);
    r.field("yawAmount", &HeadBob::yawAmount);
    r.field("rollAmount", &HeadBob::rollAmount);
    r.field("weaponBobAmount", &HeadBob::weaponBobAmount);
    r.field("zoomedFactor", &HeadBob::zoomedFactor);
    r.field("settleRate", &HeadBob::settleRate);
}

void HeadBob::start() {
    if (!movement) movement = getComponentInParent<MovementController>();
    if (!aimController && movement) aimController = movement->getComponent<AimController>();
    // Our own field of the same name does not count: the camera's component is the one to feed.
    // When this sits on the camera ahead of it, look past ourselves.
    ownBob_ = nullptr;
    ownBobField_ = nullptr;
    if (cameraBob_.bind(cameraObj.get()) && cameraBob_.component() == this) {
        // Replaced by an unbound field, so that update takes the ownBob_ branch instead of writing
        // the angles back to this component.
        cameraBob_ = NamedField("bobAngles");
        for (const auto& c : cameraObj->components()) {
            if (c.get() == this) continue;
            if (const FieldInfo* f = c->typeInfo().findField("bobAngles")) {
                ownBob_ = c.get();
                ownBobField_ = f;
                break;
            }
        }
    }
}

void HeadBob::update() {
    const float dt = time().deltaTime();
    if (!(dt > 0)) return;
    const MovementController* m = movement.get();
    const AimController* aim = aimController.get();
    const WeaponPoseRecord* w = aim ? aim->weapon.get() : nullptr;

    float target = 0;
    float speed = 0;
    if (m && m->grounded && m->moving) {
        speed = m->horizontalSpeed();
        target = m->walkSpeed > 0 ? std::min(kMaxStrength, speed / m->walkSpeed) : 0;
        if (aim && aim->zoomed) target *= zoomedFactor;
    }
    // Off the ground the stride stops at once; the fade only keeps the view from snapping.
    const float rate = m && !m->grounded ? settleRate * kAirSettleFactor : settleRate;
    // Closes a share of the gap each frame: at rate 10 and a 0.02 s frame, 20 percent. The cap at
    // 1 stops a long frame from overshooting the target.
    strength_ += (target - strength_) * std::min(1.0f, rate * dt);
    // The easing alone only approaches zero, so a tiny remainder is cut off to reach the rest
    // branch, which also restarts the stride from phase 0.
    if (target == 0 && strength_ < kRestStrength) strength_ = 0;

    if (strength_ == 0) {
        phase_ = 0;
        bobAngles = {0, 0, 0};
        bobOffset = {0, 0, 0};
    } else {
        // A speed above zero implies m is set. Wrapping at a full turn causes no jump, since both
        // sines below repeat over it, and it keeps the phase small enough to stay precise.
        if (speed > 0 && m->walkSpeed > 0)
            phase_ = std::fmod(phase_ + kTwoPi * strideRate * (speed / m->walkSpeed) * dt, kTwoPi);
        float ampX = 1, ampY = 1;
        if (w && m) {
            if (m->prone) {
                ampX = w->proneBobAmountX;
                ampY = w->proneBobAmountY;
            } else if (m->sprintActive) {
                ampX = w->sprintBobAmountX;
                ampY = w->sprintBobAmountY;
            } else {
                ampX = w->walkBobAmountX;
                ampY = w->walkBobAmountY;
            }
        }
        // The head dips twice per stride (each footfall) and sways once.
        const float sway = std::sin(phase_);
        const float dip = std::sin(2 * phase_);
        bobAngles = {pitchAmount * ampY * dip * strength_,
                     yawAmount * ampX * sway * strength_,
                     rollAmount * ampX * sway * strength_};
        // The vertical part uses the absolute dip, so with positive amounts the weapon only sinks
        // from its rest height.
        bobOffset = {weaponBobAmount * ampX * sway * strength_,
                     -weaponBobAmount * ampY * std::fabs(dip) * strength_,
                     0};
    }
    if (cameraBob_.bound()) {
        cameraBob_.set(Value(bobAngles));
    } else if (Component* c = ownBob_.get()) {
        // ownBobField_ was set together with ownBob_, so it is valid whenever the component is
        // still there.
        std::string err;
        ownBobField_->set(*c, Value(bobAngles), err);
    }
}

}  // namespace sr::kit
