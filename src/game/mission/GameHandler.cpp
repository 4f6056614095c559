/*
 * Runs one mission from placing the player to the dialog that ends it. `awake` fixes the level,
 * the gun and the spawn; afterwards kills and triggers report to `levelCompleteHandler` or
 * `levelFailHandler`, which only schedule the decision. `levelComplete` then applies the rule of
 * the level: a stage change, the alarm, the full kill count or the goal of a stealth level. One
 * event may be reported several times, so `completionShown_`, `stageChanging_` and `once` let the
 * first through and drop the rest.
 */
#include "game/mission/GameHandler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/AI.h"
#include "game/mission/AdsUtility.h"
#include "game/mission/Levels.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/mission/soundManagerGamePlay.h"
#include "game/mission/uiHandler.h"
#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/ScreenFade.h"

namespace sr::game {

namespace {

constexpr int kAlarmLevelKills = 11;

// These are positions among the children of a level or stage object, not names: reordering the
// children in the scene changes where the player is put.
constexpr int kStartPointChild = 0;
constexpr int kDoorSpawnChild = 7;
constexpr int kSearchLightRobbers = 4;

constexpr float kLevelObjectsDelay = 4;  // s: the objects appear while the loading screen still covers them
constexpr float kCompletionDelay = 1;    // s from a report to the completion rule
constexpr float kLevelFailedDelay = 2;   // s
constexpr float kHostageShotDelay = 4;   // s
constexpr float kStageFadeSeconds = 2;
constexpr float kStageChangeWait = 1.7f;     // s after the stage's completion run
constexpr float kControlsBackWait = 0.5f;    // s after the player is moved
constexpr float kSearchLightCutscene = 2;    // s
constexpr float kSearchLightOff = 40;        // s the robbers stay blind and deaf
constexpr float kSearchLightRangeBack = 25;  // m

// Angles read back in [0, 360); the mouse look wants its yaw about zero.
float signedAngle(float degrees) { return std::remainder(degrees, 360.0f); }

// Clears a flag when the routine that set it ends, however it ends (stopped with its object
// too); the controller may already be gone by then.
struct ClearOnExit {
    Ref<GameHandler> owner;
    bool GameHandler::*flag;
    ~ClearOnExit() {
        if (GameHandler* gh = owner.get()) gh->*flag = false;
    }
};

}  // namespace

void GameHandler::reflect(Reflection<GameHandler>& r) {
    r.field("ammo", &GameHandler::ammo);
    r.field("totalCriminals", &GameHandler::totalCriminals);
    r.field("killCount", &GameHandler::killCount);
    r.field("currentLevel", &GameHandler::currentLevel);
    r.field("totalLevels", &GameHandler::totalLevels);
    r.field("levelObject", &GameHandler::levelObject);
    r.field("seen", &GameHandler::seen);
    r.field("isLevelComplete", &GameHandler::isLevelComplete);
    r.field("playerObject", &GameHandler::playerObject);
    r.field("fpsCamera", &GameHandler::fpsCamera);
    r.field("gunHandler", &GameHandler::gunHandler);
    r.field("uiHandlerScript", &GameHandler::uiHandlerScript);
    r.field("hostage", &GameHandler::hostage);
    r.field("criminal", &GameHandler::criminal);
    r.field("cutScene", &GameHandler::cutScene);
    r.field("gangster", &GameHandler::gangster);
    r.field("bank", &GameHandler::bank);
    r.field("alarmAnimEnded", &GameHandler::alarmAnimEnded);
    r.field("isLevelFailed", &GameHandler::isLevelFailed);
    r.field("soundHandler", &GameHandler::soundHandler);
    r.field("once", &GameHandler::once);
    r.field("specialLevel", &GameHandler::specialLevel);
    r.field("specialStageCount", &GameHandler::specialStageCount);
    r.field("specialStageEnemyCount", &GameHandler::specialStageEnemyCount);
    r.field("specialStageEnemyKilled", &GameHandler::specialStageEnemyKilled);
    r.field("levelLoadFadeObj", &GameHandler::levelLoadFadeObj);
    r.field("CriminalsLevel2", &GameHandler::CriminalsLevel2);
    r.field("ClosingCounter", &GameHandler::ClosingCounter);
    r.field("CutsceneSwitch", &GameHandler::CutsceneSwitch);
    r.field("startTimer", &GameHandler::startTimer);
    r.readOnly("completionShown", &GameHandler::completionShown);
    r.readOnly("stageChanging", &GameHandler::stageChanging);

    // `invoke` and `startRoutine` are given these names as strings, so a renamed operation or
    // routine must be changed there as well; the compiler will not notice a mismatch.
    r.op("setWeapon", &GameHandler::setWeapon);
    r.op("setLevel", &GameHandler::setLevel);
    r.op("spawnAtStartPosition", &GameHandler::spawnAtStartPosition);
    r.op("setSpecialLevel", &GameHandler::setSpecialLevel);
    r.op("spawnAtNextStage", &GameHandler::spawnAtNextStage);
    r.op("spawnAtDoor", &GameHandler::spawnAtDoor);
    r.op("levelCompleteHandler", &GameHandler::levelCompleteHandler);
    r.op("levelComplete", &GameHandler::levelComplete);
    r.op("levelFailHandler", &GameHandler::levelFailHandler);
    r.op("levelFailed", &GameHandler::levelFailed);
    r.op("hostageShot", &GameHandler::hostageShot);
    r.op("playStopSound", &GameHandler::playStopSound);
    r.op("levelfifteenSound", &GameHandler::levelfifteenSound);
    r.op("levelFifteenthHandler", &GameHandler::levelFifteenthHandler);
    r.op("hostageKilledAtLevelfifteen", &GameHandler::hostageKilledAtLevelfifteen);
    r.op("skipIt", &GameHandler::skipIt);
    // A formatting helper: callable by name, its text goes nowhere but the caller.
    OpInfo format;
    format.name = "ToMinuteSeconds";
    format.arity = 1;
    format.call = [](Component&, const std::vector<Value>& args, std::string& err) {
        float t = 0;
        // The comma expression stores the message in `err` and then returns false, which marks the
        // call as failed.
        if (args.size() != 1) return err = "takes 1 argument, got " + std::to_string(args.size()), false;
        if (!Codec<float>::fromValue(t, args[0], err)) return err = "argument 1: " + err, false;
        (void)ToMinuteSeconds(t);
        return true;
    };
    r.typeInfo().ops.push_back(std::move(format));

    r.routine("specialLevelHandler", &GameHandler::specialLevelHandler);
    r.routine("timeScaleHandler", &GameHandler::timeScaleHandler);
    r.routine("playCiminalSoundLevel15", &GameHandler::playCiminalSoundLevel15);
    r.routine("SearchLightLevel", &GameHandler::SearchLightLevel);
}

// Set-up, before any component's first frame --------------------------------------------------

void GameHandler::awake() {
    GH = this;
    AdsUtility::hideBanner(engine());
    const int runLevel = MyGameConstants::currentLevel;
    // Levels count from 0 and those below `kStealthLevels` are the stealth ones, played without a
    // crosshair.
    if (FPSPlayer* player = playerObject ? playerObject->getComponent<FPSPlayer>() : nullptr) {
        player->crosshairEnabled = runLevel >= kStealthLevels;
    }
    currentLevel = runLevel;
    // A replayed mission starts its tile puzzles from scratch.
    MyGameConstants::CounterAssembling = 0;
    MyGameConstants::CounterAssembling2 = 0;
    setWeapon();
    // Level 0 switches its objects on at once; later levels do so 4 s afterwards. Both place the
    // player now, which works with a level that is still inactive because spawnAt only reads the
    // spawn point's transform.
    if (currentLevel == 0) {
        setLevel();
        spawnAtStartPosition();
    } else {
        spawnAtStartPosition();
        invoke("setLevel", kLevelObjectsDelay);
    }
    ammo = 9999;
}

void GameHandler::start() {
    // Level 0 opens its objective after the intro cut scene instead.
    if (currentLevel != 0 && uiHandlerScript) uiHandlerScript->showObjectiveDialogue();
}

void GameHandler::update() {
    // Back on a phone, Escape on a keyboard.
    if (!engine().input().getKeyDown("escape")) return;
    uiHandler* ui = uiHandlerScript.get();
    // Only over play: never over another dialog, the loading screen, the store or the level-0 intro.
    if (ui && ui->pauseAllowed()) ui->showPauseDialogue();
}

void GameHandler::setWeapon() {
    if (!gunHandler) return;
    // The stealth levels are played with the starting pistol, whatever gun was bought.
    gunHandler->firstWeapon =
        MyGameConstants::currentLevel >= kStealthLevels ? prefs().getInt(MyPlayerPrefs::gun, 1) : 0;
}

void GameHandler::setLevel() {
    if (!levelObject) return;
    // Switches on the current level's object and leaves the others as they are. A level outside 0
    // to totalLevels - 1 matches nothing, so nothing is activated.
    for (int i = 0; i < totalLevels; ++i) {
        if (i != currentLevel) continue;
        if (GameObject* level = levelChild(i)) level->setActive(true);
    }
}

void GameHandler::spawnAtStartPosition() {
    GameObject* level = levelChild(currentLevel);
    spawnAt(level ? level->child(kStartPointChild) : nullptr, "start point");
}

void GameHandler::setSpecialLevel() {
    if (!specialLevel) return;
    specialLevel->setActive(true);
    spawnAtNextStage();
    // `specialStageCount` is the index of the current stage, counted from 0, and not a number of
    // stages.
    if (GameObject* s = stage(specialStageCount)) s->setActive(true);
}

void GameHandler::spawnAtNextStage() {
    GameObject* s = stage(specialStageCount);
    spawnAt(s ? s->child(kStartPointChild) : nullptr, "stage spawn point");
}

void GameHandler::spawnAtDoor() {
    GameObject* level = levelChild(currentLevel);
    spawnAt(level ? level->child(kDoorSpawnChild) : nullptr, "door spawn point");
}

// Completion ----------------------------------------------------------------------------------

void GameHandler::levelCompleteHandler() {
    // Once the mission is marked failed, a late kill or trigger can no longer win it.
    if (isLevelFailed) return;
    if (soundManagerGamePlay* sound = soundHandler.get()) {
        // The takedown sequences that end the stealth levels must not run on under the dialog.
        if (currentLevel == 0 && sound->neckGrab) sound->neckGrab->stop();
        if (currentLevel == 1 && sound->lockerOpen) sound->lockerOpen->stop();
    }
    // A kill raises the count before it reports; a report that brings no new kill with the goal
    // marked reached is the completion trigger's, which alone may end a stealth level.
    if (killCount > knownKills_) {
        // Example: a report with killCount 3 and knownKills_ 2 is a kill and only moves
        // knownKills_ to 3. If the next report still finds 3 and isLevelComplete is set, it came
        // from the trigger and marks the goal.
        knownKills_ = killCount;
    } else if (isLevelComplete) {
        goalReached_ = true;
    }
    // The counts are read when the delayed run happens, so kills made during that second are
    // included in its decision.
    invoke("levelComplete", kCompletionDelay);
}

void GameHandler::levelComplete() {
    if (completionShown_) return;
    uiHandler* ui = uiHandlerScript.get();

    // Tested ahead of the kill-count rule because clearing the last stage can satisfy both, and
    // the mission should then end through the fade and specialLevelHandler. If the stage has no
    // entry in the list, stageTotal gives -1 and this branch is not taken.
    if (currentLevel == kStagedLevel && specialStageEnemyKilled == stageTotal()) {
        // Two last kills of a stage each send a run; the change already under way covers both.
        if (stageChanging_) return;
        // Raised before the routine is started, so that the next queued run already finds it set
        // and does not start a second fade.
        stageChanging_ = true;
        if (levelLoadFadeObj) {
            GameObject* fadeObj = engine().instantiate(levelLoadFadeObj, {0, 0, 0}, glm::quat(1, 0, 0, 0));
            kit::ScreenFade* fade = fadeObj ? fadeObj->getComponent<kit::ScreenFade>() : nullptr;
            // The fade is only for show: without a template or its ScreenFade the stage still
            // changes.
            if (fade) {
                fade->FadeIn(Color::black(), kStageFadeSeconds);
            } else if (fadeObj) {
                engineLog().error(gameObject().path() + ": GameHandler.levelLoadFadeObj: template \"" +
                                  levelLoadFadeObj.name + "\" has no ScreenFade");
            }
        }
        if (ui) ui->hideControls();
        startRoutine("specialLevelHandler");
        return;
    }

    // If the alarm animation has not ended or the count differs, the run goes on to the general
    // rules below instead of stopping here.
    if (currentLevel == kAlarmLevel && killCount == kAlarmLevelKills && alarmAnimEnded) {
        showLevelComplete();
        return;
    }

    if (currentLevel >= kStealthLevels) {
        // The count must equal the entry exactly. A missing entry reads as -1, which no count
        // matches, so the mission does not end here.
        if (killCount == entryOf(totalCriminals, currentLevel, "totalCriminals")) {
            if (ui) ui->hideControls();
            showLevelComplete();
        }
        return;
    }

    // Stealth levels: a kill never completes them.
    if (killCount != 0) {
        // Both counts go back together. After one kill they stand at 1 and 1; were only killCount
        // cleared, the next kill would give 1 against 1, look like no new kill, and could be taken
        // for the completion trigger.
        killCount = 0;
        knownKills_ = 0;
        return;
    }
    // Reached with no kills on the count, so what remains to ask is whether the trigger has
    // reported the goal.
    if (!goalReached_) return;
    if (ui) ui->hideControls();
    showLevelComplete();
}

Routine GameHandler::specialLevelHandler() {
    // levelComplete has set this already, but the routine is also registered by name and can be
    // started without it.
    stageChanging_ = true;
    ClearOnExit clear{Ref<GameHandler>(this), &GameHandler::stageChanging_};
    // The stages are swapped 1.7 s into a fade of 2 s, so the change takes place while the fade is
    // still running.
    co_await waitSeconds(kStageChangeWait);
    if (killCount == entryOf(totalCriminals, currentLevel, "totalCriminals")) {
        if (uiHandler* ui = uiHandlerScript.get()) ui->hideControls();
        showLevelComplete();
        // Leaving here skips showControls at the end, so the controls stay hidden under the
        // dialog.
        co_return;
    }
    const int stages = specialLevel ? specialLevel->childCount() : 0;
    // With three stages, indexes 0 and 1 move on; index 2 is the last and takes the warning
    // branch.
    if (specialStageCount + 1 < stages) {
        // The kills are counted per stage. Carried over, they would be compared with the next
        // stage's total and could clear it early or overshoot it.
        specialStageEnemyKilled = 0;
        if (GameObject* s = stage(specialStageCount)) s->setActive(false);
        // The index must rise between the two setActive calls and before the spawn, since stage()
        // and spawnAtNextStage both read it to find the new stage.
        ++specialStageCount;
        if (GameObject* s = stage(specialStageCount)) s->setActive(true);
        spawnAtNextStage();
    } else {
        engineLog().warning(gameObject().path() + ": GameHandler: the last stage of level " +
                            std::to_string(currentLevel) + " is cleared but killCount " + std::to_string(killCount) +
                            " is short of totalCriminals; the player stays on stage " +
                            std::to_string(specialStageCount));
    }
    co_await waitSeconds(kControlsBackWait);
    if (uiHandler* ui = uiHandlerScript.get()) ui->showControls();
}

Routine GameHandler::timeScaleHandler() {
    time().setTimeScale(0.5f);
    co_await waitSeconds(2);
    // Normal speed returns before the dialog opens. The routine goes straight to showLevelComplete
    // without the level's rules, and completionShown_ still limits it to one dialog.
    time().setTimeScale(1);
    showLevelComplete();
}

void GameHandler::showLevelComplete() {
    // Kills that arrive together each send a run; the dialog pays, so it opens once.
    if (completionShown_) return;
    // Set before the dialog is called, so that a report raised while it opens is already turned
    // away.
    completionShown_ = true;
    if (uiHandler* ui = uiHandlerScript.get()) ui->showLevelCompleteDialogue();
}

// Failure -------------------------------------------------------------------------------------

void GameHandler::levelFailHandler(int check) {
    // The first failure decides which dialog appears. A hostage shot during the 2 s wait after a
    // check of 1 changes nothing; any value other than 1 leads to the hostage dialog after 4 s.
    if (once) return;
    once = true;
    if (check == 1) {
        invoke("levelFailed", kLevelFailedDelay);
    } else {
        invoke("hostageShot", kHostageShotDelay);
    }
}

void GameHandler::levelFailed() {
    if (uiHandler* ui = uiHandlerScript.get()) ui->showLevelFailDialogue();
}

void GameHandler::hostageShot() {
    if (uiHandler* ui = uiHandlerScript.get()) ui->showHostageKilledDialogue();
}

// Voices and set pieces -----------------------------------------------------------------------

void GameHandler::playStopSound() {
    if (soundManagerGamePlay* sound = soundHandler.get()) sound->playHeyStop();
}

void GameHandler::levelfifteenSound() { startRoutine("playCiminalSoundLevel15"); }

Routine GameHandler::playCiminalSoundLevel15() {
    // The mission may end between two lines, so each one looks up the sound manager again and
    // stays silent once the level is complete or failed. The lines fall at 1, 3 and 5 s; the
    // opening cry is played without this test.
    const auto say = [this](void (soundManagerGamePlay::*line)()) {
        soundManagerGamePlay* sound = soundHandler.get();
        if (sound && !isLevelComplete && !isLevelFailed) (sound->*line)();
    };
    if (soundManagerGamePlay* sound = soundHandler.get()) sound->playHelpMe1();
    co_await waitSeconds(1);
    say(&soundManagerGamePlay::playIWillKillHimGunDown);
    co_await waitSeconds(2);
    say(&soundManagerGamePlay::playIWillKillHim);
    co_await waitSeconds(2);
    say(&soundManagerGamePlay::playGunDown);
}

void GameHandler::levelFifteenthHandler() {
    // Silences the criminal's remaining lines and lets the next report without a new kill count as
    // the goal. It opens no dialog by itself.
    isLevelComplete = true;
    if (Animator* anim = hostage ? hostage->getComponent<Animator>() : nullptr) anim->setBool("flag", true);
    if (Animation* anim = criminal ? criminal->getComponent<Animation>() : nullptr) anim->playQueued("Death_3");
}

void GameHandler::hostageKilledAtLevelfifteen() {
    if (Animation* anim = criminal ? criminal->getComponent<Animation>() : nullptr) {
        // Stopped first so that the queued clip has no running one to wait behind.
        anim->stop();
        anim->playQueued("Fire");
    }
}

void GameHandler::skipIt() {
    if (bank) bank->setActive(true);
    if (gangster) gangster->setActive(true);
    if (cutScene) cutScene->setActive(false);
}

Routine GameHandler::SearchLightLevel() {
    if (CutsceneSwitch) CutsceneSwitch->setActive(true);
    co_await waitSeconds(kSearchLightCutscene);
    if (CutsceneSwitch) CutsceneSwitch->setActive(false);
    scene().service<RenderSettings>().setAmbientLight(Color{0, 1, 0, 1});
    // Zero in all three ranges is what makes the robbers blind and deaf; the green light lasts for
    // the same 40 s.
    setSearchLightRanges(0);
    co_await waitSeconds(kSearchLightOff);
    scene().service<RenderSettings>().setAmbientLight(Color::white());
    // A fixed range is written back, not the earlier values, so robbers set up with other ranges
    // leave this routine with 25 m for listening, attacking and shooting alike.
    setSearchLightRanges(kSearchLightRangeBack);
}

void GameHandler::setSearchLightRanges(float range) {
    if (!CriminalsLevel2) return;
    // Only the first four children are changed, or fewer if the group is smaller; a child without
    // an AI is reported and the rest still get their ranges.
    const int n = std::min(kSearchLightRobbers, CriminalsLevel2->childCount());
    for (int i = 0; i < n; ++i) {
        AI* ai = CriminalsLevel2->child(i)->getComponent<AI>();
        if (!ai) {
            engineLog().warning(gameObject().path() +
                                ": GameHandler.CriminalsLevel2: " + CriminalsLevel2->child(i)->path() + " has no AI");
            continue;
        }
        ai->listenRange = range;
        ai->attackRange = range;
        ai->shootRange = range;
    }
}

std::string GameHandler::ToMinuteSeconds(float time) {
    const int minutes = static_cast<int>(time / 60);
    // Fractions are cut off, not rounded: 125.7 gives 2 minutes and 5 seconds, shown as "2 : 05",
    // and 59.9 gives "0 : 59".
    const int seconds = static_cast<int>(std::fmod(time, 60.0f));
    return std::to_string(minutes) + (seconds >= 10 ? " : " : " : 0") + std::to_string(seconds);
}

// Helpers -------------------------------------------------------------------------------------

void GameHandler::spawnAt(GameObject* point, const char* what) {
    // Without a spawn point the player stays where he is; the log names the level and the point
    // that was looked for.
    if (!point) {
        engineLog().error(gameObject().path() + ": GameHandler: level " + std::to_string(currentLevel) + " has no " +
                          what + " (levelObject " + (levelObject ? levelObject->path() : std::string("not set")) + ")");
        return;
    }
    const Transform& spot = point->transform();
    if (playerObject) {
        playerObject->transform().setPositionAndRotation(spot.position(), spot.rotation());
        // Clears the speed from before the move, so that a running or falling player does not
        // slide away from the new spot.
        if (Rigidbody* body = playerObject->getComponent<Rigidbody>()) body->velocity = {0, 0, 0};
    }
    if (fpsCamera) {
        fpsCamera->transform().setEulerAngles(spot.eulerAngles());
        // The mouse look turns the body to its own yaw every frame; it must face the spot too.
        if (kit::MouseLook* look = fpsCamera->getComponentInParent<kit::MouseLook>()) {
            // Example: a spot facing 350 degrees gives a yaw of -10, the same direction but close
            // to zero.
            look->rotationX = signedAngle(spot.eulerAngles().y);
        }
    }
}

int GameHandler::entryOf(const std::vector<int>& list, int index, const char* listName) const {
    // The index is checked for being negative before the cast to an unsigned type, which would
    // turn -1 into a huge position.
    if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
    engineLog().error(gameObject().path() + ": GameHandler." + listName + " has no entry " + std::to_string(index));
    return -1;  // never equal to a count
}

GameObject* GameHandler::levelChild(int level) const {
    // Gives null for an unset parent or an index out of range. The spawn methods pass that on to
    // spawnAt, which logs it, while setLevel skips it.
    if (!levelObject || level < 0 || level >= levelObject->childCount()) return nullptr;
    return levelObject->child(level);
}

GameObject* GameHandler::stage(int index) const {
    if (!specialLevel || index < 0 || index >= specialLevel->childCount()) return nullptr;
    return specialLevel->child(index);
}

int GameHandler::stageTotal() const {
    // Looks up the current stage's entry at each call, so the total follows specialStageCount as
    // the stages advance.
    return entryOf(specialStageEnemyCount, specialStageCount, "specialStageEnemyCount");
}

}  // namespace sr::game
