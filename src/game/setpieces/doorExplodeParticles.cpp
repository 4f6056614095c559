/*
 * Switches the objects and sound of the door blast in stages. explode starts the sound and shows
 * the blast object, then secondScene brings in the bank, the fake wall and the next animation
 * while the first shot's objects go away.
 */
#include "game/setpieces/doorExplodeParticles.h"

#include "game/Shown.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/soundManagerGamePlay.h"

namespace sr::game {

void doorExplodeParticles::reflect(Reflection<doorExplodeParticles>& r) {
    r.field("doorExplode", &doorExplodeParticles::doorExplode);
    r.field("secondSceneAnim", &doorExplodeParticles::secondSceneAnim);
    r.field("bank", &doorExplodeParticles::bank);
    r.field("cutSceneParent", &doorExplodeParticles::cutSceneParent);
    r.field("soundHandler", &doorExplodeParticles::soundHandler);
    r.field("fakeWall", &doorExplodeParticles::fakeWall);
    r.op("explode", &doorExplodeParticles::explode);
    r.op("secondScene", &doorExplodeParticles::secondScene);
    r.op("hideBank", &doorExplodeParticles::hideBank);
}

void doorExplodeParticles::awake() {
    // In other levels the bank and the fake wall keep the state the scene gave them.
    if (MyGameConstants::currentLevel == 0) hideBank();
}

void doorExplodeParticles::explode() {
    if (soundManagerGamePlay* sound = soundHandler.get()) sound->playCutScene1(true);
    setShown(doorExplode, true);
}

void doorExplodeParticles::secondScene() {
    setShown(bank, true);
    setShown(fakeWall, true);
    setShown(secondSceneAnim, true);
    setShown(cutSceneParent, false);
    setShown(doorExplode, false);
}

// Undone by secondScene, which shows both objects again. It is also registered as an operation, so
// it can be called by name outside awake.
void doorExplodeParticles::hideBank() {
    setShown(fakeWall, false);
    setShown(bank, false);
}

}  // namespace sr::game
