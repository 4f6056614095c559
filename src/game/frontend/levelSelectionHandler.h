#pragma once

#include "platform/engine.h"

namespace sr::game {

class soundManagerGamePlay;

// The level-selection panel: shows which of the 18 levels are still locked and leads back to the
// menu. The lock marks are pictures only; each level button's own startLevel refuses a locked
// level when pressed.
class levelSelectionHandler final : public Component {
public:
    static void reflect(Reflection<levelSelectionHandler>& r);

    static constexpr int kLevels = 18;
    static constexpr int kBackAdPlacement = 1;

    void start() override;

    void unlockLevels();
    void backButtonDown();
    void backButtonPressed();

    // Parent of the level buttons: child i is level i's button, whose first child is its lock mark.
    Ref<GameObject> levels;
    Ref<GameObject> backButton;
    Ref<soundManagerGamePlay> soundManager;
};

}  // namespace sr::game
