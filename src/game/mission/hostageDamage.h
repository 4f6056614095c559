#pragma once

#include "platform/engine.h"

namespace sr::game {

class GameHandler;

// Marks a hostage object; it has no behaviour of its own.
class hostageDamage final : public Component {
public:
    static void reflect(Reflection<hostageDamage>& r);

    Ref<GameHandler> gameHandlerScript;
};

}  // namespace sr::game
