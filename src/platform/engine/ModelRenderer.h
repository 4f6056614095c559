#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Value.h"

namespace sr {

// One material slot of a model drawn in another material of the library: the same desk model
// in oak in one office and in walnut in the next.
struct MaterialOverride {
    std::string slot;      // the glTF material name in the model
    std::string material;  // a name in content/materials.json
};

// What the window draws of an object: a model file of content/models/ (binary glTF) in the
// object's space, its parts in the materials the model names unless overridden, all tinted by
// `color`. Headless runs keep it as data.
class ModelRenderer final : public Component {
public:
    static void reflect(Reflection<ModelRenderer>& r);

    std::string model;  // relative to the content folder, e.g. "models/desk.glb"
    std::vector<MaterialOverride> materials;
    Color color = Color::white();
    bool castShadows = true;
};

template <>
struct Codec<MaterialOverride> {
    static std::string typeName() { return "material override"; }
    // {"slot": "Wood", "material": "Walnut"}
    static bool fromJson(MaterialOverride& m, const Json& j, FieldLoader& l);
    static Value toValue(const MaterialOverride& m);
    static bool fromValue(MaterialOverride& m, const Value& v, std::string& err);
};

}  // namespace sr
