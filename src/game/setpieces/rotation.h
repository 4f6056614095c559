#pragma once

#include "platform/engine.h"

namespace sr::game {

// Spins its object about its own up axis, `speed` degrees per second.
class rotation final : public Component {
public:
    static void reflect(Reflection<rotation>& r);

    void update() override;

    float speed = 0;
};

}  // namespace sr::game
