#pragma once

#include "platform/engine.h"

namespace sr::game {

class uiHandler;
class GameHandler;
class soundManagerGamePlay;

// Receives the events of the door-breach cut scene: hides the first-person rig while it plays and
// hands play back at its end.
class animEnder final : public Component {
public:
    static void reflect(Reflection<animEnder>& r);

    void hidePlayer();
    void endTheAnim();

    Ref<GameObject> cutScene;
    Ref<uiHandler> uiHandlerScript;
    Ref<GameHandler> gameHandlerScript;
    Ref<GameObject> player;
    int counter = 0;
    Ref<soundManagerGamePlay> soundHandler;
    Ref<GameObject> player2;
};

}  // namespace sr::game
