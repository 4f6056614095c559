/*
 * Runs coroutine-based routines on components and checks in which frame each wait ends, what stops
 * a routine, and what remains afterwards. A routine runs at once up to its first wait, and engine
 * steps then resume it. The small routines at the top write the frame number into a Marks after
 * each wait, while Worker counts its loop passes, so a test can compare progress with the number
 * of steps taken. Stopping is tried by handle, by name, by deactivating or destroying the owner,
 * and from inside the running routine itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"

namespace sr::test {
namespace {

using ::testing::ElementsAre;

// Frame numbers at which a routine got past each of its waits.
struct Marks {
    // Routines hold a Marks by reference across their waits, so it has to outlive every routine
    // that was given it.
    std::vector<std::uint64_t> frames;
    bool ended = false;
};

using MakeWait = std::function<Routine(Engine&, Marks&)>;

Routine afterSeconds(Engine& engine, Marks& marks, double seconds) {
    co_await waitSeconds(seconds);
    marks.frames.push_back(engine.time().frameCount());
    marks.ended = true;
}
Routine afterRealSeconds(Engine& engine, Marks& marks, double seconds) {
    co_await waitRealSeconds(seconds);
    marks.frames.push_back(engine.time().frameCount());
    marks.ended = true;
}
// Leaves one mark per frame waited, so three frames give three entries, and sets the end flag
// after the last.
Routine afterFrames(Engine& engine, Marks& marks, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await nextFrame();
        marks.frames.push_back(engine.time().frameCount());
    }
    marks.ended = true;
}
Routine afterFixedSteps(Engine& engine, Marks& marks, int steps) {
    for (int i = 0; i < steps; ++i) {
        co_await nextFixedStep();
        marks.frames.push_back(engine.time().frameCount());
    }
    marks.ended = true;
}

// A wait begun in the frame-wait phase of a frame, then one begun in its timed-wait phase.
Routine frameThenSeconds(Engine& engine, Marks& marks) {
    co_await nextFrame();
    marks.frames.push_back(engine.time().frameCount());
    co_await waitSeconds(0);
    marks.frames.push_back(engine.time().frameCount());
    marks.ended = true;
}
Routine secondsThenFrame(Engine& engine, Marks& marks) {
    co_await waitSeconds(0);
    marks.frames.push_back(engine.time().frameCount());
    co_await nextFrame();
    marks.frames.push_back(engine.time().frameCount());
    marks.ended = true;
}

// Named routines and a few ways for a routine to end its own run.
class Worker : public Component {
public:
    // These names are what starting, stopping and invoking by name refer to. The routines loose
    // and again are not registered, so the tests start them by value.
    static void reflect(Reflection<Worker>& r) {
        r.routine("Spin", &Worker::spin);
        r.routine("Other", &Worker::other);
        r.routine("Blink", &Worker::blink);
    }

    // Has no end of its own and runs until something stops it. The counter therefore tells how
    // many frames it has lived through.
    Routine spin() {
        for (;;) {
            co_await nextFrame();
            ++spins;
        }
    }
    Routine other() {
        for (;;) {
            co_await nextFrame();
            ++others;
        }
    }
    Routine loose() {
        for (;;) {
            co_await nextFrame();
            ++looses;
        }
    }
    // The repeating pattern: wait, act, start a fresh copy of itself.
    Routine blink() {
        co_await waitSeconds(0.25);
        ++blinks;
        // The new copy runs at once up to its own wait, then this one ends. The two overlap only
        // inside this call.
        startRoutine("Blink");
    }
    Routine again() {
        co_await waitSeconds(0.25);
        ++blinks;
        // Calling again() creates a separate coroutine; the one running now is not restarted.
        if (keepBlinking) startRoutine(again());
    }

    bool keepBlinking = true;
    int spins = 0, others = 0, looses = 0, blinks = 0;
};

class Routines : public EngineTest {
protected:
    // Registers the component type before a test spawns one, since the tests go on to use its
    // routine names.
    Routines() { engine.registry().add<Worker>("Worker"); }
    Worker& worker(std::string name = "W") { return spawn<Worker>(std::move(name)); }
};

TEST_F(Routines, StartingRunsAtOnceUpToTheFirstWait) {
    std::vector<std::string> seen;
    // The list is a parameter and not a capture, because captures live in the lambda object while
    // parameters are kept in the coroutine's own frame.
    auto body = [](std::vector<std::string>& out) -> Routine {
        out.push_back("before");
        co_await nextFrame();
        out.push_back("after");
    };
    Worker& w = worker();
    const RoutineHandle h = w.startRoutine(body(seen));
    EXPECT_THAT(seen, ElementsAre("before"));
    // The handle counts as running while the routine is suspended and stops doing so once the body
    // has ended.
    EXPECT_TRUE(engine.scene().routines().isRunning(h));
    engine.step(kFrame);
    EXPECT_THAT(seen, ElementsAre("before", "after"));
    EXPECT_FALSE(engine.scene().routines().isRunning(h));
}

TEST_F(Routines, NoWaitEndsInTheFrameItBegan) {
    struct Case {
        const char* name;
        MakeWait make;
    };
    const Case cases[] = {
        {"zero seconds", [](Engine& e, Marks& m) { return afterSeconds(e, m, 0); }},
        {"a sliver of a second", [](Engine& e, Marks& m) { return afterSeconds(e, m, 1e-9); }},
        {"zero real seconds", [](Engine& e, Marks& m) { return afterRealSeconds(e, m, 0); }},
        {"next frame", [](Engine& e, Marks& m) { return afterFrames(e, m, 1); }},
        {"next frame, then zero seconds", [](Engine& e, Marks& m) { return frameThenSeconds(e, m); }},
        {"zero seconds, then next frame", [](Engine& e, Marks& m) { return secondsThenFrame(e, m); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is shared by the cases, so its frame count keeps growing. Results are
        // measured from startedIn, where 0 means the routine has not been started yet.
        Marks marks;
        std::uint64_t startedIn = 0;
        auto& host = spawn<Scripted>(c.name);
        engine.step(kFrame);  // the host starts
        // Started from update: the frame routines and timed waits of this same frame follow.
        host.onUpdate = [&](Scripted& self) {
            // The update callback runs every frame, but the routine may start only once.
            if (startedIn) return;
            startedIn = engine.time().frameCount();
            self.startRoutine(c.make(engine, marks));
        };
        engine.step(kFrame);
        // Even a wait of zero seconds has not ended within the frame that began it.
        EXPECT_TRUE(marks.frames.empty());
        stepFrames(3);
        // With two waits begun in frame 7, the marks must be 8 and 9.
        ASSERT_TRUE(marks.ended);
        // One frame per wait, each ending in the frame after the one it began in.
        for (std::size_t i = 0; i < marks.frames.size(); ++i) EXPECT_EQ(marks.frames[i], startedIn + 1 + i);
        // The callback refers to locals of this loop pass, so its host has to be gone before they
        // are.
        engine.scene().destroy(&host.gameObject());
        engine.step(kFrame);
    }
}

TEST_F(Routines, SecondsWaitEndsInTheFirstFrameThatReachesIt) {
    struct Case {
        const char* name;
        double seconds;
        std::uint64_t frame;  // frames of 0.25 s, counted from the start
    };
    const Case cases[] = {
        {"just below one frame", 0.24, 1},
        {"exactly one frame", 0.25, 1},
        {"just above one frame", 0.26, 2},
        {"just below two frames", 0.49, 2},
        {"exactly two frames", 0.5, 2},
        {"just above two frames", 0.51, 3},
    };
    Worker& w = worker();
    // Sized once up front because each routine keeps a reference to its element; growing the
    // vector later could move the elements away.
    std::vector<Marks> marks(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        w.startRoutine(afterSeconds(engine, marks[i], cases[i].seconds));
    }
    // The waits run side by side. At 0.25 s a frame, 0.26 s has not passed after frame 1 (0.25)
    // but has after frame 2 (0.5).
    stepFrames(4, 0.25);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_THAT(marks[i].frames, ElementsAre(cases[i].frame));
    }
}

// A second is twenty frames of 0.05 s, every time: the sum of inexact steps must not push a
// wait a frame late, or a clock ticking once a second falls behind.
Routine ticking(Engine& engine, Marks& marks, int ticks) {
    // Each wait begins where the previous one ended, so one late frame would shift all later ticks
    // as well.
    for (int i = 0; i < ticks; ++i) {
        co_await waitSeconds(1.0);
        marks.frames.push_back(engine.time().frameCount());
    }
    marks.ended = true;
}

TEST_F(Routines, RepeatedSecondWaitsStayOnTheFrameGrid) {
    Marks marks;
    worker().startRoutine(ticking(engine, marks, 60));
    // Sixty ticks of twenty frames are exactly 1200 frames, with none to spare for a late one. The
    // third tick, for example, must fall on frame 60.
    stepFrames(1200, 0.05);
    ASSERT_EQ(marks.frames.size(), 60u);
    for (std::size_t i = 0; i < marks.frames.size(); ++i) EXPECT_EQ(marks.frames[i], 20 * (i + 1)) << i;
}

TEST_F(Routines, SecondsWaitsRunOnScaledTimeAndRealWaitsDoNot) {
    struct Case {
        const char* name;
        float scale;
        double seconds;
        bool real;
        double playedBefore;  // seconds of game time before the wait begins
    };
    // Each wait lasts one real second at 60 frames a second.
    const Case cases[] = {
        {"normal speed", 1, 1.0, false, 0},
        {"half speed", 0.5f, 0.5, false, 0},
        {"dialog freeze", 0.00001f, 0.00001, false, 0},
        {"dialog freeze after ten minutes of play", 0.00001f, 0.00001, false, 600.3},
        {"real time in a freeze", 0.00001f, 1.0, true, 0},
        {"real time in slow motion", 0.25f, 1.0, true, 0},
        {"real time in a freeze after ten minutes of play", 0.00001f, 1.0, true, 600.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the time scale and may play for minutes first, so it gets an engine of
        // its own.
        Engine fresh(EngineConfig{contentDir(), std::nullopt, 1});
        auto& host = *fresh.scene().createObject("Host").addComponent<Worker>();
        while (fresh.time().timeExact() < c.playedBefore) fresh.step(0.3);
        // The scale changes after the play time has been built up at normal speed; in a freeze,
        // that loop would take far too many steps.
        fresh.time().setTimeScale(c.scale);
        const std::uint64_t began = fresh.time().frameCount();
        Marks marks;
        host.startRoutine(c.real ? afterRealSeconds(fresh, marks, c.seconds) : afterSeconds(fresh, marks, c.seconds));
        // Twice the expected 60 frames is the limit, so a wait that never ends fails the test
        // instead of hanging it.
        for (int i = 0; i < 120 && !marks.ended; ++i) fresh.step(kFrame);
        ASSERT_TRUE(marks.ended);
        // One frame of slack allows for rounding in the summed frame times.
        EXPECT_NEAR(static_cast<double>(marks.frames.front() - began), 60.0, 1.0);
    }
}

TEST_F(Routines, FrozenTimeHoldsSecondsWaitsButFrameWaitsGoOn) {
    Worker& w = worker();
    Marks seconds, real, frames, fixed;
    // With scale 0 game time stands still, and fixed steps stand still with it. Real time and the
    // frame count go on, so the real wait of 0.5 s ends well within the 100 frames.
    engine.time().setTimeScale(0);
    w.startRoutine(afterSeconds(engine, seconds, 0.001));
    w.startRoutine(afterRealSeconds(engine, real, 0.5));
    w.startRoutine(afterFrames(engine, frames, 100));
    w.startRoutine(afterFixedSteps(engine, fixed, 1));
    stepFrames(100);
    EXPECT_FALSE(seconds.ended);
    EXPECT_FALSE(fixed.ended);
    EXPECT_TRUE(real.ended);
    EXPECT_TRUE(frames.ended);
    EXPECT_EQ(frames.frames.size(), 100u);

    engine.time().setTimeScale(1);
    // One frame adds about 0.0167 s of game time, enough for the wait of 0.001 s but not yet for a
    // fixed step of 0.02 s.
    engine.step(kFrame);
    EXPECT_TRUE(seconds.ended);
    engine.step(kFrame);  // game time passes 0.02: the first fixed step
    EXPECT_TRUE(fixed.ended);
}

TEST_F(Routines, RoutineThatStartsAFreshCopyOfItselfKeepsGoing) {
    struct Case {
        const char* name;
        std::function<void(Worker&)> begin;
    };
    const Case cases[] = {
        {"by name", [](Worker& w) { w.startRoutine("Blink"); }},
        {"by value", [](Worker& w) { w.startRoutine(w.again()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Worker& w = worker(c.name);
        c.begin(w);
        stepFrames(10, 0.25);
        // Each copy waits 0.25 s, exactly one frame here, so ten frames give ten blinks.
        EXPECT_EQ(w.blinks, 10);
        // Copies that have finished are no longer counted; only the latest one, still waiting, is
        // left.
        EXPECT_EQ(engine.scene().routines().countOwnedBy(&w), 1u);
    }
}

TEST_F(Routines, WaitForResumesWhenTheOtherRoutineEnds) {
    Worker& w = worker();
    Marks inner, outer;
    const RoutineHandle innerHandle = w.startRoutine(afterFrames(engine, inner, 3));
    auto waiter = [](Engine& e, Marks& m, RoutineHandle target) -> Routine {
        co_await waitFor(target);
        m.frames.push_back(e.time().frameCount());
        m.ended = true;
    };
    w.startRoutine(waiter(engine, outer, innerHandle));
    stepFrames(2);
    EXPECT_FALSE(outer.ended);
    engine.step(kFrame);
    ASSERT_TRUE(inner.ended);
    // The waiter goes on in the very frame in which its target ends, not one later.
    EXPECT_THAT(outer.frames, ElementsAre(3u));

    // Waiting for one that has already ended goes straight on.
    Marks late;
    w.startRoutine(waiter(engine, late, innerHandle));
    // No step lies between the start and this check, so the routine did not suspend at all.
    EXPECT_TRUE(late.ended);

    // A stopped routine has ended too.
    Marks stopped, afterStop;
    const RoutineHandle endless = w.startRoutine(afterSeconds(engine, stopped, 1000));
    w.startRoutine(waiter(engine, afterStop, endless));
    engine.step(kFrame);
    w.stopRoutine(endless);
    // Stopping the target resumes its waiter before stopRoutine returns, as no step has run in
    // between.
    EXPECT_TRUE(afterStop.ended);
    EXPECT_FALSE(stopped.ended);
}

TEST_F(Routines, StopByNameStopsOnlyThatNameOnThatComponent) {
    Worker& a = worker("A");
    Worker& b = worker("B");
    for (Worker* w : {&a, &b}) {
        w->startRoutine("Spin");
        w->startRoutine("Spin");
        w->startRoutine("Other");
        w->startRoutine(w->loose());
    }
    engine.step(kFrame);
    // By now each component runs two copies of Spin, one Other and one loose. The name has to
    // match both copies, but leave the other two routines and all of component b alone.
    a.stopRoutine("Spin");
    stepFrames(3);
    EXPECT_EQ(a.spins, 2);  // both ran once before the stop
    EXPECT_EQ(a.others, 4);
    EXPECT_EQ(a.looses, 4);
    // Two copies over four frames make eight.
    EXPECT_EQ(b.spins, 8);
    EXPECT_EQ(b.others, 4);
    EXPECT_EQ(engine.scene().routines().countOwnedBy(&a), 2u);

    // A routine started by value is not a named one, whatever it runs.
    a.startRoutine(a.spin());
    a.stopRoutine("Spin");
    engine.step(kFrame);
    // The count goes from 2 to 3: the copy started by value survived the stop by name and ran for
    // one frame.
    EXPECT_EQ(a.spins, 3);

    // Started through its operation (an invoke, a message) it carries its name.
    b.stopAllRoutines();
    // Everything on b was stopped just before, so the single routine counted after the step is the
    // invoked one.
    b.invoke("Spin", 0);
    engine.step(kFrame);
    EXPECT_EQ(engine.scene().routines().countOwnedBy(&b), 1u);
    b.stopRoutine("Spin");
    EXPECT_EQ(engine.scene().routines().countOwnedBy(&b), 0u);
}

// What counts is whether the object is active in its hierarchy, whether it was switched off
// itself, through its parent, or by moving it. Activating it again does not bring the stopped
// routines back.
TEST_F(Routines, DeactivatingTheObjectStopsItsRoutinesButDisablingTheComponentDoesNot) {
    struct Case {
        const char* name;
        std::function<void(Worker&, GameObject& parent)> act;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"component disabled", [](Worker& w, GameObject&) { w.setEnabled(false); }, true},
        {"component disabled and enabled again",
         [](Worker& w, GameObject&) {
             w.setEnabled(false);
             w.setEnabled(true);
         },
         true},
        {"object deactivated", [](Worker& w, GameObject&) { w.gameObject().setActive(false); }, false},
        {"parent deactivated", [](Worker&, GameObject& parent) { parent.setActive(false); }, false},
        {"moved under an inactive parent",
         [](Worker& w, GameObject& parent) {
             GameObject& shelf = parent.scene().createObject("Shelf");
             // The shelf is inactive before the move, so it is the change of parent alone that
             // deactivates the worker's object.
             shelf.setActive(false);
             w.transform().setParent(&shelf.transform());
         },
         false},
        {"object deactivated and activated again",
         [](Worker& w, GameObject&) {
             w.gameObject().setActive(false);
             w.gameObject().setActive(true);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = engine.scene().createObject(std::string(c.name) + " parent");
        Worker& w = *engine.scene().createObject("W", &parent).addComponent<Worker>();
        w.startRoutine("Spin");
        w.startRoutine(w.loose());
        engine.step(kFrame);
        c.act(w, parent);
        stepFrames(2);
        // One frame passes before the action and two after it, so a surviving routine counts 3 and
        // a stopped one stays at 1.
        EXPECT_EQ(w.spins, c.keepsRunning ? 3 : 1);
        EXPECT_EQ(w.looses, c.keepsRunning ? 3 : 1);
        EXPECT_EQ(engine.scene().routines().countOwnedBy(&w), c.keepsRunning ? 2u : 0u);
    }
}

// Ways a routine ends its own run from inside; none may touch freed memory (the asan build
// checks) and none may go past its next wait.
class SelfStopper : public Component {
public:
    static void reflect(Reflection<SelfStopper>& r) { r.routine("Run", &SelfStopper::run); }
    std::function<void(SelfStopper&)> how;
    RoutineHandle self;
    int steps = 0;

    Routine run() {
        // This first wait also lets the start call return, so self holds the handle by the time
        // how uses it.
        co_await nextFrame();
        ++steps;
        // The action runs in the middle of this routine's own body, so the coroutine must not be
        // freed before it reaches its next wait.
        how(*this);
        ++steps;  // the rest of this stretch still runs
        co_await nextFrame();
        ++steps;
        co_await waitSeconds(0.01);
        ++steps;
    }
};

TEST_F(Routines, RoutineEndingItsOwnRunDoesNotCrash) {
    struct Case {
        const char* name;
        std::function<void(SelfStopper&)> how;
        bool byName;
    };
    const Case cases[] = {
        {"stops all routines", [](SelfStopper& s) { s.stopAllRoutines(); }, false},
        {"stops its own handle", [](SelfStopper& s) { s.stopRoutine(s.self); }, false},
        {"stops its own name", [](SelfStopper& s) { s.stopRoutine("Run"); }, true},
        {"deactivates its object", [](SelfStopper& s) { s.gameObject().setActive(false); }, false},
        {"deactivates its parent", [](SelfStopper& s) { s.gameObject().parent()->setActive(false); }, false},
        {"destroys its object", [](SelfStopper& s) { s.scene().destroy(&s.gameObject()); }, false},
        {"destroys its component", [](SelfStopper& s) { s.scene().destroy(&s); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = engine.scene().createObject(c.name);
        SelfStopper& s = *engine.scene().createObject("S", &parent).addComponent<SelfStopper>();
        Ref<SelfStopper> ref(&s);
        s.how = c.how;
        s.self = c.byName ? s.startRoutine("Run") : s.startRoutine(s.run());
        // Copied out because the component, and the handle stored in it, may be destroyed during
        // the steps below.
        const RoutineHandle handle = s.self;
        // Four frames are enough for an unstopped run to pass its remaining waits and bring steps
        // to 4, so a stop that had no effect would show.
        stepFrames(4);
        // The cases that destroy the object or component leave no counter to read, so only the
        // handle is checked for them.
        if (ref) {
            // One step before the action and one after it, in the same stretch; a third would mean
            // the routine had been resumed.
            EXPECT_EQ(ref->steps, 2);
            EXPECT_EQ(engine.scene().routines().countOwnedBy(ref.get()), 0u);
        }
        EXPECT_FALSE(engine.scene().routines().isRunning(handle));
        engine.scene().destroy(&parent);
        engine.step(kFrame);
    }
    // Across all the cases, no routine may be left behind in the scene, including those whose
    // owner was destroyed.
    EXPECT_EQ(engine.scene().routines().count(), 0u);
}

}  // namespace
}  // namespace sr::test
