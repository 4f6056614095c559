#pragma once

#include "platform/engine.h"

namespace sr::app {

// Says once when its falling body has come to rest, and where.
class DemoLanding final : public Component {
public:
    static void reflect(Reflection<DemoLanding>& r);
    void start() override;
    void update() override;

    float restSpeed = 0.05f;  // m/s; slower than this after falling counts as resting
    bool landed = false;

private:
    float startHeight_ = 0;
    int slowFrames_ = 0;
};

}  // namespace sr::app
