/*
 * Turns look input into a yaw and a pitch and writes them to the player's body and this object
 * once per running frame. Input moves the target angles, the shown angles follow them at once or
 * smoothed, and fading recoil is added last, so it never enters the targets. apply() remembers
 * what it wrote, and the next update() compares the object with that to pick up turns made
 * elsewhere.
 */
#include "platform/kit/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/AimController.h"
#include "platform/kit/InputRecord.h"
#include "platform/kit/WeaponPoseRecord.h"

namespace sr::kit {

namespace {
// Fading only multiplies, so recoil would linger as a tiny remainder; below this it becomes
// exactly zero.
constexpr float kRecoilRestDeg = 1e-4f;
// Less than this between what the object shows and what was applied is rounding, not a turn.
constexpr float kOutsideTurnDeg = 1e-3f;

// Euler angles read back in [0, 360); the view wants them about zero.
float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

void MouseLook::reflect(Reflection<MouseLook>& r) {
    r.field("inputComponent", &MouseLook::inputComponent);
    r.field("aimController", &MouseLook::aimController);
    r.field("playerBody", &MouseLook::playerBody);
    r.field("sensitivityX", &MouseLook::sensitivityX);
    r.field("sensitivityY", &MouseLook::sensitivityY);
    r.field("minimumY", &MouseLook::minimumY);
    r.field("maximumY", &MouseLook::maximumY);
    r.field("smoothSpeed", &MouseLook::smoothSpeed);
    r.field("recoilX", &MouseLook::recoilX);
    r.field("recoilY", &MouseLook::recoilY);
    r.field("recoilRecoveryRate", &MouseLook::recoilRecoveryRate);
    r.field("rotationX", &MouseLook::rotationX);
    r.field("rotationY", &MouseLook::rotationY);
}

void MouseLook::start() {
    if (!inputComponent) inputComponent = getComponentInParent<InputRecord>();
    if (!aimController) {
        aimController =
            inputComponent ? inputComponent->getComponent<AimController>() : getComponentInParent<AimController>();
    }
    if (!playerBody) {
        // The search begins at the parent, so a rigid body on this object is not taken. If none is
        // found, this object carries yaw as well as pitch.
        if (Rigidbody* rb =
                gameObject().parent() ? gameObject().parent()->getComponentInParent<Rigidbody>() : nullptr) {
            playerBody = &rb->transform();
        }
    }
    // Start from where the scene put the player and the camera.
    rotationX = playerBody ? signedAngle(playerBody->eulerAngles().y) : signedAngle(transform().localEulerAngles().y);
    rotationY = mathf::clamp(-signedAngle(transform().localEulerAngles().x), minimumY, maximumY);
    shownX_ = rotationX;
    shownY_ = rotationY;
}

void MouseLook::update() {
    const float dt = time().deltaTime();
    if (!(dt > 0)) return;  // paused: the view stays put
    // Has to run before apply(), which overwrites both the object's angles and the remembered
    // ones.
    takeOutsideTurn();
    float sens = 1;
    if (const AimController* aim = aimController.get()) {
        if (aim->zoomed && aim->weapon) sens = aim->weapon->zoomSensitivity;
    }
    if (const InputRecord* in = inputComponent.get()) {
        rotationX += in->lookX * sensitivityX * sens;
        rotationY += in->lookY * sensitivityY * sens;
    }
    // Keeps yaw within -180..180: 190 becomes -170. The smoothing goes through deltaAngle, so the
    // wrap causes no spin the long way round.
    rotationX = std::remainder(rotationX, 360.0f);
    rotationY = mathf::clamp(rotationY, minimumY, maximumY);

    if (smoothSpeed > 0) {
        const float k = std::min(1.0f, smoothSpeed * dt);
        shownX_ += mathf::deltaAngle(shownX_, rotationX) * k;
        shownY_ += (rotationY - shownY_) * k;
    } else {
        shownX_ = rotationX;
        shownY_ = rotationY;
    }
    // At rate 6 a 0.02 s step keeps 0.88 of the recoil; the floor at 0 stops a long frame from
    // flipping its sign.
    const float fade = std::max(0.0f, 1 - recoilRecoveryRate * dt);
    recoilX *= fade;
    recoilY *= fade;
    if (std::fabs(recoilX) < kRecoilRestDeg) recoilX = 0;
    if (std::fabs(recoilY) < kRecoilRestDeg) recoilY = 0;
    apply();
}

void MouseLook::takeOutsideTurn() {
    if (!placed_) return;
    // With a body the object only pitches, so any yaw it shows came from outside and adds to the
    // body's; without one the object shows both angles itself.
    const glm::vec3 e = transform().localEulerAngles();
    const float yawNow = playerBody ? appliedYaw_ + signedAngle(e.y) : signedAngle(e.y);
    const float yawTurn = mathf::deltaAngle(appliedYaw_, yawNow);
    const float pitchTurn = -signedAngle(e.x) - appliedPitch_;
    if (std::fabs(yawTurn) < kOutsideTurnDeg && std::fabs(pitchTurn) < kOutsideTurnDeg) return;
    // Target and shown angles shift together, so smoothing neither delays the turn nor pulls it
    // back.
    rotationX += yawTurn;
    shownX_ += yawTurn;
    rotationY = mathf::clamp(rotationY + pitchTurn, minimumY, maximumY);
    shownY_ = mathf::clamp(shownY_ + pitchTurn, minimumY, maximumY);
}

void MouseLook::apply() {
    const float yaw = shownX_ + recoilX;
    // Clamped again because recoil can push a pitch already at its limit past it.
    const float pitch = mathf::clamp(shownY_ + recoilY, minimumY, maximumY);
    const glm::quat yawQ = eulerToQuat({0, yaw, 0});
    if (Transform* body = playerBody.get()) {
        if (quatAngle(body->rotation(), yawQ) > 1e-4f) body->setRotation(yawQ);
        transform().setLocalEulerAngles({-pitch, 0, 0});
    } else {
        transform().setLocalEulerAngles({-pitch, yaw, 0});
    }
    placed_ = true;
    // Recoil is included, so the next comparison does not mistake it for an outside turn.
    appliedYaw_ = yaw;
    appliedPitch_ = pitch;
}

}  // namespace sr::kit
