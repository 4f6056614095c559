#include "game/setpieces/doorExplodeParticles.h"

#include "game/mission/MyGameConstants.h"
#include "game/mission/soundManagerGamePlay.h"

namespace sr::game {

namespace {
void show(const Ref<GameObject>& object, bool on) {
    if (GameObject* go = object.get()) go->setActive(on);
}
}  // namespace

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
    if (MyGameConstants::currentLevel == 0) hideBank();
}

void doorExplodeParticles::explode() {
    if (soundManagerGamePlay* sound = soundHandler.get()) sound->playCutScene1(true);
    show(doorExplode, true);
}

void doorExplodeParticles::secondScene() {
    show(bank, true);
    show(fakeWall, true);
    show(secondSceneAnim, true);
    show(cutSceneParent, false);
    show(doorExplode, false);
}

void doorExplodeParticles::hideBank() {
    show(fakeWall, false);
    show(bank, false);
}

}  // namespace sr::game
