#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace sr::game {

class GameHandler;
class uiHandler;

// The one audio component the game's own code calls for music, interface cues and voice lines.
// The same class sits in the front end (menu and gun-selection music, interface cues) and in the
// gameplay scene (mission music, the HUD's and the set pieces' cues, the robbers' and hostages'
// lines, two of which repeat by themselves). Every sound is its own AudioSource holding one clip,
// set in the scene; a cue sets that source's volume from the music or effects volume and starts it
// from the beginning. Weapons, enemies and the player play their own clips and never come here.
class soundManagerGamePlay final : public Component {
public:
    static void reflect(Reflection<soundManagerGamePlay>& r);

    // The scene in which the mission music and the repeating lines belong.
    static constexpr std::string_view kGameplayScene = "gamePlay";
    // Saved volume keys and their defaults.
    static constexpr const char* kMusicKey = "MusicValue";
    static constexpr const char* kFxKey = "FXValue";
    static constexpr float kDefaultMusic = 0.4f;
    static constexpr float kDefaultFx = 0.8f;
    // When the repeating lines first sound after the scene loads, and how often after that.
    static constexpr float kHelpMe2First = 20, kHelpMe2Period = 14;
    static constexpr float kAreaCoveredFirst = 25, kAreaCoveredPeriod = 25;

    void awake() override;
    void start() override;

    // Front-end music.
    void PlayMainMenuMusic();
    void PlaySelectionScreenMusic();
    void StopMainMenuMusic();
    void StopSelectionScreenMusic();

    // The two sliders of the settings.
    void musicValueChanged(float val);
    void soundValueChanged(float val);

    // true starts the gameplay music from its beginning, false pauses it.
    void playGp(bool check);
    // true starts the intro sound unless it has been stopped once; false stops it for good.
    void playCutScene1(bool check);

    void playLetterTypingSound();
    void dialogueBoxSound();
    void playButtonClickedSound();
    void playLevelComplete();
    void playLevelFail();
    void playCoinsIncrementSoundLevelComplete();
    void playHeyStop();
    void playHelpMe1();
    void playHelpMe2();      // repeats every 14 s until the mission ends
    void playAreaCovered();  // repeats every 25 s until the mission ends
    void playIWillKillHim();
    void playIWillKillHimGunDown();
    void playGunDown();
    void playEveryOneFreeze();
    void playGrabTheCash();
    void playNeckGrabSound();
    void playKickDoor();
    void playActiveAlarm();
    void playlockerOpen();

    Ref<AudioSource> MainMenuMusic;
    Ref<AudioSource> SelectionScreenMusic;
    float musicValue = kDefaultMusic;
    float soundValue = kDefaultFx;
    Ref<AudioSource> letterTyping;
    Ref<AudioSource> buttonClicked;
    Ref<AudioSource> cutScene1;
    Ref<AudioSource> levelComplete;
    Ref<AudioSource> levelFail;
    Ref<AudioSource> coinSound;
    Ref<AudioSource> gp;
    Ref<AudioSource> heyStop;
    Ref<AudioSource> putYourGunDown;
    Ref<AudioSource> iWillKillHim;
    Ref<AudioSource> putGunDownOrIWillKill;
    Ref<AudioSource> helpMe1;
    Ref<AudioSource> helpMe2;
    Ref<AudioSource> AreaCovered;
    Ref<AudioSource> grabTheCash;
    Ref<AudioSource> everyOneFreeze;
    Ref<AudioSource> kickDoor;
    Ref<AudioSource> activeAlarm;
    Ref<AudioSource> lockerOpen;  // the locker-opening sequence (level 1)
    Ref<AudioSource> neckGrab;    // the neck-grab takedown (level 0)
    Ref<AudioSource> objDialogue;
    bool stopCutScene = false;
    Ref<GameHandler> gameHandlerScript;
    Ref<uiHandler> uiHandlerScript;

private:
    void sound(const Ref<AudioSource>& player, float volume, std::string_view field);
    // One turn of a repeating line: false once the mission is over and it must not come back.
    bool repeatTurn(const Ref<AudioSource>& player, std::string_view field);
    bool missionOver() const;
    bool dialogOpen() const;
    bool inGameplayScene() const;

    std::vector<std::string> reportedMissing_;  // fields already logged as unset
};

}  // namespace sr::game
