/*
 * Tests one box, sphere or capsule against a ray or a point, in world space and with no state of
 * its own. The ray entry point sends each kind of shape to its own solver and applies the rules
 * they share: a start inside the shape is a miss, and so is a hit past the limit. The sphere and
 * capsule solvers take the direction as unit length, so the ray parameter is the distance
 * travelled. The axis-aligned box test at the end gives only an entry distance, and unlike the
 * shape tests it accepts a start inside.
 */
#include "platform/engine/PhysicsGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr::physics_detail {

namespace {

glm::vec3 closestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of no length would divide zero by zero below.
    if (len2 <= 0) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Ray against a sphere from outside it: the nearer root, if it lies ahead.
bool raySphere(const glm::vec3& center, float radius, const glm::vec3& origin, const glm::vec3& direction, float& t) {
    const glm::vec3 oc = origin - center;
    // With a unit direction the hit solves t*t + 2*b*t + c = 0. From x = -3 towards a unit sphere
    // at 0: b = -3, c = 8, disc = 1, t = 3 - 1 = 2.
    const float b = glm::dot(oc, direction);
    const float c = glm::dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

bool rayBox(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction, ShapeHit& out) {
    // The axes are orthonormal, so the transpose undoes the rotation and distances along the ray
    // stay the same in box space.
    const glm::mat3 toLocal = glm::transpose(s.axes);
    const glm::vec3 o = toLocal * (origin - s.center);
    const glm::vec3 d = toLocal * direction;
    const glm::vec3& h = s.halfExtents;
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    float nearSign = 0;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces never crosses them; dividing could give 0/0 for an
        // origin on a face.
        if (d[a] == 0) {
            if (o[a] < -h[a] || o[a] > h[a]) return false;
            continue;
        }
        float t0 = (-h[a] - o[a]) / d[a];
        float t1 = (h[a] - o[a]) / d[a];
        // Entering through the face the ray meets first: -x when it travels +x.
        float sign = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > tNear) {
            tNear = t0;
            nearAxis = a;
            nearSign = sign;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    // Inside (or wholly behind): no hit, by the rule that a ray does not hit what it starts in.
    if (nearAxis < 0 || tNear < 0) return false;
    out.distance = tNear;
    out.normal = s.axes[nearAxis] * nearSign;
    return true;
}

// Tries the cylindrical side first, then the end spheres. The quadratic is scaled by baba, the
// squared segment length, which avoids normalising the axis.
bool rayCapsule(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction, ShapeHit& out) {
    const glm::vec3& pa = s.segmentA;
    const glm::vec3& pb = s.segmentB;
    const float r = s.radius;
    const glm::vec3 ba = pb - pa;
    const glm::vec3 oa = origin - pa;
    const float baba = glm::dot(ba, ba);
    float t = -1;
    bool found = false;
    if (baba > 1e-12f) {
        const float bard = glm::dot(ba, direction);
        const float baoa = glm::dot(ba, oa);
        const float a = baba - bard * bard;
        // Along the axis the side is never met first; the caps below decide.
        if (a > 1e-9f * baba) {
            const float b = baba * glm::dot(direction, oa) - baoa * bard;
            const float c = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
            const float h = b * b - a * c;
            // Missing the endless cylinder means missing the caps too, since they lie within it.
            if (h < 0) return false;
            const float tSide = (-b - std::sqrt(h)) / a;
            // Position along the segment, scaled so that 0 is pa and baba is pb; outside that
            // range the ray met the cylinder beyond the capsule's end.
            const float y = baoa + tSide * bard;
            if (y > 0 && y < baba && tSide >= 0) {
                t = tSide;
                found = true;
            }
        }
    }
    if (!found) {
        float ta, tb;
        const bool ha = raySphere(pa, r, origin, direction, ta);
        // A segment too short to have a direction is treated as one sphere. tb is set only when hb
        // is true, so the test below must check hb first.
        const bool hb = baba > 1e-12f && raySphere(pb, r, origin, direction, tb);
        if (ha && (!hb || ta <= tb)) {
            t = ta;
            found = true;
        } else if (hb) {
            t = tb;
            found = true;
        }
    }
    if (!found) return false;
    const glm::vec3 p = origin + direction * t;
    const glm::vec3 n = p - closestOnSegment(pa, pb, p);
    const float len = glm::length(n);
    out.distance = t;
    out.normal = len > 0 ? n / len : -direction;
    return true;
}

}  // namespace

// Leaves `out` untouched on a miss.
bool intersectRay(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                  ShapeHit& out) {
    ShapeHit hit;
    bool ok = false;
    switch (shape.kind) {
        case ColliderShape::Box: ok = rayBox(shape, origin, direction, hit); break;
        case ColliderShape::Sphere: {
            const glm::vec3 oc = origin - shape.center;
            if (glm::dot(oc, oc) < shape.radius * shape.radius) return false;
            float t;
            if (raySphere(shape.center, shape.radius, origin, direction, t)) {
                const glm::vec3 n = origin + direction * t - shape.center;
                const float len = glm::length(n);
                hit = {t, len > 0 ? n / len : -direction};
                ok = true;
            }
            break;
        }
        case ColliderShape::Capsule: {
            const glm::vec3 off = origin - closestOnSegment(shape.segmentA, shape.segmentB, origin);
            // Needed before the solver: from inside the middle part, a ray along the axis would
            // otherwise hit the far end sphere from within.
            if (glm::dot(off, off) < shape.radius * shape.radius) return false;
            ok = rayCapsule(shape, origin, direction, hit);
            break;
        }
    }
    if (!ok || hit.distance > maxDistance) return false;
    out = hit;
    return true;
}

float distanceToPoint(const WorldShape& shape, const glm::vec3& point) {
    switch (shape.kind) {
        case ColliderShape::Box: {
            const glm::vec3 local = glm::transpose(shape.axes) * (point - shape.center);
            // Per-axis excess beyond the faces, 0 where the point is between them. Half extents of
            // 1 and a local point (4, 5, 0) leave (3, 4, 0), so the distance is 5.
            const glm::vec3 outside = glm::max(glm::abs(local) - shape.halfExtents, glm::vec3(0));
            return glm::length(outside);
        }
        case ColliderShape::Sphere: return std::max(0.0f, glm::length(point - shape.center) - shape.radius);
        case ColliderShape::Capsule:
            return std::max(
                0.0f, glm::length(point - closestOnSegment(shape.segmentA, shape.segmentB, point)) - shape.radius);
    }
    return 0;
}

bool rayEntersBox(const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::vec3& origin, const glm::vec3& direction,
                  const glm::vec3& inverseDirection, float maxDistance, float& entry) {
    // Starting at 0 rather than minus infinity gives a box around the origin an entry of 0.
    float t0 = 0;
    float t1 = maxDistance;
    for (int a = 0; a < 3; ++a) {
        if (direction[a] == 0) {
            if (origin[a] < boxMin[a] || origin[a] > boxMax[a]) return false;
            continue;
        }
        float ta = (boxMin[a] - origin[a]) * inverseDirection[a];
        float tb = (boxMax[a] - origin[a]) * inverseDirection[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    entry = t0;
    return true;
}

}  // namespace sr::physics_detail
