/*
 * Builds boxes for primitives, carries them through a matrix and tests them against the six planes
 * of a view. A shape is rejected as soon as it lies wholly behind one plane, and passes otherwise.
 * Shapes must be in the space the view-projection matrix takes as input.
 */
#include "client/Culling.h"

#include <algorithm>
#include <cmath>

namespace sr::client {

Aabb transformBounds(const Aabb& local, const glm::mat4& m) {
    if (local.empty) return local;
    // The box's centre moves with the matrix; its half-extent along each world axis is the sum of
    // the absolute matrix entries times the local half-extents (Arvo's method).
    const glm::vec3 c = glm::vec3(m * glm::vec4(local.center(), 1));
    const glm::vec3 e = local.extent();
    glm::vec3 half{0};
    for (int row = 0; row < 3; ++row) {
        // Half-extents (2, 1, 0.1) turned 90 degrees about Y become (0.1, 1, 2).
        half[row] = std::fabs(m[0][row]) * e.x + std::fabs(m[1][row]) * e.y + std::fabs(m[2][row]) * e.z;
    }
    return {c - half, c + half, false};
}

Aabb primitiveBounds(PrimitiveMesh mesh, const glm::vec3& size, const glm::vec3& center) {
    glm::vec3 s = size;
    switch (mesh) {
        case PrimitiveMesh::Box: break;
        case PrimitiveMesh::Sphere: s = glm::vec3(size.x); break;
        // A capsule is never shorter than it is wide: width 1 with height 0.5 gives a box 1 high.
        case PrimitiveMesh::Capsule: s = {size.x, std::max(size.x, size.y), size.x}; break;
        case PrimitiveMesh::Quad: s = {size.x, size.y, 0}; break;
    }
    const glm::vec3 half = glm::abs(s) * 0.5f;
    return {center - half, center + half, false};
}

Frustum::Frustum(const glm::mat4& vp) {
    // glm indexes by column first, so each row is gathered across the four columns. A point is
    // inside when -w <= x <= w, which makes r3 + r0 and r3 - r0 the left and right planes; y and z
    // follow alike.
    const glm::vec4 r0{vp[0][0], vp[1][0], vp[2][0], vp[3][0]};
    const glm::vec4 r1{vp[0][1], vp[1][1], vp[2][1], vp[3][1]};
    const glm::vec4 r2{vp[0][2], vp[1][2], vp[2][2], vp[3][2]};
    const glm::vec4 r3{vp[0][3], vp[1][3], vp[2][3], vp[3][3]};
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    // Unit normals make the plane value a true distance, which the sphere test needs to compare it
    // with a radius.
    for (glm::vec4& p : planes_) {
        const float len = glm::length(glm::vec3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::intersects(const Aabb& box) const {
    if (box.empty) return false;
    const glm::vec3 c = box.center(), e = box.extent();
    for (const glm::vec4& p : planes_) {
        // The box's half-size measured along the plane's normal: the box is out when its centre
        // lies further behind the plane than this.
        const float reach = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
        if (glm::dot(glm::vec3(p), c) + p.w < -reach) return false;
    }
    return true;
}

bool Frustum::intersectsSphere(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes_) {
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    }
    return true;
}

}  // namespace sr::client
