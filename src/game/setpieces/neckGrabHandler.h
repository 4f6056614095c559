#pragma once

#include "platform/engine.h"

namespace sr::game {

class GameHandler;
class soundManagerGamePlay;

// The level-0 takedown: walking up behind the robber offers a tap-to-act image; tapping it plays
// the neck-grab cut scene, unless a robber has already seen the player.
class neckGrabHandler final : public Component {
public:
    static void reflect(Reflection<neckGrabHandler>& r);

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void clickNeckGrabImage();  // the image's tap
    void showCutScene();

    Ref<GameObject> neckImage;
    int clickCounter = 0;
    Ref<GameObject> cutScene;
    Ref<GameObject> criminal;
    Ref<GameHandler> gameHandlerScript;
    Ref<soundManagerGamePlay> soundHandler;
};

}  // namespace sr::game
