#include "game/player/CameraKick.h"

#include "game/player/FPSPlayer.h"
#include "platform/kit/AimController.h"
#include "platform/kit/MovementController.h"

namespace sr::game {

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
}

}  // namespace sr::game
