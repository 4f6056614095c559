#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::game {

// The mission HUD and its dialogs. What the mission controller, the player and the enemies call
// of it is here; the dialogs themselves arrive later, so each call is traced as not built yet.
class uiHandler final : public Component {
public:
    static void reflect(Reflection<uiHandler>& r);

    void showObjectiveDialogue();
    void showPauseDialogue();
    void showLevelCompleteDialogue();
    void showLevelFailDialogue();
    void showHostageKilledDialogue();
    void hideControls();
    void showControls();
    void TurnOnHealthPackButton();

    Ref<GameObject> ObjectiveDialogue;
    std::vector<Ref<GameObject>> controls;
    Ref<GameObject> loading;
};

}  // namespace sr::game
