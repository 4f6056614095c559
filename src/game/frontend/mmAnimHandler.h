#pragma once

#include "platform/engine.h"

namespace sr::game {

class mainMenuHandler;

// Sits on the animated menu panel and passes the entrance animation's events to the menu: the
// clip can only call operations of components on its own object.
class mmAnimHandler final : public Component {
public:
    static void reflect(Reflection<mmAnimHandler>& r);

    void playAnim();
    void playOtherAnims();

    Ref<mainMenuHandler> mmHandler;
};

}  // namespace sr::game
