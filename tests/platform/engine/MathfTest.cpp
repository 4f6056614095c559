/*
 * Checks the scalar, angle, rounding and spring helpers of sr::mathf against values worked out by
 * hand. Most tests walk a table of named cases, with SCOPED_TRACE putting the case name into a
 * failure message, and compare within kTolerance where rounding can creep in or exactly where the
 * result has to match bit for bit. The spring tests run a frame loop instead: each returned
 * position, and the velocity that the call updates by reference, go into the next call, and rules
 * that have to hold on every frame are checked beside the final position.
 */
#include "platform/engine/Mathf.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace sr::mathf {
namespace {

// An absolute tolerance, not a relative one. Floats near 360 are about 3e-5 apart, so the angle
// cases have room for only about three rounding steps.
constexpr float kTolerance = 1e-4f;

// The arguments go to the function under test in the order a, b, c. Tests of two-argument
// functions leave c at 0 and do not read it.
struct ThreeArgCase {
    const char* name;
    float a;
    float b;
    float c;
    float expected;
};

// Outside 0 to 1 the end value itself comes back: t = -0.5 gives 0, not the -5 of a plain line.
// Reversed ends need no special care, as 10 + (0 - 10) * 0.25 = 7.5.
TEST(MathfInterpolation, LerpClampsTAtBothEnds) {
    const ThreeArgCase cases[] = {
        {"t below 0", 0.0f, 10.0f, -0.5f, 0.0f},
        {"t at 0", 0.0f, 10.0f, 0.0f, 0.0f},
        {"t just above 0", 0.0f, 10.0f, 0.001f, 0.01f},
        {"t halfway", 0.0f, 10.0f, 0.5f, 5.0f},
        {"t just below 1", 0.0f, 10.0f, 0.999f, 9.99f},
        {"t at 1", 0.0f, 10.0f, 1.0f, 10.0f},
        {"t above 1", 0.0f, 10.0f, 1.5f, 10.0f},
        {"reversed ends", 10.0f, 0.0f, 0.25f, 7.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(lerp(c.a, c.b, c.c), c.expected, kTolerance);
    }
}

// The same out-of-range t values as in the clamped test, so the two functions can be told apart:
// 10 * 1.5 = 15 here, 10 there.
TEST(MathfInterpolation, LerpUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(lerpUnclamped(0.0f, 10.0f, -0.5f), -5.0f);
    EXPECT_FLOAT_EQ(lerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
}

// The result is (value - a) / (b - a), so reversed ends give (2.5 - 10) / (0 - 10) = 0.75. With a
// equal to b that division would be 0 / 0 for the value 3 and 4 / 0 for the value 7; both have to
// come out as 0 instead of NaN or infinity.
TEST(MathfInterpolation, InverseLerpIsClampedAndSafeOnAnEmptyRange) {
    const ThreeArgCase cases[] = {
        {"below a", 0.0f, 10.0f, -1.0f, 0.0f},
        {"at a", 0.0f, 10.0f, 0.0f, 0.0f},
        {"inside", 0.0f, 10.0f, 2.5f, 0.25f},
        {"at b", 0.0f, 10.0f, 10.0f, 1.0f},
        {"above b", 0.0f, 10.0f, 11.0f, 1.0f},
        {"reversed ends", 10.0f, 0.0f, 2.5f, 0.75f},
        {"empty range", 3.0f, 3.0f, 3.0f, 0.0f},
        {"empty range, value elsewhere", 3.0f, 3.0f, 7.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(inverseLerp(c.a, c.b, c.c), c.expected, kTolerance);
    }
}

// In this table a is the value, b the lower bound and c the upper one.
TEST(MathfInterpolation, ClampKeepsValuesInsideTheBounds) {
    const ThreeArgCase cases[] = {
        {"below lo", -0.001f, 0.0f, 1.0f, 0.0f},
        {"at lo", 0.0f, 0.0f, 1.0f, 0.0f},
        {"inside", 0.3f, 0.0f, 1.0f, 0.3f},
        {"at hi", 1.0f, 0.0f, 1.0f, 1.0f},
        {"above hi", 1.001f, 0.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison is right here, because clamping returns one of its inputs and computes
        // nothing.
        EXPECT_EQ(clamp(c.a, c.b, c.c), c.expected);
        // Works only while each row has the bounds 0 and 1. A row with other bounds needs a table
        // of its own.
        EXPECT_EQ(clamp01(c.a), c.expected);
    }
}

// The quarter row fits the curve t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, times 10 is 1.5625,
// where a straight lerp would give 2.5. Halfway the two agree, so that row alone could not tell
// them apart.
TEST(MathfInterpolation, SmoothStepEasesBetweenClampedEnds) {
    const ThreeArgCase cases[] = {
        {"t below 0", 0.0f, 10.0f, -1.0f, 0.0f},
        {"t at 0", 0.0f, 10.0f, 0.0f, 0.0f},
        {"a quarter in, slower than linear", 0.0f, 10.0f, 0.25f, 1.5625f},
        {"halfway", 0.0f, 10.0f, 0.5f, 5.0f},
        {"t at 1", 0.0f, 10.0f, 1.0f, 10.0f},
        {"t above 1", 0.0f, 10.0f, 2.0f, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(smoothStep(c.a, c.b, c.c), c.expected, kTolerance);
    }
}

// A plain fmod keeps the sign of its first argument and would turn -1 into -1; repeat has to give
// 2, counted back from the length 3. Above the length whole lengths are taken off: 7.5 - 3 * 2 =
// 1.5.
TEST(MathfWrapping, RepeatWrapsIntoZeroToLength) {
    const ThreeArgCase cases[] = {
        {"negative wraps from the top", -1.0f, 3.0f, 0.0f, 2.0f},
        {"just below zero", -0.001f, 3.0f, 0.0f, 2.999f},
        {"negative multiple", -3.0f, 3.0f, 0.0f, 0.0f},
        {"zero", 0.0f, 3.0f, 0.0f, 0.0f},
        {"just below length", 2.999f, 3.0f, 0.0f, 2.999f},
        {"at length", 3.0f, 3.0f, 0.0f, 0.0f},
        {"just above length", 3.001f, 3.0f, 0.0f, 0.001f},
        {"several lengths", 7.5f, 2.0f, 0.0f, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float wrapped = repeat(c.a, c.b);
        EXPECT_NEAR(wrapped, c.expected, kTolerance);
        EXPECT_GE(wrapped, 0.0f);
        // The upper bound is inclusive because of rounding: a tiny negative value such as -1e-9
        // plus 3 is exactly 3 in float.
        EXPECT_LE(wrapped, c.b);
    }
}

// One full cycle is twice the length. With length 2, time 2.5 is 0.5 past the top and gives 1.5,
// while time 5 is 1 into the second cycle and gives 1. Negative time mirrors around 0 instead of
// starting from the top.
TEST(MathfWrapping, PingPongBouncesBetweenZeroAndLength) {
    const ThreeArgCase cases[] = {
        {"start", 0.0f, 2.0f, 0.0f, 0.0f},
        {"rising", 1.0f, 2.0f, 0.0f, 1.0f},
        {"top", 2.0f, 2.0f, 0.0f, 2.0f},
        {"falling", 2.5f, 2.0f, 0.0f, 1.5f},
        {"back at zero", 4.0f, 2.0f, 0.0f, 0.0f},
        {"second bounce", 5.0f, 2.0f, 0.0f, 1.0f},
        {"negative time mirrors", -0.5f, 2.0f, 0.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(pingPong(c.a, c.b), c.expected, kTolerance);
    }
}

// The difference is brought into the range above -180 up to and including 180. So 180.1 becomes
// 180.1 - 360 = -179.9, and 1000 becomes 1000 - 3 * 360 = -80.
TEST(MathfAngles, DeltaAngleIsTheShortestSignedTurn) {
    const ThreeArgCase cases[] = {
        {"forward across 360", 350.0f, 10.0f, 0.0f, 20.0f},
        {"backward across 360", 10.0f, 350.0f, 0.0f, -20.0f},
        {"just below half a turn", 0.0f, 179.9f, 0.0f, 179.9f},
        {"half a turn is positive", 0.0f, 180.0f, 0.0f, 180.0f},
        {"half a turn the other way is positive too", 180.0f, 0.0f, 0.0f, 180.0f},
        {"minus half a turn", 0.0f, -180.0f, 0.0f, 180.0f},
        {"just above half a turn goes the other way", 0.0f, 180.1f, 0.0f, -179.9f},
        {"same angle", 42.0f, 42.0f, 0.0f, 0.0f},
        {"whole turns ignored", 0.0f, 720.0f, 0.0f, 0.0f},
        {"many turns", 0.0f, 1000.0f, 0.0f, -80.0f},
        {"negative start", -10.0f, 10.0f, 0.0f, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float delta = deltaAngle(c.a, c.b);
        EXPECT_NEAR(delta, c.expected, kTolerance);
        // Strict below and inclusive above, so half a turn has a single answer, +180, whichever of
        // the two angles comes first.
        EXPECT_GT(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
    }
}

// The result is a plus a part of the shortest turn and is not wrapped back: 350 + 20 * 0.5 is 360,
// not 0. From 0 to 270 the short turn is -90, so halfway is -45. Code that compares such results
// should go through deltaAngle.
TEST(MathfAngles, LerpAngleGoesTheShortWay) {
    const ThreeArgCase cases[] = {
        {"forward across 360", 350.0f, 10.0f, 0.5f, 360.0f},
        {"backward across 360", 10.0f, 350.0f, 0.5f, 0.0f},
        {"three quarters back is a quarter forward", 0.0f, 270.0f, 0.5f, -45.0f},
        {"t below 0", 0.0f, 90.0f, -1.0f, 0.0f},
        {"t at 1", 0.0f, 90.0f, 1.0f, 90.0f},
        {"t above 1", 0.0f, 90.0f, 2.0f, 90.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(lerpAngle(c.a, c.b, c.c), c.expected, kTolerance);
    }
}

// A partial step moves from the current angle along the shortest turn, so 10 towards 350 by 5
// gives 5. Once the step covers the rest, the target comes back as it was given: 10, not the
// equivalent 370. For half a turn the way is up, following the +180 of deltaAngle.
TEST(MathfAngles, MoveTowardsAngleTurnsTheShortWayAndLands) {
    const ThreeArgCase cases[] = {
        {"partial step across 360", 350.0f, 10.0f, 5.0f, 355.0f},
        {"partial step backwards across 360", 10.0f, 350.0f, 5.0f, 5.0f},
        {"step reaches the target", 350.0f, 10.0f, 30.0f, 10.0f},
        {"half a turn", 0.0f, 180.0f, 90.0f, 90.0f},
        {"negative step turns away", 0.0f, 90.0f, -10.0f, -10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(moveTowardsAngle(c.a, c.b, c.c), c.expected, kTolerance);
    }
}

// The steps around the distance differ from it by 0.001, ten times kTolerance, so stopping short
// and landing stay distinguishable. A negative step is not limited and moves away from the target,
// from 0 to -2.
TEST(MathfStepping, MoveTowardsNeverOvershoots) {
    const ThreeArgCase cases[] = {
        {"step just short of the distance", 0.0f, 10.0f, 9.999f, 9.999f},
        {"step equal to the distance", 0.0f, 10.0f, 10.0f, 10.0f},
        {"step just past the distance", 0.0f, 10.0f, 10.001f, 10.0f},
        {"downwards", 10.0f, 0.0f, 3.0f, 7.0f},
        {"already there", 5.0f, 5.0f, 1.0f, 5.0f},
        {"negative step backs away", 0.0f, 10.0f, -2.0f, -2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(moveTowards(c.a, c.b, c.c), c.expected, kTolerance);
    }
}

TEST(MathfStepping, MoveTowardsLandsExactlyOnTheTarget) {
    // Steps that do not divide the distance must still end bit-for-bit on the target, because door and
    // lift code compares against it with ==.
    float position = 0.0f;
    int steps = 0;
    // The limit of 10 steps ends the loop even if the target is never hit exactly; the check on
    // position after it then fails instead of the test hanging.
    while (position != 1.0f && steps < 10) {
        const float next = moveTowards(position, 1.0f, 0.3f);
        EXPECT_LE(next, 1.0f);
        // Strictly greater, so a step that makes no progress is caught at once.
        EXPECT_GT(next, position);
        position = next;
        ++steps;
    }
    EXPECT_EQ(position, 1.0f);
    // Three steps of 0.3 reach about 0.9, and the fourth is cut to the remaining 0.1.
    EXPECT_EQ(steps, 4);
}

// The points are 5 apart (a 3-4-5 triangle), so one unit along the line is (0.6, 0.8, 0). A step
// of exactly 5 and a longer one both have to return the target itself, hence the exact comparison.
TEST(MathfStepping, MoveTowardsVectorStepsAlongTheLineAndLands) {
    const glm::vec3 from(0.0f, 0.0f, 0.0f);
    const glm::vec3 to(3.0f, 4.0f, 0.0f);
    const glm::vec3 partial = moveTowards(from, to, 1.0f);
    EXPECT_NEAR(partial.x, 0.6f, kTolerance);
    EXPECT_NEAR(partial.y, 0.8f, kTolerance);
    EXPECT_EQ(moveTowards(from, to, 5.0f), to);
    EXPECT_EQ(moveTowards(from, to, 6.0f), to);
    const glm::vec3 away = moveTowards(from, to, -1.0f);
    EXPECT_NEAR(away.x, -0.6f, kTolerance);
    EXPECT_NEAR(away.y, -0.8f, kTolerance);
}

constexpr float kFrame = 1.0f / 60.0f;

TEST(MathfSpring, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        const char* name;
        float from;
        float to;
        float smoothTime;
    };
    const Case cases[] = {
        {"upwards", 0.0f, 10.0f, 0.3f},
        {"downwards", 10.0f, -5.0f, 0.3f},
        {"smooth time shorter than a frame", 0.0f, 1.0f, 0.001f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float position = c.from;
        float velocity = 0.0f;
        // Multiplying by the direction flips both inequalities below for the downwards case, so
        // one pair of checks serves both ways: from 10 to -5 it is -1.
        const float direction = sign(c.to - c.from);
        // 180 frames are three seconds, ten times the longest smooth time in the table.
        for (int frame = 0; frame < 180; ++frame) {
            const float next = smoothDamp(position, c.to, velocity, c.smoothTime, kInfinity, kFrame);
            // Monotonic towards the target and never past it.
            EXPECT_GE((next - position) * direction, 0.0f);
            EXPECT_LE((next - c.to) * direction, 0.0f);
            position = next;
        }
        EXPECT_NEAR(position, c.to, 0.01f);
    }
}

// The distance of 100 is far more than can be covered in the run, so the motion stays at the cap
// until the end.
TEST(MathfSpring, SmoothDampRespectsMaxSpeed) {
    const float maxSpeed = 2.0f;
    float position = 0.0f;
    float velocity = 0.0f;
    float fastest = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        const float next = smoothDamp(position, 100.0f, velocity, 0.5f, maxSpeed, kFrame);
        // Speed is taken from the distance really covered, not from the velocity variable, which
        // could hold something else than the movement shows.
        fastest = std::max(fastest, (next - position) / kFrame);
        position = next;
    }
    // The cap is what limits it: the spring would otherwise cover the 100 units within seconds.
    EXPECT_LE(fastest, maxSpeed * 1.001f);
    // The lower bound proves that the cap is reached; without it a spring that crawls would pass
    // too.
    EXPECT_GE(fastest, maxSpeed * 0.95f);
    // 600 frames are 10 seconds, at 2 units a second 20 units. The tolerance of 1 leaves room for
    // speeding up at the start.
    EXPECT_NEAR(position, 600 * kFrame * maxSpeed, 1.0f);
}

// A velocity worked out by dividing by the frame time would be 0 / 0 in the second call, which
// already stands on its target. One NaN there would spoil each later frame, since the velocity is
// carried along.
TEST(MathfSpring, SmoothDampWithoutTimePassingChangesNothing) {
    float velocity = 3.0f;
    EXPECT_EQ(smoothDamp(1.0f, 5.0f, velocity, 0.3f, kInfinity, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
    EXPECT_EQ(smoothDamp(1.0f, 1.0f, velocity, 0.3f, kInfinity, 0.0f), 1.0f);
    EXPECT_FALSE(std::isnan(velocity));
}

// The angle climbs from 350 through 360 to 370 without being wrapped. Taking the long way would
// make it fall and fail the first check in the loop.
TEST(MathfSpring, SmoothDampAngleGoesTheShortWay) {
    float angle = 350.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {
        const float next = smoothDampAngle(angle, 10.0f, velocity, 0.2f, kInfinity, kFrame);
        EXPECT_GE(next, angle);
        EXPECT_LE(next, 370.0f);
        angle = next;
    }
    // The angle ends near 370 while the target is 10, so the two are compared as a turn and not as
    // plain numbers.
    EXPECT_NEAR(deltaAngle(angle, 10.0f), 0.0f, 0.01f);
}

// The target is 50 units from the start, which takes at least 10 seconds at speed 5; the 20
// seconds of the loop leave time to settle.
TEST(MathfSpring, SmoothDampVectorConvergesAndCapsTheStepLength) {
    const glm::vec3 target(30.0f, 40.0f, 0.0f);
    glm::vec3 position(0.0f);
    glm::vec3 velocity(0.0f);
    const float maxSpeed = 5.0f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const glm::vec3 next = smoothDamp(position, target, velocity, 0.25f, maxSpeed, kFrame);
        // The cap applies to the length of the step. Capping each axis by itself would allow about
        // 7.07 on a diagonal.
        EXPECT_LE(glm::length(next - position) / kFrame, maxSpeed * 1.001f);
        // Starting from the origin, a length above 50 would mean the position had passed the
        // target.
        EXPECT_LE(glm::length(next), glm::length(target) + kTolerance);
        position = next;
    }
    EXPECT_NEAR(glm::length(target - position), 0.0f, 0.01f);
}

// Floats near a million are 0.0625 apart, so 0.9375 and 1.0625 are the neighbours on either side
// of a difference of 1, which puts the limit at about one part in a million. Near zero that share
// shrinks to almost nothing: the smallest denormal still counts as equal to 0, but 1e-30 does not.
TEST(MathfComparison, ApproximatelyToleratesRoundingOnly) {
    struct Case {
        const char* name;
        float a;
        float b;
        bool expected;
    };
    const Case cases[] = {
        {"equal", 1.0f, 1.0f, true},
        {"one ulp apart", 1.0f, std::nextafter(1.0f, 2.0f), true},
        {"a visible difference", 1.0f, 1.00001f, false},
        {"just inside relative tolerance at a million", 1e6f, 1000000.9375f, true},
        {"just outside relative tolerance at a million", 1e6f, 1000001.0625f, false},
        {"both zero", 0.0f, 0.0f, true},
        {"zero and the smallest denormal", 0.0f, std::numeric_limits<float>::denorm_min(), true},
        {"zero and a small normal", 0.0f, 1e-30f, false},
        {"opposite signs", -1.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(approximately(c.a, c.b), c.expected);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(approximately(c.b, c.a), c.expected);
    }
}

// Zero gives 1, not 0. Negative zero compares equal to zero, so it counts as positive too; reading
// the sign bit instead would give -1.
TEST(MathfComparison, SignCountsZeroAsPositive) {
    EXPECT_EQ(sign(-0.0001f), -1.0f);
    EXPECT_EQ(sign(0.0f), 1.0f);
    EXPECT_EQ(sign(-0.0f), 1.0f);
    EXPECT_EQ(sign(0.0001f), 1.0f);
}

struct ToIntCase {
    const char* name;
    float value;
    int expected;
};

// A half goes to the even neighbour: 2.5 to 2 but 3.5 to 4, where rounding away from zero would
// give 3 and 4. Converting NaN or a value outside the range of int is undefined in C++, so those
// inputs need defined answers: 0 for NaN and the nearest limit for the others.
TEST(MathfRounding, RoundToIntSendsHalvesToEven) {
    const ToIntCase cases[] = {
        {"just below a half", 2.4999f, 2},
        {"half to even below", 2.5f, 2},
        {"just above a half", 2.5001f, 3},
        {"half to even above", 3.5f, 4},
        {"one and a half", 1.5f, 2},
        {"a half", 0.5f, 0},
        {"minus a half", -0.5f, 0},
        {"negative half to even", -2.5f, -2},
        {"negative half to even below", -3.5f, -4},
        {"just past a negative half", -2.5001f, -3},
        {"whole", 7.0f, 7},
        {"too large saturates", 3e9f, std::numeric_limits<int>::max()},
        {"too small saturates", -3e9f, std::numeric_limits<int>::min()},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundToInt(c.value), c.expected);
    }
}

// The negative fractions separate these from a plain cast, which cuts towards zero: -0.5 would
// become 0, but its floor is -1. Infinities end at the limits of int.
TEST(MathfRounding, FloorAndCeilToInt) {
    const ToIntCase floors[] = {
        {"just below a whole", 1.999f, 1},
        {"whole", 2.0f, 2},
        {"just above a whole", 2.001f, 2},
        {"negative fraction goes down", -0.5f, -1},
        {"negative whole", -2.0f, -2},
        {"infinity saturates", kInfinity, std::numeric_limits<int>::max()},
    };
    for (const auto& c : floors) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(floorToInt(c.value), c.expected);
    }
    const ToIntCase ceilings[] = {
        {"just below a whole", 1.999f, 2},
        {"whole", 2.0f, 2},
        {"just above a whole", 2.001f, 3},
        {"negative fraction goes up to zero", -0.5f, 0},
        {"negative whole", -2.0f, -2},
        {"minus infinity saturates", -kInfinity, std::numeric_limits<int>::min()},
    };
    for (const auto& c : ceilings) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ceilToInt(c.value), c.expected);
    }
}

}  // namespace
}  // namespace sr::mathf
