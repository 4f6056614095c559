/*
 * Connects two sliders and a button to a SoundManager. At start the volumes flow from the manager
 * to the sliders and the menu music begins; afterwards each slider change flows back to the
 * manager, which stores it.
 */
#include "game/frontend/UIHandler.h"

#include "game/frontend/SoundManager.h"

namespace sr::game {

void UIHandler::reflect(Reflection<UIHandler>& r) {
    r.field("musicSlider", &UIHandler::musicSlider);
    r.field("soundSlider", &UIHandler::soundSlider);
    r.field("soundManager", &UIHandler::soundManager);
    r.op("MusicSliderValueChanged", &UIHandler::MusicSliderValueChanged);
    r.op("SoundSliderValueChanged", &UIHandler::SoundSliderValueChanged);
    r.op("ButtonClicked", &UIHandler::ButtonClicked);
}

void UIHandler::start() {
    SoundManager* s = soundManager.get();
    if (!s) {
        engineLog().error(gameObject().path() + ": UIHandler.soundManager is not set");
        return;
    }
    // The manager's fields must already hold the saved volumes here, which its awake takes care
    // of.
    if (Slider* m = musicSlider.get()) m->setValue(s->musicValue);
    if (Slider* f = soundSlider.get()) f->setValue(s->soundValue);
    s->PlayMainMenuMusic();
}

void UIHandler::MusicSliderValueChanged() {
    SoundManager* s = soundManager.get();
    const Slider* m = musicSlider.get();
    // Both references are needed: the slider supplies the value and the manager applies it.
    if (s && m) s->musicValueChanged(m->value());
}

void UIHandler::SoundSliderValueChanged() {
    SoundManager* s = soundManager.get();
    const Slider* f = soundSlider.get();
    if (s && f) s->soundValueChanged(f->value());
}

void UIHandler::ButtonClicked() {
    if (SoundManager* s = soundManager.get()) s->PlayButtonClickSound();
}

}  // namespace sr::game
