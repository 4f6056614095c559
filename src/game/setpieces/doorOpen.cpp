/*
 * Takes the player from the door's trigger volume into the breach cut scene. Entry with the right
 * kill count freezes the body, stops the player through the HUD and shows the image; the tap on
 * that image starts sound, actors and scene. Nothing in this class releases the body again, so the
 * cut scene has to end in code that does, such as animEnder.endTheAnim.
 */
#include "game/setpieces/doorOpen.h"

#include "game/mission/GameHandler.h"
#include "game/mission/soundManagerGamePlay.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

namespace {
// The breach waits for the two guards of the corridor.
constexpr int kBreachKills = 2;
}  // namespace

void doorOpen::reflect(Reflection<doorOpen>& r) {
    r.field("door", &doorOpen::door);
    r.field("neckImage", &doorOpen::neckImage);
    r.field("clickCounter", &doorOpen::clickCounter);
    r.field("cutScene", &doorOpen::cutScene);
    r.field("criminal", &doorOpen::criminal);
    r.field("hostages", &doorOpen::hostages);
    r.field("uiHandlerScript", &doorOpen::uiHandlerScript);
    r.field("gameHandlerScript", &doorOpen::gameHandlerScript);
    r.field("soundHandler", &doorOpen::soundHandler);
    r.field("player", &doorOpen::player);
    r.op("showNeckGrabImage", &doorOpen::showNeckGrabImage);
    r.op("clickNeckGrabImage", &doorOpen::clickNeckGrabImage);
    r.op("showCutScene", &doorOpen::showCutScene);
}

void doorOpen::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    const GameHandler* gh = gameHandlerScript.get();
    // The match is exact: entry with 1 or 3 kills is ignored, and the volume stays enabled for
    // another try.
    if (!gh || gh->killCount != kBreachKills) return;
    if (GameObject* p = player.get()) {
        if (Rigidbody* body = p->getComponent<Rigidbody>()) {
            // A kinematic body is no longer moved by forces, so the player cannot drift while the
            // image waits for its tap.
            body->isKinematic = true;
            body->velocity = {0, 0, 0};
        }
    }
    if (uiHandler* hud = uiHandlerScript.get()) hud->stopThePlayer();
    showNeckGrabImage();
    // Reached only once the offer has been made, so a refused entry does not use it up.
    if (BoxCollider* volume = gameObject().getComponent<BoxCollider>()) volume->setEnabled(false);
}

void doorOpen::showNeckGrabImage() {
    if (uiHandler* hud = uiHandlerScript.get()) hud->hideControls();
    if (GameObject* image = neckImage.get()) image->setActive(true);
}

void doorOpen::clickNeckGrabImage() {
    ++clickCounter;
    // With the default count of 0, the first tap makes it 1 and passes.
    if (clickCounter >= 1) showCutScene();
}

void doorOpen::showCutScene() {
    if (soundManagerGamePlay* sound = soundHandler.get()) {
        if (AudioSource* music = sound->gp.get()) music->pause();
        sound->playKickDoor();
    }
    if (GameObject* image = neckImage.get()) image->setActive(false);
    if (GameObject* h = hostages.get()) h->setActive(true);
    if (GameObject* c = criminal.get()) c->setActive(true);
    if (GameObject* scene = cutScene.get()) scene->setActive(true);
}

}  // namespace sr::game
