#pragma once

#include "platform/engine.h"

namespace sr::game {

// A small menu-audio component of its own, for a scene without the full game audio: the menu
// music, the gameplay music and a button click, with the two saved volumes.
class SoundManager final : public Component {
public:
    static void reflect(Reflection<SoundManager>& r);

    // The gameplay scene's real name: the music slider there turns the gameplay music.
    static constexpr const char* kGameplayScene = "gamePlay";

    void awake() override;
    void onEnable() override;
    void onDestroy() override;

    void musicValueChanged(float val);
    void soundValueChanged(float val);
    void PlayMainMenuMusic();
    void PlayButtonClickSound();

    Ref<AudioSource> MainMenuMusic;
    Ref<AudioSource> GamePlayMusic;
    Ref<AudioSource> ButtonClickSound;
    float musicValue = 0.4f;
    float soundValue = 0.8f;

private:
    void logStoredValues();
};

}  // namespace sr::game
