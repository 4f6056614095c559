#pragma once

#include "platform/engine.h"

namespace sr::app {

// A waiting routine that ticks a few times, then hands over to a fresh copy of itself with a
// random pause drawn from the seeded generator, so a run with a seed repeats exactly.
class DemoRoutine final : public Component {
public:
    static void reflect(Reflection<DemoRoutine>& r);
    void start() override;
    Routine Tick();

    int ticksPerRound = 3;
    int rounds = 2;
    int ticks = 0;
    int roundsDone = 0;
};

}  // namespace sr::app
