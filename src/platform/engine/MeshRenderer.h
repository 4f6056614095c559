#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Value.h"

namespace sr {

enum class PrimitiveMesh { Box, Capsule, Sphere, Quad };

const char* primitiveMeshName(PrimitiveMesh m);
// False when the name is none of "box", "capsule", "sphere", "quad".
bool primitiveMeshFromName(std::string_view name, PrimitiveMesh& out);

// What the window draws of an object: one of the engine's primitive meshes, sized and offset in
// the object's own space (so a wall's mesh can match its box collider), in a material of
// content/materials.json tinted by `color`, or in `color` alone when `material` is empty.
// Headless runs keep it as data; nothing in the simulation reads it.
//   box: `size` is the edge lengths; capsule: `size.x` the diameter, `size.y` the height (along
//   Y); sphere: `size.x` the diameter; quad: `size.x` by `size.y` in the XY plane, facing -Z.
class MeshRenderer final : public Component {
public:
    static void reflect(Reflection<MeshRenderer>& r);

    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color = Color::white();
    glm::vec3 size{1, 1, 1};
    glm::vec3 center{0, 0, 0};
    std::string material;     // a name in content/materials.json, or "" for plain `color`
    bool castShadows = true;  // thin trims and decals opt out
};

enum class LightType { Directional, Point, Spot };

const char* lightTypeName(LightType t);
// False when the name is none of "directional", "point", "spot".
bool lightTypeFromName(std::string_view name, LightType& out);

// A light of the scene. A directional light (the sun) shines along the object's forward axis
// (+Z) everywhere; a point light reaches `range` metres around the object; a spot light shines
// along forward in a cone `spotAngle` degrees wide, `range` metres long. `shadows` asks for a
// shadow map, which the renderer grants to as many of the nearest lights as its quality allows.
class Light final : public Component {
public:
    static void reflect(Reflection<Light>& r);

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 45.0f;
    bool shadows = false;
};

template <>
struct Codec<LightType> {
    static std::string typeName() { return "light type"; }
    static bool fromJson(LightType& t, const Json& j, FieldLoader& l);
    static Value toValue(LightType t) { return Value(std::string(lightTypeName(t))); }
    static bool fromValue(LightType& t, const Value& v, std::string& err);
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
