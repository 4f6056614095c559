// Trigger volumes: enter, stay and exit over physics steps, what leaving the world means for
// them, the layer matrix, and callbacks that destroy things.
#include <functional>

#include "EngineFixture.h"
#include "platform/engine/Physics.h"

namespace sr::test {
namespace {

// Frames of this length run one physics step each, so the tests can count events frame by frame; a
// longer frame could put several stays into one journal.
constexpr double kFixedStep = 0.02;  // one fixed step per frame

// Writes "Volume.enter:Mover" and the like to the journal; may run a hook on each call.
class TriggerLog : public Component {
public:
    // Empty unless a test sets it, and it belongs to one component, so it has to be set after load
    // has built the object.
    std::function<void(TriggerLog&, const char*, Collider&)> onEvent;
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    // Both names go into the journal before the hook runs, because the hook may destroy either
    // object. Nothing here touches `other` or the component's own object once the hook has
    // returned; keep it that way when adding code.
    void note(const char* what, Collider& other) {
        Journal::record(gameObject().name() + "." + what + ":" + other.gameObject().name());
        if (onEvent) onEvent(*this, what, other);
    }
};

class PhysicsTriggerTest : public EngineTest {
protected:
    // The scenes below name this component by the string "TriggerLog", so the type has to be
    // registered before a test calls load.
    PhysicsTriggerTest() { engine.registry().add<TriggerLog>("TriggerLog"); }

    // The journal of one physics step.
    std::vector<std::string> step() {
        // Drops whatever was recorded since the last step, including exits fired directly by a
        // setActive or setEnabled call. A test that wants those must read the journal before it
        // calls step again.
        Journal::clear();
        engine.step(kFixedStep);
        return Journal::events();
    }
    // Changes the transform and nothing else; the volume reacts in the next physics step, so a
    // move is followed by a step before events are expected.
    void moveTo(std::string_view path, glm::vec3 p) { object(path).transform().setPosition(p); }
    PhysicsWorld& world() { return physics(engine.scene()); }
};

using Events = std::vector<std::string>;

// A volume at the origin and a static box (no body anywhere) that code moves about.
constexpr const char* kRoom = R"([
    {"name": "Volume", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                                      {"type": "TriggerLog"}]},
    {"name": "Mover", "transform": {"position": [5, 0, 0]}, "components": [{"type": "SphereCollider"}]}
])";

TEST_F(PhysicsTriggerTest, EnterStayExitFollowTheOverlapStepByStep) {
    load(kRoom);
    EXPECT_EQ(step(), Events{});
    // The volume reaches from -1 to 1 on each axis. At x = 5 the sphere is far outside it; at 0.5
    // its centre is inside, so the next step gives one enter and the steps after that give stays.
    moveTo("Mover", {0.5f, 0, 0});
    EXPECT_EQ(step(), Events{"Volume.enter:Mover"});
    EXPECT_EQ(step(), Events{"Volume.stay:Mover"});
    EXPECT_EQ(step(), Events{"Volume.stay:Mover"});
    moveTo("Mover", {5, 0, 0});
    EXPECT_EQ(step(), Events{"Volume.exit:Mover"});
    EXPECT_EQ(step(), Events{});
    EXPECT_EQ(world().stats().simulatedSteps, 0u) << "volumes alone need no simulation";
}

TEST_F(PhysicsTriggerTest, ColliderMadeAndTurnedIntoAVolumeInOneFrameIsAVolume) {
    // The way a crush volume sets itself up: add a box, then make it a trigger.
    load(kRoom);
    // Puts the mover where the crusher will be and well away from the room's own volume, so events
    // can come from the crusher alone.
    moveTo("Mover", {20, 0, 0});
    GameObject& crusher = engine.scene().createObject("Crusher");
    crusher.transform().setPosition({20, 0, 0});
    auto* box = crusher.addComponent<BoxCollider>();
    // Set after the collider has joined the object but before any step. If the box were still
    // treated as solid when the step runs, no enter would be reported.
    box->isTrigger = true;
    crusher.addComponent<TriggerLog>();
    EXPECT_EQ(step(), Events{"Crusher.enter:Mover"});
    EXPECT_FALSE(world().raycast({20, 5, 0}, {0, -1, 0}, 4.4f)) << "rays pass through it";
    // The sphere's top is at y = 0.5, which is 4.5 below the start of the ray, so a reach of 4.6
    // is just enough to hit it.
    EXPECT_TRUE(world().raycast({20, 5, 0}, {0, -1, 0}, 4.6f)) << "and meet the mover inside";
}

// The sphere (radius 0.5) against the volume's face at x = 1.
struct EdgeCase {
    const char* name;
    // Centre of the sphere on the x axis. Contact lies at 1 + 0.5 = 1.5: at 1.51 the nearest point
    // of the sphere is at 1.01, outside the face, and at 1.49 it is at 0.99, inside.
    float x;
    bool inside;
};
constexpr EdgeCase kEdges[] = {
    {"clearly apart", 1.6f, false},
    {"just apart", 1.51f, false},
    {"just overlapping", 1.49f, true},
    {"deep inside", 0, true},
};

TEST_F(PhysicsTriggerTest, OverlapStartsWhereTheShapesMeet) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(c.name);
        // Loaded again for each row so that no overlap carries over. Otherwise "deep inside" would
        // follow "just overlapping" as a stay instead of an enter.
        load(kRoom);
        moveTo("Mover", {c.x, 0, 0});
        EXPECT_EQ(step(), c.inside ? Events{"Volume.enter:Mover"} : Events{});
    }
}

TEST_F(PhysicsTriggerTest, NoFrameWithoutAPhysicsStepReportsAnything) {
    load(kRoom);
    moveTo("Mover", {0, 0, 0});
    Journal::clear();
    engine.step(0.01);  // half a step of game time: no physics step yet
    EXPECT_TRUE(Journal::events().empty());
    // The two halves add up to 0.02, one whole fixed step, so the overlap that has existed since
    // before the first frame is reported now, and once. The journal is not cleared in between,
    // which also shows that the first half added nothing.
    engine.step(0.01);
    EXPECT_EQ(Journal::events(), Events{"Volume.enter:Mover"});
}

// Leaving the world while inside: the volume hears an exit at once (for a destroy, when the
// destroy happens at the end of the frame), and never again after.
struct LeaveCase {
    const char* name;
    // Takes the mover out of the world by one route; it runs between two steps, while the mover is
    // inside the volume.
    std::function<void(Scene&, GameObject& mover)> leave;
    // `atOnce` is what the journal holds when `leave` returns, `thatFrame` what the following step
    // adds. A destroyed object is still present during that step's physics, so it gives a stay
    // first and its exit when the frame ends; the other routes give their exit inside the call.
    Events atOnce, thatFrame;
};

TEST_F(PhysicsTriggerTest, ColliderLeavingTheWorldInsideAVolumeGivesAnExit) {
    const LeaveCase cases[] = {
        {"collider disabled",
         [](Scene&, GameObject& m) { m.getComponent<Collider>()->setEnabled(false); },
         {"Volume.exit:Mover"},
         {}},
        {"object deactivated", [](Scene&, GameObject& m) { m.setActive(false); }, {"Volume.exit:Mover"}, {}},
        {"parent deactivated",
         [](Scene& s, GameObject& m) {
             // The mover's own active flag is left alone here; it drops out because its parent is
             // switched off, and that has to give the same exit as switching it off directly.
             GameObject& holder = s.createObject("Holder");
             m.transform().setParent(&holder.transform());
             holder.setActive(false);
         },
         {"Volume.exit:Mover"},
         {}},
        {"object destroyed",
         [](Scene& s, GameObject& m) { s.destroy(&m); },
         {},
         {"Volume.stay:Mover", "Volume.exit:Mover"}},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(kRoom);
        moveTo("Mover", {0, 0, 0});
        ASSERT_EQ(step(), Events{"Volume.enter:Mover"});
        // The enter from the step above is still in the journal and would otherwise be counted as
        // part of `atOnce`.
        Journal::clear();
        c.leave(engine.scene(), object("Mover"));
        EXPECT_EQ(Journal::events(), c.atOnce);
        EXPECT_EQ(step(), c.thatFrame);
        // A second quiet step shows that the pair was forgotten and the exit is not sent twice.
        EXPECT_EQ(step(), Events{});
    }
}

TEST_F(PhysicsTriggerTest, ReturningColliderEntersAgain) {
    load(kRoom);
    moveTo("Mover", {0, 0, 0});
    step();
    Journal::clear();
    object("Mover").setActive(false);
    EXPECT_EQ(Journal::events(), Events{"Volume.exit:Mover"});
    EXPECT_EQ(step(), Events{});
    object("Mover").setActive(true);
    // The exit ended the old overlap, so the unmoved mover counts as a new arrival: an enter, not
    // a stay.
    EXPECT_EQ(step(), Events{"Volume.enter:Mover"});
}

TEST_F(PhysicsTriggerTest, DeactivatedVolumeForgetsItsOverlapsAndReportsEntersWhenBack) {
    struct Case {
        const char* name;
        // Switches the volume off with `on` false and back on with true, so one row covers both
        // directions.
        std::function<void(GameObject& volume, bool on)> set;
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject& v, bool on) { v.setActive(on); }},
        {"collider disabled", [](GameObject& v, bool on) { v.getComponent<Collider>()->setEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(kRoom);
        moveTo("Mover", {0, 0, 0});
        ASSERT_EQ(step(), Events{"Volume.enter:Mover"});
        c.set(object("Volume"), false);
        EXPECT_EQ(step(), Events{}) << "no exit: the volume is gone, not the mover";
        // The mover leaves and comes back while the volume is off, and neither move is reported.
        moveTo("Mover", {5, 0, 0});
        EXPECT_EQ(step(), Events{});
        moveTo("Mover", {0, 0, 0});
        EXPECT_EQ(step(), Events{});
        // Back on with the mover already inside. The volume kept no memory of the earlier overlap,
        // so the next step reports an enter; a remembered pair would have shown up as a stay.
        c.set(object("Volume"), true);
        EXPECT_EQ(step(), Events{"Volume.enter:Mover"});
    }
}

TEST_F(PhysicsTriggerTest, DisabledReceiverHearsNothingWhileTheVolumeKeepsCount) {
    load(kRoom);
    moveTo("Mover", {0, 0, 0});
    // Switches off the listener, not the collider. The volume goes on tracking the pair, and the
    // enter missed during this step is not saved for later.
    component<TriggerLog>("Volume").setEnabled(false);
    EXPECT_EQ(step(), Events{});
    component<TriggerLog>("Volume").setEnabled(true);
    EXPECT_EQ(step(), Events{"Volume.stay:Mover"}) << "it came in while the receiver was off";
}

TEST_F(PhysicsTriggerTest, LayerMatrixFiltersTriggerPairs) {
    load(R"([
        {"name": "Volume", "layer": 4, "components": [
            {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "TriggerLog"}]},
        {"name": "Mover", "layer": 9, "transform": {"position": [5, 0, 0]},
         "components": [{"type": "SphereCollider"}]}])");
    // Set as (9, 4) and read back as (4, 9): the order of the two layers makes no difference.
    world().ignoreLayerCollision(9, 4);
    EXPECT_TRUE(world().getIgnoreLayerCollision(4, 9));
    moveTo("Mover", {0, 0, 0});
    EXPECT_EQ(step(), Events{});
    // The mover has been inside all along, but the ignored pair was not counted as an overlap, so
    // allowing it again gives an enter.
    world().ignoreLayerCollision(4, 9, false);
    EXPECT_EQ(step(), Events{"Volume.enter:Mover"});
    // Ignoring the pair during an overlap ends it with an exit although nothing has moved.
    world().ignoreLayerCollision(4, 9);
    EXPECT_EQ(step(), Events{"Volume.exit:Mover"});
    // Queries are not filtered by the matrix.
    EXPECT_TRUE(world().raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTriggerTest, LayerMatrixFiltersContactsBetweenBodies) {
    load(R"({"objects": [
        {"name": "Floor", "layer": 3, "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Ghost", "layer": 12, "transform": {"position": [0, 1, 0]},
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "Crate", "layer": 13, "transform": {"position": [2, 1, 0]},
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    // Covers layers 12 and 3 alone. The crate on layer 13 still collides with the floor and serves
    // as the control.
    world().ignoreLayerCollision(12, 3);
    stepFrames(60, kFixedStep);
    // The floor spans y = -1 to 0, so a centre below -1 has passed its underside.
    EXPECT_LT(object("Ghost").transform().position().y, -1.0f) << "falls through the floor it ignores";
    // The floor's top is at y = 0 and the crate is one unit high, so it rests with its centre at
    // 0.5.
    EXPECT_NEAR(object("Crate").transform().position().y, 0.5f, 0.02f);
    EXPECT_FALSE(world().getIgnoreLayerCollision(13, 3));
}

TEST_F(PhysicsTriggerTest, FallingBodyPassesThroughAVolumeAndIsReported) {
    load(R"([
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Volume", "transform": {"position": [0, 3, 0]}, "components": [
            {"type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true}, {"type": "TriggerLog"}]},
        {"name": "Ball", "transform": {"position": [0, 6, 0]}, "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25}]}])");
    Journal::clear();
    // 150 steps make 3 seconds, time for the ball to cross the volume and settle. The volume spans
    // y = 2.5 to 3.5, so with a radius of 0.25 the overlap lasts while the centre is between 3.75
    // and 2.25.
    stepFrames(150, kFixedStep);
    const auto events = Journal::events();
    ASSERT_FALSE(events.empty());
    // Checks the first and last events and the counts, not a full list, since the number of stays
    // depends on how fast the ball falls.
    EXPECT_EQ(events.front(), "Volume.enter:Ball");
    EXPECT_EQ(events.back(), "Volume.exit:Ball");
    EXPECT_EQ(Journal::count("Volume.enter:Ball"), 1);
    EXPECT_GT(Journal::count("Volume.stay:Ball"), 0);
    EXPECT_NEAR(object("Ball").transform().position().y, 0.25f, 0.02f) << "the volume did not stop it";
}

TEST_F(PhysicsTriggerTest, VolumeDoesNotReportWhatCarriesIt) {
    // An alert volume on a robber reports other robbers, not the one it belongs to.
    load(R"([
        {"name": "Robber", "components": [{"type": "CapsuleCollider"}], "children": [
            {"name": "Alert", "components": [
                {"type": "SphereCollider", "radius": 3, "isTrigger": true}, {"type": "TriggerLog"}]}]},
        {"name": "Other", "transform": {"position": [2, 0, 0]}, "components": [{"type": "CapsuleCollider"}]}])");
    // The alert sphere surrounds its parent's capsule too, yet the one event is for the other
    // robber, 2 units away and within the radius of 3.
    EXPECT_EQ(step(), Events{"Alert.enter:Other"});
}

TEST_F(PhysicsTriggerTest, EventsComeExitsFirstThenInColliderOrder) {
    load(R"([
        {"name": "Volume", "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true},
                                          {"type": "TriggerLog"}]},
        {"name": "A", "transform": {"position": [9, 0, 0]}, "components": [{"type": "SphereCollider"}]},
        {"name": "B", "transform": {"position": [0, 0, 0]}, "components": [{"type": "SphereCollider"}]},
        {"name": "C", "transform": {"position": [9, 0, 0]}, "components": [{"type": "SphereCollider"}]}])");
    EXPECT_EQ(step(), Events{"Volume.enter:B"});
    // C is moved before A on purpose: the events below still name A first, so the order follows
    // the colliders and not the moves.
    moveTo("C", {1, 0, 0});
    moveTo("A", {-1, 0, 0});
    EXPECT_EQ(step(), (Events{"Volume.enter:A", "Volume.stay:B", "Volume.enter:C"}));
    moveTo("B", {9, 0, 0});
    // B stands between A and C in the scene, but its exit comes ahead of both stays.
    EXPECT_EQ(step(), (Events{"Volume.exit:B", "Volume.stay:A", "Volume.stay:C"}));
}

// Callbacks that tear things down while the volumes are being walked.
struct TeardownCase {
    const char* name;
    // Becomes the volume's hook. Each row acts on "enter" alone, so the stays and exits that
    // follow from its own action do not set it off again.
    std::function<void(TriggerLog&, const char*, Collider&)> onEvent;
    Events secondStep;
};

TEST_F(PhysicsTriggerTest, CallbacksMayDestroyWhatTheyAreTold) {
    const TeardownCase cases[] = {
        {"destroy the other at the end of the frame",
         [](TriggerLog& l, const char* what, Collider& other) {
             if (std::string_view(what) == "enter") l.scene().destroy(&other.gameObject());
         },
         {}},
        {"destroy the other at once",
         [](TriggerLog& l, const char* what, Collider& other) {
             // `other` no longer exists once this returns, while the volume may still have the
             // second sphere to visit; the walk must not depend on what the callback has removed.
             if (std::string_view(what) == "enter") l.scene().destroyImmediate(&other.gameObject());
         },
         {}},
        {"destroy the volume's own object",
         [](TriggerLog& l, const char* what, Collider&) {
             if (std::string_view(what) == "enter") l.scene().destroy(&l.gameObject());
         },
         {}},
        {"disable the other's collider",
         [](TriggerLog&, const char* what, Collider& other) {
             if (std::string_view(what) == "enter") other.setEnabled(false);
         },
         {}},
        {"disable the volume",
         [](TriggerLog& l, const char* what, Collider&) {
             // The volume is switched off in the middle of its own walk, with the second sphere
             // possibly still to come.
             if (std::string_view(what) == "enter") l.getComponent<Collider>()->setEnabled(false);
         },
         {}},
    };
    for (const TeardownCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(R"([
            {"name": "Volume", "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true},
                                              {"type": "TriggerLog"}]},
            {"name": "First", "components": [{"type": "Rigidbody", "useGravity": false},
                                             {"type": "SphereCollider"}]},
            {"name": "Second", "transform": {"position": [1, 0, 0]}, "components": [{"type": "SphereCollider"}]}])");
        component<TriggerLog>("Volume").onEvent = c.onEvent;
        const Events first = step();
        ASSERT_FALSE(first.empty());
        // Both spheres start inside and First comes earlier in the scene, so its enter leads in
        // each row. What follows it differs with the hook, so it is left open.
        EXPECT_EQ(first.front(), "Volume.enter:First");
        // No event names something that was already gone, and nothing lingers.
        const Events second = step();
        // Fails on any further enter, such as one for an object already torn down or a pair
        // reported anew.
        for (const auto& e : second) EXPECT_EQ(e.find("enter"), std::string::npos) << e;
        // Runs on for a few frames, so that a leftover reference to something destroyed has a
        // chance to show.
        stepFrames(3, kFixedStep);
    }
}

}  // namespace
}  // namespace sr::test
