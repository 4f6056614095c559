/*
 * Keeps the two saved volumes and applies them to three audio sources. The stored values are
 * loaded in awake, and the change methods then update the field and the stored value together.
 * Music volume also reaches a source at once, while the click picks up its volume when it is next
 * played.
 */
#include "game/frontend/SoundManager.h"

#include <sstream>

namespace sr::game {

namespace {
constexpr const char* kMusicKey = "MusicValue";
constexpr const char* kFxKey = "FXValue";
constexpr float kDefaultMusic = 0.4f;
constexpr float kDefaultFx = 0.8f;
}  // namespace

void SoundManager::reflect(Reflection<SoundManager>& r) {
    r.field("MainMenuMusic", &SoundManager::MainMenuMusic);
    r.field("GamePlayMusic", &SoundManager::GamePlayMusic);
    r.field("ButtonClickSound", &SoundManager::ButtonClickSound);
    r.field("musicValue", &SoundManager::musicValue);
    r.field("soundValue", &SoundManager::soundValue);
    r.op("musicValueChanged", &SoundManager::musicValueChanged);
    r.op("soundValueChanged", &SoundManager::soundValueChanged);
    r.op("PlayMainMenuMusic", &SoundManager::PlayMainMenuMusic);
    r.op("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);
}

void SoundManager::awake() {
    musicValue = prefs().getFloat(kMusicKey, kDefaultMusic);
    soundValue = prefs().getFloat(kFxKey, kDefaultFx);
}

void SoundManager::onEnable() { logStoredValues(); }

void SoundManager::onDestroy() { logStoredValues(); }

// Reads the preferences rather than the fields, so the line shows what is stored; with nothing
// saved yet it reads "0.4 0.8".
void SoundManager::logStoredValues() {
    std::ostringstream line;
    line << prefs().getFloat(kMusicKey, kDefaultMusic) << ' ' << prefs().getFloat(kFxKey, kDefaultFx);
    log(line.str());
}

void SoundManager::musicValueChanged(float val) {
    musicValue = val;
    prefs().setFloat(kMusicKey, val);
    // One slider serves both scenes: in "gamePlay" it turns GamePlayMusic, in a scene of another
    // name MainMenuMusic.
    AudioSource* music = scene().name() == kGameplayScene ? GamePlayMusic.get() : MainMenuMusic.get();
    if (music) music->volume = val;
}

// No source is touched here, because PlayButtonClickSound copies soundValue to its source before
// each click.
void SoundManager::soundValueChanged(float val) {
    soundValue = val;
    prefs().setFloat(kFxKey, val);
}

void SoundManager::PlayMainMenuMusic() {
    AudioSource* music = MainMenuMusic.get();
    if (!music) return;
    music->volume = musicValue;
    music->play();
}

void SoundManager::PlayButtonClickSound() {
    AudioSource* click = ButtonClickSound.get();
    if (!click) return;
    click->volume = soundValue;
    click->play();
}

}  // namespace sr::game
