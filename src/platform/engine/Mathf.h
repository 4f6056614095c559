#pragma once

#include <limits>

#include <glm/glm.hpp>

// Scalar helpers with the exact semantics the gameplay code was written against: the edge cases
// (clamped t, half-to-even rounding, the sign of zero, angles wrapping at 180) are what the
// behaviour of doors, weapons and the camera depends on, so they are pinned down here once.
namespace sr::mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// The smallest positive float (a denormal), not the machine epsilon: "greater than kEpsilon" is how
// gameplay code says "strictly positive" without caring about the exact representation.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The one-liners stay inline: they sit in per-frame loops over every object.
constexpr float clamp(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}
constexpr float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
// Zero counts as positive, so a direction derived from it never collapses to nothing.
constexpr float sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Where v sits between a and b, clamped to [0, 1]; an empty range gives 0 instead of dividing by zero.
float inverseLerp(float a, float b, float value);

// Wraps t into [0, length]; negative t wraps from the top (repeat(-1, 3) == 2).
float repeat(float t, float length);
// Goes 0 -> length -> 0 as t grows, for lights and pickups that bob.
float pingPong(float t, float length);

// Shortest signed turn from current to target, in degrees, in (-180, 180].
float deltaAngle(float current, float target);
// Interpolates angles the short way round; the result is not wrapped, so it may leave [0, 360).
float lerpAngle(float a, float b, float t);

// Steps towards target by at most maxDelta and lands on it exactly; a negative maxDelta backs away.
float moveTowards(float current, float target, float maxDelta);
// moveTowards for degrees, turning the short way round.
float moveTowardsAngle(float current, float target, float maxDelta);

// Hermite ease between from and to, t clamped.
float smoothStep(float from, float to, float t);

// Critically damped spring: reaches target in roughly smoothTime without overshooting it. velocity is
// the caller's state between frames. There is no default for maxSpeed because deltaTime must follow
// it; pass kInfinity for no cap. A deltaTime <= 0 leaves everything as it is.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

// Equality that tolerates rounding: relative 1e-6, with a floor of a few denormals around zero.
bool approximately(float a, float b);

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4). Out-of-range values saturate to the int
// limits and NaN gives 0, so a bad float cannot become undefined behaviour.
int roundToInt(float f);
int floorToInt(float f);
int ceilToInt(float f);

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
// The spring above on a point: the speed cap applies to the length of the step, not per axis.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);

}  // namespace sr::mathf
