#pragma once

#include "platform/engine.h"

namespace sr::app {

// Says each lifecycle step it gets, so the trace shows the order the engine promises.
class DemoLifecycle final : public Component {
public:
    static void reflect(Reflection<DemoLifecycle>& r);
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    std::string label = "lifecycle";
    int updates = 0;
};

}  // namespace sr::app
