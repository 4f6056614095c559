/*
 * Launches a cartridge case once and then keeps its visible model on the flying body. The launch
 * comes from setUp() when code supplies the links, otherwise from start(), and it also schedules
 * the removal. From then on lateUpdate() copies the body's pose to the model.
 */
#include "platform/kit/ShellMotion.h"

namespace sr::kit {

void ShellMotion::reflect(Reflection<ShellMotion>& r) {
    r.field("playerObj", &ShellMotion::playerObj);
    r.field("playerRigidbody", &ShellMotion::playerRigidbody);
    r.field("shellRigidbody", &ShellMotion::shellRigidbody);
    r.field("shellModel", &ShellMotion::shellModel);
    r.field("weaponObj", &ShellMotion::weaponObj);
    r.field("FPSPlayerComponent", &ShellMotion::FPSPlayerComponent);
    r.field("shellDuration", &ShellMotion::shellDuration);
    r.field("launched", &ShellMotion::launched);
    r.op("Launch", &ShellMotion::Launch);
}

void ShellMotion::setUp(GameObject* player, Rigidbody* playerBody, Rigidbody* shellBody, Transform* model,
                        GameObject* weapon) {
    playerObj = player;
    playerRigidbody = playerBody;
    shellRigidbody = shellBody;
    shellModel = model;
    weaponObj = weapon;
    Launch();
}

void ShellMotion::Launch() {
    // start() calls this again after setUp() has launched; without the guard the player's velocity
    // would be added twice.
    if (launched) return;
    launched = true;
    if (!shellRigidbody) shellRigidbody = getComponent<Rigidbody>();
    if (!playerRigidbody && playerObj) playerRigidbody = playerObj->getComponent<Rigidbody>();
    if (Rigidbody* rb = shellRigidbody.get()) {
        if (const Rigidbody* player = playerRigidbody.get()) rb->velocity += player->velocity;
    }
    scene().destroy(&gameObject(), shellDuration);
    if (Transform* model = shellModel.get()) {
        // A model that is this object or sits below it is destroyed along with it, so only a
        // separate one needs its own timer.
        if (&model->gameObject() != &gameObject() && !model->isChildOf(transform())) {
            scene().destroy(&model->gameObject(), shellDuration);
        }
    }
}

// A shell placed in the scene or made from content launches on its first frame.
void ShellMotion::start() { Launch(); }

void ShellMotion::lateUpdate() {
    Transform* model = shellModel.get();
    const Rigidbody* rb = shellRigidbody.get();
    // When the body's own transform serves as the model there is nothing to copy.
    if (!model || !rb || model == &rb->transform()) return;
    model->setPositionAndRotation(rb->transform().position(), rb->transform().rotation());
}

}  // namespace sr::kit
