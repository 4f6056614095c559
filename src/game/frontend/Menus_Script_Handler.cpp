/*
 * Runs a stand-alone menu whose state is kept largely in preferences. awake() stores the loading
 * mode, then start() launches the routine that reads it and, after a return from a level, reopens
 * the level list at once. Play and Back swap the main screen and the list. "VantorPart" works as a
 * one-time ticket: start() sets it after a level, and a later Back can spend it in AdSwitch().
 */
#include "game/frontend/Menus_Script_Handler.h"

#include <string>

#include "game/Shown.h"

namespace sr::game {

namespace {

constexpr float kStepSeconds = 0.2f;    // between two pieces of the multi-loading display
constexpr float kSingleSeconds = 2.0f;  // the single loading screen's time on screen
constexpr float kPanelHideSeconds = 1.0f;

}  // namespace

void Menus_Script_Handler::reflect(Reflection<Menus_Script_Handler>& r) {
    using M = Menus_Script_Handler;
    r.field("usingSingle_LoadingScreen", &M::usingSingle_LoadingScreen);
    r.field("loadingScreen", &M::loadingScreen);
    r.field("mainScreen", &M::mainScreen);
    r.field("levelSelection", &M::levelSelection);
    r.field("level", &M::level);
    r.field("sidePanel", &M::sidePanel);
    r.field("sidePanelAnimator", &M::sidePanelAnimator);
    r.field("sidePanelOpen", &M::sidePanelOpen);
    r.op("PlayButton", &M::PlayButton);
    r.op("BackButton", &M::BackButton);
    r.op("AdSwitch", &M::AdSwitch);
    r.op("LevelButton", &M::LevelButton);
    r.op("SidePanelArrow", &M::SidePanelArrow);
    r.op("hideSidePanel", &M::hideSidePanel);
    r.routine("LoadingScreen", &M::LoadingScreen);
}

void Menus_Script_Handler::awake() {
    // LoadingScreen() reads this key and not the flag, so the key has to be written before start()
    // launches the routine. Changing the flag after awake() does not affect the display.
    prefs().setString("Using_MultiLoading", usingSingle_LoadingScreen ? "No" : "Yes");
}

void Menus_Script_Handler::start() {
    time().setTimeScale(1);
    startRoutine("LoadingScreen");
    // Back from a level: straight to the list.
    if (prefs().getString("Coming_From_GP") == "Yes") {
        openLevelSelection();
        // Deleted once used, so the next start does not reopen the list unless the key is set
        // again. The 1 stored below lets the next Back flip the ad choice.
        prefs().deleteKey("Coming_From_GP");
        prefs().setInt("VantorPart", 1);
    }
    // The gate is closed here unless the list was just reopened, so this never flips anything;
    // it keeps a fresh start from arming the switch.
    if (prefs().getInt("VantorPart", 0) != 1) AdSwitch();
}

void Menus_Script_Handler::update() {
    const GameObject* list = levelSelection.get();
    if (list && list->activeSelf() && engine().input().getKeyDown("escape")) BackButton();
}

// With five pieces, the first appears after 0.2 s, the fifth after 1.0 s, and the screen hides at
// 1.2 s. The raw pointer and the child list are used only before the first wait.
Routine Menus_Script_Handler::LoadingScreen() {
    GameObject* screen = loadingScreen.get();
    if (!screen) co_return;
    const auto& parts = screen->transform().children();
    if (prefs().getString("Using_MultiLoading") == "Yes") {
        if (parts.empty()) {
            engineLog().error(screen->path() + ": the multi-loading display needs a first child");
            co_return;
        }
        const Ref<GameObject> steps(&parts[0]->gameObject());
        screen->setActive(true);
        steps->setActive(true);
        const std::size_t count = steps->transform().children().size();
        for (std::size_t i = 0; i < count; ++i) {
            co_await waitSeconds(kStepSeconds);
            // The object may be destroyed or lose children during the wait, so both are checked
            // again on each pass before indexing.
            GameObject* s = steps.get();
            if (!s || i >= s->transform().children().size()) co_return;
            s->transform().children()[i]->gameObject().setActive(true);
        }
        // The last piece gets its moment on screen too.
        co_await waitSeconds(kStepSeconds);
        setShown(loadingScreen, false);
        co_return;
    }
    if (parts.size() < 2) {
        engineLog().error(screen->path() + ": the single loading screen needs a second child");
        co_return;
    }
    screen->setActive(true);
    parts[1]->gameObject().setActive(true);
    co_await waitSeconds(kSingleSeconds);
    setShown(loadingScreen, false);
}

void Menus_Script_Handler::PlayButton() { openLevelSelection(); }

void Menus_Script_Handler::openLevelSelection() {
    setShown(mainScreen, false);
    setShown(levelSelection, true);
    const int unlocked = prefs().getInt("unlockLevel", 1);
    for (std::size_t i = 0; i < level.size(); ++i) {
        // With "unlockLevel" at 3, entries 0 to 2 can be pressed and the rest cannot. Empty
        // entries are skipped but still use up a level number.
        if (Button* b = level[i].get()) b->interactable = static_cast<int>(i) < unlocked;
    }
}

void Menus_Script_Handler::BackButton() {
    setShown(levelSelection, false);
    setShown(mainScreen, true);
    AdSwitch();
}

void Menus_Script_Handler::AdSwitch() {
    // After a level, the first Back turns "MM_Ad_Call" from 0 to 1 and closes the gate; a second
    // Back finds "VantorPart" at 0 and changes nothing.
    if (prefs().getInt("Adds", 0) == 1 || prefs().getInt("VantorPart", 0) != 1) return;
    prefs().setInt("MM_Ad_Call", prefs().getInt("MM_Ad_Call", 0) == 1 ? 0 : 1);
    prefs().setInt("VantorPart", 0);
}

void Menus_Script_Handler::LevelButton(int levelNo) {
    prefs().setInt("Selected_level", levelNo);
    engine().loadScene(kLevelScene);
}

void Menus_Script_Handler::SidePanelArrow() {
    Animator* anim = sidePanelAnimator.get();
    if (!sidePanelOpen) {
        sidePanelOpen = true;
        setShown(sidePanel, true);
        if (anim) {
            anim->setBool("pop_down", false);
            anim->setBool("pop_up", true);
        }
        return;
    }
    sidePanelOpen = false;
    if (anim) {
        anim->setBool("pop_down", true);
        anim->setBool("pop_up", false);
    }
    // The panel stays active for this second so that the closing animation can be seen.
    invoke("hideSidePanel", kPanelHideSeconds);
}

void Menus_Script_Handler::hideSidePanel() {
    // Arrow pressed again while the panel was closing: it stays.
    if (!sidePanelOpen) setShown(sidePanel, false);
}

}  // namespace sr::game
