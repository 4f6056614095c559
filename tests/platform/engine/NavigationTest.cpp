/*
 * Builds small levels as JSON, loads them through the engine and checks the walkable surface baked
 * from their box, sphere and capsule colliders, the paths found over it and the agents that walk
 * it. Most tests follow one course: describe a floor with obstacles, load it, take the scene's
 * navigation service, spawn an agent, give it a destination and step frames until it arrives or
 * time runs out. Mesh, service and agents belong to the loaded scene, so a second load ends them
 * and they must be fetched or spawned again. Expected distances and times follow from the obstacle
 * sizes, the 0.4 m agent radius, the 0.2 m default cell and the agent's speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtx/string_cast.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Collider.h"
#include "platform/engine/NavMeshAgent.h"
#include "platform/engine/Navigation.h"

namespace sr::test {
namespace {

using nlohmann::json;

// Stands in for the collision world's rigid body where that is not registered: the mesh looks
// for the name only.
class StandInBody : public Component {};

// Gives the three-number array that scene content uses for positions, sizes, scales and rotations
// alike; rotations are Euler angles in degrees.
json vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

// The position is the box's centre and the size its full edge lengths, so a floor 1 m thick needs
// its centre at y = -0.5 to have its top at 0. json::array is spelled out because nlohmann reads a
// braced list of string-led pairs as an object, and components must be a list even when it holds
// one entry.
json boxObject(const std::string& name, const glm::vec3& position, const glm::vec3& size, bool walkable) {
    return {{"name", name},
            {"transform", {{"position", vec(position)}}},
            {"components", json::array({{{"type", "BoxCollider"}, {"size", vec(size)}, {"walkable", walkable}}})}};
}

// A 20 m square floor with its top at y = 0, and whatever else a test puts on it.
json floorScene(std::vector<json> objects = {}, bool floorWalkable = true) {
    // The floor has to stay the first object with the collider as its first component: tests that
    // need a bigger floor reach in through objects[0] and components[0] to overwrite its size.
    json list = json::array({boxObject("Floor", {0, -0.5f, 0}, {20, 1, 20}, floorWalkable)});
    for (auto& o : objects) list.push_back(std::move(o));
    return {{"objects", list}};
}

// A 4 m crate in the middle of the floor.
json crate() { return boxObject("Crate", {0, 1, 0}, {4, 2, 4}, false); }

// Looks from above and ignores height, so an agent whose pivot floats a metre up is still judged.
// The comparison is strict: a point exactly on the edge counts as outside.
bool insideFootprint(const glm::vec3& p, const glm::vec3& center, float halfX, float halfZ) {
    return std::fabs(p.x - center.x) < halfX && std::fabs(p.z - center.z) < halfZ;
}

// Where the segment a-b comes nearest to an axis-aligned square footprint, sampled finely.
bool segmentEntersFootprint(const glm::vec3& a, const glm::vec3& b, const glm::vec3& center, float half) {
    // Takes 201 samples with both ends included. On a 12 m segment they lie 6 cm apart, so a
    // shorter clip of a corner could fall between two of them.
    for (int i = 0; i <= 200; ++i) {
        if (insideFootprint(a + (b - a) * (static_cast<float>(i) / 200), center, half, half)) return true;
    }
    return false;
}

// Counting from 1 keeps an empty list from wrapping the unsigned size; both an empty path and a
// single corner measure 0.
float pathLength(const std::vector<glm::vec3>& corners) {
    float d = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
    return d;
}

// Leaves height out because an agent keeps its pivot's height over the mesh while the path corners
// lie on the mesh itself.
float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Adds to the engine fixture what these tests share: the collider types by name, access to the
// navigation service, agents made in code and a clock that steps frames until a condition holds.
class NavigationTest : public EngineTest {
protected:
    NavigationTest() {
        Registry& r = engine.registry();
        if (!r.find("BoxCollider")) r.add<BoxCollider>("BoxCollider");
        if (!r.find("SphereCollider")) r.add<SphereCollider>("SphereCollider");
        if (!r.find("CapsuleCollider")) r.add<CapsuleCollider>("CapsuleCollider");
        if (!r.find("Rigidbody")) r.add<StandInBody>("Rigidbody");
    }

    // Goes through text rather than handing over the JSON tree, so the engine's own scene reading
    // is part of what is tested. Log lines name this scene scenes/Test.json.
    void loadScene(const json& doc) { load(doc.dump()); }
    // Asks the current scene each time instead of holding a reference, because many tests load
    // several scenes in turn and the service goes with its scene.
    NavigationMesh& nav() { return engine.scene().service<NavigationMesh>(); }

    // The object is moved before the component is added, because the agent takes its place on the
    // mesh as it is added: tests check isOnNavMesh() right after this call, with no frame stepped.
    // The reference lasts only until the object or its scene is destroyed.
    NavMeshAgent& spawnAgent(const std::string& name, const glm::vec3& position, float speed = 3.5f) {
        GameObject& go = engine.scene().createObject(name);
        go.transform().setPosition(position);
        auto* agent = go.addComponent<NavMeshAgent>();
        agent->speed = speed;
        return *agent;
    }

    // Steps 60 Hz frames until `done` holds or `maxSeconds` of game time pass; returns the game
    // time it took (or more than maxSeconds). `each` sees every frame.
    double stepUntil(const std::function<bool()>& done, double maxSeconds, const std::function<void()>& each = {}) {
        // The condition is tested before each step, so one that already holds returns 0 and runs
        // no frame. On a timeout the loop ends only once the elapsed time is above maxSeconds,
        // which lets callers tell success by checking that the result is less than the limit.
        const double start = engine.time().timeExact();
        while (engine.time().timeExact() - start <= maxSeconds) {
            if (done()) return engine.time().timeExact() - start;
            engine.step(kFrame);
            if (each) each();
        }
        return engine.time().timeExact() - start;
    }
    // Runs the same loop with a condition that never holds. It ends on the first frame past the
    // given time, so the overrun can be up to a frame, about 0.017 s; the tolerances of the tests
    // below have to leave room for it.
    void stepSeconds(double seconds, const std::function<void()>& each = {}) {
        stepUntil([] { return false; }, seconds, each);
    }
    // Needs both a short way left and almost no speed, so an agent merely passing its goal does
    // not count. The 0.05 m floor serves agents whose stopping distance is 0. An agent with no
    // path reports 0 on both counts and would pass, which is why tests assert setDestination()
    // before waiting on this.
    static bool arrived(const NavMeshAgent& a) {
        return a.remainingDistance() <= std::max(a.stoppingDistance, 0.05f) && glm::length(a.velocity()) < 0.05f;
    }
};

// The mesh ------------------------------------------------------------------------------------------

TEST_F(NavigationTest, MeshCoversTheWalkableFloorAndNotTheCratesFootprint) {
    loadScene(floorScene({crate()}));
    // The crate's edge is at 2 m, the floor's at 10 m; the mesh keeps the agent radius (0.4 m)
    // away from both, to within a 0.2 m cell.
    struct Case {
        const char* name;
        glm::vec3 point;
        bool onMesh;
    };
    // The probes keep clear of the borders by more than a cell. The crate blocks 2 + 0.4 = 2.4 m
    // from its centre, so 2.2 must be off and 2.7 on; the floor's mesh ends at 10 - 0.4 = 9.6 m,
    // so 9.3 is on and 9.8 off. In height, 0.4 m above the surface still counts and 0.7 m does
    // not.
    const Case cases[] = {
        {"open floor", {6, 0, 6}, true},
        {"open floor just above the surface", {6, 0.4f, 6}, true},
        {"too far above the surface", {6, 0.7f, 6}, false},
        {"under the crate", {0, 0, 0}, false},
        {"inside the crate's edge", {1.9f, 0, 0}, false},
        {"within an agent radius of the crate", {2.2f, 0, 0}, false},
        {"a radius and a cell past the crate", {2.7f, 0, 0}, true},
        {"on top of the crate (not walkable)", {0, 2, 0}, false},
        {"a radius and a cell inside the floor's edge", {9.3f, 0, 0}, true},
        {"within an agent radius of the floor's edge", {9.8f, 0, 0}, false},
        {"beside the floor", {11, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nav().isOnMesh(c.point), c.onMesh);
    }
    EXPECT_TRUE(nav().hasMesh());
    EXPECT_GT(nav().buildInfo().polygons, 0);
    // A successful bake also reports itself in the log under the scene's name.
    EXPECT_TRUE(engine.log().contains("navigation: scenes/Test.json:"));
}

// The reach is a distance in space, not along the floor: from 1.5 m up the floor is straight
// below, so 1.4 finds nothing and 1.6 does. The reaches from the crate's centre, 2.1 and 2.8, lie
// on either side of the 2.4 m edge by more than one 0.2 m cell.
TEST_F(NavigationTest, SampleNearestFindsTheMeshOnlyWithinTheDistance) {
    loadScene(floorScene({crate()}));
    struct Case {
        const char* name;
        glm::vec3 point;
        float maxDistance;
        bool found;
    };
    // From the crate's centre the mesh edge is 2.4 m away (give or take a cell).
    const Case cases[] = {
        {"on the floor", {6, 0, 6}, 0.1f, true},
        {"crate centre, reach short of the edge", {0, 0, 0}, 2.1f, false},
        {"crate centre, reach past the edge", {0, 0, 0}, 2.8f, true},
        {"over the floor, reach short of it", {6, 1.5f, 6}, 1.4f, false},
        {"over the floor, reach to it", {6, 1.5f, 6}, 1.6f, true},
        {"negative reach", {6, 0, 6}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = nav().sampleNearest(c.point, c.maxDistance);
        ASSERT_EQ(p.has_value(), c.found);
        if (!p) continue;
        // The point handed back must itself lie within the reach, not just come from a search box
        // of about that size.
        EXPECT_LE(glm::distance(*p, c.point), c.maxDistance);
        EXPECT_TRUE(nav().isOnMesh(*p)) << glm::to_string(*p);
    }
}

// Each variant changes one thing about the same crate, so whether the origin stays walkable
// depends on that one property. The free point guards against the opposite mistake, an obstacle
// that blocks more than its shape and the agent radius.
TEST_F(NavigationTest, OnlyStaticSolidCollidersBlockTheMesh) {
    struct Case {
        const char* name;
        json obstacle;   // centred on the origin
        glm::vec3 free;  // a point that stays on the mesh
        bool blocksOrigin;
    };
    json trigger = crate();
    trigger["components"][0]["isTrigger"] = true;
    json disabled = crate();
    disabled["components"][0]["enabled"] = false;
    json inactive = crate();
    inactive["active"] = false;
    json body = crate();
    body["components"].push_back({{"type", "Rigidbody"}});
    // Here the body sits on the parent and the collider on the child, so the bake has to look up
    // the hierarchy and not just at the collider's own object.
    json underBody = {{"name", "Cart"},
                      {"components", json::array({{{"type", "Rigidbody"}}})},
                      {"children", json::array({crate()})}};
    json agent = crate();
    agent["components"].push_back({{"type", "NavMeshAgent"}});
    // Gives the Board no size of its own, so its extent comes from its parent's scale and its
    // direction from the parent's turn; the bake has to use world transforms to get it right.
    json staticParent = {
        {"name", "Shelf"},
        {"transform", {{"position", vec({0, 1, 0})}, {"scale", vec({4, 2, 1})}, {"rotation", vec({0, 90, 0})}}},
        {"children", json::array({{{"name", "Board"}, {"components", json::array({{{"type", "BoxCollider"}}})}}})}};
    // The centre at 1.5 m with a radius of 1.5 m rests the ball on the floor. Its free point (2,
    // 0, 2) is 2.83 m from the centre seen from above, well past the 1.5 + 0.4 m the ball can
    // block.
    json sphere = {{"name", "Ball"},
                   {"transform", {{"position", vec({0, 1.5f, 0})}}},
                   {"components", json::array({{{"type", "SphereCollider"}, {"radius", 1.5f}}})}};
    // Direction 0 lays the capsule along x, and its height of 4 m is the whole length with the
    // round ends, so it reaches 2 m to each side.
    json capsule = {{"name", "Pipe"},
                    {"transform", {{"position", vec({0, 0.5f, 0})}}},
                    {"components",
                     json::array({{{"type", "CapsuleCollider"}, {"radius", 0.5f}, {"height", 4}, {"direction", 0}}})}};
    const Case cases[] = {
        {"a static crate", crate(), {2.7f, 0, 0}, true},
        {"a trigger", trigger, {1, 0, 0}, false},
        {"a disabled collider", disabled, {1, 0, 0}, false},
        {"an inactive object", inactive, {1, 0, 0}, false},
        {"an object with a rigid body", body, {1, 0, 0}, false},
        {"under a parent with a rigid body", underBody, {1, 0, 0}, false},
        {"an agent's own collider", agent, {1, 0, 0}, false},
        // A unit box scaled 4 x 2 x 1 and turned a quarter: 1 m along x, 4 m along z.
        {"a scaled, turned child of a static parent", staticParent, {1.5f, 0, 0}, true},
        {"a sphere (blocks its circle, not the square around it)", sphere, {2, 0, 2}, true},
        {"a capsule lying along x", capsule, {0, 0, 1.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene(floorScene({c.obstacle}));
        EXPECT_EQ(nav().isOnMesh({0, 0, 0}), !c.blocksOrigin);
        EXPECT_TRUE(nav().isOnMesh(c.free));
    }
    // The turned shelf's long side runs along z.
    loadScene(floorScene({staticParent}));
    // The shelf is 4 m long, so after the quarter turn it covers 2 m along z and blocks this
    // point. Unturned it would reach only 0.5 + 0.4 = 0.9 m that way and leave the point free.
    EXPECT_FALSE(nav().isOnMesh({0, 0, 1.8f}));
    // The lying capsule reaches 2 m along x, and half a metre (plus the agent's radius) across.
    loadScene(floorScene({capsule}));
    EXPECT_FALSE(nav().isOnMesh({1.8f, 0, 0}));
    // 0.8 m is outside the capsule's 0.5 m radius but within 0.9 m once the agent's radius is
    // added; along x the next point clears 2 + 0.4 m by more than a cell.
    EXPECT_FALSE(nav().isOnMesh({0, 0, 0.8f}));
    EXPECT_TRUE(nav().isOnMesh({2.7f, 0, 0}));
}

// A level without a mesh has to stay usable: queries answer with nothing, an agent can still be
// spawned and merely refuses its destination, and the log says why without raising an error, since
// a scene need not have walkable ground.
TEST_F(NavigationTest, ANonWalkableFloorGivesNoMesh) {
    loadScene(floorScene({}, /*floorWalkable=*/false));
    EXPECT_FALSE(nav().hasMesh());
    EXPECT_FALSE(nav().isOnMesh({0, 0, 0}));
    EXPECT_FALSE(nav().sampleNearest({0, 0, 0}, 5).has_value());
    EXPECT_TRUE(nav().findPath({-5, 0, 0}, {5, 0, 0}).empty());
    EXPECT_TRUE(engine.log().contains("no walkable surface"));
    EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
    NavMeshAgent& agent = spawnAgent("Robber", {0, 1, 0});
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.setDestination({5, 0, 0}));
}

TEST_F(NavigationTest, AWalkableRampIsMeshedUpToTheSlopeLimit) {
    struct Case {
        const char* name;
        float slopeDeg;
        bool walkable;
    };
    // Puts the limit between 43 and 47 degrees, with 2 degrees or more to spare on both sides of
    // 45 so that rounding in the bake cannot flip a case.
    const Case cases[] = {
        {"gentle", 30, true},
        {"just below the limit", 43, true},
        {"just above the limit", 47, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A plank rising along +x from the floor, its lower end on the ground.
        const float length = 6, rad = glm::radians(c.slopeDeg);
        // Half the plank's length is projected onto x and y so that its lower end stays near (3,
        // 0, 0) at any slope, and 0.05 is half its thickness, which brings the top face to the
        // probe's height. At 30 degrees the middle is (5.60, 1.45, 0) and the probe below (5.60,
        // 1.5, 0).
        const glm::vec3 middle(3 + std::cos(rad) * length / 2, std::sin(rad) * length / 2 - 0.05f, 0);
        json plank = boxObject("Ramp", middle, {length, 0.1f, 3}, true);
        // The rotation is in degrees while the sine and cosine above use radians. A positive turn
        // about z lifts the +x end, which agrees with where the middle was put.
        plank["transform"]["rotation"] = vec({0, 0, c.slopeDeg});
        loadScene(floorScene({plank}));
        // Halfway up the plank, on its surface.
        const glm::vec3 probe(3 + std::cos(rad) * length / 2, std::sin(rad) * length / 2, 0);
        EXPECT_EQ(nav().isOnMesh(probe), c.walkable) << glm::to_string(probe);
    }
}

// The mesh is a snapshot: a collider added later counts only after rebuild(). A rebuild must also
// carry over the agents already walking, each with its destination, and plan their way again over
// the new mesh.
TEST_F(NavigationTest, RebuildTakesInABoxAddedAfterTheFirstBuild) {
    loadScene(floorScene());
    NavMeshAgent& agent = spawnAgent("Robber", {-6, 0, 0});
    ASSERT_TRUE(agent.setDestination({6, 0, 0}));
    // Kept to compare after the rebuild: a box in the middle of the floor has to split the surface
    // differently, so an unchanged count would mean the old mesh is still in use.
    const int polygonsBefore = nav().buildInfo().polygons;
    GameObject& box = engine.scene().createObject("Dropped");
    box.transform().setPosition({0, 1, 0});
    box.addComponent<BoxCollider>()->size = {4, 2, 4};
    EXPECT_TRUE(nav().isOnMesh({0, 0, 0})) << "the mesh is baked; it does not follow on its own";

    nav().rebuild();
    EXPECT_FALSE(nav().isOnMesh({0, 0, 0}));
    EXPECT_NE(nav().buildInfo().polygons, polygonsBefore);
    // The agent walks on to where it was going, now around the box.
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());
    bool entered = false;
    const double took =
        stepUntil([&] { return arrived(agent); },
                  12,
                  [&] {
                      // The way past the box is about 13.5 m, some 4 s at 3.5 m/s, so the 12 s
                      // limit only catches an agent that is stuck. The footprint is tested on each
                      // frame because an agent that cut through the box would also arrive.
                      entered = entered || insideFootprint(agent.transform().position(), {0, 0, 0}, 2, 2);
                  });
    EXPECT_LT(took, 12);
    EXPECT_FALSE(entered);
    EXPECT_LT(flatDistance(agent.transform().position(), {6, 0, 0}), 0.2f);
}

TEST_F(NavigationTest, SceneSettingsMayChooseTheCellSize) {
    struct Case {
        const char* name;
        json navigation;
        float cellSize;
        const char* error;  // "" when none
    };
    // The range 0.05 to 1.0 includes both ends. A value outside it falls back to the default 0.2
    // rather than being clamped to the nearer end: 1.01 gives 0.2, not 1.0. The key is matched by
    // exact case, so cellsize is reported as unknown.
    const Case cases[] = {
        {"none", json::object(), 0.2f, ""},
        {"coarser", {{"cellSize", 0.25}}, 0.25f, ""},
        {"at the fine end", {{"cellSize", 0.05}}, 0.05f, ""},
        {"below the fine end", {{"cellSize", 0.049}}, 0.2f, "settings.navigation.cellSize"},
        {"at the coarse end", {{"cellSize", 1.0}}, 1.0f, ""},
        {"above the coarse end", {{"cellSize", 1.01}}, 0.2f, "settings.navigation.cellSize"},
        {"not a number", {{"cellSize", "fine"}}, 0.2f, "settings.navigation.cellSize"},
        {"a key it does not know", {{"cellsize", 0.3}}, 0.2f, "settings.navigation.cellsize"},
        {"not an object", json::array({0.3}), 0.2f, "settings.navigation: expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is searched as a whole, so without clearing it a message from an earlier case
        // would satisfy this one, or break the case that expects none.
        engine.log().clearHistory();
        json doc = floorScene();
        doc["settings"] = {{"navigation", c.navigation}};
        loadScene(doc);
        EXPECT_FLOAT_EQ(nav().cellSize(), c.cellSize);
        if (*c.error) {
            EXPECT_TRUE(engine.log().contains(std::string("scenes/Test.json: ") + c.error));
        } else {
            EXPECT_FALSE(engine.log().contains("settings.navigation"));
        }
        // A setting that was refused costs only the setting; the level still gets its mesh.
        EXPECT_TRUE(nav().isOnMesh({0, 0, 0}));
    }
}

// A collider no solid can have (an edge of nothing, a size or place that is no number) is left out
// of the bake with a warning naming it, and the rest of the level is baked as ever. A box with a
// zero edge once turned an unbounded column into an int.
TEST_F(NavigationTest, DegenerateCollidersAreLeftOutWithAWarningAndTheRestIsBaked) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        json odd;  // the object "Odd" standing across the way from (4, 0, 0) to (12, 0, 0)
        std::function<void(GameObject&)> spoil;  // what content cannot say, done in code
        const char* what;
    };
    // Stands at the same place as the odd boxes, 1 m up at x = 8, so that one probe point and one
    // walk serve all the cases.
    const auto sphere = [](float radius) {
        return json{{"name", "Odd"},
                    {"transform", {{"position", vec({8, 1, 0})}}},
                    {"components", json::array({{{"type", "SphereCollider"}, {"radius", radius}}})}};
    };
    // JSON has no way to write NaN or infinity, so those cases load a sound collider and spoil it
    // in code afterwards. Cases whose fault can be written in content leave the function empty.
    const Case cases[] = {
        {"a box with an edge of zero", boxObject("Odd", {8, 1, 0}, {0, 2, 6}, false), {}, "BoxCollider"},
        {"a box with a size that is no number",
         boxObject("Odd", {8, 1, 0}, {1, 2, 6}, false),
         [&](GameObject& go) { go.getComponent<BoxCollider>()->size.y = nan; },
         "BoxCollider"},
        {"a box of endless size",
         boxObject("Odd", {8, 1, 0}, {1, 2, 6}, false),
         [&](GameObject& go) { go.getComponent<BoxCollider>()->size.z = inf; },
         "BoxCollider"},
        {"a box at a place that is no number",
         boxObject("Odd", {8, 1, 0}, {1, 2, 6}, false),
         [&](GameObject& go) {
             go.transform().setPosition({nan, 1, 0});
         },
         "BoxCollider"},
        {"a box scaled flat",
         boxObject("Odd", {8, 1, 0}, {1, 2, 6}, false),
         [](GameObject& go) {
             // A scale of 0 in y makes the box flat in the world although its own size is sound,
             // so the check has to look at the scaled extent.
             go.transform().setLocalScale({1, 0, 1});
         },
         "BoxCollider"},
        {"a sphere of no radius", sphere(0), {}, "SphereCollider"},
        {"a sphere whose radius is no number",
         sphere(1),
         [&](GameObject& go) { go.getComponent<SphereCollider>()->radius = nan; },
         "SphereCollider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.log().clearHistory();
        // The probe's level: a 31 x 1 x 30 ground box, the odd collider and one agent.
        loadScene({{"objects", json::array({boxObject("Ground", {0, -0.5f, 0}, {31, 1, 30}, true), c.odd})}});
        // An empty std::function tests false, and calling it would throw. The spoiling has to come
        // before rebuild(), which is what makes the bake see the altered collider whether or not a
        // mesh was made earlier.
        if (c.spoil) c.spoil(object("Odd"));
        NavMeshAgent& agent = spawnAgent("Robber", {4, 0, 0});
        nav().rebuild();
        ASSERT_TRUE(nav().hasMesh());
        // Joined only to be printed when one of the checks below fails.
        std::string lines;
        for (const std::string& l : engine.log().history()) lines += l + "\n";
        // The collision world says its own word about such a collider; the bake fails on none.
        EXPECT_FALSE(engine.log().contains("no navigation mesh")) << lines;
        EXPECT_TRUE(engine.log().contains(std::string("navigation: scenes/Test.json: Odd (") + c.what +
                                          "): left out of the navigation mesh"))
            << lines;
        // Left out, it stands in nobody's way; the ground around it is meshed.
        EXPECT_TRUE(nav().isOnMesh({8, 0, 0}));
        EXPECT_TRUE(nav().isOnMesh({-12, 0, 12}));
        // The straight way from x = 4 to x = 12 leads through the odd collider at x = 8. Its 8 m
        // take about 2.3 s at 3.5 m/s, so finishing within 6 s means that nothing held the agent
        // up.
        ASSERT_TRUE(agent.setDestination({12, 0, 0}));
        EXPECT_LT(stepUntil([&] { return arrived(agent); }, 6), 6);
        EXPECT_LT(flatDistance(agent.transform().position(), {12, 0, 0}), 0.2f);
    }
}

// A floor wider than any count of cells an int holds is refused as too large, measured before its
// size in cells is ever made an int.
TEST_F(NavigationTest, AFloorTooWideToCountInCellsGivesNoMeshAndSaysSo) {
    // At 0.2 m a cell, 1e30 m comes to 5e30 cells, while a 32-bit int ends near 2.1e9. Converting
    // such a value to int is undefined in C++, so the size must be judged while it is still
    // floating point.
    loadScene({{"objects", json::array({boxObject("Floor", {0, -0.5f, 0}, {1e30f, 1, 20}, true)})}});
    EXPECT_FALSE(nav().hasMesh());
    EXPECT_TRUE(engine.log().contains("navigation: scenes/Test.json: no navigation mesh: the level ("));
    EXPECT_TRUE(engine.log().contains("is too large for 0.20 m cells"));
}

// Paths ------------------------------------------------------------------------------------------------

TEST_F(NavigationTest, FindPathGoesAroundTheCrate) {
    loadScene(floorScene({crate()}));
    const auto corners = nav().findPath({-6, 0, 0.5f}, {6, 0, -0.5f});
    // Has to stop the test on failure, since front() and back() of an empty list are undefined.
    // Two corners would be a straight line, and going round the crate takes at least one more.
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the crate";
    EXPECT_LT(flatDistance(corners.front(), {-6, 0, 0.5f}), 0.01f);
    EXPECT_LT(flatDistance(corners.back(), {6, 0, -0.5f}), 0.01f);
    for (std::size_t i = 1; i < corners.size(); ++i) {
        // Checks the crate's real 2 m half-width, not the 2.4 m the mesh keeps clear, so a corner
        // that is off by a cell does not fail the test.
        EXPECT_FALSE(segmentEntersFootprint(corners[i - 1], corners[i], {0, 0, 0}, 2.0f)) << "segment " << i;
    }
    // About the way round the crate's corner, not a detour.
    EXPECT_LT(pathLength(corners), 14.5f);
}

TEST_F(NavigationTest, UnreachableTargetsEndAtTheNearestReachablePoint) {
    // An island floor 6 m past the main floor's edge, with no way onto it.
    loadScene(floorScene({boxObject("Island", {20, -0.5f, 0}, {6, 1, 6}, true)}));
    struct Case {
        const char* name;
        glm::vec3 target;
        bool accepted;
        glm::vec3 end;  // where the path ends, when accepted
    };
    // The mesh ends at 9.6 m. A target at 11.4 is 1.8 m from it and is snapped on; 11.9 is 2.3 m
    // away and is refused. The island has a mesh of its own, so it is a valid target, but the path
    // breaks off at the main floor's edge.
    const Case cases[] = {
        {"on the island", {20, 0, 0}, true, {9.6f, 0, 0}},
        {"off the floor, within snapping reach", {11.4f, 0, 0}, true, {9.6f, 0, 0}},
        {"off the floor, out of snapping reach", {11.9f, 0, 0}, false, {}},
        {"far below the floor", {0, -5, 0}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto corners = nav().findPath({0, 0, 0}, c.target);
        ASSERT_EQ(!corners.empty(), c.accepted);
        if (c.accepted) {
            EXPECT_LT(flatDistance(corners.back(), c.end), 0.3f) << glm::to_string(corners.back());
        }

        NavMeshAgent& agent = spawnAgent("Robber", {0, 0, 0});
        ASSERT_TRUE(agent.isOnNavMesh());
        // The agent must accept and refuse the same targets as findPath(), and destination() then
        // gives the point it can really reach, not the one it was asked for.
        EXPECT_EQ(agent.setDestination(c.target), c.accepted);
        EXPECT_EQ(agent.hasPath(), c.accepted);
        if (c.accepted) {
            EXPECT_LT(flatDistance(agent.destination(), c.end), 0.3f) << glm::to_string(agent.destination());
            stepUntil([&] { return arrived(agent); }, 6);
            EXPECT_LT(flatDistance(agent.transform().position(), c.end), 0.3f);
            EXPECT_TRUE(nav().isOnMesh(agent.transform().position()));
        }
        // All cases share one scene, so the agent has to be gone before the next spawns on the
        // same spot; two agents there would push each other aside.
        engine.scene().destroyImmediate(&agent.gameObject());
    }
}

// Agents -----------------------------------------------------------------------------------------------

TEST_F(NavigationTest, AnAgentWalksAroundTheCrateAndArrivesInTheTimeItsSpeedGives) {
    loadScene(floorScene({crate()}));
    // Pivot a metre up, as an NPC's capsule centre would be: it stays a metre over the floor.
    NavMeshAgent& agent = spawnAgent("Robber", {-6, 1, 0.5f}, 3.5f);
    agent.stoppingDistance = 0.5f;
    agent.acceleration = 20;
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.pathPending());
    ASSERT_TRUE(agent.setDestination({6, 1, -0.5f}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    const float length = agent.remainingDistance();
    // The destination was given a metre up, but the way left is measured on the mesh, so it
    // matches a path asked for at floor height.
    EXPECT_NEAR(length, pathLength(nav().findPath({-6, 0, 0.5f}, {6, 0, -0.5f})), 0.05f);

    bool entered = false;
    float lowest = 10, highest = -10;
    const double took = stepUntil([&] { return arrived(agent); },
                                  10,
                                  [&] {
                                      const glm::vec3 p = agent.transform().position();
                                      // 2.2 m is stricter than the crate's own 2 m edge: the
                                      // agent's centre should stay about 2.4 m away, and half its
                                      // radius is allowed for cutting corners.
                                      entered = entered || insideFootprint(p, {0, 0, 0}, 2.2f, 2.2f);
                                      lowest = std::min(lowest, p.y);
                                      highest = std::max(highest, p.y);
                                  });
    EXPECT_FALSE(entered) << "the agent's centre came within half a radius of the crate";
    EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance);
    // Together with the line before, this holds the resting place between 0.2 and 0.5 m short of
    // the goal. An agent that ignored stoppingDistance would end near 0 and fail here.
    EXPECT_GT(agent.remainingDistance(), 0.2f) << "it brakes at the stopping distance, not at the end";
    EXPECT_LT(flatDistance(agent.transform().position(), {6, 0, -0.5f}), agent.stoppingDistance + 0.05f);
    EXPECT_NEAR(lowest, 1, 0.1f);
    EXPECT_NEAR(highest, 1, 0.1f);
    // Walking the path at 3.5 m/s, less the stopping distance, plus the corners and braking.
    const double expected = (length - agent.stoppingDistance) / 3.5;
    EXPECT_GT(took, expected - 0.1);
    EXPECT_LT(took, expected + 0.8);
}

TEST_F(NavigationTest, ALongPathAcrossAFieldOfPillarsIsWalkedToTheEnd) {
    // 19 x 19 pillars 3 m apart on a 60 m floor: a diagonal crossing runs through a few hundred
    // polygons, far more than the crowd is handed at once.
    std::vector<json> pillars;
    // The pillars stand at -27 to 27 m on both axes and are 0.6 m wide, which leaves gaps of 2.4
    // m, or 1.6 m once the agent radius is taken off each side. The start and goal at 28.5 m lie
    // between the outer pillars and the mesh edge at 29.6 m.
    for (int i = -9; i <= 9; ++i) {
        for (int k = -9; k <= 9; ++k) {
            pillars.push_back(boxObject("Pillar", {i * 3.0f, 1, k * 3.0f}, {0.6f, 2, 0.6f}, false));
        }
    }
    json doc = floorScene(pillars);
    doc["objects"][0]["components"][0]["size"] = vec({60, 1, 60});
    loadScene(doc);
    const glm::vec3 from(-28.5f, 0, -28.5f), to(28.5f, 0, 28.5f);
    NavMeshAgent& agent = spawnAgent("Robber", from);
    ASSERT_TRUE(agent.setDestination(to));
    EXPECT_FALSE(agent.pathPending());
    // The full way must be known from the start, although the walk is fed to the crowd in pieces:
    // it equals the length of findPath() and is no shorter than the straight 80.6 m.
    const float length = agent.remainingDistance();
    EXPECT_NEAR(length, pathLength(nav().findPath(from, to)), 0.1f);
    EXPECT_GT(length, glm::distance(from, to) - 0.01f);
    EXPECT_LT(agent.destination().x, to.x + 0.01f);
    bool pending = false, lost = false;
    float previous = length, rise = 0;  // the largest growth of the way left from one frame to the next
    const double took = stepUntil([&] { return arrived(agent); },
                                  40,
                                  [&] {
                                      // Watched on each frame because a hand-over from one piece
                                      // of the path to the next could drop the path, or make the
                                      // remaining distance jump, for a moment that a check at the
                                      // end would miss.
                                      pending = pending || agent.pathPending();
                                      lost = lost || !agent.hasPath();
                                      rise = std::max(rise, agent.remainingDistance() - previous);
                                      previous = agent.remainingDistance();
                                  });
    EXPECT_LT(took, length / 3.5 + 3);
    EXPECT_LT(flatDistance(agent.transform().position(), to), 0.1f);
    EXPECT_FALSE(pending);
    EXPECT_FALSE(lost);
    EXPECT_LT(rise, 0.05f) << "the way left only shrinks as the agent walks it";
}

TEST_F(NavigationTest, StopHaltsAndKeepsThePathResumeWalksOn) {
    loadScene(floorScene());
    NavMeshAgent& agent = spawnAgent("Robber", {-8, 0, 0});
    ASSERT_TRUE(agent.setDestination({8, 0, 0}));
    stepUntil([&] { return agent.transform().position().x > -2; }, 5);
    // Makes sure that the agent really is walking at speed, or the checks on stopping would pass
    // for one that never set off.
    ASSERT_GT(glm::length(agent.velocity()), 3);

    agent.stop();
    EXPECT_TRUE(agent.isStopped());
    // Two 60 Hz frames cover 0.033 s, enough for at least one 0.02 s physics step, so the stop has
    // taken hold before the resting place is recorded.
    stepFrames(2);
    const glm::vec3 heldAt = agent.transform().position();
    const float remaining = agent.remainingDistance();
    EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
    stepSeconds(1);
    EXPECT_LT(glm::distance(agent.transform().position(), heldAt), 1e-3f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), remaining, 1e-3f);
    EXPECT_NEAR(agent.destination().x, 8, 0.01f);

    // A new destination while stopped does not set it going.
    ASSERT_TRUE(agent.setDestination({8, 0, 4}));
    stepSeconds(0.5);
    EXPECT_LT(glm::distance(agent.transform().position(), heldAt), 1e-3f);

    // The agent now heads for the goal it was given while stopped, (8, 0, 4), not the one it was
    // walking to before.
    agent.resume();
    EXPECT_FALSE(agent.isStopped());
    EXPECT_LT(stepUntil([&] { return arrived(agent); }, 6), 6);
    EXPECT_LT(flatDistance(agent.transform().position(), {8, 0, 4}), 0.1f);
}

TEST_F(NavigationTest, ChangingTheSpeedMidwayCountsFromTheNextStep) {
    struct Case {
        const char* name;
        float before, after;
    };
    const Case cases[] = {
        {"faster", 2, 4},
        {"slower", 4, 2},
        {"to a standstill", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene(floorScene());
        NavMeshAgent& agent = spawnAgent("Robber", {-8, 0, 0}, c.before);
        // At 100 m/s² the largest change here, from 3 to 0, takes 0.03 s, so the new speed has
        // settled well within the 0.1 s stepped below.
        agent.acceleration = 100;  // speed changes show at once
        ASSERT_TRUE(agent.setDestination({8, 0, 0}));
        stepUntil([&] { return agent.transform().position().x > -4; }, 5);
        EXPECT_NEAR(glm::length(agent.velocity()), c.before, 0.05f);

        agent.speed = c.after;
        stepSeconds(0.1);
        EXPECT_NEAR(glm::length(agent.velocity()), c.after, 0.05f);
        const float x0 = agent.transform().position().x;
        stepSeconds(1);
        // Over one second the distance walked equals the speed. One extra frame at 4 m/s adds 0.07
        // m, which the 0.1 m tolerance covers, and the goal at x = 8 is still too far off for
        // braking to begin.
        EXPECT_NEAR(agent.transform().position().x - x0, c.after, 0.1f);
    }
}

TEST_F(NavigationTest, AccelerationSetsHowFastAnAgentGetsToSpeed) {
    struct Case {
        const char* name;
        float acceleration;
        float speedAfterHalfASecond;
    };
    // Speed after half a second is acceleration times 0.5 until the agent's own 3.5 m/s caps it: 1
    // gives 0.5, 4 gives 2, and 100 would give 50 but stays at 3.5.
    const Case cases[] = {
        {"sluggish", 1, 0.5f},
        {"brisk", 4, 2},
        {"instant", 100, 3.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene(floorScene());
        NavMeshAgent& agent = spawnAgent("Robber", {-8, 0, 0}, 3.5f);
        agent.acceleration = c.acceleration;
        ASSERT_TRUE(agent.setDestination({8, 0, 0}));
        stepSeconds(0.5);
        EXPECT_NEAR(glm::length(agent.velocity()), c.speedAfterHalfASecond, 0.1f);
    }
}

TEST_F(NavigationTest, AnAgentTurnsTowardsWhereItWalksAtItsAngularSpeed) {
    struct Case {
        const char* name;
        bool updateRotation;
        float angularSpeed;
        float yawAfterQuarterSecond;  // starting facing +z, walking towards +x (yaw 90)
    };
    // A quarter of a second at 120 degrees a second is 30 degrees. At 1000 it would be 250, but
    // the turn must end at the walking direction, 90, and not swing past it.
    const Case cases[] = {
        {"turning", true, 120, 30},
        {"turning fast enough to face it at once", true, 1000, 90},
        {"rotation left to the game", false, 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene(floorScene());
        NavMeshAgent& agent = spawnAgent("Robber", {-8, 0, 0});
        // Brings the agent to full speed in its first step, so the direction it turns towards is
        // +x from the start.
        agent.acceleration = 1000;
        agent.updateRotation = c.updateRotation;
        agent.angularSpeed = c.angularSpeed;
        ASSERT_TRUE(agent.setDestination({8, 0, 0}));
        stepSeconds(0.25);
        // Each physics step turns by angularSpeed * 0.02 s; the first step sets off.
        const glm::vec3 f = agent.transform().forward();
        // The arguments are x then z, so facing +z is 0 and facing +x is 90 degrees. The tolerance
        // of 2.5 is just over one step's turn, 120 * 0.02 = 2.4 degrees.
        EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), c.yawAfterQuarterSecond, 2.5f);
        EXPECT_NEAR(f.y, 0, 1e-4f);
    }
}

TEST_F(NavigationTest, AnAgentOffTheMeshStaysWhereItIsAndRefusesDestinations) {
    struct Case {
        const char* name;
        glm::vec3 at;
        bool onMesh;
    };
    // The floor's mesh ends 0.4 m inside its 10 m edge; an agent is placed within twice its
    // radius (0.8 m) sideways and 2 m up or down.
    const Case cases[] = {
        {"on the floor", {0, 0, 0}, true},
        {"1.9 m over the floor", {0, 1.9f, 0}, true},
        {"2.2 m over the floor", {0, 2.2f, 0}, false},
        {"0.6 m past the mesh's edge", {10.2f, 0, 0}, true},
        {"1 m past the mesh's edge", {10.6f, 0, 0}, false},
        {"far away", {40, 0, 40}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene(floorScene());
        NavMeshAgent& agent = spawnAgent("Robber", c.at);
        EXPECT_EQ(agent.isOnNavMesh(), c.onMesh);
        // An agent that found no place on the mesh refuses even a destination that is itself
        // reachable.
        EXPECT_EQ(agent.setDestination({-5, 0, 0}), c.onMesh);
        EXPECT_EQ(nav().agentsOnMesh(), c.onMesh ? 1 : 0);
        if (c.onMesh) {
            EXPECT_NEAR(agent.transform().position().y, c.at.y, 1e-4f) << "keeps its height over the mesh";
            // The agent's height over the mesh is taken off first, as isOnMesh() accepts only
            // points close to the surface. This also shows that the agent placed from 10.2 m was
            // moved sideways onto the mesh.
            EXPECT_TRUE(nav().isOnMesh(agent.transform().position() - glm::vec3(0, c.at.y, 0)));
        } else {
            stepSeconds(0.5);
            // Compared exactly, not within a tolerance: nothing may write to the transform of an
            // agent that is off the mesh.
            EXPECT_EQ(agent.transform().position(), c.at);
            EXPECT_FALSE(agent.hasPath());
            EXPECT_EQ(agent.velocity(), glm::vec3(0));
            EXPECT_EQ(agent.remainingDistance(), 0);
            // Without a path the destination is the agent's own position, so callers read a way of
            // 0 instead of a stale goal.
            EXPECT_EQ(agent.destination(), c.at);
        }
    }
}

TEST_F(NavigationTest, WarpMovesAnAgentOntoTheMeshWithoutAPath) {
    loadScene(floorScene({crate()}));
    struct Case {
        const char* name;
        glm::vec3 to;
        bool moved;
    };
    const Case cases[] = {
        {"open floor", {5, 0, 5}, true},
        {"a metre up", {5, 1, -5}, true},
        {"beside the crate, near enough", {2.9f, 0, 0}, true},
        {"into the crate", {0, 0, 0}, false},
        {"off the level", {30, 0, 0}, false},
    };
    // One agent serves all the cases, so each warp starts from where the last successful one left
    // it.
    NavMeshAgent& agent = spawnAgent("Robber", {-6, 0, -6});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh path for each case gives both outcomes something to show: a warp that succeeds
        // must drop it, and one that fails must keep it.
        ASSERT_TRUE(agent.setDestination({-6, 0, 6}));
        const glm::vec3 before = agent.transform().position();
        EXPECT_EQ(agent.warp(c.to), c.moved);
        EXPECT_TRUE(agent.isOnNavMesh());
        if (c.moved) {
            EXPECT_LT(flatDistance(agent.transform().position(), c.to), 0.5f);
            EXPECT_NEAR(agent.transform().position().y, c.to.y, 1e-4f);
            EXPECT_FALSE(agent.hasPath());
            const glm::vec3 at = agent.transform().position();
            stepSeconds(0.3);
            // The agent was on its way when it was warped, so leftover speed or an old target
            // would make it drift from its new place.
            EXPECT_LT(glm::distance(agent.transform().position(), at), 1e-3f);
        } else {
            // A refused warp changes nothing: not the position, not the path and not the place on
            // the mesh.
            EXPECT_EQ(agent.transform().position(), before);
            EXPECT_TRUE(agent.hasPath());
        }
    }
}

// Whichever way the agent is switched off, it leaves the crowd at once and forgets its path.
// Switching it on is like adding it anew, at the object's present position.
TEST_F(NavigationTest, SwitchingAnAgentOffTakesItOffTheMeshAndOnAgainPlacesItAfresh) {
    struct Case {
        const char* name;
        std::function<void(NavMeshAgent&, bool)> set;
    };
    const Case cases[] = {
        {"the component", [](NavMeshAgent& a, bool on) { a.setEnabled(on); }},
        {"its object", [](NavMeshAgent& a, bool on) { a.gameObject().setActive(on); }},
        {"its parent", [](NavMeshAgent& a, bool on) { a.gameObject().parent()->setActive(on); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene(floorScene());
        GameObject& squad = engine.scene().createObject("Squad");
        GameObject& go = engine.scene().createObject("Robber", &squad);
        go.transform().setPosition({-8, 0, 0});
        NavMeshAgent& agent = *go.addComponent<NavMeshAgent>();
        ASSERT_TRUE(agent.setDestination({8, 0, 0}));
        stepSeconds(1);
        // Stopped on purpose, so that isStopped() being false after switching on shows that this
        // flag is reset along with the path.
        agent.stop();

        c.set(agent, false);
        EXPECT_FALSE(agent.isOnNavMesh());
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(nav().agentsOnMesh(), 0);
        const glm::vec3 leftAt = go.transform().position();
        stepSeconds(0.5);
        EXPECT_EQ(go.transform().position(), leftAt);

        // Moved while off: it is placed where it now stands.
        go.transform().setPosition({0, 0, 5});
        c.set(agent, true);
        EXPECT_TRUE(agent.isOnNavMesh());
        EXPECT_FALSE(agent.hasPath());
        EXPECT_FALSE(agent.isStopped());
        stepSeconds(0.5);
        // The agent has to hold the place it was moved to while off; neither its old position nor
        // its old goal at x = 8 may draw it back.
        EXPECT_LT(glm::distance(go.transform().position(), glm::vec3(0, 0, 5)), 1e-3f);
        ASSERT_TRUE(agent.setDestination({5, 0, 5}));
        EXPECT_LT(stepUntil([&] { return arrived(agent); }, 4), 4);
    }
}

TEST_F(NavigationTest, DestroyingAgentsOrTheirSceneMidWalkIsSafe) {
    loadScene(floorScene({crate()}));
    NavMeshAgent& first = spawnAgent("First", {-6, 0, 0});
    NavMeshAgent& second = spawnAgent("Second", {6, 0, 0});
    // The Ref turns false once the agent is gone, whereas the plain references dangle. That is why
    // the rest of the test goes through it and no longer touches first after its destruction.
    Ref<NavMeshAgent> secondRef(&second);
    ASSERT_TRUE(first.setDestination({6, 0, 3}));
    ASSERT_TRUE(second.setDestination({-6, 0, 3}));
    stepSeconds(0.5);
    engine.scene().destroy(&first.gameObject());
    // Gives destroy() a frame to take effect before the agents are counted; destroyImmediate()
    // would not need one.
    stepFrames(1);
    EXPECT_EQ(nav().agentsOnMesh(), 1);
    ASSERT_TRUE(secondRef);
    const float before = secondRef->remainingDistance();
    stepSeconds(0.5);
    // The second agent has to go on unhindered: half a second at 3.5 m/s is about 1.75 m, and at
    // least 1 m of it is asked for.
    EXPECT_LT(secondRef->remainingDistance(), before - 1);
    // A whole scene with walking agents goes; the next one starts with a mesh of its own.
    loadScene(floorScene());
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(nav().agentsOnMesh(), 0);
    EXPECT_TRUE(nav().isOnMesh({0, 0, 0}));
}

TEST_F(NavigationTest, AgentsKeepOutOfEachOther) {
    struct Case {
        const char* name;
        glm::vec3 startA, goalA, startB, goalB;
        float radiusB;
    };
    const Case cases[] = {
        {"head on", {-7, 0, 0}, {7, 0, 0}, {7, 0, 0}, {-7, 0, 0}, 0.4f},
        {"crossing", {-7, 0, 0}, {7, 0, 0}, {0, 0, -7}, {0, 0, 7}, 0.4f},
        {"to the same spot", {-7, 0, 0}, {0, 0, 0}, {7, 0, 0}, {0, 0, 0}, 0.4f},
        {"to the same spot, one wider", {-7, 0, 0}, {0, 0, 0}, {7, 0, 0}, {0, 0, 0}, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene(floorScene());
        NavMeshAgent& a = spawnAgent("A", c.startA);
        NavMeshAgent& b = spawnAgent("B", c.startB);
        // Set after the agent is already on the mesh, so the crowd has to take up a new radius
        // while running.
        b.radius = c.radiusB;
        ASSERT_TRUE(a.setDestination(c.goalA));
        ASSERT_TRUE(b.setDestination(c.goalB));
        float closest = 100;
        // The 14 m walks take 4 s, so 7 s covers the meeting in the middle as well as the settling
        // where both want the same spot.
        stepSeconds(7, [&] {
            closest = std::min(closest, flatDistance(a.transform().position(), b.transform().position()));
        });
        // The crowd resolves overlaps over a few steps; allow it a tenth of the radii.
        EXPECT_GT(closest, 0.9f * (a.radius + c.radiusB));
    }
}

TEST_F(NavigationTest, ACrowdOutgrowingItsFirstAllotmentKeepsEveryoneWalking) {
    json doc = floorScene();
    // The lanes run from x = -13.5 to 13.5 and the goals reach z = 13, more than the usual 20 m
    // floor can hold.
    doc["objects"][0]["components"][0]["size"] = vec({40, 1, 40});
    loadScene(doc);
    // Seventy agents in ten lanes, each walking 10 m up its lane; the first forty set off before
    // the rest are added.
    std::vector<NavMeshAgent*> agents;
    std::vector<glm::vec3> goals;
    for (int row = 0; row < 7; ++row) {
        for (int lane = 0; lane < 10; ++lane) {
            const glm::vec3 at(-13.5f + 3.0f * static_cast<float>(lane), 0, -15.0f + 3.0f * static_cast<float>(row));
            agents.push_back(&spawnAgent("Robber", at));
            goals.push_back(at + glm::vec3(0, 0, 10));
            if (agents.size() <= 40) {
                ASSERT_TRUE(agents.back()->setDestination(goals.back()));
            }
        }
        // Row 3 completes the first forty. Stepping here has them walking when the other thirty
        // join, so growing the crowd must carry over agents in mid-path.
        if (row == 3) stepSeconds(0.2);
    }
    EXPECT_EQ(nav().agentsOnMesh(), 70);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        // Checked before the late thirty get their goals: the early agents must have kept their
        // paths, and the new ones must not have inherited any.
        EXPECT_EQ(agents[i]->hasPath(), i < 40);
        if (i >= 40) {
            EXPECT_TRUE(agents[i]->setDestination(goals[i]));
        }
    }
    // 10 m at 3.5 m/s take about 2.9 s, which leaves time for the last thirty, who set off only
    // now.
    stepSeconds(5);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(flatDistance(agents[i]->transform().position(), goals[i]), 0.5f);
    }
}

TEST_F(NavigationTest, AgentsMoveInThePhysicsStepAfterTheCollisionWorld) {
    loadScene(floorScene());
    EXPECT_GT(nav().order(), 0);
    NavMeshAgent& agent = spawnAgent("Robber", {-8, 0, 0});
    ASSERT_TRUE(agent.setDestination({8, 0, 0}));
    // A frame shorter than the fixed step runs no physics step, so nothing moves.
    const glm::vec3 start = agent.transform().position();
    engine.step(0.005);
    EXPECT_EQ(agent.transform().position(), start);
    // Three fixed steps in one frame move it three times.
    engine.step(0.06);
    // The 0.005 s left from the first frame stays in the account, so 0.065 s yields three steps of
    // 0.02 s with a margin against rounding.
    const float moved = agent.transform().position().x - start.x;
    EXPECT_GT(moved, 0);
    engine.step(0.02);
    EXPECT_GT(agent.transform().position().x - start.x, moved);
}

TEST_F(NavigationTest, ContentSetsTheAgentsTuningByName) {
    // Several of these numbers are whole in the JSON although the fields are floats, so reading
    // them has to convert; all seven are set at once to show that none lands in another's field.
    json robber = {{"name", "Robber"},
                   {"components",
                    json::array({{{"type", "NavMeshAgent"},
                                  {"speed", 5},
                                  {"acceleration", 60},
                                  {"angularSpeed", 300},
                                  {"radius", 0.5},
                                  {"height", 2},
                                  {"stoppingDistance", 1.5},
                                  {"updateRotation", false}}})}};
    loadScene(floorScene({robber}));
    const auto& agent = component<NavMeshAgent>("Robber");
    EXPECT_EQ(agent.speed, 5);
    EXPECT_EQ(agent.acceleration, 60);
    EXPECT_EQ(agent.angularSpeed, 300);
    EXPECT_EQ(agent.radius, 0.5f);
    EXPECT_EQ(agent.height, 2);
    EXPECT_EQ(agent.stoppingDistance, 1.5f);
    EXPECT_FALSE(agent.updateRotation);
    EXPECT_TRUE(agent.isOnNavMesh()) << "the mesh was built when the agent woke with the scene";
    // Scripts reach the operations by name.
    auto& a = component<NavMeshAgent>("Robber");
    // The arguments travel as a list of Values and the operation is found by its name; the call
    // returns true when it went through, and the agent's state shows that it reached the real
    // method.
    EXPECT_TRUE(a.callOperation("setDestination", {Value(glm::vec3(5, 0, 0))}));
    EXPECT_TRUE(a.hasPath());
    EXPECT_TRUE(a.callOperation("stop", {}));
    EXPECT_TRUE(a.isStopped());
    EXPECT_TRUE(a.callOperation("resume", {}));
    EXPECT_FALSE(a.isStopped());
}

TEST_F(NavigationTest, BadTuningFromContentIsLoggedAndReplaced) {
    struct Case {
        const char* name;
        const char* field;
        float value;
        const char* error;  // "" when the value is fine
        float used;
    };
    // There are two rules. Speed, acceleration, turn rate and stopping distance may be 0, and a
    // negative value becomes 0. Radius and height must be above 0, and a bad value there becomes
    // the default, 0.4 or 1.8, because an agent without size could not be placed.
    const Case cases[] = {
        {"a standing agent", "speed", 0, "", 0},
        {"a negative speed", "speed", -1, "NavMeshAgent.speed must be 0 or more, got -1; using 0", 0},
        {"a negative acceleration", "acceleration", -0.5f, "NavMeshAgent.acceleration must be 0 or more", 0},
        {"a negative turn rate", "angularSpeed", -90, "NavMeshAgent.angularSpeed must be 0 or more", 0},
        {"a thin agent", "radius", 0.01f, "", 0.01f},
        {"no radius", "radius", 0, "NavMeshAgent.radius must be more than 0, got 0; using 0.4", 0.4f},
        {"a negative height", "height", -2, "NavMeshAgent.height must be more than 0", 1.8f},
        {"a negative stopping distance",
         "stoppingDistance",
         -0.5f,
         "NavMeshAgent.stoppingDistance must be 0 or more",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.log().clearHistory();
        json robber = {{"name", "Robber"},
                       {"components", json::array({{{"type", "NavMeshAgent"}, {c.field, c.value}}})}};
        loadScene(floorScene({robber}));
        auto& agent = component<NavMeshAgent>("Robber");
        const TypeInfo& type = agent.typeInfo();
        // Reads the field back by its name through the type information, so one table can cover
        // fields that are different members in C++.
        const Value value = type.findField(c.field)->get(agent);
        // as<float>() gives a null pointer when the value holds another type, so it is asserted
        // before it is read.
        const float* read = value.as<float>();
        ASSERT_TRUE(read);
        EXPECT_FLOAT_EQ(*read, c.used);
        if (*c.error) {
            EXPECT_TRUE(engine.log().contains(std::string("scenes/Test.json: Robber: ") + c.error));
        } else {
            EXPECT_FALSE(engine.log().contains("NavMeshAgent."));
        }
        // After the replacement each of these agents is still usable and finds its place on the
        // mesh.
        EXPECT_TRUE(agent.isOnNavMesh());
    }
}

}  // namespace
}  // namespace sr::test
