/*
 * Decides which lamps shade each object and which spot lights get shadows. pickLights drops lights
 * that lightReaches rules out, scores the rest by brightness times lightFalloff, and keeps the
 * strongest in a short sorted list. assignShadowLayers works apart from it, writing layers into
 * the light list itself. No state is kept between calls, but picked indices refer to the list as
 * ordered at that call.
 */
#include "client/LightList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sr::client {

float lightFalloff(float distance, float range) {
    if (range <= 0 || distance >= range) return 0;
    const float x = distance / range;
    // At distance 5 and range 10, x is 0.5, window 0.9375, and the result 0.879 / 7.25, about
    // 0.12.
    const float window = std::clamp(1 - x * x * x * x, 0.0f, 1.0f);
    return window * window / (1 + distance * distance * 0.25f);
}

namespace {

float luminance(const glm::vec3& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// The distance from `p` to the nearest point of `box` (0 inside it).
float distanceToBox(const glm::vec3& p, const Aabb& box) {
    const glm::vec3 nearest = glm::clamp(p, box.min, box.max);
    return glm::length(p - nearest);
}

}  // namespace

bool lightReaches(const LightInfo& light, const Aabb& box) {
    if (box.empty || light.range <= 0) return false;
    if (distanceToBox(light.position, box) >= light.range) return false;
    if (light.type != LightType::Spot) return true;
    // The box's sphere against the cone: its centre's distance from the cone's surface.
    const glm::vec3 v = box.center() - light.position;
    const float radius = box.radius();
    const float along = glm::dot(v, light.direction);
    const float cosA = std::clamp(light.cosOuter, -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    const float across = std::sqrt(std::max(0.0f, glm::dot(v, v) - along * along));
    // Positive outside the cone, negative within; light.direction must be unit length. With
    // cosOuter 0.8 and a centre 10 along and 10 across, it is 8 - 6 = 2, so a radius of 2 or more
    // still touches.
    const float outside = cosA * across - along * sinA;
    return outside <= radius && along >= -radius;
}

int pickLights(const std::vector<LightInfo>& lights, const Aabb& box, const glm::vec3& eye, int cap,
               std::uint8_t* out) {
    const glm::vec3 seen = glm::clamp(eye, box.min, box.max);
    cap = std::clamp(cap, 0, kMaxLightsPerObject);
    std::array<float, kMaxLightsPerObject> strength{};
    int n = 0;
    // Keeps every index below 128, so it fits a byte and cannot equal kNoLight.
    const std::size_t count = std::min<std::size_t>(lights.size(), kMaxFrameLights);
    for (std::size_t i = 0; i < count && cap > 0; ++i) {
        const LightInfo& l = lights[i];
        if (!lightReaches(l, box)) continue;
        // Reaching the object at all counts once; reaching the part the player is near counts
        // four times more, which is what separates the lamps of one big floor.
        const float s = luminance(l.radiance) * (lightFalloff(distanceToBox(l.position, box), l.range) +
                                                 4 * lightFalloff(glm::length(l.position - seen), l.range));
        if (s <= 0) continue;
        // On a tie the earlier light stays, so equal lamps keep their list order.
        if (n == cap && s <= strength[static_cast<std::size_t>(n - 1)]) continue;
        // Insertion into the short sorted list, dropping its weakest when full.
        int at = n < cap ? n++ : n - 1;
        while (at > 0 && strength[static_cast<std::size_t>(at - 1)] < s) {
            strength[static_cast<std::size_t>(at)] = strength[static_cast<std::size_t>(at - 1)];
            out[at] = out[at - 1];
            --at;
        }
        strength[static_cast<std::size_t>(at)] = s;
        out[at] = static_cast<std::uint8_t>(i);
    }
    // Fills all kMaxLightsPerObject slots whatever the cap, so out must have room for that many.
    for (int i = n; i < kMaxLightsPerObject; ++i) out[i] = kNoLight;
    return n;
}

int assignShadowLayers(std::vector<LightInfo>& lights, const glm::vec3& eye, int count) {
    // The search below takes a layer of 0 or more as already served, so last frame's values must
    // go first.
    for (LightInfo& l : lights) l.shadowLayer = -1;
    int given = 0;
    for (; given < count; ++given) {
        LightInfo* best = nullptr;
        float bestDistance = 0;
        for (LightInfo& l : lights) {
            if (!l.wantsShadow || l.type != LightType::Spot || l.shadowLayer >= 0) continue;
            const float d = glm::length(l.position - eye);
            if (!best || d < bestDistance) {
                best = &l;
                bestDistance = d;
            }
        }
        if (!best) break;
        best->shadowLayer = given;
    }
    return given;
}

}  // namespace sr::client
