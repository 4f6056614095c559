/*
 * Checks Transform's pose arithmetic, and the conversions between Euler angles and quaternions
 * beneath it, against values worked out by hand. The first tests send angles to a quaternion and
 * back without building an object; the later ones create objects through the fixture, set a pose,
 * apply one operation and compare the resulting world or local pose. Rotations are compared by
 * what they do to vectors, and angles modulo 360, because several sets of Euler angles, and a
 * quaternion and its negative, describe the same rotation. Poses are set in world space in some
 * tests and in local space in others, so under a parent the choice of setter matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>
#include <random>

#include "EngineFixture.h"

namespace sr::test {
namespace {

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    // The tolerance is an absolute distance between the points, not a limit per component. A NaN
    // makes the comparison false, so it is reported as a failure.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}
// Compares what the rotations do to each axis, in double precision: near identity a float angle
// between quaternions cannot resolve less than a few hundredths of a degree.
::testing::AssertionResult sameRotation(const glm::quat& actual, const glm::quat& expected, float degrees = 0.01f) {
    double worst = 0;
    for (const glm::dvec3 axis : {glm::dvec3(1, 0, 0), glm::dvec3(0, 1, 0), glm::dvec3(0, 0, 1)}) {
        // The two turned unit axes end a chord apart, and a chord of length c spans an angle of 2
        // * asin(c / 2): a chord of 1 means 60 degrees. The min keeps rounding from pushing the
        // argument of asin above 1, where it would return NaN; opposite axes give 180 degrees.
        const double chord = glm::length(glm::dquat(actual) * axis - glm::dquat(expected) * axis);
        worst = std::max(worst, 2 * std::asin(std::min(1.0, chord / 2)) * 180 / 3.14159265358979);
    }
    if (worst <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << worst << " degrees";
}
// Two angles in degrees name the same direction.
::testing::AssertionResult sameAngle(float actual, float expected, float tolerance = 1e-3f) {
    // std::remainder takes the nearest multiple of 360 away, leaving -180 to 180. So 359.9995
    // against 0 differs by 0.0005 and passes, where a plain subtraction would see almost a full
    // turn.
    const float d = std::fabs(std::remainder(actual - expected, 360.0f));
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected << " (mod 360)";
}

constexpr glm::vec3 kForward{0, 0, 1}, kRight{1, 0, 0}, kUp{0, 1, 0};

class TransformTest : public EngineTest {
protected:
    // Without a parent the object is created with a null parent object. The returned reference is
    // usable only as long as that object lives in the scene.
    Transform& make(std::string name, Transform* parent = nullptr) {
        GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
        return engine.scene().createObject(std::move(name), parentObject).transform();
    }
};

TEST_F(TransformTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        const char* name;
        glm::vec3 in;
        glm::vec3 out;    // what reads back
        bool nearGimbal;  // only the rotation is unique there, not the angles
    };
    // Pitch reads back within 90 degrees of level, then wraps into 0 to 360. A pitch of 100
    // therefore becomes 180 - 100 = 80, with yaw and roll each turned by 180. At exactly 90 only
    // yaw minus roll matters, so (90, 20, 10) reads as yaw 10, roll 0; at -90 it is their sum, so
    // yaw 30, roll 0, with the pitch written as 270.
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, false},
        {"each axis", {30, 45, 60}, {30, 45, 60}, false},
        {"negative angles wrap", {-30, -45, -60}, {330, 315, 300}, false},
        {"past a full turn", {370, 725, -365}, {10, 5, 355}, false},
        {"yaw just below a full turn", {0, 359.99f, 0}, {0, 359.99f, 0}, false},
        {"pitch past 90 flips yaw and roll", {100, 0, 0}, {80, 180, 180}, false},
        {"pitch just below straight down", {89.9f, 20, 10}, {89.9f, 20, 10}, false},
        {"a twentieth of a degree short of straight down", {89.95f, 20, 10}, {89.95f, 20, 10}, true},
        {"straight down", {90, 20, 10}, {90, 10, 0}, true},
        {"just past straight down", {90.01f, 20, 10}, {89.99f, 200, 190}, true},
        {"straight up", {-90, 20, 10}, {270, 30, 0}, true},
        {"just short of straight up", {-89.99f, 20, 10}, {270.01f, 20, 10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::quat q = eulerToQuat(c.in);
        const glm::vec3 back = quatToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The range is half open: a full turn has to read back as 0, including when a tiny
            // negative angle is wrapped upwards and rounds to 360.
            EXPECT_LT(back[i], 360.0f);
        }
        // Both the angles read back and the expected ones must rebuild the original rotation. Near
        // the poles the limit is ten times wider, since small float errors there grow into larger
        // angle errors.
        EXPECT_TRUE(sameRotation(eulerToQuat(back), q, c.nearGimbal ? 0.1f : 0.01f));
        EXPECT_TRUE(sameRotation(eulerToQuat(c.out), q, c.nearGimbal ? 0.1f : 0.01f));
        // Near a pole many yaw and roll pairs give almost the same rotation, so comparing single
        // angles would fail on correct results.
        if (!c.nearGimbal) {
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameAngle(back[i], c.out[i], 0.01f)) << "axis " << i;
        }
    }
}

TEST_F(TransformTest, ManyRotationsSurviveTheEulerRoundTrip) {
    // The fixed seed repeats the same sequence on each run with a given standard library, so a
    // failing round can be reproduced.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> angle(-720, 720), nearPole(-0.2f, 0.2f);
    for (int i = 0; i < 20000; ++i) {
        glm::vec3 e(angle(gen), angle(gen), angle(gen));
        // Random pitches seldom land near a pole, so every fourth round is forced to within 0.2
        // degrees of one: +90 when i is a multiple of 8, -90 for the other fourths.
        if (i % 4 == 0) e.x = (i % 8 == 0 ? 90.0f : -90.0f) + nearPole(gen);
        const glm::quat q = eulerToQuat(e);
        const glm::vec3 back = quatToEuler(q);
        // ASSERT rather than EXPECT ends the test at the first bad round, which keeps one defect
        // from printing thousands of failures.
        ASSERT_TRUE(back.x >= 0 && back.x < 360 && back.y >= 0 && back.y < 360 && back.z >= 0 && back.z < 360)
            << glm::to_string(e) << " read back as " << glm::to_string(back);
        ASSERT_TRUE(sameRotation(eulerToQuat(back), q, 0.1f)) << glm::to_string(e);
    }
}

TEST_F(TransformTest, AxesFollowTheLeftHandedYUpZForwardConvention) {
    struct Case {
        const char* name;
        glm::vec3 euler;
        glm::vec3 forward, right, up;
    };
    // The two-angle rows pin down the order. With (90, 90, 0), pitch first sends forward to -Y and
    // the yaw leaves it there; yaw first would send it to +X, which the pitch about X would not
    // move.
    const Case cases[] = {
        {"none", {0, 0, 0}, kForward, kRight, kUp},
        {"yaw +90 turns forward to the right", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, kUp},
        {"pitch +90 turns forward down", {90, 0, 0}, {0, -1, 0}, kRight, {0, 0, 1}},
        {"roll +90 turns right to up", {0, 0, 90}, kForward, {0, 1, 0}, {-1, 0, 0}},
        // Z first, then X, then Y: the pitch happens before the yaw.
        {"pitch then yaw", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        {"roll then yaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"roll then pitch", {90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = make(c.name);
        t.setEulerAngles(c.euler);
        // All three axes are checked because forward alone would not reveal a wrong roll, nor a
        // mirrored right axis.
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.right(), c.right));
        EXPECT_TRUE(near(t.up(), c.up));
    }
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    struct Case {
        const char* name;
        glm::vec3 from, target;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 5}},
        {"behind", {0, 0, 0}, {0, 0, -5}},
        {"off to one side and up", {1, 2, 3}, {-4, 6, 10}},
        {"nearly straight up", {0, 0, 0}, {0, 100, 0.01f}},
        {"straight up", {0, 0, 0}, {0, 7, 0}},
        {"straight down", {3, 3, 3}, {3, -3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& parent = make(std::string(c.name) + " parent");
        // The tilted parent makes world and local rotation differ, so lookAt has to turn its world
        // direction into the parent's space before storing it.
        parent.setEulerAngles({10, 70, -20});
        Transform& t = make(c.name, &parent);
        t.setPosition(c.from);
        t.lookAt(c.target);
        EXPECT_TRUE(near(t.forward(), glm::normalize(c.target - c.from)));
        EXPECT_TRUE(near(t.position(), c.from));
        // The up axis stays on the upper side whenever there is an upper side.
        const glm::vec3 dir = c.target - c.from;
        // Looking exactly up or down leaves no horizontal part, so up has no upper side to stay
        // on. The nearly vertical row still counts: its up.y is about 0.01 / 100 = 0.0001, small
        // but above 0.
        const bool vertical = std::fabs(dir.x) + std::fabs(dir.z) < 1e-6f;
        if (!vertical) {
            EXPECT_GT(t.up().y, 0.0f);
        }
        // The right axis stays level in every row, the vertical ones included, so lookAt adds no
        // roll.
        EXPECT_NEAR(glm::dot(t.right(), kUp), 0.0f, 1e-4f);
    }
}

TEST_F(TransformTest, ChildWorldPoseUnderARotatedStretchedParent) {
    Transform& parent = make("Parent");
    parent.setLocalPosition({1, 2, 3});
    parent.setLocalEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 1, 3});
    Transform& child = make("Child", &parent);
    child.setLocalPosition({1, 1, 1});
    child.setLocalEulerAngles({90, 0, 0});

    // Scale (2, 1, 3) gives (2, 1, 3); yaw +90 takes (x, y, z) to (z, y, -x): (3, 1, -2).
    EXPECT_TRUE(near(child.position(), {4, 3, 1}));
    // The child's pitch applies first and the parent's yaw after it, which is the same order as
    // Euler (90, 90, 0). The parent's stretch must not leak into the rotation.
    EXPECT_TRUE(sameRotation(child.rotation(), eulerToQuat({90, 90, 0})));
    EXPECT_TRUE(near(child.forward(), {0, -1, 0}));
    // This is the product of the local scales component by component, not the real stretch along
    // the child's axes: y reads 1 here, although the child's own up is stretched by 3 further
    // down.
    EXPECT_TRUE(near(child.lossyScale(), {2, 1, 3}));

    const glm::vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {-3, 5, 0.5f}};
    for (const auto& p : points) {
        SCOPED_TRACE(glm::to_string(p));
        const glm::vec3 world = child.transformPoint(p);
        // The point functions and the matrices have to agree in both directions. The w of 1 makes
        // the matrix apply the translation as well.
        EXPECT_TRUE(near(glm::vec3(child.localToWorldMatrix() * glm::vec4(p, 1)), world));
        EXPECT_TRUE(near(child.inverseTransformPoint(world), p));
        EXPECT_TRUE(near(glm::vec3(child.worldToLocalMatrix() * glm::vec4(world, 1)), p));
    }
    // The child's own up: its pitch turns it to the parent's +Z, the parent stretches that by 3
    // and yaws it to world +X.
    EXPECT_TRUE(near(child.transformPoint({0, 1, 0}) - child.position(), {3, 0, 0}));

    // Moving the child in world space lands it there.
    child.setPosition({-5, 0, 2});
    // The setter has to undo the parent's pose: (-5, 0, 2) minus (1, 2, 3) is (-6, -2, -1), the
    // yaw undone gives (1, -2, -6), and dividing by the scale leaves a local position of (0.5, -2,
    // -2).
    EXPECT_TRUE(near(child.position(), {-5, 0, 2}));
    child.setRotation(eulerToQuat({0, 30, 0}));
    EXPECT_TRUE(sameRotation(child.rotation(), eulerToQuat({0, 30, 0})));
    EXPECT_TRUE(sameAngle(child.eulerAngles().y, 30));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
    struct Case {
        const char* name;
        bool worldStays;
    };
    const Case cases[] = {{"world pose stays", true}, {"local pose stays", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& parent = make("Parent");
        parent.setPosition({10, 0, -4});
        parent.setEulerAngles({0, 90, 0});
        parent.setLocalScale({2, 2, 2});
        Transform& t = make("Moved");
        t.setPosition({1, 2, 3});
        t.setEulerAngles({0, 45, 0});
        // The pose is recorded before the move to the new parent, since it can't be read from the
        // object afterwards.
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        const glm::vec3 localPos = t.localPosition();

        // Keeping the world pose rewrites the local one: position (-3.5, 1, -4.5) and scale 0.5
        // under this parent. Otherwise local (1, 2, 3) is kept, is doubled to (2, 4, 6), yawed to
        // (6, 4, -2) and lands at (16, 4, -6).
        t.setParent(&parent, c.worldStays);
        EXPECT_EQ(t.parent(), &parent);
        // The link has to hold from both ends: the child names its parent, and the parent's object
        // lists the child.
        EXPECT_EQ(parent.gameObject().child(0), &t.gameObject());
        if (c.worldStays) {
            EXPECT_TRUE(near(t.position(), pos));
            EXPECT_TRUE(sameRotation(t.rotation(), rot));
            EXPECT_TRUE(near(t.lossyScale(), {1, 1, 1}));
        } else {
            EXPECT_TRUE(near(t.localPosition(), localPos));
            EXPECT_TRUE(near(t.position(), parent.transformPoint(localPos)));
        }

        // Back out to the root: the world pose stays again.
        const glm::vec3 before = t.position();
        // Called without the second argument, setParent keeps the world pose.
        t.setParent(nullptr);
        EXPECT_EQ(t.parent(), nullptr);
        EXPECT_TRUE(near(t.position(), before));
        // The moved object is a root again by now, so it is destroyed on its own. Both references
        // are dead after these calls, and the next row creates objects under the same names.
        engine.scene().destroyImmediate(&parent.gameObject());
        engine.scene().destroyImmediate(&t.gameObject());
    }
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    struct Case {
        const char* name;
        std::function<void(Transform&)> move;
        glm::vec3 position, forward, right;
    };
    // Every row starts at (1, 0, 0) yawed +90, so its own forward is world +X and its right world -Z.
    const Case cases[] = {
        {"translate in self space",
         [](Transform& t) {
             // Without a Space argument the move is along the object's own axes: its forward is
             // world +X, so x goes from 1 to 3.
             t.translate({0, 0, 2});
         },
         {3, 0, 0},
         {1, 0, 0},
         {0, 0, -1}},
        {"translate in world space",
         [](Transform& t) {
             t.translate({0, 0, 2}, Space::World);
         },
         {1, 0, 2},
         {1, 0, 0},
         {0, 0, -1}},
        {"pitch in self space",
         [](Transform& t) {
             t.rotate({90, 0, 0});
         },
         {1, 0, 0},
         {0, -1, 0},
         {0, 0, -1}},
        {"pitch in world space",
         [](Transform& t) {
             // Turning about world X leaves forward on that axis and takes right from -Z to +Y. In
             // self space the same angles turn about the object's own right, so forward dips to -Y
             // instead.
             t.rotate({90, 0, 0}, Space::World);
         },
         {1, 0, 0},
         {1, 0, 0},
         {0, 1, 0}},
        {"axis and angle in self space", [](Transform& t) { t.rotate(kRight, 90); }, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
        {"axis and angle in world space",
         [](Transform& t) { t.rotate(kRight, 90, Space::World); },
         {1, 0, 0},
         {1, 0, 0},
         {0, 1, 0}},
        {"around a point",
         [](Transform& t) {
             // Both the position and the orientation swing about the point: (1, 0, 0) goes to (0,
             // 0, -1), and forward turns from +X to -Z.
             t.rotateAround({0, 0, 0}, kUp, 90);
         },
         {0, 0, -1},
         {0, 0, -1},
         {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = make(c.name);
        t.setPosition({1, 0, 0});
        t.setEulerAngles({0, 90, 0});
        c.move(t);
        EXPECT_TRUE(near(t.position(), c.position));
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.right(), c.right));
    }
}

TEST_F(TransformTest, SelfSpaceMovesOfAChildFollowItsWorldAxes) {
    Transform& parent = make("Parent");
    parent.setEulerAngles({0, 90, 0});
    Transform& child = make("Child", &parent);
    child.setLocalEulerAngles({0, 90, 0});  // world yaw 180: forward is world -Z
    child.translate({0, 0, 1});
    // Self space means the child's world axes, with both yaws counted. Following its local yaw of
    // 90 alone would have moved it to +X.
    EXPECT_TRUE(near(child.position(), {0, 0, -1}));
    child.translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(near(child.position(), {0, 0, 0}));
    child.rotate({0, 90, 0}, Space::World);
    EXPECT_TRUE(near(child.forward(), {-1, 0, 0}));
    // The world yaw is now 180 + 90 = 270, and taking off the parent's 90 leaves 180 as the local
    // yaw.
    EXPECT_TRUE(sameAngle(child.localEulerAngles().y, 180));
}

}  // namespace
}  // namespace sr::test
