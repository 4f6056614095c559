#pragma once

#include "platform/engine.h"

namespace sr::game {

class soundManagerGamePlay;

// A level button of the level-selection screen. An unlocked stealth level (0 or 1) loads the
// gameplay scene at once, since those levels use no shop gun; any other unlocked level opens the
// gun selection first. A locked level only clicks and asks for the advertisement.
class startLevel final : public Component {
public:
    static void reflect(Reflection<startLevel>& r);

    static constexpr const char* kGameplayScene = "gamePlay";
    static constexpr float kLoadDelay = 0.5f;
    static constexpr int kAdPlacement = 5;

    void startIt();
    Routine gotoLevel();

    int levelNo = 0;
    Ref<GameObject> loading;
    Ref<GameObject> weaponSelection;
    Ref<GameObject> guns;
    Ref<GameObject> controls;
    Ref<GameObject> levelSelectionScreen;
    Ref<GameObject> shopManagerHandler;
    Ref<soundManagerGamePlay> soundManager;
};

}  // namespace sr::game
