#include "platform/kit/RemoveBody.h"

namespace sr::kit {

void RemoveBody::reflect(Reflection<RemoveBody>& r) {
    r.field("bodyStayTime", &RemoveBody::bodyStayTime);
    r.field("sinkBody", &RemoveBody::sinkBody);
    r.field("sinkSpeed", &RemoveBody::sinkSpeed);
    r.field("sinkTime", &RemoveBody::sinkTime);
    r.field("removeParent", &RemoveBody::removeParent);
    r.field("startOnEnable", &RemoveBody::startOnEnable);
    r.op("StartRemoval", &RemoveBody::StartRemoval);
}

void RemoveBody::start() {
    started_ = true;
    if (startOnEnable) StartRemoval();
}

void RemoveBody::onEnable() {
    if (started_ && startOnEnable) StartRemoval();
}

void RemoveBody::StartRemoval() {
    // Deactivating the object stops a countdown under way; coming back starts it afresh.
    if (countdown_ && scene().routines().isRunning(countdown_)) return;
    countdown_ = startRoutineNamed("removal", removal());
}

Routine RemoveBody::removal() {
    co_await waitSeconds(bodyStayTime);
    if (sinkBody && sinkTime > 0) {
        // Loose and solid, a body would be held up by the floor it sinks into.
        for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) c->setEnabled(false);
        if (Rigidbody* rb = getComponent<Rigidbody>()) rb->isKinematic = true;
        const double end = time().timeExact() + sinkTime;
        while (time().timeExact() < end) {
            transform().translate({0, -sinkSpeed * time().deltaTime(), 0}, Space::World);
            co_await nextFrame();
        }
    }
    GameObject* doomed = &gameObject();
    if (removeParent && doomed->parent()) doomed = doomed->parent();
    scene().destroy(doomed);
}

}  // namespace sr::kit
