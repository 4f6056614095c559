#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Collider.h"

// Exact ray and point tests against the three collider shapes, placed in world space. The
// collision world keeps one of these per collider so that rays never wait on the simulation's
// general-purpose casts: a ray against a box is a slab test, against a sphere a quadratic.
namespace sr::physics_detail {

struct WorldShape {
    ColliderShape kind = ColliderShape::Box;
    glm::vec3 center{0, 0, 0};
    glm::mat3 axes{1};                   // columns: the shape's own x, y, z in world space (unit)
    glm::vec3 halfExtents{0, 0, 0};      // box
    float radius = 0;                    // sphere, capsule
    glm::vec3 segmentA{0}, segmentB{0};  // capsule: ends of the line the caps are centred on
};

struct ShapeHit {
    float distance = 0;
    glm::vec3 normal{0, 0, 0};
};

// `direction` is unit length. A ray whose origin lies inside the shape does not hit it; one that
// starts on its surface and points in hits at distance 0. Hits beyond `maxDistance` are misses.
bool intersectRay(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                  ShapeHit& out);

// Distance from `point` to the shape's surface; 0 when the point is inside.
float distanceToPoint(const WorldShape& shape, const glm::vec3& point);

// The part of the ray [0, maxDistance] inside an axis-aligned box: its entry distance, or false.
// `inverseDirection` is 1 / direction per axis (infinite where the direction is 0).
bool rayEntersBox(const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::vec3& origin, const glm::vec3& direction,
                  const glm::vec3& inverseDirection, float maxDistance, float& entry);

}  // namespace sr::physics_detail
