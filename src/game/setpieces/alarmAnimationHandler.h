#pragma once

#include "platform/engine.h"

namespace sr::game {

class GameHandler;

// Receives the alarm cut scene's events: the door of the alarm box opens under the second camera,
// the view returns to the first with the box switched, and the end of the clip closes level 16.
class alarmAnimationHandler final : public Component {
public:
    static void reflect(Reflection<alarmAnimationHandler>& r);

    void openAlarmDoor();  // clip events
    void switchToCam1();
    void offAnim();

    Ref<GameObject> alarmDoor;
    Ref<GameHandler> gameHandlerScript;
    Ref<GameObject> cam1;
    Ref<GameObject> cam2;
    Ref<GameObject> alarmBox1;
    Ref<GameObject> alarmBox2;
};

}  // namespace sr::game
