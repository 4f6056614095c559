#pragma once

#include "platform/engine.h"

namespace sr::app {

// Draws a number from the seeded generator and keeps it as a saved key, so the data directory
// shows a write that survives the run.
class DemoSavedKey final : public Component {
public:
    static void reflect(Reflection<DemoSavedKey>& r);
    void start() override;

    std::string key = "DemoLuckyNumber";
    int value = 0;
};

}  // namespace sr::app
