#include "platform/engine/Mathf.h"

#include <algorithm>
#include <cmath>

namespace sr::mathf {

namespace {

// Converting a float outside int's range is undefined behaviour, so the conversions saturate instead.
int toIntSaturating(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483648.0) return std::numeric_limits<int>::max();
    if (whole < -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

// The part of the spring shared by the scalar and vector forms: how much of the remaining distance
// survives one step of length deltaTime. The polynomial is a cheap, accurate stand-in for exp(-x).
float springDecay(float omega, float deltaTime) {
    const float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float inverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return clamp01((value - a) / (b - a));
}

float repeat(float t, float length) {
    // The clamp catches the rounding case where t sits a hair below a multiple of length and the
    // subtraction lands exactly on length instead of just under it.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float pingPong(float t, float length) {
    const float wrapped = repeat(t, length * 2.0f);
    return length - std::fabs(wrapped - length);
}

float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return moveTowards(current, current + delta, maxDelta);
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = springDecay(omega, deltaTime);

    // The spring works on the offset from the goal; capping the offset is what caps the speed.
    const float goal = target;
    const float maxOffset = maxSpeed * smoothTime;
    const float offset = clamp(current - target, -maxOffset, maxOffset);
    const float cappedTarget = current - offset;

    const float impulse = (velocity + omega * offset) * deltaTime;
    velocity = (velocity - omega * impulse) * decay;
    float next = cappedTarget + (offset + impulse) * decay;

    // Landing past the goal means the step was too large for the spring: settle on the goal instead.
    if ((goal - current > 0.0f) == (next > goal)) {
        next = goal;
        velocity = 0.0f;
    }
    return next;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

bool approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, kEpsilon * 8.0f);
}

int roundToInt(float f) {
    // Done by hand rather than with nearbyint so the result does not depend on the FPU rounding mode.
    // Both operands are floats widened to double, so the subtraction is exact.
    const double value = f;
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below;
    if (fraction > 0.5) {
        rounded = below + 1.0;
    } else if (fraction == 0.5) {
        rounded = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
    }
    return toIntSaturating(rounded);
}

int floorToInt(float f) { return toIntSaturating(std::floor(static_cast<double>(f))); }

int ceilToInt(float f) { return toIntSaturating(std::ceil(static_cast<double>(f))); }

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    const glm::vec3 toTarget = target - current;
    const float squaredDistance = glm::dot(toTarget, toTarget);
    if (squaredDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && squaredDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(squaredDistance) * maxDistanceDelta;
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = springDecay(omega, deltaTime);

    const glm::vec3 goal = target;
    const float maxOffset = maxSpeed * smoothTime;
    glm::vec3 offset = current - target;
    const float squaredOffset = glm::dot(offset, offset);
    if (squaredOffset > maxOffset * maxOffset) offset = offset / std::sqrt(squaredOffset) * maxOffset;
    const glm::vec3 cappedTarget = current - offset;

    const glm::vec3 impulse = (velocity + omega * offset) * deltaTime;
    velocity = (velocity - omega * impulse) * decay;
    glm::vec3 next = cappedTarget + (offset + impulse) * decay;

    if (glm::dot(goal - current, next - goal) > 0.0f) {
        next = goal;
        velocity = glm::vec3(0.0f);
    }
    return next;
}

}  // namespace sr::mathf
