#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "client/Culling.h"
#include "platform/engine/MeshRenderer.h"

namespace sr::client {

// A point or spot light of the frame, in world space, as the shaders see it.
struct LightInfo {
    LightType type = LightType::Point;
    glm::vec3 position{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 radiance{1};  // colour times intensity
    float range = 10;
    float cosOuter = -1;  // spot cone edge; -1 for a point light
    float cosInner = -1;  // where the soft edge starts
    int shadowLayer = -1;
    bool wantsShadow = false;
};

// The most lights one object is shaded by, and the mark for an unused slot.
constexpr int kMaxLightsPerObject = 8;
constexpr std::uint8_t kNoLight = 0xFF;
// The most lights of one frame the shaders hold.
constexpr int kMaxFrameLights = 128;

// How strongly a light of `radiance` reaches a point `distance` metres away: an inverse square
// softened near the lamp, brought smoothly down to nothing at `range`. The shaders use the same.
float lightFalloff(float distance, float range);

// Whether the light can reach anything in `box`: inside its range and, for a spot, its cone.
bool lightReaches(const LightInfo& light, const Aabb& box);

// The lights shading an object in `box`: at most `cap` (up to kMaxLightsPerObject) of `lights`,
// strongest at the object first, written as indices into `out`; the rest of `out` is kNoLight.
// A large object (a hall's floor, a long wall) is in reach of many lamps at once: there the
// strength at the part of it nearest `eye` decides, so the lamps over the player light the floor
// he stands on. Returns how many.
int pickLights(const std::vector<LightInfo>& lights, const Aabb& box, const glm::vec3& eye, int cap, std::uint8_t* out);

// The spot lights asking for shadows that get one this frame: the `count` nearest to `eye`,
// their shadowLayer set to 0, 1, ... in that order; all others -1. Returns how many.
int assignShadowLayers(std::vector<LightInfo>& lights, const glm::vec3& eye, int count);

}  // namespace sr::client
