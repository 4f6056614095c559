#pragma once

#include <string>
#include <vector>

#include "game/mission/RewardedVideoListenrer.h"
#include "platform/engine.h"

namespace sr::game {

class FPSPlayer;
class GameHandler;
class soundManagerGamePlay;

// The mission HUD and its dialogs: the loading screen with its hints, the level-0 intro's skip
// button, the objective dialog, the on-screen controls, the kill counter, the pause dialog with
// its resume countdown, the health-pack button and the in-mission store, and the mission's end:
// the level-complete dialog with its reward, the two failure dialogs, the rewarded continue and
// the buttons that leave the mission. It never decides the course of the mission; the mission
// controller and the set pieces call it.
class uiHandler final : public Component, public RewardedVideoListenrer {
public:
    static void reflect(Reflection<uiHandler>& r);

    // The game stands still behind a dialog at this scale while the dialog's buttons still work.
    static constexpr float kFrozen = 0.00001f;
    static constexpr int kHealAmount = 50;
    static constexpr int kLevelReward = 400;
    static constexpr int kRewardCeiling = 10000;  // a balance above this is paid nothing
    static constexpr float kFreezeDelay = 3;      // s of game time an end dialog lets the game run on

    uiHandler();

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    // Mission start ------------------------------------------------------------------------
    void showLoading();
    Routine hintHandler();
    void offLoading();
    void EnableSkipButton();
    void skipButtonDown();
    void skipButtonClicked();
    void playCutSceneSound();
    void objDialogue();
    void showObjectiveDialogue();
    void showObjective();
    void showokButton();
    void okButtonDown();
    void okButtonClicked();
    void playLevelNineSound();

    // Controls -----------------------------------------------------------------------------
    void hideControls();
    void showControls();
    void timerControls();
    void stopThePlayer();
    void criminalUpdate();

    // Pause --------------------------------------------------------------------------------
    void showPauseDialogue();
    void resumeButtonDown();
    void resumeButtonClicked();
    Routine afterResume();

    // Health packs and the store -----------------------------------------------------------
    void ConsumeHealthPack();
    void TurnOffHealthPackButton();
    void TurnOnHealthPackButton();
    void storeButtonDown();
    void storeButtonUp();
    void closeButtonDown();
    void closeButtonUp();
    void hideStoreDialogue();

    // Mission end --------------------------------------------------------------------------
    void showLevelCompleteDialogue();
    Routine DisplayIncrementingCoins();
    void DisplayADAndLogEventLevelComplete();
    void showLevelFailDialogue();
    void DisplayADAndLogEventLevelFail();
    void showHostageKilledDialogue();
    Routine timeScale();
    void watchVideoButtonUp();
    void RewardedVideoComplete() override;
    void nextButtonDown();
    void nextButtonClicked();
    void restartButtonDown();
    void restartButtonClicked();
    void homeButtonDown();
    void homeButtonClicked();

    // The failure message for a level that failed (not a shot hostage).
    static std::string levelFailMessage(int level);
    // The text of the kill counter.
    static std::string criminalCountText(int kills, int storedTotal, int level);

    Ref<GameObject> ObjectiveDialogue;
    Ref<GameObject> PauseDialogue;
    Ref<GameObject> levelFailDialogue;
    Ref<GameObject> levelCompleteDialogue;
    std::vector<Ref<GameObject>> controls;
    Ref<GameHandler> gameHandlerScript;
    Ref<GameObject> afterResumeSheet;
    std::vector<Ref<GameObject>> afterpausetext;
    Ref<Text> levelFailText;
    Ref<GameObject> skipButton;
    Ref<GameObject> loading;
    Ref<Text> criminalCount;
    bool objectiveDialogueShown = false;
    Ref<GameObject> timerImage;
    Ref<Text> objText;
    std::vector<std::string> objectiveTexts;
    // The objective of each level, in level order, as a new HUD starts with them (the content
    // check holds a scene's list against it).
    static const std::vector<std::string>& builtInObjectiveTexts();
    bool buttonPressed = false;
    Ref<GameObject> resumePause;
    Ref<GameObject> homePause;
    Ref<GameObject> restartPause;
    Ref<GameObject> okButton;
    Ref<GameObject> okButton2;
    Ref<GameObject> restartLevelFail;
    Ref<GameObject> homeLevelFail;
    Ref<GameObject> restartLevelComplete;
    Ref<GameObject> homeLevelComplete;
    Ref<GameObject> nextLevelComplete;
    Ref<Text> coinsTextLevelComplete;
    Ref<soundManagerGamePlay> soundHandler;
    Ref<FPSPlayer> fpsPlayerHandler;
    Ref<GameObject> skipButton2;
    Ref<GameObject> storeButton2;
    Ref<GameObject> storeDialogue;
    Ref<Text> healthPacksText;
    int noOfHealthPacks = 0;
    Ref<Text> hintText;
    Ref<GameObject> watchVideoButton;
    std::vector<std::string> hintTexts;
    Ref<GameObject> closeButton2;

    // True from the moment the intro cut scene of level 0 ends or is skipped.
    bool introOver() const { return introOver_; }
    // True while an end dialog (complete, failed, hostage) is open.
    bool endDialogOpen() const;
    // True while the Back/Escape key may open the pause dialog: in play, with no dialog, loading
    // screen, store or level-0 intro over it.
    bool pauseAllowed() const;

private:
    Routine typeObjective(std::string text);
    void openEndDialog(GameObject* dialog);
    void setShown(const Ref<GameObject>& object, bool shown) const;
    static bool shown(const Ref<GameObject>& object);
    void setHealthPackButton(bool pressable) const;
    void showHealthPacks();
    void playClick() const;
    void trace(const char* op) const;

    bool introOver_ = false;
    bool listening_ = false;
};

}  // namespace sr::game
