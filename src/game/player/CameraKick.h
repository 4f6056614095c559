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
// find the player object and the weapon holder.
//
// The step runs in the late update, so it sees this frame's movement, lean, bob and kick values
// whatever order the frame updates ran in (the input record updates late on purpose). The view
// height comes from the movement controller's eased stance height, so crouching and going prone
// lower the view; `dampOriginY` is an extra offset above it.
class CameraKick final : public Component {
public:
    static void reflect(Reflection<CameraKick>& r);

    void start() override;
    void lateUpdate() override;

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

private:
    // Smoothing time target: the player's usual place in the hierarchy gets the scene's smoothing,
    // anywhere else (carried by a moving object) a much tighter one so the view keeps up.
    bool playerInNormalPlace() const;
    float viewHeight() const;
    void placeCamera(float dt);
    void rotateCamera(float dt);
    void stepLanding(float dt);

    Ref<Transform> homeParent_;  // the player's parent when it is not meant to sit at the root
    bool homeIsRoot_ = true;
    float fallbackHeight_ = 0;  // view height above the feet when there is no movement controller
};

}  // namespace sr::game
