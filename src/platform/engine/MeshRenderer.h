#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Value.h"

namespace sr {

enum class PrimitiveMesh { Box, Capsule, Sphere, Quad };

const char* primitiveMeshName(PrimitiveMesh m);
// False when the name is none of "box", "capsule", "sphere", "quad".
bool primitiveMeshFromName(std::string_view name, PrimitiveMesh& out);

// What the window draws of an object: one of the engine's primitive meshes in one colour, sized
// and offset in the object's own space (so a wall's mesh can match its box collider). Headless
// runs keep it as data; nothing in the simulation reads it.
//   box: `size` is the edge lengths; capsule: `size.x` the diameter, `size.y` the height (along
//   Y); sphere: `size.x` the diameter; quad: `size.x` by `size.y` in the XY plane, facing -Z.
class MeshRenderer final : public Component {
public:
    static void reflect(Reflection<MeshRenderer>& r);

    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color = Color::white();
    glm::vec3 size{1, 1, 1};
    glm::vec3 center{0, 0, 0};
};

// The scene's sun: a directional light shining along the object's forward axis (+Z), added to
// the scene's ambient light by the renderer.
class Light final : public Component {
public:
    static void reflect(Reflection<Light>& r);

    Color color = Color::white();
    float intensity = 1.0f;
};

template <>
struct Codec<PrimitiveMesh> {
    static std::string typeName() { return "mesh"; }
    static bool fromJson(PrimitiveMesh& m, const Json& j, FieldLoader& l);
    static Value toValue(PrimitiveMesh m) { return Value(std::string(primitiveMeshName(m))); }
    static bool fromValue(PrimitiveMesh& m, const Value& v, std::string& err);
};

void registerRenderComponents(Registry& registry);

}  // namespace sr
