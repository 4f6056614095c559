#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::game {

// A second, self-contained menu: a loading display, its own level list gated by "unlockLevel",
// a back button that alternates between two menu advertisements ("MM_Ad_Call"), and a side
// panel that slides in and out. Its level buttons store "Selected_level" and load "Level1"; it
// shares no state with the game's own menu.
class Menus_Script_Handler final : public Component {
public:
    static void reflect(Reflection<Menus_Script_Handler>& r);

    static constexpr const char* kLevelScene = "Level1";

    void awake() override;
    void start() override;
    void update() override;

    Routine LoadingScreen();

    // Opens the level list (the main screen's Play).
    void PlayButton();
    // Back to the main screen, then the ad switch.
    void BackButton();
    // Acts only when "Adds" is not 1 and "VantorPart" is 1: "MM_Ad_Call" flips, "VantorPart" is 0.
    void AdSwitch();
    void LevelButton(int levelNo);
    // Opens the side panel, or closes it when it is open.
    void SidePanelArrow();
    void hideSidePanel();

    bool usingSingle_LoadingScreen = false;
    // Multi-loading steps through the children of its first child; single shows its second child.
    Ref<GameObject> loadingScreen;
    Ref<GameObject> mainScreen;
    Ref<GameObject> levelSelection;
    std::vector<Ref<Button>> level;
    Ref<GameObject> sidePanel;
    Ref<Animator> sidePanelAnimator;
    bool sidePanelOpen = false;

private:
    void openLevelSelection();
};

}  // namespace sr::game
