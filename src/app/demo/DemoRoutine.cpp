/*
 * Counts ticks in rounds: start launches Tick by its reflected name, and Tick launches itself
 * again after a random pause while rounds remain. With the defaults of 3 ticks and 2 rounds it
 * logs 6 ticks and 1 pause.
 */
#include "app/demo/DemoRoutine.h"

namespace sr::app {

void DemoRoutine::reflect(Reflection<DemoRoutine>& r) {
    r.field("ticksPerRound", &DemoRoutine::ticksPerRound);
    r.field("rounds", &DemoRoutine::rounds);
    r.field("ticks", &DemoRoutine::ticks);
    r.field("roundsDone", &DemoRoutine::roundsDone);
    r.routine("Tick", &DemoRoutine::Tick);
}

void DemoRoutine::start() { startRoutine("Tick"); }

Routine DemoRoutine::Tick() {
    for (int i = 0; i < ticksPerRound; ++i) {
        co_await waitSeconds(0.25);
        ++ticks;
        log("routine: tick " + std::to_string(ticks));
    }
    // Counted before the test, so even a rounds value of 0 plays one round.
    ++roundsDone;
    if (roundsDone >= rounds) co_return;
    const float pause = random().range(0.1f, 0.4f);
    log("routine: pause " + Value(pause).describe() + " s");
    co_await waitSeconds(pause);
    startRoutine("Tick");
}

}  // namespace sr::app
