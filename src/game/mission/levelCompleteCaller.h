#pragma once

#include "platform/engine.h"

namespace sr::game {

class GameHandler;

// Lets scene content end a mission whose goal is a place or an event rather than a number of
// kills (the stealth levels end this way).
class levelCompleteCaller final : public Component {
public:
    static void reflect(Reflection<levelCompleteCaller>& r);

    void callLevelComplete();

    Ref<GameHandler> gameHandlerScript;
};

}  // namespace sr::game
