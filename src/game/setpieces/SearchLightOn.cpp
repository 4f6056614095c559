#include "game/setpieces/SearchLightOn.h"

#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"

namespace sr::game {

namespace {
constexpr int kSearchLightLevel = 1;
}  // namespace

void SearchLightOn::reflect(Reflection<SearchLightOn>& r) {
    r.field("SearchLightButton", &SearchLightOn::SearchLightButton);
    r.field("Timer", &SearchLightOn::Timer);
    r.field("DummyBloackage", &SearchLightOn::DummyBloackage);
    r.op("ButtonClickSearchLight", &SearchLightOn::ButtonClickSearchLight);
}

void SearchLightOn::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (GameObject* button = SearchLightButton.get()) button->setActive(true);
}

void SearchLightOn::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (GameObject* button = SearchLightButton.get()) button->setActive(false);
}

void SearchLightOn::ButtonClickSearchLight() {
    if (MyGameConstants::currentLevel != kSearchLightLevel) return;
    if (GameObject* blockage = DummyBloackage.get()) blockage->setActive(false);
    if (GameObject* timer = Timer.get()) timer->setActive(true);
    if (GameObject* button = SearchLightButton.get()) {
        if (Image* image = button->getComponent<Image>()) image->setEnabled(false);
        // The button is its picture: with the picture gone nothing is left to press, and a
        // second press would start the lights-out over. Taps go through to what lies under it.
        if (Button* press = button->getComponent<Button>()) press->interactable = false;
    }
    GameHandler* gh = GameHandler::GH.get();
    if (!gh) {
        engineLog().warning(gameObject().path() + ": SearchLightOn.ButtonClickSearchLight: no mission controller");
        return;
    }
    startRoutineNamed("SearchLightLevel", gh->SearchLightLevel());
}

}  // namespace sr::game
