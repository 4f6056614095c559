/*
 * Builds the unit shapes as plain triangle lists, three vertices per triangle and no index buffer,
 * so shared corners are repeated. Renderer::init joins the lists into one vertex buffer and scales
 * the shapes at draw time.
 */
#include "client/Meshes.h"

#include <cmath>
#include <numbers>

namespace sr::client {

namespace {

// Splits the quad along a-c into a, b, c and a, c, d, so the corners must follow the outline in
// order. The callers here give them counterclockwise as seen from the side n points to. One normal
// for all six vertices keeps the face flat.
void addQuad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
    out.push_back({a, n});
    out.push_back({c, n});
    out.push_back({d, n});
}

}  // namespace

std::vector<MeshVertex> unitBox() {
    std::vector<MeshVertex> out;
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

std::vector<MeshVertex> unitSphere(int rings, int segments) {
    std::vector<MeshVertex> out;
    out.reserve(static_cast<std::size_t>(rings * segments * 6));
    const float pi = std::numbers::pi_v<float>;
    // theta runs from the +Y pole at ring 0 to the -Y pole at ring `rings`, phi once around Y. The
    // unit direction serves as the normal, and half of it as the position, giving diameter 1.
    auto at = [&](int ring, int seg) {
        const float theta = pi * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 2 * pi * static_cast<float>(seg) / static_cast<float>(segments);
        const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        return MeshVertex{n * 0.5f, n};
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Each cell is two triangles. At the poles two of its corners fall together, so one of
            // the two has no area there.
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
        const float a0 = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2 * pi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const glm::vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        const glm::vec3 p0 = n0 * 0.5f, p1 = n1 * 0.5f;
        const glm::vec3 up{0, 0.5f, 0};
        // Side vertices take the radial normal of their own edge, so shading runs smoothly round
        // the wall.
        out.insert(out.end(),
                   {MeshVertex{p0 - up, n0},
                    MeshVertex{p0 + up, n0},
                    MeshVertex{p1 + up, n1},
                    MeshVertex{p0 - up, n0},
                    MeshVertex{p1 + up, n1},
                    MeshVertex{p1 - up, n1}});
        // The caps repeat the rim points because they need straight up or down normals instead of
        // radial ones. With the wall this makes 12 vertices a segment, 216 for 18 segments.
        out.insert(out.end(),
                   {MeshVertex{up, {0, 1, 0}},
                    MeshVertex{p1 + up, {0, 1, 0}},
                    MeshVertex{p0 + up, {0, 1, 0}},
                    MeshVertex{-up, {0, -1, 0}},
                    MeshVertex{p0 - up, {0, -1, 0}},
                    MeshVertex{p1 - up, {0, -1, 0}}});
    }
    return out;
}

std::vector<MeshVertex> unitQuad() {
    std::vector<MeshVertex> out;
    addQuad(out, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    return out;
}

}  // namespace sr::client
