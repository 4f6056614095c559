#pragma once

#include "platform/engine.h"

namespace sr::app {

// Sends its navigation agent to a destination at start and says when it gets there.
class DemoWalker final : public Component {
public:
    static void reflect(Reflection<DemoWalker>& r);
    void start() override;
    void update() override;

    glm::vec3 destination{0, 0, 0};
    float arrivalRadius = 0.5f;  // m
    bool arrived = false;
};

}  // namespace sr::app
