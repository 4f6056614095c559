/*
 * Runs the HUD of a mission, from the loading screen or intro through the objective, pause and
 * store dialogs to the complete or fail dialog. Methods schedule one another by name through
 * invoke and startRoutine, and most buttons have a down step that shows a pressed state and a
 * click step that acts. The objective and pause dialogs hide the controls and freeze the time
 * scale, and leaving them must undo both. The end dialogs freeze later, in timeScale, where
 * buttonPressed tells whether a button got there first. Unlocked levels, coins and health packs
 * live in the saved preferences, which are read again when needed because the shops change them
 * too.
 */
#include "game/mission/uiHandler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/controls/InputControl.h"
#include "game/mission/AdsUtility.h"
#include "game/mission/GameHandler.h"
#include "game/mission/Levels.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/mission/soundManagerGamePlay.h"
#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehavior.h"
#include "platform/touch/TouchJoystick.h"

namespace sr::game {

namespace {

// The timed level is the one whose objective is to save the hostage in the given time, entry 14 of
// the objective texts counted from 0.
constexpr int kTimedLevel = 14;
constexpr int kLevelNine = 9;

// Positions in the controls list that the scene fills. Reordering that list means changing these
// too; each use checks the list's size first, so a short list skips the control instead of reading
// past the end.
constexpr std::size_t kJoystick = 0;
constexpr std::size_t kStealthControl = 3;
constexpr std::size_t kTimerControl = 4;
constexpr std::size_t kHealthPackHolder = 7;
constexpr float kHealthPackButtonAbove = 100;  // hit points above which a pack would waste itself
// At or below this many hit points the player counts as dead, and a health pack is not spent.
constexpr float kAliveAbove = 0.1f;

constexpr float kSkipButtonDelay = 10;
constexpr float kObjectiveAfterIntro = 1.5f;
constexpr float kObjectiveDelay = 8;
constexpr float kLoadingSeconds = 7;
constexpr float kHintSeconds = 3;
constexpr float kObjectiveTypingDelay = 1;
constexpr float kLevelNineLineDelay = 0.5f;
constexpr float kStoreCloseSeconds = 1.5f;
constexpr float kCompleteAdDelay = 1.5f;
constexpr float kFailAdDelay = 1;
// The coin count-up waits kCoinFirstStep seconds, then adds kCoinStep coins every
// kCoinStepSeconds: 25 steps, for example, add 500 coins and end 1 + 24 * 0.1 = 3.4 seconds after
// the start.
constexpr float kCoinStepSeconds = 0.1f;
constexpr float kCoinFirstStep = 1;
constexpr int kCoinStep = 20;
constexpr int kRevivePoints = 100;

constexpr int kPauseAd = 3;
constexpr int kEndAd = 2;
constexpr int kHomeAd = 1;

constexpr const char* kGameplayScene = "gamePlay";
constexpr const char* kMainMenuScene = "MainMenu";
constexpr const char* kHostageKilled = "You killed an innocent";

}  // namespace

// The position in the list is the level number, so the 18 entries must stay in the order of levels
// 0 to 17. A new line in the middle would shift the objective of each later level.
const std::vector<std::string>& uiHandler::builtInObjectiveTexts() {
    static const std::vector<std::string> texts{
        "Take out the Robber without being caught.",
        "Turn off the lights and Get the documents from the vault safely before robbers catch you.",
        "Eliminate the Robbers before they catch you.",
        "Take down the Robbers harassing people to clear the lobby.",
        "Target the Robbers in the stairs to make your way up.",
        "Eliminate the Robbers on First Floor Corridor to secure it.",
        "Take out the Robbers and enter the room.",
        "Take down the robbers before they target you.",
        "Safely rescue the men in 2 rooms",
        "You have the Vault code,Eliminate the Guards and Gangsters.",
        "Locate and clear out the stairs.",
        "Clear the 2nd floor stairs & the corridor.",
        "Recover the 2nd floor and knock off all the robbers.",
        "Some more robbers are left. Get rid of them!",
        "Save the hostage in the given time.",
        "Get back to the first floor while wiping out everyone on the way.",
        "Get rid of the robbers and sound the alarm.",
        "Get rid of the robbers in one go.",
    };
    return texts;
}

uiHandler::uiHandler()
    : objectiveTexts(builtInObjectiveTexts()),
      hintTexts{
          "HINT: USE HEALTH PACKS TO POWER UP.",
          "HINT: RELOAD YOUR GUN BEFORE ENTERING IN A ROOM.",
          "HINT: DON'T SHOOT THE HOSTAGE.",
          "HINT: HIDE BEHIND THE WALLS AND PILLARS TO AVOID BULLETS.",
          "HINT: SHIELD YOURSELF WHILE RELOADING.",
          "HINT: USE WATCH VIDEO OPTION ON LEVEL FAIL TO CONTINUE PLAYING.",
      } {}

// The strings given to op and routine are the ones that invoke, startRoutine and stopRoutine are
// called with below, so renaming a method here means changing those calls as well. typeObjective
// is not registered because it takes an argument; it is started through startRoutineNamed instead.
void uiHandler::reflect(Reflection<uiHandler>& r) {
    r.field("ObjectiveDialogue", &uiHandler::ObjectiveDialogue);
    r.field("PauseDialogue", &uiHandler::PauseDialogue);
    r.field("levelFailDialogue", &uiHandler::levelFailDialogue);
    r.field("levelCompleteDialogue", &uiHandler::levelCompleteDialogue);
    r.field("controls", &uiHandler::controls);
    r.field("gameHandlerScript", &uiHandler::gameHandlerScript);
    r.field("afterResumeSheet", &uiHandler::afterResumeSheet);
    r.field("afterpausetext", &uiHandler::afterpausetext);
    r.field("levelFailText", &uiHandler::levelFailText);
    r.field("skipButton", &uiHandler::skipButton);
    r.field("loading", &uiHandler::loading);
    r.field("criminalCount", &uiHandler::criminalCount);
    r.field("objectiveDialogueShown", &uiHandler::objectiveDialogueShown);
    r.field("timerImage", &uiHandler::timerImage);
    r.field("objText", &uiHandler::objText);
    r.field("objectiveTexts", &uiHandler::objectiveTexts);
    r.field("buttonPressed", &uiHandler::buttonPressed);
    r.field("resumePause", &uiHandler::resumePause);
    r.field("homePause", &uiHandler::homePause);
    r.field("restartPause", &uiHandler::restartPause);
    r.field("okButton", &uiHandler::okButton);
    r.field("okButton2", &uiHandler::okButton2);
    r.field("restartLevelFail", &uiHandler::restartLevelFail);
    r.field("homeLevelFail", &uiHandler::homeLevelFail);
    r.field("restartLevelComplete", &uiHandler::restartLevelComplete);
    r.field("homeLevelComplete", &uiHandler::homeLevelComplete);
    r.field("nextLevelComplete", &uiHandler::nextLevelComplete);
    r.field("coinsTextLevelComplete", &uiHandler::coinsTextLevelComplete);
    r.field("soundHandler", &uiHandler::soundHandler);
    r.field("fpsPlayerHandler", &uiHandler::fpsPlayerHandler);
    r.field("skipButton2", &uiHandler::skipButton2);
    r.field("storeButton2", &uiHandler::storeButton2);
    r.field("storeDialogue", &uiHandler::storeDialogue);
    r.field("healthPacksText", &uiHandler::healthPacksText);
    r.field("noOfHealthPacks", &uiHandler::noOfHealthPacks);
    r.field("hintText", &uiHandler::hintText);
    r.field("watchVideoButton", &uiHandler::watchVideoButton);
    r.field("hintTexts", &uiHandler::hintTexts);
    r.field("closeButton2", &uiHandler::closeButton2);
    // These three are worked out by methods, so they can be read by name but not set.
    r.readOnly("introOver", &uiHandler::introOver);
    r.readOnly("endDialogOpen", &uiHandler::endDialogOpen);
    r.readOnly("pauseAllowed", &uiHandler::pauseAllowed);

    r.op("showLoading", &uiHandler::showLoading);
    r.routine("hintHandler", &uiHandler::hintHandler);
    r.op("offLoading", &uiHandler::offLoading);
    r.op("EnableSkipButton", &uiHandler::EnableSkipButton);
    r.op("skipButtonDown", &uiHandler::skipButtonDown);
    r.op("skipButtonClicked", &uiHandler::skipButtonClicked);
    r.op("playCutSceneSound", &uiHandler::playCutSceneSound);
    r.op("objDialogue", &uiHandler::objDialogue);
    r.op("showObjectiveDialogue", &uiHandler::showObjectiveDialogue);
    r.op("showObjective", &uiHandler::showObjective);
    r.op("showokButton", &uiHandler::showokButton);
    r.op("okButtonDown", &uiHandler::okButtonDown);
    r.op("okButtonClicked", &uiHandler::okButtonClicked);
    r.op("playLevelNineSound", &uiHandler::playLevelNineSound);
    r.op("hideControls", &uiHandler::hideControls);
    r.op("showControls", &uiHandler::showControls);
    r.op("timerControls", &uiHandler::timerControls);
    r.op("stopThePlayer", &uiHandler::stopThePlayer);
    r.op("criminalUpdate", &uiHandler::criminalUpdate);
    r.op("showPauseDialogue", &uiHandler::showPauseDialogue);
    r.op("resumeButtonDown", &uiHandler::resumeButtonDown);
    r.op("resumeButtonClicked", &uiHandler::resumeButtonClicked);
    r.routine("afterResume", &uiHandler::afterResume);
    r.op("ConsumeHealthPack", &uiHandler::ConsumeHealthPack);
    r.op("TurnOffHealthPackButton", &uiHandler::TurnOffHealthPackButton);
    r.op("TurnOnHealthPackButton", &uiHandler::TurnOnHealthPackButton);
    r.op("storeButtonDown", &uiHandler::storeButtonDown);
    r.op("storeButtonUp", &uiHandler::storeButtonUp);
    r.op("closeButtonDown", &uiHandler::closeButtonDown);
    r.op("closeButtonUp", &uiHandler::closeButtonUp);
    r.op("hideStoreDialogue", &uiHandler::hideStoreDialogue);
    r.op("showLevelCompleteDialogue", &uiHandler::showLevelCompleteDialogue);
    r.routine("DisplayIncrementingCoins", &uiHandler::DisplayIncrementingCoins);
    r.op("DisplayADAndLogEventLevelComplete", &uiHandler::DisplayADAndLogEventLevelComplete);
    r.op("showLevelFailDialogue", &uiHandler::showLevelFailDialogue);
    r.op("DisplayADAndLogEventLevelFail", &uiHandler::DisplayADAndLogEventLevelFail);
    r.op("showHostageKilledDialogue", &uiHandler::showHostageKilledDialogue);
    r.routine("timeScale", &uiHandler::timeScale);
    r.op("watchVideoButtonUp", &uiHandler::watchVideoButtonUp);
    r.op("RewardedVideoComplete", &uiHandler::RewardedVideoComplete);
    r.op("nextButtonDown", &uiHandler::nextButtonDown);
    r.op("nextButtonClicked", &uiHandler::nextButtonClicked);
    r.op("restartButtonDown", &uiHandler::restartButtonDown);
    r.op("restartButtonClicked", &uiHandler::restartButtonClicked);
    r.op("homeButtonDown", &uiHandler::homeButtonDown);
    r.op("homeButtonClicked", &uiHandler::homeButtonClicked);
}

// Lifecycle -------------------------------------------------------------------------------------

void uiHandler::onEnable() {
    // Only a HUD that is there may be rewarded: a video finished after the scene is gone must
    // not reach a destroyed component.
    AdsUtility::registerRewardedListener(engine(), *this);
    listening_ = true;
}

// The listener is removed only if onEnable registered it, which keeps the two calls paired. The
// banner that an end dialog puts up is taken down here, so that it does not stay over the next
// scene.
void uiHandler::onDisable() {
    if (listening_) AdsUtility::unregisterRewardedListener(engine(), *this);
    listening_ = false;
    AdsUtility::hideBigBanner(engine());
}

// An end dialog may have left the game frozen, and nextButtonClicked loads the scene without
// resetting the time scale, so a mission begins by putting it back to 1. Level 0 opens with its
// intro and gets a skip button after 10 seconds; the other levels get the loading screen.
void uiHandler::start() {
    time().setTimeScale(1);
    if (MyGameConstants::currentLevel == 0) {
        invoke("EnableSkipButton", kSkipButtonDelay);
    } else {
        showLoading();
    }
    showHealthPacks();
}

void uiHandler::update() { criminalUpdate(); }

// Mission start ---------------------------------------------------------------------------------

void uiHandler::showLoading() {
    setShown(loading, true);
    startRoutine("hintHandler");
    // The screen closes after a fixed 7 seconds and does not wait for any work to finish. The hint
    // changes once in that time, after 3 seconds.
    invoke("offLoading", kLoadingSeconds);
}

Routine uiHandler::hintHandler() {
    const auto hint = [this] {
        if (hintTexts.empty() || !hintText) return;
        // This relies on range leaving out its upper bound: with the six built-in hints the index
        // runs from 0 to 5. The two draws are independent, so the second hint may be the same as
        // the first.
        hintText->text = hintTexts[static_cast<std::size_t>(random().range(0, static_cast<int>(hintTexts.size())))];
    };
    hint();
    co_await waitSeconds(kHintSeconds);
    hint();
}

void uiHandler::offLoading() { setShown(loading, false); }

void uiHandler::EnableSkipButton() {
    // Skipping an intro that has ended already would replay the objective's schedule for nothing.
    if (introOver_ || objectiveDialogueShown) return;
    setShown(skipButton, true);
}

void uiHandler::skipButtonDown() { setShown(skipButton2, true); }

// Ends the intro early. The sound is stopped for good first, and introOver_ is set so that pausing
// becomes possible and a later EnableSkipButton does nothing. The objective follows 1.5 seconds
// later, while GameHandler::skipIt is called at once.
void uiHandler::skipButtonClicked() {
    if (soundManagerGamePlay* s = soundHandler.get()) s->playCutScene1(false);
    playClick();
    setShown(skipButton2, false);
    setShown(skipButton, false);
    introOver_ = true;
    invoke("showObjective", kObjectiveAfterIntro);
    if (GameHandler* gh = gameHandlerScript.get()) gh->skipIt();
}

void uiHandler::playCutSceneSound() {
    if (soundManagerGamePlay* s = soundHandler.get()) s->playCutScene1(true);
}

// The intro's ending when nobody skipped it: the same steps as skipButtonClicked, without the
// click sound and without calling skipIt. Both skip objects are hidden because the button may be
// showing, or held down, at that moment.
void uiHandler::objDialogue() {
    if (soundManagerGamePlay* s = soundHandler.get()) s->playCutScene1(false);
    introOver_ = true;
    setShown(skipButton2, false);
    setShown(skipButton, false);
    invoke("showObjective", kObjectiveAfterIntro);
}

// Schedules the objective 8 seconds ahead. This may overlap with the schedule of skipButtonClicked
// or objDialogue, which does no harm because showObjective acts only the first time.
void uiHandler::showObjectiveDialogue() {
    trace("showObjectiveDialogue");
    invoke("showObjective", kObjectiveDelay);
}

void uiHandler::showObjective() {
    if (objectiveDialogueShown) return;
    // Set before anything else happens, so whichever of the scheduled calls comes first opens the
    // dialog and the later ones return at once.
    objectiveDialogueShown = true;
    trace("showObjective");
    hideControls();
    if (soundManagerGamePlay* s = soundHandler.get()) s->dialogueBoxSound();
    setShown(ObjectiveDialogue, true);
    const int level = MyGameConstants::currentLevel;
    // A level outside the list gives an empty text rather than a bad index; the dialog still
    // opens.
    std::string text = level >= 0 && level < static_cast<int>(objectiveTexts.size())
                           ? objectiveTexts[static_cast<std::size_t>(level)]
                           : std::string();
    // The typewriter of the objective line prints it when there is one; otherwise the HUD does.
    // Without a line to print on there is no OK button to wait for, so nothing may freeze.
    if (!objText) return;
    if (objText->gameObject().sendMessage("startPrinting", Value(text), false)) return;
    startRoutineNamed("typeObjective", typeObjective(std::move(text)));
}

// The HUD's own way of printing the objective, used when nothing on the text object takes
// startPrinting. The text is taken by value because the routine outlives the call that started it.
Routine uiHandler::typeObjective(std::string text) {
    co_await waitSeconds(kObjectiveTypingDelay);
    if (Text* t = objText.get()) {
        for (char c : text) {
            t->text += c;
            if (soundManagerGamePlay* s = soundHandler.get()) s->playLetterTypingSound();
        }
    }
    // The OK button must appear before the freeze, since okButtonClicked is what sets the time
    // scale back to 1 and starts play.
    showokButton();
    time().setTimeScale(kFrozen);
}

void uiHandler::showokButton() { setShown(okButton2, true); }

void uiHandler::okButtonDown() { setShown(okButton, true); }

// Leaves the objective dialog and begins play: the mission music starts from its beginning, the
// controls come back and the time scale returns to 1. On level 9 a voice line follows half a
// second later.
void uiHandler::okButtonClicked() {
    playClick();
    if (soundManagerGamePlay* s = soundHandler.get()) {
        s->dialogueBoxSound();
        s->playGp(true);
    }
    buttonPressed = true;
    setShown(okButton, false);
    setShown(ObjectiveDialogue, false);
    showControls();
    time().setTimeScale(1);
    if (MyGameConstants::currentLevel == kLevelNine) invoke("playLevelNineSound", kLevelNineLineDelay);
}

void uiHandler::playLevelNineSound() {
    if (soundManagerGamePlay* s = soundHandler.get()) s->playGrabTheCash();
}

// Controls --------------------------------------------------------------------------------------

void uiHandler::hideControls() {
    trace("hideControls");
    stopThePlayer();
    if (FPSPlayer* player = fpsPlayerHandler.get()) {
        if (InputControl* input = player->InputComponent.get()) input->fireHold = false;
    }
    // On the stealth levels only the joystick and the stealth control are touched, here and in
    // showControls, so the shooting controls keep the state they had.
    if (MyGameConstants::currentLevel < kStealthLevels) {
        if (kJoystick < controls.size()) setShown(controls[kJoystick], false);
        if (kStealthControl < controls.size()) setShown(controls[kStealthControl], false);
        return;
    }
    if (MyGameConstants::currentLevel == kTimedLevel) setShown(timerImage, false);
    for (const Ref<GameObject>& c : controls) setShown(c, false);
}

// The counterpart of hideControls. Outside the stealth levels it switches on the whole list and
// then corrects it, so the steps below must come after the loop: otherwise the loop would bring
// back the control that the countdown replaces.
void uiHandler::showControls() {
    trace("showControls");
    if (MyGameConstants::currentLevel < kStealthLevels) {
        if (kJoystick < controls.size()) setShown(controls[kJoystick], true);
        if (kStealthControl < controls.size()) setShown(controls[kStealthControl], true);
    } else {
        for (const Ref<GameObject>& c : controls) setShown(c, true);
    }
    // Once started, the countdown belongs to the controls: a resume or a continue shows it again
    // (and it runs on) in place of the control it replaced.
    const GameHandler* timed = gameHandlerScript ? gameHandlerScript.get() : GameHandler::GH.get();
    if (MyGameConstants::currentLevel == kTimedLevel && timed && timed->startTimer) {
        if (kTimerControl < controls.size()) setShown(controls[kTimerControl], false);
        setShown(timerImage, true);
    }
    // The comparison is strict: at exactly 100 hit points the pack button is left alone, and at
    // 101 it is switched off.
    const FPSPlayer* player = fpsPlayerHandler.get();
    if (player && player->hitPoints > kHealthPackButtonAbove) setHealthPackButton(false);
}

// Swaps the control in slot 4 for the countdown image. showControls makes the same swap again
// after a dialog, once startTimer is set.
void uiHandler::timerControls() {
    if (kTimerControl < controls.size()) setShown(controls[kTimerControl], false);
    setShown(timerImage, true);
}

// The search includes inactive children, so the joystick is released even when its object is
// already hidden.
void uiHandler::stopThePlayer() {
    GameObject* stick = kJoystick < controls.size() ? controls[kJoystick].get() : nullptr;
    if (!stick) return;
    if (auto* joystick = stick->getComponentInChildren<touch::TouchJoystick>(true)) joystick->released = true;
}

// Called each frame from update, so the counter follows killCount without anyone having to report
// a kill. A level with no entry in totalCriminals counts as having 0.
void uiHandler::criminalUpdate() {
    const GameHandler* gh = gameHandlerScript.get();
    Text* text = criminalCount.get();
    if (!gh || !text) return;
    const int level = gh->currentLevel;
    const int total = level >= 0 && level < static_cast<int>(gh->totalCriminals.size())
                          ? gh->totalCriminals[static_cast<std::size_t>(level)]
                          : 0;
    text->text = criminalCountText(gh->killCount, total, level);
}

// On the alarm level the total shown is one less than the stored one: with 3 kills and a stored 10
// it reads "3/9", while on other levels it reads "3/10".
std::string uiHandler::criminalCountText(int kills, int storedTotal, int level) {
    return std::to_string(kills) + "/" + std::to_string(level == kAlarmLevel ? storedTotal - 1 : storedTotal);
}

// Pause -----------------------------------------------------------------------------------------

bool uiHandler::endDialogOpen() const { return shown(levelCompleteDialogue) || shown(levelFailDialogue); }

// Pausing is refused while any other dialog, the loading screen or the resume countdown is
// showing. This keeps two of them from freezing and unfreezing the same time scale against each
// other.
bool uiHandler::pauseAllowed() const {
    if (shown(ObjectiveDialogue) || shown(loading) || shown(PauseDialogue) || shown(storeDialogue)) return false;
    if (endDialogOpen() || shown(afterResumeSheet)) return false;
    // Level 0 starts with its intro cut scene; play begins once it has ended or been skipped.
    if (MyGameConstants::currentLevel == 0 && !introOver_) return false;
    return true;
}

// The music pauses and the controls go before the freeze, which comes last. The scale stays frozen
// until afterResume, or a restart or home button, sets it back to 1.
void uiHandler::showPauseDialogue() {
    trace("showPauseDialogue");
    playClick();
    if (soundManagerGamePlay* s = soundHandler.get()) s->playGp(false);
    hideControls();
    setShown(PauseDialogue, true);
    AdsUtility::showAd(engine(), kPauseAd);
    time().setTimeScale(kFrozen);
}

void uiHandler::resumeButtonDown() { setShown(resumePause, true); }

// Closing the dialog does not unfreeze the game yet: the countdown sheet takes its place, and
// afterResume starts play when it has run out.
void uiHandler::resumeButtonClicked() {
    playClick();
    buttonPressed = true;
    setShown(PauseDialogue, false);
    setShown(afterResumeSheet, true);
    startRoutine("afterResume");
}

// Counts down over three labels, then gives play back. Label 0 shows first; each wait hides the
// current label and shows the next, so the order is 0, 1, 2, then none. A missing label is skipped
// but its wait still passes. RewardedVideoComplete uses the same routine to continue a failed
// mission.
Routine uiHandler::afterResume() {
    const auto setText = [this](std::size_t i, bool on) {
        GameObject* go = i < afterpausetext.size() ? afterpausetext[i].get() : nullptr;
        if (Text* t = go ? go->getComponent<Text>() : nullptr) t->setEnabled(on);
    };
    constexpr std::size_t kSteps = 3;
    setText(0, true);
    for (std::size_t i = 0; i < kSteps; ++i) {
        // At the frozen scale this lasts about a second of real time.
        co_await waitSeconds(kFrozen);
        setText(i, false);
        if (i + 1 < kSteps) setText(i + 1, true);
    }
    // Controls return while the game is still frozen, and the time scale is reset only after that,
    // so the player has them from the first moving frame.
    setShown(afterResumeSheet, false);
    showControls();
    setShown(resumePause, false);
    time().setTimeScale(1);
    if (soundManagerGamePlay* s = soundHandler.get()) s->playGp(true);
}

// Health packs and the store --------------------------------------------------------------------

void uiHandler::ConsumeHealthPack() {
    playClick();
    // The store may have sold packs since the HUD last looked: the count is the stored one.
    int packs = prefs().getInt(MyPlayerPrefs::healthPacks, 0);
    noOfHealthPacks = packs;
    FPSPlayer* player = fpsPlayerHandler.get();
    if (packs <= 0 || !player || player->hitPoints <= kAliveAbove) {
        showHealthPacks();
        return;
    }
    player->HealPlayer(kHealAmount);
    packs -= 1;
    prefs().setInt(MyPlayerPrefs::healthPacks, packs);
    noOfHealthPacks = packs;
    showHealthPacks();
    TurnOffHealthPackButton();
}

void uiHandler::TurnOffHealthPackButton() {
    const FPSPlayer* player = fpsPlayerHandler.get();
    if (player && player->hitPoints > kHealthPackButtonAbove) setHealthPackButton(false);
}

// Makes the button pressable only when a pack is left, so a player with none keeps a dead button.
// It looks at the stored count and not at the hit points.
void uiHandler::TurnOnHealthPackButton() {
    trace("TurnOnHealthPackButton");
    noOfHealthPacks = prefs().getInt(MyPlayerPrefs::healthPacks, 0);
    showHealthPacks();
    if (noOfHealthPacks > 0) setHealthPackButton(true);
}

void uiHandler::storeButtonDown() { setShown(storeButton2, true); }

void uiHandler::storeButtonUp() {
    playClick();
    if (soundManagerGamePlay* s = soundHandler.get()) s->dialogueBoxSound();
    setShown(storeDialogue, true);
    setShown(storeButton2, false);
}

void uiHandler::closeButtonDown() { setShown(closeButton2, true); }

// The store fades from use in two steps: the closing animation starts now and hideStoreDialogue
// switches the object off 1.5 seconds later, since hiding it at once would cut the animation
// short. Until then pauseAllowed still counts the store as open.
void uiHandler::closeButtonUp() {
    playClick();
    if (soundManagerGamePlay* s = soundHandler.get()) s->dialogueBoxSound();
    if (Animation* anim = storeDialogue ? storeDialogue->getComponent<Animation>() : nullptr) {
        anim->play("storeDialogueGone");
    }
    setShown(closeButton2, false);
    // What was bought shows on the button at once.
    showHealthPacks();
    invoke("hideStoreDialogue", kStoreCloseSeconds);
}

void uiHandler::hideStoreDialogue() {
    setShown(storeDialogue, false);
    showHealthPacks();
}

// Mission end -----------------------------------------------------------------------------------

void uiHandler::openEndDialog(GameObject* dialog) {
    // A button pressed earlier in the mission (the objective's OK, a resume) says nothing about
    // this dialog: only a button of the dialog itself may keep it from freezing the game.
    buttonPressed = false;
    stopRoutine("timeScale");
    // A freeze with no dialog on screen would have no button to leave it by.
    if (!dialog) return;
    dialog->setActive(true);
    startRoutine("timeScale");
}

void uiHandler::showLevelCompleteDialogue() {
    trace("showLevelCompleteDialogue");
    if (soundManagerGamePlay* s = soundHandler.get()) {
        s->playGp(false);
        s->playLevelComplete();
    }
    Prefs& store = prefs();
    const GameHandler* gh = gameHandlerScript.get();
    const int level = gh ? gh->currentLevel : MyGameConstants::currentLevel;
    // Both read the stored value now: the shops may have changed it during the mission.
    const int unlocked = store.getInt(MyPlayerPrefs::levelsUnlocked, 0);
    // Only finishing the highest unlocked level opens another: with 4 stored, completing level 4
    // stores 5, while replaying level 2 leaves 4.
    if (level == unlocked) store.setInt(MyPlayerPrefs::levelsUnlocked, unlocked + 1);
    const int coins = store.getInt(MyPlayerPrefs::coins, 0);
    // The reward is paid only while the balance is at or below the ceiling. It must be stored
    // before DisplayIncrementingCoins starts, because that routine takes its target from the
    // stored balance.
    if (coins <= kRewardCeiling) store.setInt(MyPlayerPrefs::coins, coins + kLevelReward);
    hideControls();
    openEndDialog(levelCompleteDialogue.get());
    startRoutine("DisplayIncrementingCoins");
    invoke("DisplayADAndLogEventLevelComplete", kCompleteAdDelay);
}

// Counts the text up from the balance minus the reward to the stored balance. The preferences are
// only read here, so stopping the routine early loses no coins.
Routine uiHandler::DisplayIncrementingCoins() {
    const int target = prefs().getInt(MyPlayerPrefs::coins, 0);
    int shownCoins = target - kLevelReward;
    const auto write = [this, &shownCoins] {
        if (Text* t = coinsTextLevelComplete.get()) t->text = std::to_string(shownCoins);
    };
    write();
    // Steps are due on a fixed schedule from the start, not a tenth after whichever frame ended
    // the last wait, so the count reaches the balance before the dialog freezes the game.
    const double begin = time().timeExact();
    double due = begin + kCoinFirstStep;
    while (shownCoins < target) {
        co_await waitSeconds(std::max(0.0, due - time().timeExact()));
        bool stepped = false;
        // A slow frame catches up on the steps it missed: if the routine wakes 1.25 seconds after
        // the start, the steps due at 1.0, 1.1 and 1.2 are taken together, adding 60 coins with
        // one sound. The tiny allowance keeps a rounding error from putting off a step that is
        // due.
        while (shownCoins < target && time().timeExact() >= due - 1e-6) {
            shownCoins += kCoinStep;
            due += kCoinStepSeconds;
            stepped = true;
        }
        // The wait ended before the next step was due, so the loop waits for the rest without
        // writing or sounding.
        if (!stepped) continue;
        write();
        if (soundManagerGamePlay* s = soundHandler.get()) s->playCoinsIncrementSoundLevelComplete();
    }
}

void uiHandler::DisplayADAndLogEventLevelComplete() {
    AdsUtility::showAd(engine(), kEndAd);
    AdsUtility::showBigBanner(engine(), AdsUtility::BigBannerPosition::Right);
}

// Picks the text by level: the stealth levels are lost by being seen, level 14 by not saving the
// hostage, and the others share the general line.
std::string uiHandler::levelFailMessage(int level) {
    if (level < kStealthLevels) return "You have been spotted";
    if (level == kTimedLevel) return "You have failed to rescue the hostage";
    return "You have failed to secure the premises";
}

void uiHandler::showLevelFailDialogue() {
    trace("showLevelFailDialogue");
    if (soundManagerGamePlay* s = soundHandler.get()) {
        s->playGp(false);
        s->playLevelFail();
    }
    hideControls();
    const int level = MyGameConstants::currentLevel;
    if (Text* t = levelFailText.get()) t->text = levelFailMessage(level);
    // A stealth level offers no video to continue with.
    if (level < kStealthLevels) setShown(watchVideoButton, false);
    openEndDialog(levelFailDialogue.get());
    invoke("DisplayADAndLogEventLevelFail", kFailAdDelay);
}

void uiHandler::DisplayADAndLogEventLevelFail() { DisplayADAndLogEventLevelComplete(); }

// Uses the fail dialog with its own text. The ad is asked for at once instead of after a second,
// and no banner is put up.
void uiHandler::showHostageKilledDialogue() {
    trace("showHostageKilledDialogue");
    hideControls();
    if (Text* t = levelFailText.get()) t->text = kHostageKilled;
    openEndDialog(levelFailDialogue.get());
    AdsUtility::showAd(engine(), kEndAd);
}

// Freezes the game behind an end dialog after a delay. If a button was pressed in the meantime the
// freeze is dropped, because that button has already resumed play or begun to leave the scene; the
// flag is then used up.
Routine uiHandler::timeScale() {
    co_await waitSeconds(kFreezeDelay);
    if (buttonPressed) {
        buttonPressed = false;
    } else {
        // A count-up still running would crawl on for minutes in the frozen game: show the
        // balance it was counting to.
        const GameObject* complete = levelCompleteDialogue.get();
        if (complete && complete->activeInHierarchy()) {
            stopRoutine("DisplayIncrementingCoins");
            if (Text* t = coinsTextLevelComplete.get())
                t->text = std::to_string(prefs().getInt(MyPlayerPrefs::coins, 0));
        }
        time().setTimeScale(kFrozen);
    }
}

void uiHandler::watchVideoButtonUp() {
    playClick();
    AdsUtility::showRewardedVideo(engine(), this);
}

// Continues a failed mission after the video. The failure flag is cleared, the player is revived
// if needed, the gun is given back outside the stealth levels, and afterResume counts down to
// play.
void uiHandler::RewardedVideoComplete() {
    // A reward belongs to the failure it was asked for.
    if (!shown(levelFailDialogue)) return;
    trace("RewardedVideoComplete");
    GameHandler* gh = gameHandlerScript.get();
    if (gh) gh->isLevelFailed = false;
    FPSPlayer* player = fpsPlayerHandler.get();
    // Only a dead player is revived, with 100 hit points. One who failed in another way, such as
    // by running out of time, keeps the points he had.
    if (player && player->hitPoints < 1) player->giveAnotherChance(kRevivePoints);
    if (MyGameConstants::currentLevel >= kStealthLevels && gh) {
        gh->setWeapon();
        if (PlayerWeapons* weapons = gh->gunHandler.get()) {
            const int first = weapons->firstWeapon;
            GameObject* gun = first >= 0 && first < static_cast<int>(weapons->weaponOrder.size())
                                  ? weapons->weaponOrder[static_cast<std::size_t>(first)].get()
                                  : nullptr;
            // The gun is marked as owned before haveWeaponAgain is called. A firstWeapon outside
            // weaponOrder, or an empty slot, skips only the marking.
            if (WeaponBehavior* wb = gun ? gun->getComponent<WeaponBehavior>() : nullptr) wb->haveWeapon = true;
            weapons->haveWeaponAgain();
        }
    }
    if (gh) gh->once = false;
    // Keeps a freeze timer that is still running from stopping the game again after the dialog has
    // closed.
    buttonPressed = true;
    setShown(levelFailDialogue, false);
    setShown(afterResumeSheet, true);
    startRoutine("afterResume");
}

void uiHandler::nextButtonDown() { setShown(nextLevelComplete, true); }

// From level 0 the next level is still a stealth level, so the gameplay scene loads directly. From
// level 1 on, the main menu loads with takeToWeaponSelection set, so that a gun can be chosen.
// After the last level, 17 of 18, currentLevel stays unchanged and the same mission loads again.
void uiHandler::nextButtonClicked() {
    buttonPressed = true;
    playClick();
    const GameHandler* gh = gameHandlerScript.get();
    const int level = gh ? gh->currentLevel : MyGameConstants::currentLevel;
    const int totalLevels = gh ? gh->totalLevels : 18;
    if (level + 1 != totalLevels) {
        MyGameConstants::currentLevel = level + 1;
        if (MyGameConstants::currentLevel >= kStealthLevels) {
            MyGameConstants::takeToWeaponSelection = 1;
            engine().loadScene(kMainMenuScene);
            return;
        }
    }
    engine().loadScene(kGameplayScene);
}

// The pause, fail and complete dialogs share this handler, so the one on screen decides which
// pressed state appears; with neither of the first two showing, it is the complete dialog's.
// homeButtonDown chooses in the same way.
void uiHandler::restartButtonDown() {
    if (shown(PauseDialogue)) {
        setShown(restartPause, true);
    } else if (shown(levelFailDialogue)) {
        setShown(restartLevelFail, true);
    } else {
        setShown(restartLevelComplete, true);
    }
}

// currentLevel is left alone, so the reloaded scene starts the same mission. Setting buttonPressed
// keeps a waiting timeScale from freezing the game again before the scene has changed.
void uiHandler::restartButtonClicked() {
    playClick();
    buttonPressed = true;
    time().setTimeScale(1);
    engine().loadScene(kGameplayScene);
}

void uiHandler::homeButtonDown() {
    if (shown(PauseDialogue)) {
        setShown(homePause, true);
    } else if (shown(levelFailDialogue)) {
        setShown(homeLevelFail, true);
    } else {
        setShown(homeLevelComplete, true);
    }
}

// The time scale is set back before leaving, so the menu does not open frozen.
void uiHandler::homeButtonClicked() {
    playClick();
    buttonPressed = true;
    time().setTimeScale(1);
    AdsUtility::showAd(engine(), kHomeAd);
    engine().loadScene(kMainMenuScene);
}

// Helpers ---------------------------------------------------------------------------------------

void uiHandler::setShown(const Ref<GameObject>& object, bool on) const {
    if (GameObject* go = object.get()) go->setActive(on);
}

// An object counts as shown only if its parents are active too, so a dialog under a hidden parent
// does not block pausing.
bool uiHandler::shown(const Ref<GameObject>& object) {
    const GameObject* go = object.get();
    return go && go->activeInHierarchy();
}

// The button is the first child of the holder in slot 7. Only its response to presses changes; it
// stays visible, and a missing holder, child or Button leaves everything as it was.
void uiHandler::setHealthPackButton(bool pressable) const {
    GameObject* holder = kHealthPackHolder < controls.size() ? controls[kHealthPackHolder].get() : nullptr;
    GameObject* button = holder && holder->childCount() > 0 ? holder->child(0) : nullptr;
    if (Button* b = button ? button->getComponent<Button>() : nullptr) b->interactable = pressable;
}

// Reads the stored count afresh, so noOfHealthPacks is only a copy for display and packs bought in
// the store appear after the next call.
void uiHandler::showHealthPacks() {
    noOfHealthPacks = prefs().getInt(MyPlayerPrefs::healthPacks, 0);
    if (Text* t = healthPacksText.get()) t->text = std::to_string(noOfHealthPacks);
}

void uiHandler::playClick() const {
    if (soundManagerGamePlay* s = soundHandler.get()) s->playButtonClickedSound();
}

void uiHandler::trace(const char* op) const {
    Trace& t = engine().trace();
    // The event is built only while tracing is active, so the strings cost nothing otherwise.
    if (t.active()) t.event("hud", {{"op", std::string("uiHandler.") + op}});
}

}  // namespace sr::game
