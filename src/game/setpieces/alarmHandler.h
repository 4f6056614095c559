#pragma once

#include "platform/engine.h"

namespace sr::game {

class GameHandler;
class uiHandler;
class soundManagerGamePlay;

// The level-16 alarm box: once eleven robbers are down, walking up to it offers the alarm. The
// offer comes once (the volume switches itself off); a tap sounds the alarm and starts its cut scene.
class alarmHandler final : public Component {
public:
    static void reflect(Reflection<alarmHandler>& r);

    void onTriggerEnter(Collider& other) override;

    void showAlarmImage();
    void clickAlarmImage();  // the image's tap
    void showCutScene();

    Ref<GameObject> AlarmImage;
    int clickCounter = 0;
    Ref<GameObject> cutScene;
    Ref<uiHandler> uiHandlerScript;
    Ref<GameHandler> gameHandlerScript;
    Ref<soundManagerGamePlay> soundHandler;
};

}  // namespace sr::game
