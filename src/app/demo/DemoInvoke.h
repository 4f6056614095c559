#pragma once

#include "platform/engine.h"

namespace sr::app {

// Schedules `ring` once at start and counts the rings; shows a delayed operation by name.
class DemoInvoke final : public Component {
public:
    static void reflect(Reflection<DemoInvoke>& r);
    void start() override;
    void ring();

    float delay = 0.5f;
    int rings = 0;
};

}  // namespace sr::app
