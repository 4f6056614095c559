#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/ModelAsset.h"

namespace sr::client {

// One vertex of a lit mesh: the primitive shapes share the models' layout, so one program and
// one set of attribute bindings draw both.
using MeshVertex = ModelVertex;

// The unit shapes the renderer scales per object, as triangle lists. Every shape fits a box of
// edge 1 centred on the origin, so `MeshRenderer::size` scales it directly.
//   box: edge 1; sphere: diameter 1; cylinder: diameter 1, height 1 along Y (the body of a
//   capsule, whose caps are spheres); quad: 1 by 1 in the XY plane facing -Z.
// Texture coordinates are the unit shape's own; a drawn primitive is mapped by its size in the
// vertex shader instead, so only the tangent's handedness and the normal matter there.
std::vector<MeshVertex> unitBox();
std::vector<MeshVertex> unitSphere(int rings, int segments);
std::vector<MeshVertex> unitCylinder(int segments);
std::vector<MeshVertex> unitQuad();

}  // namespace sr::client
