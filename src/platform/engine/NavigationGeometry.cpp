// Turns the scene's static colliders into the triangle soup the navigation bake rasterises.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/NavMeshAgent.h"
#include "platform/engine/Navigation.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace sr {

namespace {

// Sides of the hull that stands in for spheres and capsules. Eight keeps a level of round
// pillars cheap to bake.
constexpr int kRoundSides = 8;
// The hull's corners lie on a sphere this much larger than the shape, so that its flattest face
// (a cap triangle, 0.863 of the corner radius from the centre) still lies outside the shape.
constexpr float kHullGrowth = 1.0f / 0.8628f;
constexpr float kPi = 3.14159265358979323846f;

// Rigid bodies and agents move; a collider under either is not level geometry.
bool movesOnItsOwn(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (g->getComponent("Rigidbody") || g->getComponent<NavMeshAgent>()) return true;
    }
    return false;
}

class Builder {
public:
    explicit Builder(NavigationGeometry& out) : out_(out) {}

    void box(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size) {
        const glm::vec3 h = size * 0.5f;
        const int base = out_.vertexCount();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 local =
                center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
            vertex(glm::vec3(m * glm::vec4(local, 1)));
        }
        const glm::vec3 mid = glm::vec3(m * glm::vec4(center, 1));
        // Two triangles per face, by corner bits (x = 1, y = 2, z = 4).
        static constexpr std::array<std::array<int, 4>, 6> kFaces = {{
            {0, 2, 6, 4},
            {1, 3, 7, 5},  // -x, +x
            {0, 1, 5, 4},
            {2, 3, 7, 6},  // -y, +y
            {0, 1, 3, 2},
            {4, 5, 7, 6},  // -z, +z
        }};
        for (const auto& f : kFaces) {
            triangle(base + f[0], base + f[1], base + f[2], mid);
            triangle(base + f[0], base + f[2], base + f[3], mid);
        }
    }

    // A sphere (halfSegment 0) or capsule: a ring hull around `axis` through `center`, with caps
    // of one ring at 45 degrees and a pole.
    void round(const glm::vec3& center, const glm::vec3& axis, const glm::vec3& u, const glm::vec3& v, float radius,
               float halfSegment) {
        const float r = radius * kHullGrowth;
        struct Ring {
            float along;   // offset along the axis
            float spread;  // ring radius
        };
        std::vector<Ring> rings;
        const float diag = std::sqrt(0.5f);
        rings.push_back({-halfSegment - r * diag, r * diag});
        rings.push_back({-halfSegment, r});
        if (halfSegment > 0) rings.push_back({halfSegment, r});
        rings.push_back({halfSegment + r * diag, r * diag});
        const int bottomPole = out_.vertexCount();
        vertex(center - axis * (halfSegment + r));
        const int firstRing = out_.vertexCount();
        for (const Ring& ring : rings) {
            for (int s = 0; s < kRoundSides; ++s) {
                const float a = 2 * kPi * static_cast<float>(s) / kRoundSides;
                vertex(center + axis * ring.along + (u * std::cos(a) + v * std::sin(a)) * ring.spread);
            }
        }
        const int topPole = out_.vertexCount();
        vertex(center + axis * (halfSegment + r));
        const auto at = [&](std::size_t ring, int side) {
            return firstRing + static_cast<int>(ring) * kRoundSides + (side % kRoundSides);
        };
        const auto inside = [&](float along) { return center + axis * std::clamp(along, -halfSegment, halfSegment); };
        for (int s = 0; s < kRoundSides; ++s) {
            triangle(bottomPole, at(0, s), at(0, s + 1), inside(-halfSegment));
            for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
                const glm::vec3 mid = inside((rings[k].along + rings[k + 1].along) / 2);
                triangle(at(k, s), at(k + 1, s), at(k + 1, s + 1), mid);
                triangle(at(k, s), at(k + 1, s + 1), at(k, s + 1), mid);
            }
            triangle(topPole, at(rings.size() - 1, s), at(rings.size() - 1, s + 1), inside(halfSegment));
        }
    }

    void beginSolid(bool walkable) { out_.solids.push_back({out_.triangleCount(), 0, walkable}); }
    void endSolid() {
        NavigationGeometry::Solid& s = out_.solids.back();
        s.triangleCount = out_.triangleCount() - s.firstTriangle;
        if (s.triangleCount == 0) out_.solids.pop_back();
    }

private:
    void vertex(const glm::vec3& p) { out_.vertices.insert(out_.vertices.end(), {p.x, p.y, p.z}); }
    glm::vec3 vertexAt(int i) const {
        const float* p = &out_.vertices[static_cast<std::size_t>(i) * 3];
        return {p[0], p[1], p[2]};
    }
    // Wound so the face's normal points away from `inside`: slope tests read the normal, and
    // a mirrored (negatively scaled) object must not turn its floor upside down.
    void triangle(int a, int b, int c, const glm::vec3& inside) {
        const glm::vec3 pa = vertexAt(a), pb = vertexAt(b), pc = vertexAt(c);
        const glm::vec3 n = glm::cross(pb - pa, pc - pa);
        if (glm::dot(n, n) <= 0) return;  // a flattened shape; nothing to rasterise
        if (glm::dot(n, (pa + pb + pc) / 3.0f - inside) < 0) std::swap(b, c);
        out_.triangles.insert(out_.triangles.end(), {a, b, c});
    }

    NavigationGeometry& out_;
};

glm::vec3 column(const glm::mat4& m, int i) { return glm::vec3(m[i]); }

void addShape(Builder& b, const Collider& c, const glm::mat4& m) {
    switch (c.shape()) {
        case ColliderShape::Box: b.box(m, c.center, static_cast<const BoxCollider&>(c).size); return;
        case ColliderShape::Sphere: {
            // A scaled sphere stays a sphere, of the largest scale, as the collision world keeps it.
            const auto& s = static_cast<const SphereCollider&>(c);
            const float scale =
                std::max({glm::length(column(m, 0)), glm::length(column(m, 1)), glm::length(column(m, 2))});
            b.round(
                glm::vec3(m * glm::vec4(c.center, 1)), {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, std::fabs(s.radius) * scale, 0);
            return;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int d = std::clamp(cap.direction, 0, 2);
            const int e1 = (d + 1) % 3, e2 = (d + 2) % 3;
            const float axisScale = glm::length(column(m, d));
            const float radius =
                std::fabs(cap.radius) * std::max(glm::length(column(m, e1)), glm::length(column(m, e2)));
            const float halfSegment = std::max(0.0f, std::fabs(cap.height) * axisScale / 2 - radius);
            if (axisScale <= 0 || radius <= 0) return;
            const glm::vec3 axis = glm::normalize(column(m, d));
            // A frame across the axis (the object's own, squared up against the axis).
            glm::vec3 u = column(m, e1) - axis * glm::dot(column(m, e1), axis);
            if (glm::dot(u, u) <= 1e-12f) u = std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
            u = glm::normalize(u - axis * glm::dot(u, axis));
            const glm::vec3 v = glm::cross(axis, u);
            b.round(glm::vec3(m * glm::vec4(c.center, 1)), axis, u, v, radius, halfSegment);
            return;
        }
    }
}

bool allFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool allFinite(const glm::mat4& m) {
    for (int i = 0; i < 4; ++i) {
        if (!allFinite(glm::vec3(m[i])) || !std::isfinite(m[i][3])) return false;
    }
    return true;
}

// Why a collider can be no solid of the level, or null when it can be one. The bake cuts a solid
// into columns between its top and bottom faces: a box with an edge of nothing has no such faces
// and a number that is no number has no cell, so neither may reach it.
const char* whyNoSolid(const Collider& c, const glm::mat4& m) {
    if (!allFinite(m)) return "its place, rotation or scale is not a finite number";
    if (!allFinite(c.center)) return "its center is not a finite number";
    switch (c.shape()) {
        case ColliderShape::Box: {
            const glm::vec3 size = static_cast<const BoxCollider&>(c).size;
            if (!allFinite(size)) return "its size is not a finite number";
            for (int i = 0; i < 3; ++i) {
                const float edge = glm::length(column(m, i)) * std::fabs(size[i]);
                if (!std::isfinite(edge)) return "its size in the world is not a finite number";
                if (!(edge > 0)) return "its box has an edge of zero length";
            }
            return nullptr;
        }
        case ColliderShape::Sphere: {
            const float radius = static_cast<const SphereCollider&>(c).radius;
            if (!std::isfinite(radius)) return "its radius is not a finite number";
            if (radius == 0) return "its radius is zero";
            if (std::max({glm::length(column(m, 0)), glm::length(column(m, 1)), glm::length(column(m, 2))}) == 0) {
                return "its scale is zero";
            }
            return nullptr;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            if (!std::isfinite(cap.radius) || !std::isfinite(cap.height)) {
                return "its radius or height is not a finite number";
            }
            if (cap.radius == 0) return "its radius is zero";
            return nullptr;
        }
    }
    return nullptr;
}

void addCollider(Builder& b, const Collider& c, const glm::mat4& m) {
    b.beginSolid(c.walkable);
    addShape(b, c, m);
    b.endSolid();
}

}  // namespace

NavigationGeometry collectNavigationGeometry(const Scene& scene) {
    NavigationGeometry out;
    Builder builder(out);
    const auto leaveOut = [&scene](const Collider& c, const std::string& why) {
        scene.engine().log().warning("navigation: scenes/" + scene.name() + ".json: " + c.gameObject().path() + " (" +
                                     c.typeName() + "): left out of the navigation mesh: " + why);
    };
    scene.forEachObject(
        [&](GameObject& go) {
            const auto colliders = go.getComponents<Collider>();
            if (colliders.empty() || movesOnItsOwn(go)) return;
            const glm::mat4 m = go.transform().localToWorldMatrix();
            for (const Collider* c : colliders) {
                if (!c->enabled() || c->isTrigger) continue;
                if (const char* why = whyNoSolid(*c, m)) {
                    leaveOut(*c, why);
                    continue;
                }
                const std::size_t vertices = out.vertices.size(), triangles = out.triangles.size(),
                                  solids = out.solids.size();
                addCollider(builder, *c, m);
                // Finite sizes can still overflow on the way into the world (a huge box under a huge scale).
                const auto first = out.vertices.begin() + static_cast<std::ptrdiff_t>(vertices);
                if (!std::all_of(first, out.vertices.end(), [](float v) { return std::isfinite(v); })) {
                    out.vertices.resize(vertices);
                    out.triangles.resize(triangles);
                    out.solids.resize(solids);
                    leaveOut(*c, "its corners in the world are not finite numbers");
                }
            }
        },
        /*includeInactive=*/false);
    return out;
}

}  // namespace sr
