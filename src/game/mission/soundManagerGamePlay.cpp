/*
 * Plays the music and cues of the mission and the front end through audio sources linked by field,
 * at one of two saved volumes. awake() loads the volumes; the play methods end in sound(), which
 * traces the request, sets the source's volume and starts it. In the gameplay scene start() also
 * schedules two voice lines, which reschedule themselves through repeatTurn() until the mission is
 * failed or complete. The two volume handlers keep a new value in the field and write it to the
 * preferences as well.
 */
#include "game/mission/soundManagerGamePlay.h"

#include <algorithm>
#include <string>

#include "game/mission/GameHandler.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

void soundManagerGamePlay::reflect(Reflection<soundManagerGamePlay>& r) {
    using S = soundManagerGamePlay;
    r.field("MainMenuMusic", &S::MainMenuMusic);
    r.field("SelectionScreenMusic", &S::SelectionScreenMusic);
    r.field("musicValue", &S::musicValue);
    r.field("soundValue", &S::soundValue);
    r.field("letterTyping", &S::letterTyping);
    r.field("buttonClicked", &S::buttonClicked);
    r.field("cutScene1", &S::cutScene1);
    r.field("levelComplete", &S::levelComplete);
    r.field("levelFail", &S::levelFail);
    r.field("coinSound", &S::coinSound);
    r.field("gp", &S::gp);
    r.field("heyStop", &S::heyStop);
    r.field("putYourGunDown", &S::putYourGunDown);
    r.field("iWillKillHim", &S::iWillKillHim);
    r.field("putGunDownOrIWillKill", &S::putGunDownOrIWillKill);
    r.field("helpMe1", &S::helpMe1);
    r.field("helpMe2", &S::helpMe2);
    r.field("AreaCovered", &S::AreaCovered);
    r.field("grabTheCash", &S::grabTheCash);
    r.field("everyOneFreeze", &S::everyOneFreeze);
    r.field("kickDoor", &S::kickDoor);
    r.field("activeAlarm", &S::activeAlarm);
    r.field("lockerOpen", &S::lockerOpen);
    r.field("neckGrab", &S::neckGrab);
    r.field("objDialogue", &S::objDialogue);
    r.field("stopCutScene", &S::stopCutScene);
    r.field("gameHandlerScript", &S::gameHandlerScript);
    r.field("uiHandlerScript", &S::uiHandlerScript);

    // playHelpMe2 and playAreaCovered are also started by name through invoke(), so their spelling
    // here and in those calls has to stay the same.
    r.op("PlayMainMenuMusic", &S::PlayMainMenuMusic);
    r.op("PlaySelectionScreenMusic", &S::PlaySelectionScreenMusic);
    r.op("StopMainMenuMusic", &S::StopMainMenuMusic);
    r.op("StopSelectionScreenMusic", &S::StopSelectionScreenMusic);
    r.op("musicValueChanged", &S::musicValueChanged);
    r.op("soundValueChanged", &S::soundValueChanged);
    r.op("playGp", &S::playGp);
    r.op("playCutScene1", &S::playCutScene1);
    r.op("playLetterTypingSound", &S::playLetterTypingSound);
    r.op("dialogueBoxSound", &S::dialogueBoxSound);
    r.op("playButtonClickedSound", &S::playButtonClickedSound);
    r.op("playLevelComplete", &S::playLevelComplete);
    r.op("playLevelFail", &S::playLevelFail);
    r.op("playCoinsIncrementSoundLevelComplete", &S::playCoinsIncrementSoundLevelComplete);
    r.op("playHeyStop", &S::playHeyStop);
    r.op("playHelpMe1", &S::playHelpMe1);
    r.op("playHelpMe2", &S::playHelpMe2);
    r.op("playAreaCovered", &S::playAreaCovered);
    r.op("playIWillKillHim", &S::playIWillKillHim);
    r.op("playIWillKillHimGunDown", &S::playIWillKillHimGunDown);
    r.op("playGunDown", &S::playGunDown);
    r.op("playEveryOneFreeze", &S::playEveryOneFreeze);
    r.op("playGrabTheCash", &S::playGrabTheCash);
    r.op("playNeckGrabSound", &S::playNeckGrabSound);
    r.op("playKickDoor", &S::playKickDoor);
    r.op("playActiveAlarm", &S::playActiveAlarm);
    r.op("playlockerOpen", &S::playlockerOpen);
}

// Set-up --------------------------------------------------------------------------------------

void soundManagerGamePlay::awake() {
    // The saved values replace whatever the reflected fields held; a key not stored yet gives the
    // default.
    musicValue = prefs().getFloat(kMusicKey, kDefaultMusic);
    soundValue = prefs().getFloat(kFxKey, kDefaultFx);
}

void soundManagerGamePlay::start() {
    // The robbers and hostages only talk during a mission; the front end has no one to hear.
    if (!inGameplayScene()) return;
    // These are only the first delays. Each line books its later turns itself, with its own
    // period.
    invoke("playHelpMe2", kHelpMe2First);
    invoke("playAreaCovered", kAreaCoveredFirst);
}

// Music ---------------------------------------------------------------------------------------

void soundManagerGamePlay::PlayMainMenuMusic() { sound(MainMenuMusic, musicValue, "MainMenuMusic"); }
void soundManagerGamePlay::PlaySelectionScreenMusic() {
    sound(SelectionScreenMusic, musicValue, "SelectionScreenMusic");
}
// Stopping with no player linked is silently ignored, while the matching play call reports the
// missing link.
void soundManagerGamePlay::StopMainMenuMusic() {
    if (MainMenuMusic) MainMenuMusic->stop();
}
void soundManagerGamePlay::StopSelectionScreenMusic() {
    if (SelectionScreenMusic) SelectionScreenMusic->stop();
}

void soundManagerGamePlay::playGp(bool check) {
    // Play, not unpause: after a dialog or a cut scene the mission music starts over.
    if (check) {
        sound(gp, musicValue, "gp");
    } else if (gp) {
        gp->pause();
    }
}

// Music may be sounding while the value changes, so the players get it directly too. With 0.3 in
// the gameplay scene, the field, the key and gp all become 0.3, and the two menu players are left
// alone.
void soundManagerGamePlay::musicValueChanged(float val) {
    musicValue = val;
    prefs().setFloat(kMusicKey, val);
    // The slider answers at once for the music of the scene it is moved in.
    if (inGameplayScene()) {
        if (gp) gp->volume = val;
    } else {
        // Both are set because either one may be the music now playing.
        if (MainMenuMusic) MainMenuMusic->volume = val;
        if (SelectionScreenMusic) SelectionScreenMusic->volume = val;
    }
}

void soundManagerGamePlay::soundValueChanged(float val) {
    // Cues take the new volume when they next start; one already sounding keeps its own.
    soundValue = val;
    prefs().setFloat(kFxKey, val);
}

// Cues ----------------------------------------------------------------------------------------

void soundManagerGamePlay::playCutScene1(bool check) {
    // Nothing in this class clears stopCutScene, so after one call with false, later calls with
    // true do nothing and leave no cue in the trace either.
    if (check) {
        if (!stopCutScene) sound(cutScene1, soundValue, "cutScene1");
        return;
    }
    // Skipped or over: a late request from the intro's own animation must not restart it.
    stopCutScene = true;
    if (cutScene1) cutScene1->stop();
}

// In these cues the string repeats the field's name, because it identifies the sound in the trace
// and in the message about a missing player. None of them looks at the mission state or at open
// dialogs; only the repeating lines further down do.
void soundManagerGamePlay::playLetterTypingSound() { sound(letterTyping, soundValue, "letterTyping"); }
void soundManagerGamePlay::dialogueBoxSound() { sound(objDialogue, soundValue, "objDialogue"); }
void soundManagerGamePlay::playButtonClickedSound() { sound(buttonClicked, soundValue, "buttonClicked"); }
void soundManagerGamePlay::playLevelComplete() { sound(levelComplete, soundValue, "levelComplete"); }
void soundManagerGamePlay::playLevelFail() { sound(levelFail, soundValue, "levelFail"); }
void soundManagerGamePlay::playCoinsIncrementSoundLevelComplete() { sound(coinSound, soundValue, "coinSound"); }
void soundManagerGamePlay::playHeyStop() { sound(heyStop, soundValue, "heyStop"); }
void soundManagerGamePlay::playHelpMe1() { sound(helpMe1, soundValue, "helpMe1"); }
void soundManagerGamePlay::playIWillKillHim() { sound(iWillKillHim, soundValue, "iWillKillHim"); }
void soundManagerGamePlay::playIWillKillHimGunDown() {
    sound(putGunDownOrIWillKill, soundValue, "putGunDownOrIWillKill");
}
void soundManagerGamePlay::playGunDown() { sound(putYourGunDown, soundValue, "putYourGunDown"); }
void soundManagerGamePlay::playEveryOneFreeze() { sound(everyOneFreeze, soundValue, "everyOneFreeze"); }
void soundManagerGamePlay::playGrabTheCash() { sound(grabTheCash, soundValue, "grabTheCash"); }
void soundManagerGamePlay::playNeckGrabSound() { sound(neckGrab, soundValue, "neckGrab"); }
void soundManagerGamePlay::playKickDoor() { sound(kickDoor, soundValue, "kickDoor"); }
void soundManagerGamePlay::playActiveAlarm() { sound(activeAlarm, soundValue, "activeAlarm"); }
void soundManagerGamePlay::playlockerOpen() { sound(lockerOpen, soundValue, "lockerOpen"); }

// Repeating lines -----------------------------------------------------------------------------

void soundManagerGamePlay::playHelpMe2() {
    // One link of a chain: each run books the next one only while repeatTurn() returns true, so
    // the chain ends by itself at the first turn after the mission is over. A direct call during a
    // mission books a repeat too.
    if (repeatTurn(helpMe2, "helpMe2")) invoke("playHelpMe2", kHelpMe2Period);
}

void soundManagerGamePlay::playAreaCovered() {
    // Runs independently of the other chain, so the two lines may fall together.
    if (repeatTurn(AreaCovered, "AreaCovered")) invoke("playAreaCovered", kAreaCoveredPeriod);
}

// The result says whether the chain goes on, not whether anything was heard. With the pause dialog
// open at a turn, nothing sounds but the result is true, and the line gets its next chance one
// full period later. The end of the mission is checked first, so it stops the chain even behind a
// dialog.
bool soundManagerGamePlay::repeatTurn(const Ref<AudioSource>& player, std::string_view field) {
    if (missionOver()) return false;
    // A line due while the game stands behind a dialog is skipped, not held back.
    if (!dialogOpen()) sound(player, soundValue, field);
    return true;
}

bool soundManagerGamePlay::missionOver() const {
    // Only a finished mission or a shot hostage silences them; the player's death does not.
    const GameHandler* mission = gameHandlerScript ? gameHandlerScript.get() : GameHandler::GH.get();
    // A controller linked in the field takes precedence over the global one. With neither, the
    // mission counts as still running and the lines go on.
    return mission && (mission->isLevelFailed || mission->isLevelComplete);
}

bool soundManagerGamePlay::dialogOpen() const {
    const uiHandler* hud = uiHandlerScript.get();
    if (!hud) return false;
    // Asks for the state in the hierarchy, so a dialog under a hidden parent does not count as
    // open. An unset dialog counts as closed, as does a missing HUD above, and the lines then
    // play.
    const auto open = [](const Ref<GameObject>& dialog) { return dialog && dialog->activeInHierarchy(); };
    return open(hud->PauseDialogue) || open(hud->ObjectiveDialogue);
}

// Decided by the scene's name alone: if it stopped matching kGameplayScene, start() would schedule
// no voice lines and musicValueChanged() would adjust the menu players instead of gp.
bool soundManagerGamePlay::inGameplayScene() const { return scene().name() == kGameplayScene; }

// Playing -------------------------------------------------------------------------------------

void soundManagerGamePlay::sound(const Ref<AudioSource>& player, float volume, std::string_view field) {
    // Every cue asked for is traced by its sound, heard or not: scripts and bots follow the
    // mission's voice lines by them.
    if (engine().trace().active()) engine().trace().event("cue", {{"sound", std::string(field)}});
    AudioSource* source = player.get();
    if (!source) {
        // Each scene links only the sounds it uses; say once which one a cue found missing.
        const std::string name(field);
        // The list belongs to this component and is never emptied here. Three coin cues without a
        // coinSound player therefore give three trace events while tracing is active, but one log
        // line.
        if (std::find(reportedMissing_.begin(), reportedMissing_.end(), name) == reportedMissing_.end()) {
            reportedMissing_.push_back(name);
            log(gameObject().path() + "/soundManagerGamePlay." + name + ": no sound player set, cue not played");
        }
        return;
    }
    // The volume goes in before play(), so the cue begins at the current setting. This is also
    // where a value changed by soundValueChanged() first reaches a player.
    source->volume = volume;
    source->play();
}

}  // namespace sr::game
