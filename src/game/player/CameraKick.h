#pragma once

#include <glm/vec3.hpp>

#include "platform/engine.h"

namespace sr::kit {
class AimController;
class MovementController;
}  // namespace sr::kit

namespace sr::game {

class FPSPlayer;

// On the main camera: places the camera after every frame update (smoothed body position, lean,
// weapon kick, head bob, roll, landing dip) and is the hub through which weapons and enemies
// find the player object and the weapon holder. The camera placement arrives with the camera
// work; today it links itself up and carries the fields the others read and write.
class CameraKick final : public Component {
public:
    static void reflect(Reflection<CameraKick>& r);

    void start() override;

    Ref<GameObject> gun;        // the selected weapon; the inventory writes it on every switch
    Ref<GameObject> playerObj;  // the player (scene)
    Ref<GameObject> weaponObj;  // the weapon holder (scene)
    Ref<Transform> myTransform;
    Ref<kit::MovementController> FPSWalkerComponent;
    Ref<kit::AimController> IronsightsComponent;
    Ref<FPSPlayer> FPSPlayerComponent;
    Ref<Animation> AnimationComponent;
    float CameraYawAmt = 0;
    float CameraPitchAmt = 0;
    float CameraRollAmt = 0;
    glm::vec3 bobAngles{0, 0, 0};  // written by the kit's head bob
    float returnSpeed = 4;
    bool landState = false;
    float landStartTime = 0;
    float landElapsedTime = 0;
    float landTime = 0.35f;  // s
    float landAmt = 20;      // per second
    float landValue = 0;
    float gunDown = 0;
    float dampOriginX = 0;
    float dampOriginY = 0;
    glm::vec3 tempLerpPos{0, 0, 0};
    glm::vec3 dampVel{0, 0, 0};
    float camSmoothSpeed = 0.075f;  // s
    float lerpSpeedAmt = 0;
    Ref<Transform> playerObjTransform;
    Ref<Transform> mainCameraTransform;
    glm::vec3 targetPos{0, 0, 0};
    float strafeRollAmt = 0;
};

}  // namespace sr::game
