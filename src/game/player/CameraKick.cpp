#include "game/player/CameraKick.h"

#include <algorithm>

#include "game/player/FPSPlayer.h"
#include "platform/kit/AimController.h"
#include "platform/kit/MovementController.h"

namespace sr::game {

namespace {

// The camera clips give the kick amounts per 1/75 s; scaling by the frame time keeps a kick the
// same size at any frame rate.
constexpr float kKickRate = 75;
// Right after the scene loads the view settles much faster, so a start pose never drifts in.
constexpr float kSettleSeconds = 1;
constexpr float kSettleReturnSpeed = 32;
constexpr float kReturnSpeed = 4;
// Tighter smoothing while the player is carried by something else, so the view keeps up.
constexpr float kCarriedSmoothSpeed = 0.025f;
constexpr float kLeanRollDegrees = 3;
// A fall shorter than this still counts as standing on the ground for the landing dip.
constexpr float kLandingFallDistance = 1.25f;
// The dip reaches the weapon scaled down, half as much again while aiming down the sights.
constexpr float kGunDownDivisor = 96;
constexpr float kGunDownDivisorZoomed = 192;

}  // namespace

void CameraKick::reflect(Reflection<CameraKick>& r) {
    r.field("gun", &CameraKick::gun);
    r.field("playerObj", &CameraKick::playerObj);
    r.field("weaponObj", &CameraKick::weaponObj);
    r.field("myTransform", &CameraKick::myTransform);
    r.field("FPSWalkerComponent", &CameraKick::FPSWalkerComponent);
    r.field("IronsightsComponent", &CameraKick::IronsightsComponent);
    r.field("FPSPlayerComponent", &CameraKick::FPSPlayerComponent);
    r.field("AnimationComponent", &CameraKick::AnimationComponent);
    r.field("CameraYawAmt", &CameraKick::CameraYawAmt);
    r.field("CameraPitchAmt", &CameraKick::CameraPitchAmt);
    r.field("CameraRollAmt", &CameraKick::CameraRollAmt);
    r.field("bobAngles", &CameraKick::bobAngles);
    r.field("returnSpeed", &CameraKick::returnSpeed);
    r.field("landState", &CameraKick::landState);
    r.field("landStartTime", &CameraKick::landStartTime);
    r.field("landElapsedTime", &CameraKick::landElapsedTime);
    r.field("landTime", &CameraKick::landTime);
    r.field("landAmt", &CameraKick::landAmt);
    r.field("landValue", &CameraKick::landValue);
    r.field("gunDown", &CameraKick::gunDown);
    r.field("dampOriginX", &CameraKick::dampOriginX);
    r.field("dampOriginY", &CameraKick::dampOriginY);
    r.field("tempLerpPos", &CameraKick::tempLerpPos);
    r.field("dampVel", &CameraKick::dampVel);
    r.field("camSmoothSpeed", &CameraKick::camSmoothSpeed);
    r.field("lerpSpeedAmt", &CameraKick::lerpSpeedAmt);
    r.field("playerObjTransform", &CameraKick::playerObjTransform);
    r.field("mainCameraTransform", &CameraKick::mainCameraTransform);
    r.field("targetPos", &CameraKick::targetPos);
    r.field("strafeRollAmt", &CameraKick::strafeRollAmt);
}

void CameraKick::start() {
    myTransform = &transform();
    if (GameObject* cam = scene().mainCamera()) mainCameraTransform = &cam->transform();
    if (GameObject* player = playerObj.get()) {
        playerObjTransform = &player->transform();
        if (!FPSWalkerComponent) FPSWalkerComponent = player->getComponent<kit::MovementController>();
        if (!IronsightsComponent) IronsightsComponent = player->getComponent<kit::AimController>();
        if (!FPSPlayerComponent) FPSPlayerComponent = player->getComponent<FPSPlayer>();
    }
    if (!AnimationComponent) AnimationComponent = getComponent<Animation>();

    // Where the player belongs: at the root once its holder is removed, otherwise under the
    // object it was placed in (its start is done by now when it sits earlier in the scene, and a
    // removed holder leaves it at the root either way).
    const FPSPlayer* vitals = FPSPlayerComponent.get();
    homeIsRoot_ = vitals ? vitals->removePrefabRoot : true;
    if (Transform* body = playerObjTransform.get(); body && !homeIsRoot_) homeParent_ = body->parent();

    const Transform* rig = transform().parent() ? transform().parent() : &transform();
    if (const Transform* body = playerObjTransform.get()) fallbackHeight_ = rig->position().y - body->position().y;

    // Start the smoothing where the body is, so the view does not sweep in from the world origin.
    if (const Transform* body = playerObjTransform.get()) {
        const float lean = FPSWalkerComponent ? FPSWalkerComponent->leanPos : 0.0f;
        targetPos = body->position() + body->right() * lean;
        tempLerpPos = targetPos;
    }
}

bool CameraKick::playerInNormalPlace() const {
    const Transform* body = playerObjTransform.get();
    if (!body) return true;
    if (homeIsRoot_) return body->parent() == nullptr;
    return body->parent() == homeParent_.get();
}

float CameraKick::viewHeight() const {
    if (const kit::MovementController* walker = FPSWalkerComponent.get()) return walker->cameraHeight;
    return fallbackHeight_;
}

void CameraKick::lateUpdate() {
    const float dt = time().deltaTime();
    if (!(time().timeScale() > 0) || !(dt > 0)) return;

    const Animation* clips = AnimationComponent.get();
    if (!clips || !clips->isPlaying()) {
        CameraYawAmt = 0;
        CameraPitchAmt = 0;
        CameraRollAmt = 0;
    }

    placeCamera(dt);
    rotateCamera(dt);
    stepLanding(dt);
}

void CameraKick::placeCamera(float dt) {
    const float smoothTarget = playerInNormalPlace() ? camSmoothSpeed : kCarriedSmoothSpeed;
    lerpSpeedAmt = mathf::moveTowards(lerpSpeedAmt, smoothTarget, dt);

    const Transform* body = playerObjTransform.get();
    if (!body) return;
    const glm::vec3 right = body->right();
    const float lean = FPSWalkerComponent ? FPSWalkerComponent->leanPos : 0.0f;
    targetPos = body->position() + right * lean;
    tempLerpPos = mathf::smoothDamp(tempLerpPos, targetPos, dampVel, lerpSpeedAmt, mathf::kInfinity, dt);

    const glm::vec3 at = tempLerpPos + right * dampOriginX + glm::vec3(0, viewHeight() + dampOriginY, 0);
    if (Transform* parent = transform().parent()) parent->setPosition(at);
    transform().setPosition(at);
}

void CameraKick::rotateCamera(float dt) {
    returnSpeed = time().timeSinceLevelLoad() < kSettleSeconds ? kSettleReturnSpeed : kReturnSpeed;

    const kit::MovementController* walker = FPSWalkerComponent.get();
    const kit::AimController* aim = IronsightsComponent.get();
    if (aim) strafeRollAmt = walker && walker->sprintActive ? aim->sprintStrafeRoll : aim->walkStrafeRoll;

    Transform& self = transform();
    const float settle = std::clamp(dt * returnSpeed, 0.0f, 1.0f);
    self.setLocalRotation(glm::slerp(self.localRotation(), glm::quat(1, 0, 0, 0), settle));

    Transform* cam = mainCameraTransform ? mainCameraTransform.get() : &self;
    const float leanAmt = walker ? walker->leanAmt : 0.0f;
    const float strafe = walker ? walker->inputX : 0.0f;
    const glm::vec3 e = cam->localEulerAngles();
    cam->setLocalEulerAngles({
        e.x - bobAngles.x + CameraPitchAmt * dt * kKickRate,
        e.y + bobAngles.y + CameraYawAmt * dt * kKickRate,
        e.z - bobAngles.z + CameraRollAmt * dt * kKickRate - kLeanRollDegrees * leanAmt * dt * returnSpeed -
            strafe * strafeRollAmt * dt * returnSpeed,
    });
}

void CameraKick::stepLanding(float dt) {
    const float t = time().time();
    landElapsedTime = t - landStartTime;
    const kit::MovementController* walker = FPSWalkerComponent.get();
    const bool onGround = !walker || (walker->fallingDistance < kLandingFallDistance && !walker->jumping);
    if (onGround) {
        if (!landState) {
            landStartTime = t;
            landState = true;
        }
    } else if (landState && landElapsedTime >= landTime) {
        landState = false;
    }

    if (landElapsedTime < landTime) {
        landValue += (landElapsedTime > landTime * 0.5f ? landAmt : -landAmt) * dt;
    } else {
        landValue = 0;
    }

    const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
    gunDown = landValue / (zoomed ? kGunDownDivisorZoomed : kGunDownDivisor);
    if (kit::AimController* aim = IronsightsComponent.get()) aim->jumpAmt = gunDown;
}

}  // namespace sr::game
