#pragma once

#include <string>

#include "platform/kit/AimController.h"
#include "platform/kit/HeadBob.h"
#include "platform/kit/InputRecord.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponPoseRecord.h"
#include "platform/kit/WeaponSway.h"

namespace sr::test {

// The player rig as a game scene builds it: the body with its input, movement and aim; the camera
// rig (mouse look) above the feet; the camera with the head bob; the weapon holder with one
// weapon. `player` lets a test add fields to the movement controller, `scenery` adds objects.
inline std::string rigScene(const std::string& scenery = "", const std::string& movementFields = "",
                            const std::string& playerAt = "[0, 0.02, 0]") {
    std::string s = R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
        {"name": "Player", "transform": {"position": )" +
                    playerAt + R"(},
         "components": [{"type": "InputRecord"},
                        {"type": "MovementController", "cameraObj": {"ref": "Player/CameraRig"})" +
                    movementFields + R"(},
                        {"type": "AimController", "gunObj": {"ref": "Player/CameraRig/MainCamera/Holder"},
                         "weapon": {"ref": "Player/CameraRig/MainCamera/Holder/Gun"}}],
         "children": [{"name": "CameraRig", "transform": {"position": [0, 1.6, 0]},
                       "components": [{"type": "MouseLook"}],
                       "children": [{"name": "MainCamera", "tag": "MainCamera",
                                     "components": [{"type": "Camera"}, {"type": "HeadBob"}],
                                     "children": [{"name": "Holder", "components": [{"type": "WeaponSway"}],
                                                   "children": [{"name": "Gun",
                                                                 "components": [{"type": "WeaponPoseRecord"}]}]}]}]}]})";
    if (!scenery.empty()) s += "," + scenery;
    return s + "]}";
}

// A static box: centre and full size.
inline std::string box(const std::string& name, const std::string& centre, const std::string& size,
                       const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + centre + R"(})" + extra +
           R"(, "components": [{"type": "BoxCollider", "size": )" + size + "}]}";
}

class RigTest : public KitTest {
protected:
    void loadRig(const std::string& scenery = "", const std::string& movementFields = "",
                 const std::string& playerAt = "[0, 0.02, 0]") {
        load(rigScene(scenery, movementFields, playerAt));
        stepFrames(6);  // settle on the floor
    }
    kit::InputRecord& input() { return component<kit::InputRecord>("Player"); }
    kit::MovementController& mover() { return component<kit::MovementController>("Player"); }
    kit::AimController& aim() { return component<kit::AimController>("Player"); }
    kit::MouseLook& look() { return component<kit::MouseLook>("Player/CameraRig"); }
    kit::HeadBob& bob() { return component<kit::HeadBob>("Player/CameraRig/MainCamera"); }
    kit::WeaponPoseRecord& gun() { return component<kit::WeaponPoseRecord>("Player/CameraRig/MainCamera/Holder/Gun"); }
    Transform& holder() { return object("Player/CameraRig/MainCamera/Holder").transform(); }
    Camera& camera() { return component<Camera>("Player/CameraRig/MainCamera"); }
    glm::vec3 feet() { return object("Player").transform().position(); }
    void seconds(double s) { stepFrames(static_cast<int>(s * 60 + 0.5)); }
    // One frame with a press field set, as the input component leaves it for exactly one frame.
    void press(bool kit::InputRecord::*field) {
        input().*field = true;
        stepFrames(1);
        input().*field = false;
    }
};

}  // namespace sr::test
