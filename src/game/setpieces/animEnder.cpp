/*
 * Hides the player's active first-person rig for a cut scene and restores play afterwards.
 * hidePlayer finds the rig and stores its number in counter; endTheAnim reads that number to show
 * the same parts again. It then brings back sound, controls, timer and physics, so hidePlayer has
 * to run first for the right rig to return.
 */
#include "game/setpieces/animEnder.h"

#include "game/mission/GameHandler.h"
#include "game/mission/soundManagerGamePlay.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

namespace {
// The first-person parts of a rig: children 0 to 2 of the rig's first child.
void showRigParts(GameObject* view, int rig, bool shown) {
    // A missing view, rig or first child makes the call do nothing.
    Transform* r = view ? view->transform().child(rig) : nullptr;
    Transform* root = r ? r->child(0) : nullptr;
    if (!root) return;
    for (int i = 0; i < 3; ++i) {
        if (Transform* part = root->child(i)) part->gameObject().setActive(shown);
    }
}

bool childActive(GameObject* view, int i) {
    Transform* c = view ? view->transform().child(i) : nullptr;
    return c && c->gameObject().activeSelf();
}
}  // namespace

void animEnder::reflect(Reflection<animEnder>& r) {
    r.field("cutScene", &animEnder::cutScene);
    r.field("uiHandlerScript", &animEnder::uiHandlerScript);
    r.field("gameHandlerScript", &animEnder::gameHandlerScript);
    r.field("player", &animEnder::player);
    r.field("counter", &animEnder::counter);
    r.field("soundHandler", &animEnder::soundHandler);
    r.field("player2", &animEnder::player2);
    r.op("hidePlayer", &animEnder::hidePlayer);
    r.op("endTheAnim", &animEnder::endTheAnim);
}

void animEnder::hidePlayer() {
    GameObject* view = player.get();
    // Rig 3 is the fallback and is not tested: with children 1 and 2 both inactive, the result is
    // 3 whatever the state of child 3.
    const int rig = childActive(view, 1) ? 1 : childActive(view, 2) ? 2 : 3;
    counter = rig;
    showRigParts(view, rig, false);
}

void animEnder::endTheAnim() {
    // Any count other than 1 or 2 selects rig 3, including the default 0.
    const int rig = counter == 1 ? 1 : counter == 2 ? 2 : 3;
    showRigParts(player.get(), rig, true);
    if (soundManagerGamePlay* sound = soundHandler.get()) {
        if (AudioSource* kick = sound->kickDoor.get()) kick->stop();
        sound->playGp(true);
    }
    if (uiHandler* hud = uiHandlerScript.get()) {
        hud->showControls();
        hud->timerControls();
    }
    GameHandler* gh = gameHandlerScript.get();
    if (gh) gh->startTimer = true;
    if (GameObject* scene = cutScene.get()) scene->setActive(false);
    if (gh) gh->levelfifteenSound();
    if (GameObject* p = player2.get()) {
        if (Rigidbody* body = p->getComponent<Rigidbody>()) {
            // Releases a body that was held kinematic, as doorOpen does with its player; the zero
            // velocity keeps old motion from carrying into play.
            body->velocity = {0, 0, 0};
            body->isKinematic = false;
        }
    }
}

}  // namespace sr::game
