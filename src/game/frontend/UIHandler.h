#pragma once

#include "platform/engine.h"

namespace sr::game {

class SoundManager;

// The settings sliders and button click of a scene that uses SoundManager for its audio.
class UIHandler final : public Component {
public:
    static void reflect(Reflection<UIHandler>& r);

    void start() override;

    void MusicSliderValueChanged();
    void SoundSliderValueChanged();
    void ButtonClicked();

    Ref<Slider> musicSlider;
    Ref<Slider> soundSlider;
    Ref<SoundManager> soundManager;
};

}  // namespace sr::game
