#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::game {

class PlayerWeapons;
class soundManagerGamePlay;
class uiHandler;

// The mission controller of the gameplay scene. The scene holds all eighteen missions under
// `levelObject`; the controller turns on the one of the run's current level, puts the player
// on its start point, arms the player, keeps the mission's kill count and flags, decides per
// level when the mission is complete and starts the failure paths. It shows and plays nothing
// itself: the HUD (`uiHandler`) and the mission audio (`soundManagerGamePlay`) do.
class GameHandler final : public Component {
public:
    static void reflect(Reflection<GameHandler>& r);

    // The controller of the loaded gameplay scene; null once that scene is gone.
    static inline Ref<GameHandler> GH;

    void awake() override;
    void start() override;
    void update() override;

    void setWeapon();
    void setLevel();
    void spawnAtStartPosition();
    void setSpecialLevel();
    void spawnAtNextStage();
    void spawnAtDoor();
    void levelCompleteHandler();
    void levelComplete();
    void levelFailHandler(int check);
    void levelFailed();
    void hostageShot();
    void playStopSound();
    void levelfifteenSound();
    void levelFifteenthHandler();
    void hostageKilledAtLevelfifteen();
    void skipIt();
    static std::string ToMinuteSeconds(float time);

    // Waiting routines (started by name, so they can be stopped by name).
    Routine specialLevelHandler();
    Routine timeScaleHandler();
    Routine playCiminalSoundLevel15();
    Routine SearchLightLevel();

    // True once the mission's end dialog has been asked for; nothing completes it again.
    bool completionShown() const { return completionShown_; }
    // True while the stage change of the staged level runs.
    bool stageChanging() const { return stageChanging_; }

    int ammo = 0;
    std::vector<int> totalCriminals;
    int killCount = 0;
    int currentLevel = 0;
    int totalLevels = 18;
    Ref<GameObject> levelObject;
    bool seen = false;
    bool isLevelComplete = false;
    Ref<GameObject> playerObject;
    Ref<GameObject> fpsCamera;
    Ref<PlayerWeapons> gunHandler;
    Ref<uiHandler> uiHandlerScript;
    Ref<GameObject> hostage;
    Ref<GameObject> criminal;
    Ref<GameObject> cutScene;
    Ref<GameObject> gangster;
    Ref<GameObject> bank;
    bool alarmAnimEnded = false;
    bool isLevelFailed = false;
    Ref<soundManagerGamePlay> soundHandler;
    bool once = false;
    Ref<GameObject> specialLevel;
    int specialStageCount = 0;
    std::vector<int> specialStageEnemyCount;
    int specialStageEnemyKilled = 0;
    TemplateRef levelLoadFadeObj;
    Ref<GameObject> CriminalsLevel2;
    int ClosingCounter = 0;
    Ref<GameObject> CutsceneSwitch;
    // Set when the level-14 countdown has been started; the HUD shows it again with the controls.
    bool startTimer = false;

private:
    void showLevelComplete();
    void spawnAt(GameObject* point, const char* what);
    int entryOf(const std::vector<int>& list, int index, const char* listName) const;
    GameObject* levelChild(int level) const;
    GameObject* stage(int index) const;
    int stageTotal() const;
    void setSearchLightRanges(float range);

    bool completionShown_ = false;
    bool stageChanging_ = false;
    bool goalReached_ = false;  // stealth levels: the completion trigger has asked
    int knownKills_ = 0;        // the kill count as of the last report
};

}  // namespace sr::game
