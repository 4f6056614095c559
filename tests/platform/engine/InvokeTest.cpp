/*
 * Schedules component operations by name with invoke and invokeRepeating, then steps the engine
 * and checks in which frame and order they run. A Caller writes what ran and the frame number to
 * the shared Journal, as in "C.ping@1", so one expected list covers both timing and order. Most
 * tests use frames of 0.25 s, which binary floats hold exactly, so a delay equal to a frame's time
 * is a true tie.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Caller : public Component {
public:
    // Invoke finds an operation by the string given here; a name that is not listed, such as
    // "nosuch", is logged and schedules nothing.
    static void reflect(Reflection<Caller>& r) {
        r.op("ping", &Caller::ping);
        r.op("pong", &Caller::pong);
        r.op("tick", &Caller::tick);
        r.op("again", &Caller::again);
    }
    void ping() { note("ping"); }
    void pong() { note("pong"); }
    // Repeats until it has run `ticksWanted` times, then cancels itself from inside the call.
    void tick() {
        note("tick");
        // With the default ticksWanted of -1 this does not match, since ticks counts up from 0, so
        // tick then leaves its schedule alone.
        if (++ticks == ticksWanted) cancelInvoke("tick");
        // Read after the cancel but still inside the call, to show that the running operation no
        // longer counts as pending.
        stillInvokingAfterTick = isInvoking("tick");
    }
    // Invokes itself again with no delay (bounded, so a frame that never ends shows as a count).
    void again() {
        if (++agains < 1000) invoke("again", 0);
    }
    void note(const char* op) {
        Journal::record(gameObject().name() + "." + op + "@" + std::to_string(time().frameCount()));
    }

    int ticks = 0;
    int agains = 0;
    int ticksWanted = -1;
    bool stillInvokingAfterTick = false;
};

class Invoke : public EngineTest {
protected:
    Invoke() { engine.registry().add<Caller>("Caller"); }
    Caller& caller(std::string name = "C") { return spawn<Caller>(std::move(name)); }
};

// At 0.25 s the delays 0.1 and 0.25 are due, and run by due time although they were scheduled
// last. At 0.5 s three are tied, and run as scheduled: A, B, then A again, not grouped by
// component.
TEST_F(Invoke, RunsInDueOrderWithTiesInSchedulingOrder) {
    Caller& a = caller("A");
    Caller& b = caller("B");
    a.invoke("pong", 0.5f);
    b.invoke("ping", 0.5f);
    a.invoke("ping", 0.25f);
    a.invoke("tick", 0.5f);
    b.invoke("pong", 0.1f);
    stepFrames(2, 0.25);
    EXPECT_THAT(Journal::events(), ElementsAre("B.pong@1", "A.ping@1", "A.pong@2", "B.ping@2", "A.tick@2"));
}

TEST_F(Invoke, RunsInTheFirstFrameWhoseTimeReachesTheDelay) {
    struct Case {
        const char* name;
        float delay;
        const char* event;  // frames of 0.25 s
    };
    const Case cases[] = {
        {"no delay", 0, "C.ping@1"},
        {"negative delay counts as none", -1, "C.ping@1"},
        {"just below one frame", 0.24f, "C.ping@1"},
        {"exactly one frame", 0.25f, "C.ping@1"},
        {"just above one frame", 0.26f, "C.ping@2"},
        {"exactly two frames", 0.5f, "C.ping@2"},
        {"just above two frames", 0.51f, "C.ping@3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case restarts time and frame count, so the expected frame numbers
        // do not depend on the cases before.
        Engine fresh(EngineConfig{contentDir(), std::nullopt, 1});
        Journal::clear();
        fresh.scene().createObject("C").addComponent<Caller>()->invoke("ping", c.delay);
        for (int i = 0; i < 4; ++i) fresh.step(0.25);
        EXPECT_THAT(Journal::events(), ElementsAre(c.event));
    }
}

TEST_F(Invoke, ScheduledFromUpdateWithNoDelayRunsLaterThatSameFrame) {
    auto& host = spawn<Scripted>("Host");
    Caller& c = *host.gameObject().addComponent<Caller>();
    engine.step(kFrame);
    host.onUpdate = [&](Scripted&) {
        // ticks serves here as a flag, so that ping is scheduled once.
        if (c.ticks++ == 0) c.invoke("ping", 0);
    };
    engine.step(kFrame);
    EXPECT_THAT(Journal::events(), ElementsAre("Host.ping@2"));
}

TEST_F(Invoke, EachCallSchedulesItsOwnRunAndCancelDropsThemAll) {
    Caller& c = caller();
    c.invoke("ping", 0.1f);
    c.invoke("ping", 0.2f);
    c.invoke("ping", 0.2f);
    c.invoke("pong", 0.2f);
    EXPECT_TRUE(c.isInvoking("ping"));
    EXPECT_EQ(engine.scene().pendingInvokes(), 4u);
    engine.step(0.25);
    EXPECT_THAT(Journal::events(), ElementsAre("C.ping@1", "C.ping@1", "C.ping@1", "C.pong@1"));
    EXPECT_FALSE(c.isInvoking());

    Journal::clear();
    // Delays count from the current time, 0.25 s. Pong is due at 0.35 and runs in the frame that
    // reaches 0.5; the cancelled pings were due at 0.35 and 0.55, both within the two frames
    // stepped below.
    c.invoke("ping", 0.1f);
    c.invoke("ping", 0.3f);
    c.invoke("pong", 0.1f);
    c.cancelInvoke("ping");
    EXPECT_FALSE(c.isInvoking("ping"));
    EXPECT_TRUE(c.isInvoking("pong"));
    stepFrames(2, 0.25);
    EXPECT_THAT(Journal::events(), ElementsAre("C.pong@2"));

    // Cancelling all of one component leaves another's alone.
    Journal::clear();
    Caller& other = caller("D");
    c.invoke("ping", 0.1f);
    other.invoke("ping", 0.1f);
    c.cancelInvoke();
    engine.step(0.25);
    EXPECT_THAT(Journal::events(), ElementsAre("D.ping@4"));
}

TEST_F(Invoke, StillRunsOnAnInactiveObjectButIsDroppedWithADestroyedOne) {
    Caller& sleeper = caller("Sleeper");
    Caller& doomed = caller("Doomed");
    sleeper.invoke("ping", 0.5f);
    doomed.invoke("ping", 0.5f);
    sleeper.gameObject().setActive(false);
    // The reference doomed dangles once the next step has torn the object down, so it must not be
    // used after that.
    engine.scene().destroy(&doomed.gameObject());
    stepFrames(3, 0.25);
    EXPECT_THAT(Journal::events(), ElementsAre("Sleeper.ping@2"));
    EXPECT_EQ(engine.scene().pendingInvokes(), 0u);
}

TEST_F(Invoke, UnknownOperationIsLoggedAndNothingIsScheduled) {
    Caller& c = caller("Clumsy");
    c.invoke("nosuch", 0.1f);
    c.invokeRepeating("nosuch", 0.1f, 0.1f);
    EXPECT_TRUE(engine.log().contains("Clumsy"));
    EXPECT_TRUE(engine.log().contains("nosuch"));
    EXPECT_FALSE(c.isInvoking());
    EXPECT_EQ(engine.scene().pendingInvokes(), 0u);
    stepFrames(2, 0.25);
    EXPECT_THAT(Journal::events(), IsEmpty());
}

// Runs fall due at 0.25, 0.75 and 1.25 s, which are frames 1, 3 and 5. Four more frames would
// reach the runs at 1.75 and 2.25, so a count still at 3 proves the cancel.
TEST_F(Invoke, RepeatingRunsAfterTheDelayThenAtTheRate) {
    Caller& c = caller();
    c.invokeRepeating("ping", 0.25f, 0.5f);
    stepFrames(6, 0.25);
    EXPECT_THAT(Journal::events(), ElementsAre("C.ping@1", "C.ping@3", "C.ping@5"));
    EXPECT_TRUE(c.isInvoking("ping"));
    c.cancelInvoke("ping");
    stepFrames(4, 0.25);
    EXPECT_EQ(Journal::events().size(), 3u);
}

TEST_F(Invoke, RepeatingOperationCanCancelItselfFromInside) {
    struct Case {
        const char* name;
        int wanted;
    };
    const Case cases[] = {{"on the first run", 1}, {"on the third run", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Caller& t = caller(c.name);
        t.ticksWanted = c.wanted;
        t.invokeRepeating("tick", 0.25f, 0.25f);
        // Eight frames leave room for eight runs, so stopping at 1 or 3 is the work of the cancel
        // inside tick.
        stepFrames(8, 0.25);
        EXPECT_EQ(t.ticks, c.wanted);
        EXPECT_FALSE(t.stillInvokingAfterTick);
        EXPECT_FALSE(t.isInvoking());
    }
}

TEST_F(Invoke, OperationThatInvokesItselfWithNoDelayRunsOncePerFrame) {
    Caller& c = caller();
    c.invoke("again", 0);
    for (int frame = 1; frame <= 3; ++frame) {
        engine.step(kFrame);
        // The call scheduled from inside again is held for the next frame; running it in the same
        // one would push the count far past the frame number.
        EXPECT_EQ(c.agains, frame);
    }
    EXPECT_TRUE(c.isInvoking("again"));
}

}  // namespace
}  // namespace sr::test
