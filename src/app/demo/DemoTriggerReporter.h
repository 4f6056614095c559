#pragma once

#include "platform/engine.h"

namespace sr::app {

// Says who entered and left its trigger volume.
class DemoTriggerReporter final : public Component {
public:
    static void reflect(Reflection<DemoTriggerReporter>& r);
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    int enters = 0;
    int exits = 0;
};

}  // namespace sr::app
