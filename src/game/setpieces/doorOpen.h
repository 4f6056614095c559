#pragma once

#include "platform/engine.h"

namespace sr::game {

class GameHandler;
class uiHandler;
class soundManagerGamePlay;

// The door breach: with exactly two robbers down, the player is stopped at the door and offered
// the kick. The offer comes once (the volume switches itself off). The player stays kinematic
// until the breach cut scene's end hands play back.
class doorOpen final : public Component {
public:
    static void reflect(Reflection<doorOpen>& r);

    void onTriggerEnter(Collider& other) override;

    void showNeckGrabImage();
    void clickNeckGrabImage();  // the image's tap
    void showCutScene();

    Ref<GameObject> door;  // kept for the scenes that set it
    Ref<GameObject> neckImage;
    int clickCounter = 0;
    Ref<GameObject> cutScene;
    Ref<GameObject> criminal;
    Ref<GameObject> hostages;
    Ref<uiHandler> uiHandlerScript;
    Ref<GameHandler> gameHandlerScript;
    Ref<soundManagerGamePlay> soundHandler;
    Ref<GameObject> player;
};

}  // namespace sr::game
