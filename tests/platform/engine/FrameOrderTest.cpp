#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sr::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

// Sets up one of everything that a frame runs, in the frame before the one under test.
class Probe : public Component {
public:
    // invoke("ping") finds the method by this name, so it has to be published here.
    static void reflect(Reflection<Probe>& r) { r.op("ping", &Probe::ping); }

    void start() override { Journal::record("Probe.start"); }
    void fixedUpdate() override {
        Journal::record("Probe.fixedUpdate");
        fixedTimes.push_back(time().time());
        fixedDeltas.push_back(time().deltaTime());
    }
    void update() override {
        Journal::record("Probe.update");
        // Arming on the first update alone makes each wait end once; arming again would put
        // further entries in the journal.
        if (++updates != 1) return;
        startRoutine(afterPhysics());
        startRoutine(afterFrame());
        // Armed at game time 0.01, this wait and the invoke are due at 0.015, so the next frame,
        // which reaches 0.025, ends both.
        startRoutine(afterSeconds());
        invoke("ping", 0.005f);
    }
    void lateUpdate() override { Journal::record("Probe.lateUpdate"); }

    void ping() { Journal::record("invoke"); }
    Routine afterPhysics() {
        co_await nextFixedStep();
        Journal::record("fixedStepRoutine");
    }
    Routine afterFrame() {
        co_await nextFrame();
        Journal::record("frameRoutine");
    }
    Routine afterSeconds() {
        co_await waitSeconds(0.005);
        Journal::record("timedRoutine");
    }

    int updates = 0;
    std::vector<float> fixedTimes, fixedDeltas;
};

class FrameOrder : public EngineTest {
protected:
    // The type must be registered before a scene that names it is loaded. The physics and
    // animation steps just leave a mark, so that their place in the frame shows.
    FrameOrder() {
        engine.registry().add<Probe>("Probe");
        engine.setPhysicsStep([] { Journal::record("physics"); });
        engine.setAnimationStep([] { Journal::record("animation"); });
    }
};

TEST_F(FrameOrder, OneFrameRunsEveryPhaseInItsPlace) {
    load(R"([
        {"name": "Probe", "components": [{"type": "Probe"}]},
        {"name": "Victim", "components": [{"type": "Recorder"}]}
    ])");
    engine.step(0.01);            // no fixed step yet; the probe starts and arms its routines and invoke
    spawn<Recorder>("Newcomer");  // woken now, so its start falls in the frame under test
    Ref<GameObject> victim(&object("Victim"));
    auto& director = spawn<Scripted>("Director");
    // The destruction waits for the end of the frame: Victim.onDestroy comes after
    // Probe.lateUpdate. The scene change asked for in lateUpdate comes later still.
    director.onUpdate = [&](Scripted& self) { self.scene().destroy(victim.get()); };
    director.onLateUpdate = [&](Scripted& self) { self.engine().loadScene("Next"); };
    Journal::clear();

    engine.step(0.015);  // game time 0.025: exactly one fixed step, at 0.02

    auto seen = Journal::events();
    // These recorders note every hook, so only the entry whose place matters is kept. For Newcomer
    // that also drops whatever it records when its scene is replaced.
    std::erase_if(seen, [](const std::string& e) { return e.starts_with("Victim.") && e != "Victim.onDestroy"; });
    std::erase_if(seen, [](const std::string& e) { return e.starts_with("Newcomer.") && e != "Newcomer.start"; });
    // NextRoot has no start entry yet, because this frame's starts are already past when its scene
    // loads.
    EXPECT_THAT(seen,
                ElementsAre("Probe.fixedUpdate",
                            "physics",
                            "fixedStepRoutine",
                            "Newcomer.start",
                            "Probe.update",
                            "frameRoutine",
                            "timedRoutine",
                            "invoke",
                            "animation",
                            "Probe.lateUpdate",
                            "Victim.onDestroy",
                            "NextRoot.awake",
                            "NextRoot.onEnable"));
    EXPECT_FALSE(victim);
    EXPECT_EQ(engine.scene().name(), "Next");
}

TEST_F(FrameOrder, FixedStepSeesItsOwnTimeAndTheFixedDelta) {
    load(R"([{"name": "Probe", "components": [{"type": "Probe"}]}])");
    // In a frame the fixed steps come before the starts, so without this empty frame both steps
    // would run before the probe had started.
    engine.step(0);     // the probe starts
    engine.step(0.05);  // steps at 0.02 and 0.04
    const Probe& probe = component<Probe>("Probe");
    EXPECT_THAT(probe.fixedTimes, Pointwise(DoubleNear(1e-6), std::vector<double>{0.02, 0.04}));
    EXPECT_THAT(probe.fixedDeltas, Pointwise(DoubleNear(1e-6), std::vector<double>{0.02, 0.02}));
    // After the fixed steps the clock is back on frame time: 0.05, not the last step's 0.04.
    EXPECT_FALSE(engine.time().inFixedStep());
    EXPECT_NEAR(engine.time().time(), 0.05, 1e-6);
    EXPECT_NEAR(engine.time().deltaTime(), 0.05, 1e-6);
}

TEST_F(FrameOrder, DeltaTimeIsTheCappedRealTimeTimesTheTimeScale) {
    struct Case {
        const char* name;
        double real;
        float scale;
        double delta;
        double unscaled;
    };
    // The cap comes before the scale: a 2 second hitch at half speed is cut to 0.3333, then halved
    // to 0.16665. Unscaled time is capped too, but ignores the scale.
    const Case cases[] = {
        {"just below the cap", 0.3332, 1, 0.3332, 0.3332},
        {"at the cap", 0.3333, 1, 0.3333, 0.3333},
        {"just above the cap", 0.3334, 1, 0.3333, 0.3333},
        {"long hitch", 5.0, 1, 0.3333, 0.3333},
        {"half speed", 0.1, 0.5f, 0.05, 0.1},
        {"half speed hitch", 2.0, 0.5f, 0.16665, 0.3333},
        {"frozen", 0.1, 0, 0, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.time().setTimeScale(c.scale);
        const double before = engine.time().timeExact();
        engine.step(c.real);
        EXPECT_NEAR(engine.time().deltaTime(), c.delta, 1e-6);
        EXPECT_NEAR(engine.time().unscaledDeltaTime(), c.unscaled, 1e-6);
        EXPECT_NEAR(engine.time().timeExact() - before, c.delta, 1e-9);
    }
}

TEST_F(FrameOrder, FixedStepsRunWhileEnoughGameTimeHasGathered) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        float scale;
        int steps;
    };
    // A step takes 0.02 of scaled time: 1.0 is capped to 0.3333, which holds 16 whole steps, and
    // 0.04 at half speed gives 0.02, one step.
    const Case cases[] = {
        {"just below one step", {0.0199}, 1, 0},
        {"exactly one step", {0.02}, 1, 1},
        {"just above one step", {0.0201}, 1, 1},
        {"just below two steps", {0.0399}, 1, 1},
        {"exactly two steps", {0.04}, 1, 2},
        {"fifty steps of 0.02 lose none to rounding", std::vector<double>(50, 0.02), 1, 50},
        {"sixty frames of a second", std::vector<double>(60, 1.0 / 60), 1, 50},
        {"hitch is capped first", {1.0}, 1, 16},
        {"half speed needs twice the frame time", {0.04}, 0.5f, 1},
        {"frozen runs none", {0.3333, 0.3333}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unused game time carries over between frames, so each row needs its own engine: 0.0199
        // left by one row plus 0.0201 from another would give two steps, not one.
        Engine fresh(EngineConfig{contentDir(), std::nullopt, 1});
        int steps = 0;
        auto& counter = *fresh.scene().createObject("Counter").addComponent<Scripted>();
        counter.onFixedUpdate = [&](Scripted&) { ++steps; };
        fresh.step(0);  // the counter starts
        fresh.time().setTimeScale(c.scale);
        for (double f : c.frames) fresh.step(f);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(FrameOrder, FrameCountAndTimeSinceLevelLoad) {
    load(R"([{"name": "Probe", "components": [{"type": "Probe"}]}])");
    stepFrames(10, 0.25);
    EXPECT_EQ(engine.time().frameCount(), 10u);
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 2.5, 1e-6);
    engine.loadScene("Next");
    engine.step(0.25);  // loads at the end of this frame
    EXPECT_EQ(engine.scene().name(), "Next");
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 0.0, 1e-6);
    engine.step(0.25);
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 0.25, 1e-6);
    // Loading a scene resets the level time but not the game time: 2.5 + 0.25 + 0.25.
    EXPECT_NEAR(engine.time().time(), 3.0, 1e-6);
}

}  // namespace
}  // namespace sr::test
