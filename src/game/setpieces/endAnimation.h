#pragma once

#include "platform/engine.h"

namespace sr::game {

class uiHandler;

// Receives the events of the level-0 intro clip and hands over to the objective dialog.
class endAnimation final : public Component {
public:
    static void reflect(Reflection<endAnimation>& r);

    void stopAnim();
    void changeToWalk();
    void changeToSneaking();
    void fadeLevel();

    Ref<GameObject> criminal;
    TemplateRef levelLoadFadeObj;
    Ref<GameObject> player;
    Ref<uiHandler> uiHandlerScript;
};

}  // namespace sr::game
