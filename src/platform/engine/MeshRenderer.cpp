/*
 * Converts mesh names to and from PrimitiveMesh, and registers MeshRenderer and Light with the
 * field names reflection uses for them. Both Codec readers go through primitiveMeshFromName, so
 * JSON and Value input accept the same spellings.
 */
#include "platform/engine/MeshRenderer.h"

#include <array>
#include <string>

namespace sr {

namespace {
// The position is the enum's numeric value in both directions, so the order must match
// PrimitiveMesh: "sphere" reads as value 2.
constexpr std::array<const char*, 4> kMeshNames = {"box", "capsule", "sphere", "quad"};
constexpr const char* kMeshExpected = "a mesh (box, capsule, sphere or quad)";
}  // namespace

const char* primitiveMeshName(PrimitiveMesh m) { return kMeshNames[static_cast<std::size_t>(m)]; }

// The match is exact, case included. On failure out is left untouched, so a refused name keeps the
// previous mesh.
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
    // Testing the type first means get<std::string>() runs only on a string.
    if (!j.is_string() || !primitiveMeshFromName(j.get<std::string>(), m)) {
        return detail::failType(l, kMeshExpected, j);
    }
    return true;
}

bool Codec<PrimitiveMesh>::fromValue(PrimitiveMesh& m, const Value& v, std::string& err) {
    if (const std::string* s = v.as<std::string>(); s && primitiveMeshFromName(*s, m)) return true;
    err = std::string("expected ") + kMeshExpected + ", got " + v.describe();
    return false;
}

void MeshRenderer::reflect(Reflection<MeshRenderer>& r) {
    r.field("mesh", &MeshRenderer::mesh);
    r.field("color", &MeshRenderer::color);
    r.field("size", &MeshRenderer::size);
    r.field("center", &MeshRenderer::center);
}

void Light::reflect(Reflection<Light>& r) {
    r.field("color", &Light::color);
    r.field("intensity", &Light::intensity);
}

void registerRenderComponents(Registry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Light>("Light");
}

}  // namespace sr
