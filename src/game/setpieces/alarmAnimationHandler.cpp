/*
 * Reacts to three points of the alarm cut scene. openAlarmDoor moves the view to cam2 and starts
 * the door clip, switchToCam1 swaps the alarm boxes and returns the view, and offAnim reports the
 * end to the mission controller.
 */
#include "game/setpieces/alarmAnimationHandler.h"

#include "game/mission/GameHandler.h"

namespace sr::game {

namespace {
// An unset reference is skipped, so one missing object does not stop the other switches.
void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}
}  // namespace

void alarmAnimationHandler::reflect(Reflection<alarmAnimationHandler>& r) {
    r.field("alarmDoor", &alarmAnimationHandler::alarmDoor);
    r.field("gameHandlerScript", &alarmAnimationHandler::gameHandlerScript);
    r.field("cam1", &alarmAnimationHandler::cam1);
    r.field("cam2", &alarmAnimationHandler::cam2);
    r.field("alarmBox1", &alarmAnimationHandler::alarmBox1);
    r.field("alarmBox2", &alarmAnimationHandler::alarmBox2);
    r.op("openAlarmDoor", &alarmAnimationHandler::openAlarmDoor);
    r.op("switchToCam1", &alarmAnimationHandler::switchToCam1);
    r.op("offAnim", &alarmAnimationHandler::offAnim);
}

void alarmAnimationHandler::openAlarmDoor() {
    // The cameras change before the door is looked up, so the view still switches when the door
    // has no Animation.
    setActive(cam1, false);
    setActive(cam2, true);
    GameObject* door = alarmDoor.get();
    Animation* anim = door ? door->getComponent<Animation>() : nullptr;
    if (!anim) {
        engineLog().warning(gameObject().path() + ": alarmAnimationHandler.openAlarmDoor: alarmDoor has no Animation");
        return;
    }
    anim->playQueued("alarmdoorOpen");
}

void alarmAnimationHandler::switchToCam1() {
    setActive(alarmBox1, false);
    setActive(alarmBox2, true);
    setActive(cam1, true);
    setActive(cam2, false);
}

void alarmAnimationHandler::offAnim() {
    GameHandler* gh = gameHandlerScript.get();
    if (!gh) {
        engineLog().warning(gameObject().path() + ": alarmAnimationHandler.offAnim: no gameHandlerScript");
        return;
    }
    // The flag goes up first, so that it is already true when levelCompleteHandler runs.
    gh->alarmAnimEnded = true;
    gh->levelCompleteHandler();
}

}  // namespace sr::game
