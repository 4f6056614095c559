/*
 * Offers a takedown while the player is inside a trigger volume and plays it as a cut scene.
 * Entering shows the image and leaving hides it; a tap goes on to showCutScene only if the mission
 * controller does not report the player as seen. The volume is not disabled here, so the offer
 * returns on each entry.
 */
#include "game/setpieces/neckGrabHandler.h"

#include "game/mission/GameHandler.h"
#include "game/mission/soundManagerGamePlay.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

void neckGrabHandler::reflect(Reflection<neckGrabHandler>& r) {
    r.field("neckImage", &neckGrabHandler::neckImage);
    r.field("clickCounter", &neckGrabHandler::clickCounter);
    r.field("cutScene", &neckGrabHandler::cutScene);
    r.field("criminal", &neckGrabHandler::criminal);
    r.field("gameHandlerScript", &neckGrabHandler::gameHandlerScript);
    r.field("soundHandler", &neckGrabHandler::soundHandler);
    r.op("clickNeckGrabImage", &neckGrabHandler::clickNeckGrabImage);
    r.op("showCutScene", &neckGrabHandler::showCutScene);
}

void neckGrabHandler::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (GameObject* image = neckImage.get()) image->setActive(true);
}

void neckGrabHandler::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Leaving drops the taps counted so far, so a new approach starts from 0.
    clickCounter = 0;
    if (GameObject* image = neckImage.get()) image->setActive(false);
}

void neckGrabHandler::clickNeckGrabImage() {
    // The tap counts even once the player is seen; only the takedown is refused.
    ++clickCounter;
    const GameHandler* gh = gameHandlerScript.get();
    // A missing controller counts as not seen. If a first tap is refused, the count stays at 1,
    // and a later tap passes as soon as seen is false.
    if (clickCounter >= 1 && !(gh && gh->seen)) showCutScene();
}

// The seen check sits in the tap handler, so a direct call to this operation plays the scene
// regardless.
void neckGrabHandler::showCutScene() {
    if (GameHandler* gh = gameHandlerScript.get()) {
        if (uiHandler* hud = gh->uiHandlerScript.get()) hud->hideControls();
    }
    if (GameObject* c = criminal.get()) c->setActive(false);
    if (GameObject* image = neckImage.get()) image->setActive(false);
    if (soundManagerGamePlay* sound = soundHandler.get()) {
        if (AudioSource* music = sound->gp.get()) music->pause();
        sound->playNeckGrabSound();
    }
    if (GameObject* scene = cutScene.get()) scene->setActive(true);
}

}  // namespace sr::game
