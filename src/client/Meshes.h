#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace sr::client {

// One vertex of a lit mesh.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// The unit shapes the renderer scales per object, as triangle lists. Every shape fits a box of
// edge 1 centred on the origin, so `MeshRenderer::size` scales it directly.
//   box: edge 1; sphere: diameter 1; cylinder: diameter 1, height 1 along Y (the body of a
//   capsule, whose caps are spheres); quad: 1 by 1 in the XY plane facing -Z.
std::vector<MeshVertex> unitBox();
std::vector<MeshVertex> unitSphere(int rings, int segments);
std::vector<MeshVertex> unitCylinder(int segments);
std::vector<MeshVertex> unitQuad();

}  // namespace sr::client
