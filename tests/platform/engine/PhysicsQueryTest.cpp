// Rays and sphere casts: what they hit and what they look through, at the edges of their reach.
#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PhysicsGeometry.h"

namespace sr::test {
namespace {

// Asks the physics world what lies along a ray, in the path of a swept sphere or inside a sphere,
// and compares the names, distances and surfaces found with values worked out from the scene text.
// A scene is loaded from JSON and queried directly, with frames run in between only where motion
// or settled counters matter. hitName() turns an empty object handle into "?", so a wrong hit
// shows up as a failed comparison of names. The last two tests need no scene: they build shapes by
// hand and call the exact geometry functions that take them.
class PhysicsQueryTest : public EngineTest {
protected:
    PhysicsWorld& world() { return physics(engine.scene()); }
    std::string hitName(const RaycastHit& hit) { return hit.gameObject ? hit.gameObject->name() : "?"; }
};

// Along +z from the origin: things a ray must look through, then the target whose face is at
// z = 10 (layer 8), then a wall at z = 20.
constexpr const char* kLane = R"([
    {"name": "Volume", "transform": {"position": [0, 0, 3]},
     "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "IgnoreRaycast", "layer": 2, "transform": {"position": [0, 0, 5]},
     "components": [{"type": "BoxCollider"}]},
    {"name": "Disabled", "transform": {"position": [0, 0, 6]},
     "components": [{"type": "BoxCollider", "enabled": false}]},
    {"name": "Inactive", "active": false, "transform": {"position": [0, 0, 7]},
     "components": [{"type": "BoxCollider"}]},
    {"name": "Target", "layer": 8, "transform": {"position": [0, 0, 10.5]},
     "components": [{"type": "BoxCollider"}]},
    {"name": "Wall", "transform": {"position": [0, 0, 20.5]},
     "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]}
])";

struct RayCase {
    const char* name;
    glm::vec3 origin, direction;
    // Measured in metres along the normalised direction, so the length of the direction does not
    // stretch or shorten the reach.
    float maxDistance;
    std::uint32_t mask;
    // Also decides whether a hit is expected at all; the distance is compared only when this is
    // set.
    const char* expected;  // object hit, or nullptr for no hit
    float distance;
};
// A reach that ends exactly on a face still counts as a hit, and so does an origin on the face. A
// solid that holds the origin is looked through: from 10.5 inside the target the next face is the
// wall's at 20, 9.5 away. The slanted ray is at x = 2 when it reaches z = 10, beside the target,
// and at x = 4 on the wall, which reaches to 5; its length is the root of 4^2 + 20^2, about 20.4.
const RayCase kRays[] = {
    {"first solid hit, looking through volume, layer 2, disabled and inactive",
     {0, 0, 0},
     {0, 0, 1},
     mathf::kInfinity,
     kDefaultRaycastLayers,
     "Target",
     10},
    {"beside everything", {6, 0, 0}, {0, 0, 1}, mathf::kInfinity, kDefaultRaycastLayers, nullptr, 0},
    {"max distance just below the face", {0, 0, 0}, {0, 0, 1}, 9.99f, kDefaultRaycastLayers, nullptr, 0},
    {"max distance exactly at the face", {0, 0, 0}, {0, 0, 1}, 10.0f, kDefaultRaycastLayers, "Target", 10},
    {"max distance just above the face", {0, 0, 0}, {0, 0, 1}, 10.01f, kDefaultRaycastLayers, "Target", 10},
    {"mask without the target's layer",
     {0, 0, 0},
     {0, 0, 1},
     mathf::kInfinity,
     kDefaultRaycastLayers & ~(1u << 8),
     "Wall",
     20},
    {"mask with layer 2 stops at it", {0, 0, 0}, {0, 0, 1}, mathf::kInfinity, kAllLayers, "IgnoreRaycast", 4.5f},
    {"mask of nothing", {0, 0, 0}, {0, 0, 1}, mathf::kInfinity, 0, nullptr, 0},
    {"origin inside the target", {0, 0, 10.5f}, {0, 0, 1}, mathf::kInfinity, kDefaultRaycastLayers, "Wall", 9.5f},
    {"origin inside, looking back", {0, 0, 10.5f}, {0, 0, -1}, mathf::kInfinity, kDefaultRaycastLayers, nullptr, 0},
    {"origin on the face, looking in", {0, 0, 10}, {0, 0, 1}, mathf::kInfinity, kDefaultRaycastLayers, "Target", 0},
    {"zero direction", {0, 0, 0}, {0, 0, 0}, mathf::kInfinity, kDefaultRaycastLayers, nullptr, 0},
    {"long direction is normalised", {0, 0, 0}, {0, 0, 5}, mathf::kInfinity, kDefaultRaycastLayers, "Target", 10},
    {"short direction is normalised", {0, 0, 0}, {0, 0, 0.001f}, 10.0f, kDefaultRaycastLayers, "Target", 10},
    {"slanted hits the wall",
     {0, 0, 0},
     {0.2f, 0, 1},
     mathf::kInfinity,
     kDefaultRaycastLayers,
     "Wall",
     20 * std::sqrt(1.04f)},
    {"negative max distance", {0, 0, 0}, {0, 0, 1}, -1, kDefaultRaycastLayers, nullptr, 0},
};

TEST_F(PhysicsQueryTest, RaycastFindsTheFirstSolidColliderInReach) {
    // One load serves the whole table, since a query does not change the scene.
    load(kLane);
    for (const RayCase& c : kRays) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got = world().raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
        ASSERT_EQ(got, c.expected != nullptr);
        // The overload without a hit record must give the same answer, so the two cannot drift
        // apart at the edges of the reach.
        EXPECT_EQ(world().raycast(c.origin, c.direction, c.maxDistance, c.mask), got);
        // Leaving here also keeps the row with the zero direction away from the normalize() below,
        // which has no valid result for a vector without length.
        if (!got) continue;
        EXPECT_EQ(hitName(hit), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        const glm::vec3 unit = glm::normalize(c.direction);
        // Ties the point to the distance: it must lie on the ray, at the expected distance from
        // the origin.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + unit * c.distance)), 0.0f, 1e-4f);
    }
}

TEST_F(PhysicsQueryTest, HitRecordsTheSurfaceAndWhoOwnsIt) {
    load(R"([{"name": "Box", "transform": {"position": [0, 0, 5]},
              "components": [{"type": "BoxCollider"}]}])");
    RaycastHit hit;
    // Reaches the world through a component instead of the scene; both ways must lead to the world
    // that holds the box.
    ASSERT_TRUE(physics(component<BoxCollider>("Box")).raycast({0, 0.2f, 0}, {0, 0, 1}, hit));
    // The normal points out of the surface, back towards the start of the ray.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);
    EXPECT_EQ(hit.point, glm::vec3(0, 0.2f, 4.5f));
    EXPECT_EQ(hit.collider.get(), &component<BoxCollider>("Box"));
    EXPECT_EQ(hit.gameObject.get(), &object("Box"));
    EXPECT_EQ(hit.transform.get(), &object("Box").transform());
    EXPECT_FALSE(hit.rigidbody) << "static geometry has no body";
}

// Shapes placed, turned and scaled; a ray down the z axis from the origin.
struct ShapeCase {
    const char* name;
    // An object without a name, written so that its first field follows the opening brace
    // directly; the test adds the name there.
    const char* object;
    float distance;
    glm::vec3 normal;
};
// In the 45 degree row the box's nearest edge is half a diagonal, 0.707, in front of its centre
// and 0.5 beside the ray. The face slopes back at 45 degrees, so the ray meets it 0.5 further on:
// 5 - 0.707 + 0.5 = 4.793. A sphere cannot be stretched, so a scale of 3 on y alone makes its
// radius 3 in all directions and the hit comes at 2. The capsule under the parent doubles its
// radius to 1 and is met at 4.
const ShapeCase kShapes[] = {
    {"long box turned 90 degrees about x shows its short side",
     R"({"transform": {"position": [0, 0, 5],
        "rotation": [90, 0, 0]}, "components": [{"type": "BoxCollider", "size": [1, 1, 4]}]})",
     4.5f,
     {0, 0, -1}},
    {"box turned 45 degrees about y, hit off its edge",
     R"({"transform": {"position": [0.5, 0, 5],
        "rotation": [0, 45, 0]}, "components": [{"type": "BoxCollider"}]})",
     5 - std::sqrt(0.5f) + 0.5f,
     {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
    {"box scaled 4 times along z",
     R"({"transform": {"position": [0, 0, 5], "scale": [1, 1, 4]},
        "components": [{"type": "BoxCollider"}]})",
     3,
     {0, 0, -1}},
    {"box with a centre offset",
     R"({"transform": {"position": [0, 0, 5]},
        "components": [{"type": "BoxCollider", "center": [0, 0, 2]}]})",
     6.5f,
     {0, 0, -1}},
    {"sphere",
     R"({"transform": {"position": [0, 0, 5]},
        "components": [{"type": "SphereCollider", "radius": 1}]})",
     4,
     {0, 0, -1}},
    {"sphere takes the largest scale",
     R"({"transform": {"position": [0, 0, 5], "scale": [1, 3, 1]},
        "components": [{"type": "SphereCollider", "radius": 1}]})",
     2,
     {0, 0, -1}},
    {"capsule along z: its cap",
     R"({"transform": {"position": [0, 0, 5]},
        "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 2}]})",
     3.5f,
     {0, 0, -1}},
    {"upright capsule: its side",
     R"({"transform": {"position": [0, 0, 5]},
        "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3}]})",
     4.5f,
     {0, 0, -1}},
    {"capsule under a scaled parent",
     R"({"transform": {"position": [0, 0, 5], "scale": [2, 2, 2]},
        "children": [{"name": "Inner", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 1,
        "direction": 0}]}]})",
     4,
     {0, 0, -1}},
};

TEST_F(PhysicsQueryTest, RaysMeetTurnedAndScaledShapesWhereTheyAre) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        std::string obj = c.object;
        // Position 1 is just behind the opening brace. The inserted text ends with a comma, so the
        // object must already hold at least one field.
        obj.insert(1, R"("name": "Shape", )");
        load("[" + obj + "]");
        RaycastHit hit;
        ASSERT_TRUE(world().raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The whole normal is compared, since a shape with a wrong rotation could still give the
        // right distance.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(hit.normal[i], c.normal[i], 1e-4f) << i;
    }
}

TEST_F(PhysicsQueryTest, StaticGeometryMovedByCodeIsFoundAtItsNewPlaceAtOnce) {
    load(R"([{"name": "Door", "transform": {"position": [0, 0, 5]},
              "components": [{"type": "BoxCollider"}]},
             {"name": "Group", "transform": {"position": [0, 0, 0]}, "children": [
                {"name": "Post", "transform": {"position": [10, 0, 5]},
                 "components": [{"type": "BoxCollider"}]}]}])");
    // Lets the world take in the first placement, so that what follows tests a move and not the
    // first insertion.
    stepFrames(1);
    object("Door").transform().setPosition({0, 0, 8});
    RaycastHit hit;
    // The query itself must bring moved colliders up to date. With the old pose the door would be
    // met at 4.5 instead of 7.5.
    ASSERT_TRUE(world().raycast({0, 0, 0}, {0, 0, 1}, hit)) << "no step in between";
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    // Moving a parent moves what is below it.
    object("Group").transform().setPosition({-10, 0, -2});
    // A ray at y = 5 passes above the boxes and must find nothing, even with the layer mask wide
    // open.
    ASSERT_TRUE(world().raycast({0, 5, 0}, {0, 0, 1}, hit, 4.0f, kAllLayers) == false);
    ASSERT_TRUE(world().raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hitName(hit), "Post");
    // The post's near face is at 2.5, which is 7.5 from the start at -5. The door's face lies
    // beyond it at 7.5, so the nearer of the two must win.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    // A collider added from code and sized at once is found at its size.
    GameObject& wall = engine.scene().createObject("Late");
    wall.transform().setPosition({0, 0, -20});
    auto* box = wall.addComponent<BoxCollider>();
    // The size is set after the component was added, so the shape may not be fixed at that moment.
    // At size 4 the face is at -22, 8 from the start; at the default size of 1 it would be 9.5
    // away.
    box->size = {4, 4, 4};
    ASSERT_TRUE(world().raycast({0, 0, -30}, {0, 0, 1}, hit));
    EXPECT_EQ(hitName(hit), "Late");
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
}

TEST_F(PhysicsQueryTest, NothingIsReplacedWhileNothingMoves) {
    std::string objects = "[";
    for (int i = 0; i < 1000; ++i) {
        if (i) objects += ",";
        // Lays the boxes out in rows of 40, 2 m apart, so that the unit boxes do not touch. B0
        // stands at the origin, where the rays below come down.
        objects += R"({"name": "B)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                   std::to_string(i % 40 * 2) + ", 0, " + std::to_string(i / 40 * 2) +
                   R"(]}, "components": [{"type": "BoxCollider"}]})";
    }
    load(objects + "]");
    stepFrames(2);
    // Asked before the counter is read, so that placements still waiting for a query are done and
    // not counted later as new work.
    EXPECT_TRUE(world().raycast({0, 5, 0}, {0, -1, 0}));
    const auto settled = world().stats().poseRefreshes;
    stepFrames(20);
    for (int i = 0; i < 20; ++i) world().raycast({1, 5, 1}, {0, -1, 0.1f});
    // Neither idle frames nor repeated queries may place a collider again; the cost has to follow
    // what moved, not how many colliders there are.
    EXPECT_EQ(world().stats().poseRefreshes, settled);
    EXPECT_EQ(world().stats().simulatedSteps, 0u) << "static geometry alone is never simulated";
    // B17 stands at x = 34, far from the ray at the origin. It is still placed again by the next
    // query, which means the update covers what has moved and not just what the ray comes near.
    object("B17").transform().translate({0, 1, 0});
    EXPECT_TRUE(world().raycast({0, 5, 0}, {0, -1, 0}));
    EXPECT_EQ(world().stats().poseRefreshes, settled + 1) << "one moved, one re-placed";
}

TEST_F(PhysicsQueryTest, RaycastAllListsEveryHitNearestFirstWithTiesInCreationOrder) {
    // TwinB is created before TwinA in the scene; both fill the same place.
    load(R"([
        {"name": "Far", "transform": {"position": [0, 0, 9]}, "components": [{"type": "BoxCollider"}]},
        {"name": "TwinB", "transform": {"position": [0, 0, 5]}, "components": [{"type": "BoxCollider"}]},
        {"name": "TwinA", "transform": {"position": [0, 0, 5]}, "components": [{"type": "SphereCollider"}]},
        {"name": "Near", "transform": {"position": [0, 0, 2]}, "components": [{"type": "SphereCollider"}]},
        {"name": "Volume", "transform": {"position": [0, 0, 3]},
         "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Around", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "SphereCollider", "radius": 1}]}])");
    // The faces are at 1.5 for Near, 4.5 for both twins and 8.5 for Far. Around holds the origin
    // and Volume is a trigger, so neither is listed. The names of the twins run against their
    // creation order, so sorting ties by name would fail.
    struct Case {
        const char* name;
        float maxDistance;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"everything, the twins in creation order", mathf::kInfinity, {"Near", "TwinB", "TwinA", "Far"}},
        {"reach ends just before the twins", 4.49f, {"Near"}},
        {"reach ends at the twins", 4.5f, {"Near", "TwinB", "TwinA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        std::vector<float> distances;
        // The direction has a length of 2, yet the reach of 4.5 still means 4.5 m: it is
        // normalised before the reach is applied.
        for (const RaycastHit& h : world().raycastAll({0, 0, 0}, {0, 0, 2}, c.maxDistance)) {
            names.push_back(hitName(h));
            distances.push_back(h.distance);
        }
        EXPECT_EQ(names, c.expected);
        // Equal neighbours count as sorted, so this line accepts the twins in either order; their
        // order is fixed by the comparison of names above.
        EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
    }
    // Without a direction there is no ray, and the answer is an empty list, even though Around
    // holds the origin.
    EXPECT_TRUE(world().raycastAll({0, 0, 0}, {0, 0, 0}).empty());
}

// A sphere of radius 0.5 swept along +z past a unit box centred at (x, 0, 10).
struct SweepCase {
    const char* name;
    float boxX;
    float maxDistance;
    bool hits;
};
// Half the box plus the radius is 0.5 + 0.5 = 1, so the sideways limit lies between 0.99 and 1.01.
// Head on, the centre travels 10 - 0.5 - 0.5 = 9 before touching. The rows stay 0.01 away from the
// limits, since these results are checked with a wider tolerance than those of rays.
constexpr SweepCase kSweeps[] = {
    {"head on", 0, mathf::kInfinity, true},
    {"grazing, just inside the reach of the radius", 0.99f, mathf::kInfinity, true},
    {"passing just outside it", 1.01f, mathf::kInfinity, false},
    {"reach ends just before touching", 0, 8.99f, false},
    {"reach ends just after touching", 0, 9.01f, true},
};

TEST_F(PhysicsQueryTest, SphereCastTouchesWhatTheSweptSphereMeets) {
    for (const SweepCase& c : kSweeps) {
        SCOPED_TRACE(c.name);
        load(R"([{"name": "Box", "transform": {"position": [)" + std::to_string(c.boxX) +
             R"(, 0, 10]}, "components": [{"type": "BoxCollider"}]}])");
        RaycastHit hit;
        ASSERT_EQ(world().sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, c.maxDistance), c.hits);
        // Distances are compared for the head-on rows only. With the box at 0.99 the sphere meets
        // its edge instead of its face, after about 9.4 m, and the normal is slanted.
        if (!c.hits || c.boxX != 0) continue;
        // The distance is how far the centre has travelled, whereas the point lies on the surface
        // struck, one radius further on: 9.0 against 9.5.
        EXPECT_NEAR(hit.distance, 9.0f, 2e-3f);
        EXPECT_NEAR(hit.point.z, 9.5f, 2e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        EXPECT_EQ(hitName(hit), "Box");
    }
}

TEST_F(PhysicsQueryTest, SphereCastLooksThroughVolumesOverlapsAtTheStartAndMaskedLayers) {
    // Start reaches from z = -0.2 to 0.8 and so overlaps the sphere before it moves. It must be
    // looked through rather than reported at distance 0.
    load(R"([
        {"name": "Start", "transform": {"position": [0, 0, 0.3]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Volume", "transform": {"position": [0, 0, 3]},
         "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Masked", "layer": 2, "transform": {"position": [0, 0, 5]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Body", "transform": {"position": [0, 0, 8]}, "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]}])");
    RaycastHit hit;
    ASSERT_TRUE(world().sphereCast({0, 0, 0}, 0.25f, {0, 0, 3}, hit));
    EXPECT_EQ(hitName(hit), "Body");
    EXPECT_EQ(hit.rigidbody.get(), &component<Rigidbody>("Body"));
    // The body's surface is at 8 - 0.5 = 7.5, less the radius of 0.25. The direction's length of 3
    // must not change the result.
    EXPECT_NEAR(hit.distance, 7.25f, 2e-3f);
    ASSERT_TRUE(world().sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, mathf::kInfinity, kAllLayers));
    // With the mask open, layer 2 counts and its box at 5 comes before the body; Start and Volume
    // are still looked through.
    EXPECT_EQ(hitName(hit), "Masked");
    EXPECT_FALSE(world().sphereCast({0, 0, 0}, 0.25f, {0, 0, 0}, hit)) << "zero direction";
}

// Around the origin: a box whose near face is 1.5 m away, a body whose sphere is 2.5 m away,
// and things an overlap must leave out.
constexpr const char* kRing = R"([
    {"name": "Body", "transform": {"position": [0, 0, 3]}, "components": [
        {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]},
    {"name": "Near", "transform": {"position": [2, 0, 0]}, "components": [{"type": "BoxCollider"}]},
    {"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Masked", "layer": 2, "transform": {"position": [-1, 0, 0]}, "components": [{"type": "BoxCollider"}]},
    {"name": "Inactive", "active": false, "components": [{"type": "BoxCollider"}]},
    {"name": "Far", "transform": {"position": [0, 0, -10]}, "components": [{"type": "BoxCollider"}]}
])";

struct OverlapCase {
    const char* name;
    glm::vec3 center;
    float radius;
    std::uint32_t mask;
    // The order is not by distance: Body comes before Near although its surface is further away.
    // Swapping objects in the scene text would change the expected lists.
    std::vector<std::string> expected;  // in the order the colliders joined the world
};

// Touching is enough, so a radius of exactly 2.5 finds the body. A radius of 0 still finds a box
// around the centre, while a negative radius finds nothing even there. Volume and Inactive sit on
// the origin itself, so the rows centred there would list them if triggers or inactive objects
// counted.
TEST_F(PhysicsQueryTest, OverlapSphereFindsEverySolidColliderItTouches) {
    load(kRing);
    const OverlapCase cases[] = {
        {"just short of the body", {0, 0, 0}, 2.49f, kDefaultRaycastLayers, {"Near"}},
        {"exactly touching the body", {0, 0, 0}, 2.5f, kDefaultRaycastLayers, {"Body", "Near"}},
        {"just short of the box", {0, 0, 0}, 1.49f, kDefaultRaycastLayers, {}},
        {"layer 2 only when asked for", {0, 0, 0}, 1.0f, kAllLayers, {"Masked"}},
        {"centre inside a box", {2, 0, 0}, 0, kDefaultRaycastLayers, {"Near"}},
        {"negative radius", {2, 0, 0}, -1, kDefaultRaycastLayers, {}},
        {"nothing there", {0, 50, 0}, 5, kDefaultRaycastLayers, {}},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (const OverlapHit& h : world().overlapSphere(c.center, c.radius, c.mask)) {
            names.push_back(h.gameObject ? h.gameObject->name() : "?");
        }
        EXPECT_EQ(names, c.expected);
    }
    const auto hits = world().overlapSphere({0, 0, 0}, 3);
    // Stops the test if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].rigidbody.get(), &component<Rigidbody>("Body"));
    // Measured from the sphere's centre to the nearest surface, not to the object's origin: 3 -
    // 0.5 = 2.5.
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
    EXPECT_FALSE(hits[1].rigidbody);
    EXPECT_NEAR(hits[1].distance, 1.5f, 0.05f);  // a box's surface carries its collision margin
}

TEST_F(PhysicsQueryTest, OverlapSphereSeesBodiesAndStaticGeometryWhereTheyAreNow) {
    load(kRing);
    component<Rigidbody>("Body").velocity = {0, 0, -10};
    // At 10 m/s the body goes from z = 3 to 1.8, which puts its surface 1.3 from the origin. At
    // its old place it would be 2.5 away and outside the radius of 1.8.
    stepFrames(6, 0.02);  // 1.2 m nearer
    EXPECT_EQ(world().overlapSphere({0, 0, 0}, 1.8f).size(), 2u);
    object("Near").transform().setPosition({20, 0, 0});
    // No frame runs after the move, so the overlap must itself notice that Near has left.
    ASSERT_EQ(world().overlapSphere({0, 0, 0}, 1.8f).size(), 1u);
    // The same box has to be found at its new place, not merely be missing from the old one.
    EXPECT_EQ(world().overlapSphere({20, 0, 0}, 0.1f).size(), 1u);
}

// The exact shape tests on their own, at the edges.
struct GeometryCase {
    const char* name;
    physics_detail::WorldShape shape;
    glm::vec3 origin;
    bool hits;
    // Compared only when a hit is expected; rows without a hit carry 0 here.
    float distance;
};

// Takes half sizes, so {1, 1, 1} is a box 2 m wide. No rotation is set, so the cases treat its
// sides as lying along the world axes.
physics_detail::WorldShape box(glm::vec3 c, glm::vec3 half) {
    physics_detail::WorldShape s;
    s.kind = ColliderShape::Box;
    s.center = c;
    s.halfExtents = half;
    return s;
}
// The two points are the ends of the inner axis and the caps reach one radius beyond them: from
// (0, 0, 4) to (0, 0, 6) with radius 1 the shape spans z = 3 to 7. Equal points leave a sphere.
physics_detail::WorldShape capsule(glm::vec3 a, glm::vec3 b, float r) {
    physics_detail::WorldShape s;
    s.kind = ColliderShape::Capsule;
    s.center = (a + b) * 0.5f;
    s.segmentA = a;
    s.segmentB = b;
    s.radius = r;
    return s;
}

TEST(PhysicsGeometry, RayAgainstBoxAndCapsuleEdges) {
    // Rays along +z.
    const GeometryCase cases[] = {
        {"box: just inside its side", box({0, 0, 5}, {1, 1, 1}), {0.999f, 0, 0}, true, 4},
        {"box: along its side exactly", box({0, 0, 5}, {1, 1, 1}), {1, 0, 0}, true, 4},
        {"box: just outside its side", box({0, 0, 5}, {1, 1, 1}), {1.001f, 0, 0}, false, 0},
        {"capsule: parallel to its axis, hits the cap", capsule({0, 0, 4}, {0, 0, 6}, 1), {0, 0, 0}, true, 3},
        {"capsule: parallel, off the axis by just under the radius",
         capsule({0, 0, 4}, {0, 0, 6}, 1),
         {0.999f, 0, 0},
         true,
         4 - std::sqrt(1 - 0.999f * 0.999f)},
        {"capsule: parallel, off the axis by just over the radius",
         capsule({0, 0, 4}, {0, 0, 6}, 1),
         {1.001f, 0, 0},
         false,
         0},
        {"capsule across the ray: its side", capsule({-2, 0, 5}, {2, 0, 5}, 1), {1.5f, 0, 0}, true, 4},
        {"capsule across the ray: its cap",
         capsule({-2, 0, 5}, {2, 0, 5}, 1),
         {2.5f, 0, 0},
         true,
         5 - std::sqrt(0.75f)},
        {"capsule with no length is a sphere", capsule({0, 0, 5}, {0, 0, 5}, 1), {0, 0, 0}, true, 4},
    };
    // Rays meeting a cap at an offset d stop short of the cap's centre by the root of r^2 - d^2.
    // Beside the crosswise capsule, d = 0.5 gives 5 - 0.866 = 4.134, and 0.999 off the lengthwise
    // axis gives about 3.955. A ray running exactly along a box's side counts as a hit.
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        physics_detail::ShapeHit hit;
        // The direction is already of length 1 here, and the reach of 100 is far beyond the
        // shapes, so a miss can only come from the shape test.
        ASSERT_EQ(physics_detail::intersectRay(c.shape, c.origin, {0, 0, 1}, 100, hit), c.hits);
        if (c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
    }
}

TEST(PhysicsGeometry, DistanceToPointIsZeroInsideAndMeasuredOutside) {
    const physics_detail::WorldShape b = box({0, 0, 0}, {1, 2, 3});
    // Inside a shape the answer is exactly 0, never a negative depth.
    EXPECT_EQ(physics_detail::distanceToPoint(b, {0.5f, 0, 0}), 0.0f);
    EXPECT_NEAR(physics_detail::distanceToPoint(b, {2, 0, 0}), 1.0f, 1e-6f);
    // Beyond an edge the excess on two axes counts together: 2 - 1 = 1 along x and 3 - 2 = 1 along
    // y give the root of 2.
    EXPECT_NEAR(physics_detail::distanceToPoint(b, {2, 3, 0}), std::sqrt(2.0f), 1e-6f);
    const physics_detail::WorldShape cap = capsule({0, -1, 0}, {0, 1, 0}, 0.5f);
    // The point is past the end of the axis at y = 1 but only by 0.2, less than the radius of 0.5,
    // so the cap still holds it.
    EXPECT_EQ(physics_detail::distanceToPoint(cap, {0, 1.2f, 0}), 0.0f);
    EXPECT_NEAR(physics_detail::distanceToPoint(cap, {0, 2, 0}), 0.5f, 1e-6f);
    EXPECT_NEAR(physics_detail::distanceToPoint(cap, {1, 0, 0}), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace sr::test
