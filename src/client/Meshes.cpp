/*
 * Builds the renderer's primitive shapes on the CPU as plain triangle lists, six vertices to a
 * quad and no index list. A shared helper completes each vertex, taking its tangent from its
 * normal, and the flat-sided shapes go through a second helper that cuts a quad in two. Nothing is
 * kept between calls: each function returns a fresh list that the caller owns.
 */
#include "client/Meshes.h"

#include <cmath>
#include <numbers>

namespace sr::client {

namespace {

// Any unit vector perpendicular to `n`, as the tangent of a surface with no texture direction
// of its own.
glm::vec4 tangentFor(const glm::vec3& n) {
    // The helper axis must not lie along n, or the cross product shrinks to nothing and
    // normalising it gives NaN. A normal of (0, 1, 0) is past 0.9, so it takes the X axis and gets
    // the tangent (0, 0, 1).
    const glm::vec3 helper = std::fabs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return {glm::normalize(glm::cross(helper, n)), 1};
}

MeshVertex vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) { return {p, n, uv, tangentFor(n)}; }

// The corners go round the edge in order and the quad is cut along a-c, into abc and acd. The
// callers list them so that a, b, c run anticlockwise seen from the side n points to.
void addQuad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    out.push_back(vertex(a, n, {0, 0}));
    out.push_back(vertex(b, n, {0, 1}));
    out.push_back(vertex(c, n, {1, 1}));
    out.push_back(vertex(a, n, {0, 0}));
    out.push_back(vertex(c, n, {1, 1}));
    out.push_back(vertex(d, n, {1, 0}));
}

}  // namespace

std::vector<MeshVertex> unitBox() {
    std::vector<MeshVertex> out;
    // Six faces of six vertices: corners are not shared, since each face needs its own normal.
    out.reserve(36);
    const float h = 0.5f;
    addQuad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    addQuad(out, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    addQuad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    addQuad(out, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    addQuad(out, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    addQuad(out, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return out;
}

// Rings run from the pole at +Y down to -Y, segments round the Y axis. In the first and last ring
// a triangle of each cell has no area, as two of its corners meet at the pole. A count of zero
// gives an empty list.
std::vector<MeshVertex> unitSphere(int rings, int segments) {
    std::vector<MeshVertex> out;
    out.reserve(static_cast<std::size_t>(rings * segments * 6));
    const float pi = std::numbers::pi_v<float>;
    auto at = [&](int ring, int seg) {
        const float theta = pi * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 2 * pi * static_cast<float>(seg) / static_cast<float>(segments);
        const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        return vertex(n * 0.5f,
                      n,
                      {static_cast<float>(seg) / static_cast<float>(segments),
                       static_cast<float>(ring) / static_cast<float>(rings)});
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // The last segment's far column is worked out at s + 1 rather than wrapped to 0, so
            // its u is 1 and the texture does not run backwards across the seam.
            const MeshVertex a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            out.insert(out.end(), {a, b, c, a, c, d});
        }
    }
    return out;
}

std::vector<MeshVertex> unitCylinder(int segments) {
    std::vector<MeshVertex> out;
    out.reserve(static_cast<std::size_t>(segments * 12));
    const float pi = std::numbers::pi_v<float>;
    for (int s = 0; s < segments; ++s) {
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        const float a0 = 2 * pi * u0, a1 = 2 * pi * u1;
        const glm::vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        const glm::vec3 p0 = n0 * 0.5f, p1 = n1 * 0.5f;
        const glm::vec3 up{0, 0.5f, 0};
        const glm::vec3 top{0, 1, 0}, bottom{0, -1, 0};
        // The wall takes the radial normals and the caps below repeat the rim with flat ones, so
        // the edge between them shades sharp.
        out.insert(out.end(),
                   {vertex(p0 - up, n0, {u0, 0}),
                    vertex(p0 + up, n0, {u0, 1}),
                    vertex(p1 + up, n1, {u1, 1}),
                    vertex(p0 - up, n0, {u0, 0}),
                    vertex(p1 + up, n1, {u1, 1}),
                    vertex(p1 - up, n1, {u1, 0})});
        // Adding 0.5 to a rim point fits the disc into the texture: x from -0.5 to 0.5 becomes u
        // from 0 to 1.
        out.insert(out.end(),
                   {vertex(up, top, {0.5f, 0.5f}),
                    vertex(p1 + up, top, {p1.x + 0.5f, p1.z + 0.5f}),
                    vertex(p0 + up, top, {p0.x + 0.5f, p0.z + 0.5f}),
                    vertex(-up, bottom, {0.5f, 0.5f}),
                    vertex(p0 - up, bottom, {p0.x + 0.5f, p0.z + 0.5f}),
                    vertex(p1 - up, bottom, {p1.x + 0.5f, p1.z + 0.5f})});
    }
    return out;
}

std::vector<MeshVertex> unitQuad() {
    std::vector<MeshVertex> out;
    addQuad(out, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    return out;
}

}  // namespace sr::client
