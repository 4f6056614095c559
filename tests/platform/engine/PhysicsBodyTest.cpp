// Rigid bodies: falling and resting, integration numbers, pushes, kinematic bodies, locks and
// compound bodies made of child colliders.
#include <cmath>

#include "EngineFixture.h"
#include "platform/engine/Physics.h"

namespace sr::test {
namespace {

// Loads small scenes from JSON text, runs them frame by frame at 0.02 s and compares transforms,
// velocities, log lines, step counters and ray hits with values worked out by hand. A test first
// loads its scene, then writes Rigidbody or collider fields or calls a push, then steps, and reads
// the results back through look-ups by path. Table-driven tests load the scene again for each row,
// so motion from one row does not reach the next. Tolerances are tight where the integration can
// be computed and looser where contacts settle.
constexpr double kStep = 0.02;  // one fixed step per frame
// The expected magnitude of the default gravity. The free-fall rows, the bad-settings test and the
// release test lean on it, so a new engine default has to be matched here.
constexpr float kG = 9.81f;

// The helpers look objects up by path at each call, so they find the objects of the latest load. A
// Rigidbody reference taken from body() is used within one loaded scene and not carried over to
// the next.
class PhysicsBodyTest : public EngineTest {
protected:
    void steps(int n) { stepFrames(n, kStep); }
    Rigidbody& body(std::string_view path) { return component<Rigidbody>(path); }
    // Gives the place in the world, not the place relative to the parent: "Table/LegA" has a local
    // y of -0.5 and is expected at +0.5 once the table stands at 1.
    glm::vec3 pos(std::string_view path) { return object(path).transform().position(); }
    PhysicsWorld& world() { return physics(engine.scene()); }
};

// The centre at y = -0.5 and the height of 1 put the top face at y = 0, so the rest heights below
// can be read straight off the shapes. Having no Rigidbody, the floor stays put.
constexpr const char* kFloor =
    R"({"name": "Floor", "transform": {"position": [0, -0.5, 0]},
        "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

// Takes one or more complete JSON objects separated by commas. The text must not be empty, because
// a comma is always written between the floor and what follows.
std::string withFloor(const std::string& objects, const std::string& settings = "{}") {
    return R"({"settings": )" + settings + R"(, "objects": [)" + kFloor + "," + objects + "]}";
}

// A body dropped on the floor comes to rest with its lowest point on the floor's top (y = 0).
struct RestCase {
    const char* name;
    const char* collider;
    // Height of the object's origin, not of the collider's centre. The two differ when the
    // collider has a centre offset: a unit box raised by 0.5 has its underside at the origin, so
    // the origin rests at 0.
    float restHeight;
};
// A capsule's height counts its caps, so an upright one of 1.8 rests at 1.8 / 2 = 0.9. Lying down,
// its lowest point is one radius below the axis, which gives 0.3 whatever the height.
constexpr RestCase kRest[] = {
    {"unit box", R"({"type": "BoxCollider", "size": [1, 1, 1]})", 0.5f},
    {"box with an offset centre", R"({"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]})", 0.0f},
    {"sphere", R"({"type": "SphereCollider", "radius": 0.25})", 0.25f},
    {"upright capsule", R"({"type": "CapsuleCollider", "radius": 0.3, "height": 1.8})", 0.9f},
    {"capsule lying along x", R"({"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 0})", 0.3f},
};

// Rotation is frozen so that the upright capsule cannot topple, which would bring it down to its
// radius and spoil the expected height.
TEST_F(PhysicsBodyTest, FallingBodyComesToRestOnTheFloor) {
    for (const RestCase& c : kRest) {
        SCOPED_TRACE(c.name);
        load(withFloor(R"({"name": "Body", "transform": {"position": [0, 3, 0]},
                           "components": [{"type": "Rigidbody", "freezeRotation": true}, )" +
                       std::string(c.collider) + "]}"));
        // 150 steps are 3 s. A fall of 3 m takes about 0.8 s, which leaves over two seconds for
        // the contact to settle before position and velocity are read.
        steps(150);
        EXPECT_NEAR(pos("Body").y, c.restHeight, 0.02f);
        EXPECT_NEAR(body("Body").velocity.y, 0.0f, 0.05f);
        // A straight drop on a level floor must not drift sideways; contact handling that adds a
        // sideways push would show here.
        EXPECT_NEAR(pos("Body").x, 0.0f, 1e-3f);
    }
}

TEST_F(PhysicsBodyTest, RestingBodyFallsAsleepAndStopsTheSimulation) {
    load(withFloor(R"({"name": "Crate", "transform": {"position": [0, 1, 0]},
                       "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})"));
    // After 10 steps the crate has dropped about 0.22 m of the 0.5 m down to the floor, so it is
    // still in the air and must be awake.
    steps(10);
    EXPECT_FALSE(body("Crate").isSleeping());
    steps(200);
    ASSERT_TRUE(body("Crate").isSleeping());
    // The counter is read once sleep is certain, so any growth during the next 20 frames would
    // mean that a sleeping world was still simulated.
    const auto before = world().stats().simulatedSteps;
    steps(20);
    EXPECT_EQ(world().stats().simulatedSteps, before) << "a world of sleeping bodies is not stepped";
    // A push wakes it.
    body("Crate").addForce({0, 5, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_FALSE(body("Crate").isSleeping());
    // Resting at 0.5, the crate gets 5 m/s upward and loses 0.196 to gravity in the step, so it
    // rises about 0.096 m to roughly 0.596. The limit of 0.55 is above the resting height and its
    // tolerance.
    EXPECT_GT(pos("Crate").y, 0.55f);
}

// Semi-implicit Euler: after n steps of dt from rest, v = n a dt and the drop is a dt^2 n(n+1)/2.
struct FallCase {
    const char* name;
    const char* settings;
    bool useGravity;
    // The acceleration the body should feel, which is not always the scene's gravity: with
    // useGravity off it is zero although the default gravity still applies to the scene.
    glm::vec3 accel;
};
// The second row gives gravity a sideways part, so x is tested with a value other than zero as
// well.
const FallCase kFalls[] = {
    {"default gravity", "{}", true, {0, -kG, 0}},
    {"gravity from the scene settings", R"({"gravity": [1, -2, 0]})", true, {1, -2, 0}},
    {"useGravity off floats", "{}", false, {0, 0, 0}},
};

// The ball starts at 100 with nothing below it, so contacts cannot disturb the numbers.
TEST_F(PhysicsBodyTest, FreeFallFollowsTheStepIntegration) {
    for (const FallCase& c : kFalls) {
        SCOPED_TRACE(c.name);
        load(std::string(R"({"settings": )") + c.settings + R"(, "objects": [
            {"name": "Ball", "transform": {"position": [0, 100, 0]}, "components": [
                {"type": "Rigidbody", "useGravity": )" +
             (c.useGravity ? "true" : "false") + R"(},
                {"type": "SphereCollider"}]}]})");
        const int n = 25;
        steps(n);
        const float dt = static_cast<float>(kStep);
        const glm::vec3 v = c.accel * (n * dt);
        // With 25 steps the factor is 0.0004 * 25 * 26 / 2 = 0.13, a drop of 1.275 m at default
        // gravity. The smooth formula a t^2 / 2 would give 1.226 m, far outside the tolerance, so
        // the test tells the two integrations apart. The product starts with floats, so no integer
        // division takes place.
        const glm::vec3 drop = c.accel * (dt * dt * n * (n + 1) / 2.0f);
        const glm::vec3 p = pos("Ball");
        EXPECT_NEAR(body("Ball").velocity.x, v.x, 1e-3f);
        EXPECT_NEAR(body("Ball").velocity.y, v.y, 1e-3f);
        EXPECT_NEAR(p.x, drop.x, 1e-3f);
        EXPECT_NEAR(p.y, 100 + drop.y, 1e-3f);
    }
}

// One wrong component spoils the whole vector: the default must come back unchanged, not mixed
// with the two valid numbers.
TEST_F(PhysicsBodyTest, BadGravitySettingIsReportedAndTheDefaultKept) {
    load(R"({"settings": {"gravity": [0, "down", 0]}, "objects": [
        {"name": "Ball", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
    EXPECT_TRUE(engine.log().contains("scenes/Test.json: settings: gravity: expected [x, y, z]"));
    EXPECT_EQ(world().gravity(), glm::vec3(0, -kG, 0));
}

// One push before a step, on a 2 kg body in zero gravity; no drag. Force and acceleration act
// over the step (dt = 0.02 s); impulse and velocity change at once. Nothing carries over.
struct PushCase {
    const char* name;
    ForceMode mode;
    float expectedVelocity;  // m/s along x after the step, from a push of 4 along x
};
// For the push of 4 on 2 kg the rows come to 0.04, 0.08, 2 and 4 m/s. The four results differ, so
// a mode treated as another one cannot pass.
constexpr PushCase kPushes[] = {
    {"force: F / m * dt", ForceMode::Force, 4.0f / 2.0f * 0.02f},
    {"acceleration: a * dt, mass ignored", ForceMode::Acceleration, 4.0f * 0.02f},
    {"impulse: J / m", ForceMode::Impulse, 4.0f / 2.0f},
    {"velocity change: dv, mass ignored", ForceMode::VelocityChange, 4.0f},
};

TEST_F(PhysicsBodyTest, PushesChangeVelocityByTheirMode) {
    for (const PushCase& c : kPushes) {
        SCOPED_TRACE(c.name);
        load(R"({"objects": [{"name": "Puck", "components": [
            {"type": "Rigidbody", "mass": 2, "useGravity": false, "angularDrag": 0},
            {"type": "SphereCollider"}]}]})");
        steps(1);
        body("Puck").addForce({4, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(body("Puck").velocity.x, c.expectedVelocity, 1e-5f);
        // The push acts before the position is moved in the same step, so the body covers the full
        // new velocity times dt: 0.04 m/s gives 0.0008 m.
        EXPECT_NEAR(pos("Puck").x, c.expectedVelocity * 0.02f, 1e-5f);
        steps(1);
        // A force left over from the step before would be added again here and turn 0.04 into
        // 0.08.
        EXPECT_NEAR(body("Puck").velocity.x, c.expectedVelocity, 1e-5f) << "a push lasts one step";
    }
}

TEST_F(PhysicsBodyTest, DragDividesVelocityEachStep) {
    struct Case {
        const char* name;
        float drag;
        int steps;
    };
    // Each step divides the velocity by 1 + drag * dt. With drag 5 that is 1.1: one step leaves
    // 9.091 of the 10 m/s and ten leave about 3.855. Multiplying by 1 - drag * dt would give 9.0
    // after the first step and fail.
    const Case cases[] = {{"no drag", 0, 10}, {"drag 5, one step", 5, 1}, {"drag 5, ten steps", 5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(R"({"objects": [{"name": "Puck", "components": [
            {"type": "Rigidbody", "useGravity": false, "velocity": [10, 0, 0], "drag": )" +
             std::to_string(c.drag) + R"(}, {"type": "SphereCollider"}]}]})");
        steps(c.steps);
        const float expected = 10.0f / std::pow(1.0f + c.drag * 0.02f, static_cast<float>(c.steps));
        EXPECT_NEAR(body("Puck").velocity.x, expected, 1e-3f);
    }
}

// A unit cube of 1 kg turns with the inertia of its box, m (a^2 + b^2) / 12 = 1/6 about each axis.
struct TurnCase {
    const char* name;
    glm::vec3 impulse;
    glm::vec3 at;  // relative to the cube's centre; the centre itself means a torque impulse
    glm::vec3 velocity, angularVelocity;
};
// The torque impulse of 0.5 over an inertia of 1/6 gives 3 rad/s. In the last row the lever (0.5,
// 0, 0) crossed with the push (0, 0, 1) is (0, -0.5, 0), hence -3 about y, while the centre still
// gains the full 1 m/s along z.
const TurnCase kTurns[] = {
    {"torque impulse about y", {0, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}, {0, 3, 0}},
    {"push at the centre does not turn", {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
    {"push at the side pushes and turns", {0, 0, 1}, {0.5f, 0, 0}, {0, 0, 1}, {0, -3, 0}},
};

TEST_F(PhysicsBodyTest, TorqueAndOffCentrePushesTurnTheBody) {
    for (const TurnCase& c : kTurns) {
        SCOPED_TRACE(c.name);
        load(R"({"objects": [{"name": "Cube", "transform": {"position": [1, 2, 3]}, "components": [
            {"type": "Rigidbody", "useGravity": false, "angularDrag": 0}, {"type": "BoxCollider"}]}]})");
        // The reference is taken before the step and read after it, so the results of the
        // simulation must be written back into the same component.
        Rigidbody& rb = body("Cube");
        // The expected velocity picks the call: a row at the centre that expects no linear motion
        // goes to addTorque, while the second row, also at the centre, expects motion and goes to
        // addForceAtPosition. Keep this in mind when adding a row.
        if (c.at == glm::vec3(0) && c.velocity == glm::vec3(0)) {
            rb.addTorque(c.impulse, ForceMode::Impulse);
        } else {
            // The point is given in world space. The cube stands away from the origin so that a
            // point taken as local would produce a large false lever.
            rb.addForceAtPosition(c.impulse, glm::vec3(1, 2, 3) + c.at, ForceMode::Impulse);
        }
        steps(1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(rb.velocity[i], c.velocity[i], 1e-4f) << i;
            EXPECT_NEAR(rb.angularVelocity[i], c.angularVelocity[i], 1e-3f) << i;
        }
    }
}

TEST_F(PhysicsBodyTest, VelocitySetFromCodeMovesTheBodyInTheNextStep) {
    load(R"({"objects": [{"name": "Puck", "components": [
        {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]}]})");
    steps(2);
    // The field is written between steps and has to be picked up by the next one: 3 m/s for 0.02 s
    // moves the body by 0.06 m.
    body("Puck").velocity = {0, 0, 3};
    steps(1);
    EXPECT_NEAR(pos("Puck").z, 3 * 0.02f, 1e-5f);
    EXPECT_NEAR(body("Puck").velocity.z, 3.0f, 1e-5f);
}

// Locks on world axes; freezeRotation locks all three rotation axes on its own.
struct LockCase {
    const char* name;
    const char* fields;
    // Read as flags by the sign test below, not as distances: 1 means that the axis must move in
    // either direction, so gravity's downward motion is also written as 1.
    glm::vec3 expectedMove;  // after 10 steps of gravity plus a sideways start
    glm::vec3 expectedTurn;  // after a torque impulse of (1, 1, 0) about the centre
};
// The constraints value is a sum of bits, so locks combine: 10 is 2 + 8 and 112 is 16 + 32 + 64.
// The last row must act like the 112 row without using constraints.
const LockCase kLocks[] = {
    {"no locks", R"("constraints": 0)", {1, 1, 1}, {1, 1, 0}},
    {"freeze position y", R"("constraints": 4)", {1, 0, 1}, {1, 1, 0}},
    {"freeze position x and z", R"("constraints": 10)", {0, 1, 0}, {1, 1, 0}},
    {"freeze rotation y", R"("constraints": 32)", {1, 1, 1}, {1, 0, 0}},
    {"freeze rotation (all)", R"("constraints": 112)", {1, 1, 1}, {0, 0, 0}},
    {"freezeRotation flag", R"("freezeRotation": true)", {1, 1, 1}, {0, 0, 0}},
};

TEST_F(PhysicsBodyTest, ConstraintsLockTheirAxes) {
    for (const LockCase& c : kLocks) {
        SCOPED_TRACE(c.name);
        load(std::string(R"({"objects": [{"name": "Cube", "transform": {"position": [0, 10, 0]}, "components": [
            {"type": "Rigidbody", "velocity": [1, 0, 1], "angularDrag": 0, )") +
             c.fields + R"(}, {"type": "BoxCollider"}]}]})");
        // Given before the first step, so the locks must already hold when the impulse is applied.
        // It has no part about z, which is why even the unlocked row expects no turn there.
        body("Cube").addTorque({1, 1, 0}, ForceMode::Impulse);
        steps(10);
        const glm::vec3 moved = pos("Cube") - glm::vec3(0, 10, 0);
        const glm::vec3 w = body("Cube").angularVelocity;
        for (int i = 0; i < 3; ++i) {
            // Comparing two truth values tests both sides: a locked axis must stay within 1e-4 and
            // a free one must go beyond it. Free axes move about 0.2 m in ten steps, so the
            // threshold is far from either case.
            EXPECT_EQ(std::fabs(moved[i]) > 1e-4f, c.expectedMove[i] > 0) << "axis " << i;
            EXPECT_EQ(std::fabs(w[i]) > 1e-4f, c.expectedTurn[i] > 0) << "axis " << i;
        }
    }
}

TEST_F(PhysicsBodyTest, KinematicBodyIgnoresGravityAndPushesAndFollowsItsTransform) {
    load(R"({"objects": [{"name": "Lift", "transform": {"position": [0, 5, 0]}, "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 0.2, 2]}]}]})");
    body("Lift").addForce({0, 100, 0}, ForceMode::Impulse);
    steps(20);
    // Compared exactly, because a kinematic body must not be integrated at all; even a tiny drift
    // would be wrong.
    EXPECT_EQ(pos("Lift"), glm::vec3(0, 5, 0));
    object("Lift").transform().setPosition({0, 7, 0});
    steps(3);
    EXPECT_EQ(pos("Lift"), glm::vec3(0, 7, 0));
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 20, 0}, {0, -1, 0}, hit));
    // The collider has to follow the transform: the centre at 7 plus half the height of 0.2 puts
    // the top face at 7.1.
    EXPECT_NEAR(hit.point.y, 7.1f, 1e-4f);
    EXPECT_EQ(hit.rigidbody.get(), &body("Lift"));
}

TEST_F(PhysicsBodyTest, KinematicMovePositionPushesADynamicBodyAside) {
    load(withFloor(R"({"name": "Pusher", "transform": {"position": [-2, 0.5, 0]}, "components": [
                        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
                      {"name": "Crate", "transform": {"position": [0, 0.5, 0]}, "components": [
                        {"type": "Rigidbody", "freezeRotation": true}, {"type": "BoxCollider"}]})"));
    steps(5);
    for (int i = 0; i < 50; ++i) {
        // The next target is computed from the current position, so a step must follow each call
        // for the moves to add up: 50 moves of 0.04 carry the pusher from -2 to 0, at 2 m/s.
        body("Pusher").movePosition(pos("Pusher") + glm::vec3(0.04f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(pos("Pusher").x, 0.0f, 1e-3f) << "the kinematic body goes where it is sent";
    // With the pusher's centre at 0 its front face is at 0.5, so a crate that only touches it has
    // its centre at 1.0. The limit of 0.9 leaves room for a little overlap in the contact.
    EXPECT_GT(pos("Crate").x, 0.9f) << "and the crate in its way is shoved ahead of it";
}

TEST_F(PhysicsBodyTest, FreezingByKinematicStopsTheBodyAndReleasingLetsItFallFromRest) {
    load(R"({"objects": [{"name": "Player", "transform": {"position": [0, 50, 0]}, "components": [
        {"type": "Rigidbody", "freezeRotation": true}, {"type": "CapsuleCollider"}]}]})");
    steps(10);
    Rigidbody& rb = body("Player");
    // Makes sure there is a fall to stop: ten steps of gravity give about -1.96 m/s.
    ASSERT_LT(rb.velocity.y, -1.0f);
    rb.isKinematic = true;
    rb.velocity = {0, 0, 0};
    const glm::vec3 held = pos("Player");
    steps(30);
    EXPECT_EQ(pos("Player"), held);
    EXPECT_EQ(rb.velocity, glm::vec3(0));
    rb.isKinematic = false;
    steps(1);
    // One step from rest gives -0.196 m/s. Gravity saved up over the 30 held steps, or the earlier
    // fall coming back, would give a much larger speed.
    EXPECT_NEAR(rb.velocity.y, -kG * 0.02f, 1e-4f) << "released with the velocity the code left: zero";
    EXPECT_NEAR(pos("Player").y, held.y - kG * 0.02f * 0.02f, 1e-4f);
}

TEST_F(PhysicsBodyTest, DynamicBodyMovedByCodeGoesOnFromTheNewPlace) {
    load(R"({"objects": [{"name": "Ball", "components": [
        {"type": "Rigidbody", "useGravity": false, "velocity": [1, 0, 0]}, {"type": "SphereCollider"}]}]})");
    steps(5);
    object("Ball").transform().setPosition({0, 3, 0});
    steps(1);
    // The ball had reached x = 0.1 and was put back to 0, so one more step must end at 0.02. A
    // simulation that kept its own old pose would end at 0.12 with y still 0.
    EXPECT_NEAR(pos("Ball").x, 0.02f, 1e-5f);
    EXPECT_NEAR(pos("Ball").y, 3.0f, 1e-5f);
    EXPECT_NEAR(body("Ball").velocity.x, 1.0f, 1e-5f) << "a teleport keeps the velocity";
}

TEST_F(PhysicsBodyTest, ChildCollidersJoinTheParentBody) {
    // Two feet below a body without a collider of its own: it rests on them.
    load(withFloor(R"({"name": "Table", "transform": {"position": [0, 3, 0]},
                       "components": [{"type": "Rigidbody"}],
                       "children": [
                         {"name": "LegA", "transform": {"position": [-1, -0.5, 0]},
                          "components": [{"type": "BoxCollider", "size": [0.2, 1, 0.2]}]},
                         {"name": "LegB", "transform": {"position": [1, -0.5, 0]},
                          "components": [{"type": "BoxCollider", "size": [0.2, 1, 0.2]}]}]})"));
    steps(150);
    // The legs reach from 0 down to 1 m below the table's origin, so the origin rests at 1.0 and
    // the leg centres at 0.5.
    EXPECT_NEAR(pos("Table").y, 1.0f, 0.02f);
    EXPECT_NEAR(pos("Table/LegA").y, 0.5f, 0.02f);
    Collider& leg = component<BoxCollider>("Table/LegB");
    EXPECT_EQ(leg.attachedRigidbody(), &body("Table"));
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({1, 5, 0}, {0, -1, 0}, hit));
    // The hit names the child for the collider and the game object but the parent for the body and
    // the transform, so code that wants the part that was struck must not go through
    // hit.transform.
    EXPECT_EQ(hit.collider.get(), &leg);
    EXPECT_EQ(hit.gameObject.get(), &object("Table/LegB"));
    EXPECT_EQ(hit.rigidbody.get(), &body("Table"));
    EXPECT_EQ(hit.transform.get(), &object("Table").transform()) << "the body's transform, as for a whole body";
}

TEST_F(PhysicsBodyTest, BodyMembershipFollowsTheHierarchyAndTheBodyState) {
    load(R"({"objects": [
        {"name": "Cart", "transform": {"position": [0, 10, 0]}, "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
        {"name": "Crate", "transform": {"position": [5, 10, 0]}, "components": [{"type": "BoxCollider"}]}]})");
    Collider& crate = component<BoxCollider>("Crate");
    EXPECT_EQ(crate.attachedRigidbody(), nullptr);
    object("Crate").transform().setParent(&object("Cart").transform());
    // Membership changes as soon as the parent is set, with no step in between.
    EXPECT_EQ(crate.attachedRigidbody(), &body("Cart")) << "put under a body, it rides with it";
    body("Cart").velocity = {0, 0, 5};
    steps(10);
    // The crate rides at the cart's 5 m/s for 0.2 s. The ray below finds it at x = 5, which shows
    // that reparenting kept its place in the world.
    EXPECT_NEAR(pos("Cart/Crate").z, 1.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({5, 20, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), &crate);

    // A disabled body leaves its colliders behind as static geometry.
    body("Cart").setEnabled(false);
    EXPECT_EQ(crate.attachedRigidbody(), nullptr);
    const glm::vec3 left = pos("Cart/Crate");
    steps(10);
    // The cart had a velocity of 5 m/s when it was disabled; the exact comparison shows that this
    // no longer moves its colliders.
    EXPECT_EQ(pos("Cart/Crate"), left);
    ASSERT_TRUE(world().raycast({5, 20, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    body("Cart").setEnabled(true);
    EXPECT_EQ(crate.attachedRigidbody(), &body("Cart"));
}

TEST_F(PhysicsBodyTest, BadMassIsReportedAndThePreviousMassKept) {
    load(R"({"objects": [{"name": "Puck", "components": [
        {"type": "Rigidbody", "useGravity": false, "mass": 2}, {"type": "SphereCollider"}]}]})");
    steps(1);
    // Setting the field is not refused on the spot. The complaint is looked for after the next
    // step, and the impulse given meanwhile must be worked out with the last good mass: 4 / 2 = 2
    // m/s.
    body("Puck").mass = 0;
    body("Puck").addForce({4, 0, 0}, ForceMode::Impulse);
    steps(1);
    EXPECT_TRUE(engine.log().contains("Puck (Rigidbody): mass must be above 0"));
    EXPECT_NEAR(body("Puck").velocity.x, 2.0f, 1e-5f) << "still 2 kg";
    body("Puck").mass = 4;
    body("Puck").addForce({4, 0, 0}, ForceMode::Impulse);
    steps(1);
    // The second impulse adds 4 / 4 = 1 to the 2 m/s already there, so 3 proves that the new mass
    // is in use.
    EXPECT_NEAR(body("Puck").velocity.x, 3.0f, 1e-5f) << "a good mass later is taken";
}

TEST_F(PhysicsBodyTest, BadColliderFieldsAreReportedAndTheColliderLeftOut) {
    load(R"({"objects": [{"name": "Ball", "transform": {"position": [0, 0, 5]},
                          "components": [{"type": "SphereCollider", "radius": -1}]}]})");
    EXPECT_TRUE(engine.log().contains("Ball (SphereCollider): radius must be above 0"));
    // The rejected sphere must leave no shape behind, not even one of a default size.
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}));
    component<SphereCollider>("Ball").radius = 1;
    object("Ball").transform().setPosition({0, 0, 6});
    EXPECT_TRUE(world().raycast({0, 0, 0}, {0, 0, 1})) << "mended and moved, it joins";
}

TEST_F(PhysicsBodyTest, CapsuleHeightChangedFromCodeTakesEffect) {
    // A crouch: the capsule of a body shrinks, and the body settles lower.
    load(withFloor(R"({"name": "Player", "transform": {"position": [0, 1, 0]}, "components": [
        {"type": "Rigidbody", "freezeRotation": true}, {"type": "CapsuleCollider", "radius": 0.4, "height": 2}]})"));
    steps(100);
    ASSERT_NEAR(pos("Player").y, 1.0f, 0.02f);
    // The capsule shrinks around its centre, so its lower end is suddenly 0.5 m above the floor
    // and the body has to fall to its new rest height of 1 / 2 = 0.5.
    component<CapsuleCollider>("Player").height = 1;
    steps(100);
    EXPECT_NEAR(pos("Player").y, 0.5f, 0.02f);
}

// A and B are stacked so that they touch, and B also has a child collider. They are removed while
// contacts between them may exist, one at once and one through destroy().
TEST_F(PhysicsBodyTest, DestroyingBodiesMidStepLeavesTheWorldSound) {
    load(withFloor(R"({"name": "A", "transform": {"position": [0, 0.5, 0]}, "components": [
                        {"type": "Rigidbody"}, {"type": "BoxCollider"}]},
                      {"name": "B", "transform": {"position": [0, 1.5, 0]}, "components": [
                        {"type": "Rigidbody"}, {"type": "BoxCollider"}],
                       "children": [{"name": "Foot", "components": [{"type": "SphereCollider"}]}]})"));
    steps(3);
    auto& killer = spawn<Scripted>("Killer");
    // The callback runs again in later frames, when the objects are gone, so each look-up is
    // tested for null before it is used.
    killer.onFixedUpdate = [&](Scripted& s) {
        if (GameObject* a = s.scene().find("A")) s.scene().destroyImmediate(a);
        if (GameObject* b = s.scene().find("B")) s.scene().destroy(b);
    };
    steps(5);
    EXPECT_EQ(engine.scene().find("A"), nullptr);
    EXPECT_EQ(engine.scene().find("B"), nullptr);
    EXPECT_EQ(world().stats().bodies, 0u);
    // The ray starts at y = 5 and ends at y = 1, through the space B filled and short of the
    // floor, which is still there and would otherwise be hit.
    EXPECT_FALSE(world().raycast({0, 5, 0}, {0, -1, 0}, 4.0f));
}

}  // namespace
}  // namespace sr::test
