/*
 * Turns a press on a level button into a mission choice: numbers that are out of range or not yet
 * unlocked are refused, and an accepted one is recorded in MyGameConstants::currentLevel, which
 * the HUD of the gameplay scene reads. Both branches of startIt record it before they hand over,
 * since the scene picks its level from there. The stealth branch goes on to gotoLevel, while the
 * other only switches screens and loads nothing itself.
 */
#include "game/mission/startLevel.h"

#include <string>

#include "game/mission/AdsUtility.h"
#include "game/mission/Levels.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/mission/soundManagerGamePlay.h"

namespace sr::game {

namespace {
constexpr int kLastLevel = 17;
}  // namespace

void startLevel::reflect(Reflection<startLevel>& r) {
    r.field("levelNo", &startLevel::levelNo);
    r.field("loading", &startLevel::loading);
    r.field("weaponSelection", &startLevel::weaponSelection);
    r.field("guns", &startLevel::guns);
    r.field("controls", &startLevel::controls);
    r.field("levelSelectionScreen", &startLevel::levelSelectionScreen);
    r.field("shopManagerHandler", &startLevel::shopManagerHandler);
    r.field("soundManager", &startLevel::soundManager);
    r.op("startIt", &startLevel::startIt);
    r.routine("gotoLevel", &startLevel::gotoLevel);
}

void startLevel::startIt() {
    if (soundManagerGamePlay* s = soundManager.get()) s->playButtonClickedSound();
    // Every press asks, a locked level's too.
    AdsUtility::showAd(engine(), kAdPlacement);
    if (levelNo < 0 || levelNo > kLastLevel) {
        engineLog().error(gameObject().path() + ": startLevel.levelNo " + std::to_string(levelNo) +
                          " is not a level (0 to " + std::to_string(kLastLevel) + ")");
        return;
    }
    // The stored value is the highest level number that may be played, not a count: with the
    // default 0 only level 0 opens, and with 3 levels 0 to 3 do.
    const int unlocked = prefs().getInt(MyPlayerPrefs::levelsUnlocked, 0);
    if (levelNo > unlocked) return;
    const auto show = [](const Ref<GameObject>& o, bool shown) {
        if (GameObject* g = o.get()) g->setActive(shown);
    };
    if (levelNo < kStealthLevels) {
        if (soundManagerGamePlay* s = soundManager.get()) s->StopSelectionScreenMusic();
        show(loading, true);
        show(controls, true);
        MyGameConstants::currentLevel = levelNo;
        startRoutine("gotoLevel");
        return;
    }
    show(shopManagerHandler, true);
    MyGameConstants::currentLevel = levelNo;
    show(weaponSelection, true);
    show(guns, true);
    show(controls, true);
    show(levelSelectionScreen, false);
}

// The half second gives the loading screen that startIt has just switched on time to be drawn
// before the scene changes.
Routine startLevel::gotoLevel() {
    co_await waitSeconds(kLoadDelay);
    engine().loadScene(kGameplayScene);
}

}  // namespace sr::game
