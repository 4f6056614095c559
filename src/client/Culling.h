#pragma once

#include <glm/glm.hpp>

#include "platform/engine/MeshRenderer.h"

namespace sr::client {

// An axis-aligned box in some space; `empty` until it holds a point.
struct Aabb {
    glm::vec3 min{0};
    glm::vec3 max{0};
    bool empty = true;

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extent() const { return (max - min) * 0.5f; }
    float radius() const { return glm::length(extent()); }
};

// The box around `local` once moved by `m` (rotated, scaled, translated): still axis-aligned, so
// a rotated wall's box grows to hold its corners.
Aabb transformBounds(const Aabb& local, const glm::mat4& m);
// What a primitive of the object's space fills, from its size and offset (a quad is flat in Z).
Aabb primitiveBounds(PrimitiveMesh mesh, const glm::vec3& size, const glm::vec3& center);

// The six planes of a view-projection matrix (OpenGL clip space), normals pointing inwards.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    // Conservative: a box near a corner may pass though it is outside; a box inside never fails.
    bool intersects(const Aabb& box) const;
    bool intersectsSphere(const glm::vec3& center, float radius) const;

private:
    glm::vec4 planes_[6]{};
};

}  // namespace sr::client
