/*
 * Marks locked levels on the level-selection panel and handles its Back button. At start it walks
 * the level buttons by child position and compares each index with the saved unlock value. Back is
 * split in two: the press shows the overlay, the release leads to the menu.
 */
#include "game/frontend/levelSelectionHandler.h"

#include <string>

#include "game/mission/AdsUtility.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/mission/soundManagerGamePlay.h"

namespace sr::game {

void levelSelectionHandler::reflect(Reflection<levelSelectionHandler>& r) {
    r.field("levels", &levelSelectionHandler::levels);
    r.field("backButton", &levelSelectionHandler::backButton);
    r.field("soundManager", &levelSelectionHandler::soundManager);
    r.op("unlockLevels", &levelSelectionHandler::unlockLevels);
    r.op("backButtonDown", &levelSelectionHandler::backButtonDown);
    r.op("backButtonPressed", &levelSelectionHandler::backButtonPressed);
}

void levelSelectionHandler::start() { unlockLevels(); }

void levelSelectionHandler::unlockLevels() {
    GameObject* parent = levels.get();
    if (!parent) {
        engineLog().error(gameObject().path() + ": levelSelectionHandler.levels is not set");
        return;
    }
    const auto& buttons = parent->transform().children();
    for (int i = 0; i < kLevels; ++i) {
        // Children are matched by index, so once one is missing all later levels lack a button too
        // and the loop can stop.
        if (i >= static_cast<int>(buttons.size())) {
            engineLog().error(parent->path() + ": has " + std::to_string(buttons.size()) + " level buttons, level " +
                              std::to_string(i) + " has none");
            return;
        }
        const auto& marks = buttons[i]->children();
        if (marks.empty()) {
            engineLog().error(buttons[i]->gameObject().path() + ": level button has no lock mark (first child)");
            // A missing mark concerns this button alone, so the remaining levels are still
            // updated.
            continue;
        }
        // Read afresh for every button, as the lock test of the button itself does.
        const int unlocked = prefs().getInt(MyPlayerPrefs::levelsUnlocked, 0);
        // The saved value is the highest open index, counted from 0: with 3 saved, levels 0 to 3
        // lose their mark and 4 to 17 keep it. With nothing saved only level 0 is open.
        marks[0]->gameObject().setActive(i > unlocked);
    }
}

void levelSelectionHandler::backButtonDown() {
    if (GameObject* g = backButton.get()) g->setActive(true);
}

void levelSelectionHandler::backButtonPressed() {
    if (soundManagerGamePlay* s = soundManager.get()) s->playButtonClickedSound();
    // The ad is requested before the scene change begins.
    AdsUtility::showAd(engine(), kBackAdPlacement);
    engine().loadScene("MainMenu");
}

}  // namespace sr::game
