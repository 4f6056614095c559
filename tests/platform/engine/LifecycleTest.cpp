/*
 * Follows components through awake, onEnable, start, the frame hooks, onDisable and onDestroy, and
 * pins down when each may run. Scenes are loaded from JSON or built in code; Recorder components
 * log their hooks to the shared Journal, and Scripted ones run a lambda inside a hook to change
 * the scene in mid-frame. Waking happens at once when an object becomes active, start is owed
 * until the next start pass, and destruction waits for the end of the frame. Tests clear the
 * Journal after setup so that counts and positions refer to the stage being judged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"

namespace sr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two roots, one with a child, one with two components, and a subtree that is off at load.
constexpr std::string_view kScene = R"([
    {"name": "A", "components": [{"type": "Recorder"}], "children": [
        {"name": "A1", "components": [{"type": "Recorder"}]}
    ]},
    {"name": "B", "components": [{"type": "Recorder", "label": "B1"}, {"type": "Recorder", "label": "B2"}]},
    {"name": "Off", "active": false, "components": [{"type": "Recorder"}], "children": [
        {"name": "OffChild", "components": [{"type": "Recorder"}]},
        {"name": "OffSelf", "active": false, "components": [{"type": "Recorder"}]}
    ]}
])";

class Lifecycle : public EngineTest {};

TEST_F(Lifecycle, LoadWakesActiveObjectsInSceneOrderAndStartsBeforeTheFirstUpdate) {
    load(kScene);
    // Awake and onEnable come as a pair for one component before the next is touched, parent
    // before child. Nothing under Off appears, since its root is inactive.
    EXPECT_THAT(
        Journal::events(),
        ElementsAre(
            "A.awake", "A.onEnable", "A1.awake", "A1.onEnable", "B1.awake", "B1.onEnable", "B2.awake", "B2.onEnable"));
    Journal::clear();
    engine.step(kFrame);
    // Start, update and lateUpdate are separate passes over the whole scene: the last start comes
    // before the first update, and the last update before the first lateUpdate.
    EXPECT_THAT(Journal::of({"start", "update", "lateUpdate"}),
                ElementsAre("A.start",
                            "A1.start",
                            "B1.start",
                            "B2.start",
                            "A.update",
                            "A1.update",
                            "B1.update",
                            "B2.update",
                            "A.lateUpdate",
                            "A1.lateUpdate",
                            "B1.lateUpdate",
                            "B2.lateUpdate"));
    Journal::clear();
    engine.step(kFrame);
    EXPECT_THAT(Journal::of({"awake", "onEnable", "start"}), IsEmpty());
}

TEST_F(Lifecycle, ObjectInactiveAtLoadWakesOnlyWhenFirstActivated) {
    load(kScene);
    stepFrames(3);
    // An index of -1 means that the event is not in the journal.
    EXPECT_EQ(Journal::indexOf("Off.awake"), -1);
    EXPECT_EQ(Journal::indexOf("OffChild.awake"), -1);
    Journal::clear();

    object("Off").setActive(true);
    // At once, parent first; a child that is off itself stays asleep.
    EXPECT_THAT(Journal::events(), ElementsAre("Off.awake", "Off.onEnable", "OffChild.awake", "OffChild.onEnable"));
    Journal::clear();
    engine.step(kFrame);
    EXPECT_THAT(Journal::of({"start", "update"}),
                ElementsAre("Off.start",
                            "OffChild.start",
                            "A.update",
                            "A1.update",
                            "B1.update",
                            "B2.update",
                            "Off.update",
                            "OffChild.update"));
    EXPECT_EQ(Journal::count("OffSelf.awake"), 0);

    // Off is active by now, so the object's own flag was the last thing holding it back, and it
    // wakes inside this call.
    object("Off/OffSelf").setActive(true);
    EXPECT_THAT(Journal::of({"awake", "onEnable"}), ElementsAre("OffSelf.awake", "OffSelf.onEnable"));
}

TEST_F(Lifecycle, ReactivationCallsOnEnableAgainButNeverAwakeOrStart) {
    load(kScene);
    stepFrames(2);
    Journal::clear();

    object("A").setActive(false);
    // Switching off the parent also disables the child, whose own flag is untouched; that is why
    // A1 comes back with A further down.
    EXPECT_THAT(Journal::events(), ElementsAre("A.onDisable", "A1.onDisable"));
    stepFrames(2);
    EXPECT_EQ(Journal::count("A.update"), 0);
    EXPECT_EQ(Journal::count("A1.update"), 0);
    EXPECT_EQ(Journal::count("B1.update"), 2);
    Journal::clear();

    object("A").setActive(true);
    EXPECT_THAT(Journal::events(), ElementsAre("A.onEnable", "A1.onEnable"));
    engine.step(kFrame);
    EXPECT_EQ(Journal::count("A.awake") + Journal::count("A.start") + Journal::count("A1.start"), 0);
    EXPECT_EQ(Journal::count("A1.update"), 1);
}

TEST_F(Lifecycle, ObjectMadeFromCodeWakesAtOnceAndStartsBeforeTheNextUpdate) {
    load(kScene);
    engine.step(kFrame);
    Journal::clear();

    Recorder& late = spawn<Recorder>("Late");
    EXPECT_THAT(Journal::events(), ElementsAre("Late.awake", "Late.onEnable"));
    engine.step(kFrame);
    const auto firstUpdate = Journal::indexOf("A.update");
    // Rules out -1, which would mean that A had no update to compare with.
    ASSERT_GE(firstUpdate, 0);
    EXPECT_LT(Journal::indexOf("Late.start"), firstUpdate);
    EXPECT_EQ(Journal::count("Late.update"), 1);
    EXPECT_EQ(late.gameObject().name(), "Late");

    // Made under an inactive parent: asleep until the parent comes on.
    Journal::clear();
    spawn<Recorder>("Hidden", &object("Off"));
    EXPECT_THAT(Journal::events(), IsEmpty());
    // Hidden was added to Off last, so it wakes after OffChild. OffSelf is still off itself and is
    // missing from the list.
    object("Off").setActive(true);
    EXPECT_THAT(Journal::of({"awake"}), ElementsAre("Off.awake", "OffChild.awake", "Hidden.awake"));
}

// The component wakes when spawned, but is switched off before any start pass, by its object or by
// its own flag. The start it is owed must survive two frames without running, then come once,
// before its first update. OnEnable counts 2: one from the spawn and one from switching back on,
// while awake stays at 1.
TEST_F(Lifecycle, StartWaitsUntilTheComponentIsOnAgain) {
    struct Case {
        const char* name;
        std::function<void(Recorder&)> off, on;
    };
    const Case cases[] = {
        {"object deactivated",
         [](Recorder& r) { r.gameObject().setActive(false); },
         [](Recorder& r) { r.gameObject().setActive(true); }},
        {"component disabled", [](Recorder& r) { r.setEnabled(false); }, [](Recorder& r) { r.setEnabled(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Named after the case, so the journal need not be cleared between cases: the counts below
        // are looked up by this recorder's own name.
        Recorder& r = spawn<Recorder>(c.name);
        c.off(r);
        stepFrames(2);
        EXPECT_EQ(Journal::count(r.who() + ".start"), 0);
        EXPECT_EQ(Journal::count(r.who() + ".update"), 0);
        c.on(r);
        engine.step(kFrame);
        EXPECT_EQ(Journal::count(r.who() + ".awake"), 1);
        EXPECT_EQ(Journal::count(r.who() + ".onEnable"), 2);
        EXPECT_EQ(Journal::count(r.who() + ".start"), 1);
        EXPECT_LT(Journal::indexOf(r.who() + ".start"), Journal::indexOf(r.who() + ".update"));
    }
}

TEST_F(Lifecycle, ObjectMadeDuringUpdateSkipsTheRestOfThatFrame) {
    load(kScene);
    auto& maker = spawn<Scripted>("Maker");
    maker.onUpdate = [](Scripted& self) {
        // Looks the object up first, because this lambda runs again in the second frame and would
        // otherwise make another one.
        if (!self.scene().find("Made")) self.scene().createObject("Made").addComponent<Recorder>();
    };
    Journal::clear();
    engine.step(kFrame);
    EXPECT_GE(Journal::indexOf("Made.onEnable"), 0);
    // Not started yet, so no update and no lateUpdate in the frame it was made.
    EXPECT_EQ(Journal::count("Made.update") + Journal::count("Made.lateUpdate") + Journal::count("Made.start"), 0);
    Journal::clear();
    engine.step(kFrame);
    EXPECT_LT(Journal::indexOf("Made.start"), Journal::indexOf("A.update"));
    EXPECT_EQ(Journal::count("Made.update"), 1);
}

// An object made in a start hook joins the start pass still under way, so it gets its update in
// that same frame. One made in an update hook has missed the pass and waits a frame.
TEST_F(Lifecycle, StartThatMakesAnObjectRunsTheNewStartInTheSamePass) {
    load(kScene);
    auto& maker = spawn<Scripted>("Maker");
    maker.onStart = [](Scripted& self) { self.scene().createObject("Spawned").addComponent<Recorder>(); };
    Journal::clear();
    engine.step(kFrame);
    const auto spawnedStart = Journal::indexOf("Spawned.start");
    ASSERT_GE(spawnedStart, 0);
    EXPECT_LT(spawnedStart, Journal::indexOf("A.update"));
    EXPECT_EQ(Journal::count("Spawned.update"), 1);
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    load(kScene);
    engine.step(kFrame);
    // These references turn false once their targets are gone, which lets the test ask about A and
    // A1 after the teardown without touching freed objects.
    Ref<GameObject> doomed(&object("A"));
    Ref<Recorder> doomedChild(&component<Recorder>("A/A1"));
    // The state between update and the end of the frame cannot be seen once step returns, so the
    // killer's lateUpdate stores it here.
    bool aliveInLateUpdate = false;
    bool pendingInLateUpdate = false;
    auto& killer = spawn<Scripted>("Killer");
    engine.step(kFrame);  // the killer starts
    killer.onUpdate = [&](Scripted& self) {
        if (doomed) self.scene().destroy(doomed.get());
    };
    killer.onLateUpdate = [&](Scripted&) {
        aliveInLateUpdate = static_cast<bool>(doomed) && static_cast<bool>(doomedChild);
        pendingInLateUpdate = doomed && doomed->isDestroyPending();
    };
    Journal::clear();
    engine.step(kFrame);

    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_TRUE(pendingInLateUpdate);
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(doomedChild);
    EXPECT_EQ(engine.scene().find("A"), nullptr);
    // Its lateUpdate still ran this frame; the teardown came after every lateUpdate.
    const auto lastLate = Journal::indexOf("B2.lateUpdate");
    // Also guards against -1, so that a skipped lateUpdate cannot go unnoticed.
    ASSERT_GE(Journal::indexOf("A.lateUpdate"), 0);
    EXPECT_GT(Journal::indexOf("A.onDisable"), lastLate);
    EXPECT_GT(Journal::indexOf("A1.onDisable"), lastLate);
    EXPECT_GT(Journal::indexOf("A.onDestroy"), Journal::indexOf("A.onDisable"));
    // A1 goes down with its parent, although destroy was called on A alone, and its hook must run
    // exactly once.
    EXPECT_EQ(Journal::count("A1.onDestroy"), 1);
}

// An object inactive at load never woke, so destroying it runs none of its hooks.
TEST_F(Lifecycle, DestroyingAnObjectThatNeverWokeRunsNoHooks) {
    load(kScene);
    engine.scene().destroy(&object("Off"));
    // Destroy just marks the object; it takes a step to reach the end of a frame, where the object
    // is removed.
    engine.step(kFrame);
    EXPECT_EQ(engine.scene().find("Off"), nullptr);
    EXPECT_EQ(Journal::count("Off.onDestroy") + Journal::count("Off.onDisable") + Journal::count("OffChild.onDestroy"),
              0);
}

// A lower number runs earlier. The plain Recorder sets none and is expected between this class at
// -100 and Late at 10.
struct Early : Recorder {
    static void reflect(Reflection<Early>& r) { r.executionOrder(-100); }
};
struct Late : Recorder {
    static void reflect(Reflection<Late>& r) { r.executionOrder(10); }
};

// The scene lists the objects as L, P1, E, P2, so scene order alone would fail. Sorting by class
// gives E, P1, P2, L, with P1 before P2 because equal orders keep their scene order.
TEST_F(Lifecycle, ExecutionOrderRunsEarlierClassesFirstInEveryFrameHook) {
    // Both types must be registered before load, since the scene JSON refers to them by name.
    engine.registry().add<Early>("Early");
    engine.registry().add<Late>("Late");
    load(R"([
        {"name": "L", "components": [{"type": "Late"}]},
        {"name": "P1", "components": [{"type": "Recorder"}]},
        {"name": "E", "components": [{"type": "Early"}]},
        {"name": "P2", "components": [{"type": "Recorder"}]}
    ])");
    Journal::clear();
    stepFrames(2, 0.02);  // one fixed step in the second frame
    EXPECT_THAT(Journal::of({"start"}), ElementsAre("E.start", "P1.start", "P2.start", "L.start"));
    EXPECT_THAT(Journal::of({"fixedUpdate"}),
                ElementsAre("E.fixedUpdate", "P1.fixedUpdate", "P2.fixedUpdate", "L.fixedUpdate"));
    const auto updates = Journal::of({"update"});
    // Four recorders over two frames make 8 entries, of which the first 4 belong to the first
    // frame. The assertion stops the test if there are fewer, since begin() + 4 could then run
    // past the end.
    ASSERT_EQ(updates.size(), 8u);
    EXPECT_THAT(std::vector<std::string>(updates.begin(), updates.begin() + 4),
                ElementsAre("E.update", "P1.update", "P2.update", "L.update"));
    const auto lates = Journal::of({"lateUpdate"});
    ASSERT_EQ(lates.size(), 8u);
    EXPECT_THAT(std::vector<std::string>(lates.begin(), lates.begin() + 4),
                ElementsAre("E.lateUpdate", "P1.lateUpdate", "P2.lateUpdate", "L.lateUpdate"));

    // One made later still takes its class's place, not the end of the list.
    spawn<Early>("E2");
    Journal::clear();
    engine.step(kFrame);
    // E2 ties with E at -100 and was made later, so it comes right after E and still ahead of the
    // older P1.
    EXPECT_THAT(Journal::of({"update"}), ElementsAre("E.update", "E2.update", "P1.update", "P2.update", "L.update"));
}

}  // namespace
}  // namespace sr::test
