#pragma once

#include "platform/engine.h"

namespace sr::kit {

// The component of an ejected cartridge case. The weapon makes two objects per shell: a small
// rigid body that flies, and the visible model, kept apart so the model can be scaled freely;
// the model follows the body every frame. At launch the body takes on the player's velocity, so
// a shell ejected on the run does not fly backwards past the camera. Both go after shellDuration.
class ShellMotion final : public Component {
public:
    static void reflect(Reflection<ShellMotion>& r);

    Ref<GameObject> playerObj;
    Ref<Rigidbody> playerRigidbody;
    Ref<Rigidbody> shellRigidbody;      // own body when left empty
    Ref<Transform> shellModel;          // the visible shell
    Ref<GameObject> weaponObj;          // the weapon that fired it
    Ref<Component> FPSPlayerComponent;  // the player's vitals, for behaviour that wants them
    float shellDuration = 5;            // s of game time
    bool launched = false;

    // Hands over the links and launches at once (the weapon's shell ejection calls this).
    void setUp(GameObject* player, Rigidbody* playerBody, Rigidbody* shellBody, Transform* model, GameObject* weapon);
    // Takes on the player's velocity and starts the countdown; once.
    void Launch();

    void start() override;
    void lateUpdate() override;
};

}  // namespace sr::kit
