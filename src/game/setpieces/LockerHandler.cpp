/*
 * Offers the takedown image while the player stands in the trigger, and on an unseen tap turns the
 * ambient light green and swaps the room's actors for the cut scene. The tap handler holds the
 * conditions; showCutScene makes the switch without checking them.
 */
#include "game/setpieces/LockerHandler.h"

#include "game/mission/GameHandler.h"
#include "game/mission/soundManagerGamePlay.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

namespace {
// The locker room goes green while the takedown plays.
constexpr Color kTakedownAmbient{0, 1, 0, 1};
}  // namespace

void LockerHandler::reflect(Reflection<LockerHandler>& r) {
    r.field("lockerImage", &LockerHandler::lockerImage);
    r.field("clickCounter", &LockerHandler::clickCounter);
    r.field("cutScene", &LockerHandler::cutScene);
    r.field("criminal", &LockerHandler::criminal);
    r.field("hostage", &LockerHandler::hostage);
    r.field("gameHandlerScript", &LockerHandler::gameHandlerScript);
    r.field("soundHandler", &LockerHandler::soundHandler);
    r.op("showNeckGrabImage", &LockerHandler::showNeckGrabImage);
    r.op("clickNeckGrabImage", &LockerHandler::clickNeckGrabImage);
    r.op("showCutScene", &LockerHandler::showCutScene);
}

void LockerHandler::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) showNeckGrabImage();
}

void LockerHandler::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Leaving takes the offer back, and the next visit counts its taps from 0.
    clickCounter = 0;
    if (GameObject* image = lockerImage.get()) image->setActive(false);
}

void LockerHandler::showNeckGrabImage() {
    if (GameObject* image = lockerImage.get()) image->setActive(true);
}

void LockerHandler::clickNeckGrabImage() {
    ++clickCounter;
    const GameHandler* gh = gameHandlerScript.get();
    // The count is raised first, so from 0 the first tap makes it 1 and passes. A tap while seen
    // is set still counts but starts nothing; a missing game handler is taken as not seen.
    if (clickCounter < 1 || (gh && gh->seen)) return;
    scene().service<RenderSettings>().setAmbientLight(kTakedownAmbient);
    showCutScene();
}

// Registered as an operation too, and a direct call skips both the seen check and the green light.
void LockerHandler::showCutScene() {
    if (GameHandler* gh = gameHandlerScript.get()) {
        if (uiHandler* hud = gh->uiHandlerScript.get()) hud->hideControls();
    }
    if (GameObject* c = criminal.get()) c->setActive(false);
    if (GameObject* h = hostage.get()) h->setActive(false);
    if (GameObject* image = lockerImage.get()) image->setActive(false);
    if (soundManagerGamePlay* sound = soundHandler.get()) {
        sound->playGp(false);
        sound->playlockerOpen();
    }
    if (GameObject* scene = cutScene.get()) scene->setActive(true);
}

}  // namespace sr::game
