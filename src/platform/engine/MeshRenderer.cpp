/*
 * Maps mesh shapes and light kinds to their lower-case names and back, for JSON and for Value, and
 * lists the component fields that reflection exposes. One table per enum serves both directions:
 * the enumerator's number is the index, and the reverse lookup is a linear search. Both Codec
 * readers go through that lookup, so a scene file and a Value accept the same spellings.
 */
#include "platform/engine/MeshRenderer.h"

#include <array>
#include <string>

#include "platform/engine/ModelRenderer.h"

namespace sr {

namespace {
// The order must follow PrimitiveMesh, since Sphere, number 2, is looked up as kMeshNames[2]. A
// new shape needs its name at the same position, and in the error text below.
constexpr std::array<const char*, 4> kMeshNames = {"box", "capsule", "sphere", "quad"};
constexpr const char* kMeshExpected = "a mesh (box, capsule, sphere or quad)";
constexpr std::array<const char*, 3> kLightTypeNames = {"directional", "point", "spot"};
constexpr const char* kLightTypeExpected = "a light type (directional, point or spot)";
}  // namespace

const char* primitiveMeshName(PrimitiveMesh m) { return kMeshNames[static_cast<std::size_t>(m)]; }

// The match is exact and case-sensitive; out keeps its old value when nothing matches.
bool primitiveMeshFromName(std::string_view name, PrimitiveMesh& out) {
    for (std::size_t i = 0; i < kMeshNames.size(); ++i) {
        if (name == kMeshNames[i]) {
            out = static_cast<PrimitiveMesh>(i);
            return true;
        }
    }
    return false;
}

bool Codec<PrimitiveMesh>::fromJson(PrimitiveMesh& m, const Json& j, FieldLoader& l) {
    // The type test comes first, so the string is only taken from JSON that holds one.
    if (!j.is_string() || !primitiveMeshFromName(j.get<std::string>(), m)) {
        return detail::failType(l, kMeshExpected, j);
    }
    return true;
}

bool Codec<PrimitiveMesh>::fromValue(PrimitiveMesh& m, const Value& v, std::string& err) {
    // A value of another type and an unknown name share the error below, and m is left as it was.
    if (const std::string* s = v.as<std::string>(); s && primitiveMeshFromName(*s, m)) return true;
    err = std::string("expected ") + kMeshExpected + ", got " + v.describe();
    return false;
}

const char* lightTypeName(LightType t) { return kLightTypeNames[static_cast<std::size_t>(t)]; }

bool lightTypeFromName(std::string_view name, LightType& out) {
    for (std::size_t i = 0; i < kLightTypeNames.size(); ++i) {
        if (name == kLightTypeNames[i]) {
            out = static_cast<LightType>(i);
            return true;
        }
    }
    return false;
}

bool Codec<LightType>::fromJson(LightType& t, const Json& j, FieldLoader& l) {
    // On failure t is unchanged, and the message lists the accepted names.
    if (!j.is_string() || !lightTypeFromName(j.get<std::string>(), t)) {
        return detail::failType(l, kLightTypeExpected, j);
    }
    return true;
}

bool Codec<LightType>::fromValue(LightType& t, const Value& v, std::string& err) {
    if (const std::string* s = v.as<std::string>(); s && lightTypeFromName(*s, t)) return true;
    err = std::string("expected ") + kLightTypeExpected + ", got " + v.describe();
    return false;
}

void MeshRenderer::reflect(Reflection<MeshRenderer>& r) {
    r.field("mesh", &MeshRenderer::mesh);
    r.field("color", &MeshRenderer::color);
    r.field("size", &MeshRenderer::size);
    r.field("center", &MeshRenderer::center);
    r.field("material", &MeshRenderer::material);
    r.field("castShadows", &MeshRenderer::castShadows);
}

void Light::reflect(Reflection<Light>& r) {
    // "type" is the key a scene names the component's class with, so the light's kind goes by
    // a name of its own.
    r.field("lightType", &Light::type);
    r.field("color", &Light::color);
    r.field("intensity", &Light::intensity);
    r.field("range", &Light::range);
    r.field("spotAngle", &Light::spotAngle);
    r.field("shadows", &Light::shadows);
}

void registerRenderComponents(Registry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<ModelRenderer>("ModelRenderer");
    registry.add<Light>("Light");
}

}  // namespace sr
