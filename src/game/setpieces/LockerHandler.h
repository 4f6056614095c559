#pragma once

#include "platform/engine.h"

namespace sr::game {

class GameHandler;
class soundManagerGamePlay;

// The level-1 takedown at the locker: the same tap-to-act road as the neck grab, with the room
// turned green and the hostage hidden while its cut scene plays.
class LockerHandler final : public Component {
public:
    static void reflect(Reflection<LockerHandler>& r);

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void showNeckGrabImage();
    void clickNeckGrabImage();  // the image's tap
    void showCutScene();

    Ref<GameObject> lockerImage;
    int clickCounter = 0;
    Ref<GameObject> cutScene;
    Ref<GameObject> criminal;
    Ref<GameObject> hostage;
    Ref<GameHandler> gameHandlerScript;
    Ref<soundManagerGamePlay> soundHandler;
};

}  // namespace sr::game
