/*
 * Converts material overrides from JSON and to and from script values, and registers the
 * renderer's fields for reflection. The JSON form names its keys, while the value form relies on
 * position, so toValue and fromValue must keep the same order.
 */
#include "platform/engine/ModelRenderer.h"

#include <string>

namespace sr {

namespace {
constexpr const char* kOverrideExpected = "{\"slot\": NAME, \"material\": NAME}";
}  // namespace

// Collects errors rather than stopping at the first: {"slot": "Wood", "colour": 1} reports the
// unknown key, then the missing material, and returns false with m.slot already "Wood".
bool Codec<MaterialOverride>::fromJson(MaterialOverride& m, const Json& j, FieldLoader& l) {
    if (!j.is_object()) return detail::failType(l, kOverrideExpected, j);
    m = MaterialOverride{};
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "slot" && it.key() != "material") {
            l.fail("unknown key \"" + it.key() + "\" in " + kOverrideExpected);
            ok = false;
        }
    }
    auto name = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
            l.fail(std::string("a material override needs \"") + key + "\": a name, got " + describeJson(j));
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    // name() stands left of && so that it runs even when ok is already false.
    ok = name("slot", m.slot) && ok;
    ok = name("material", m.material) && ok;
    return ok;
}

// As a value an override is the pair [slot, material], the form scripts and the trace show.
Value Codec<MaterialOverride>::toValue(const MaterialOverride& m) { return Value(ValueList{m.slot, m.material}); }

// Assigns m only once both elements prove to be strings, so a failed conversion leaves it
// unchanged, unlike fromJson, which clears it first.
bool Codec<MaterialOverride>::fromValue(MaterialOverride& m, const Value& v, std::string& err) {
    if (const ValueList* list = v.as<ValueList>(); list && list->size() == 2) {
        const std::string* slot = (*list)[0].as<std::string>();
        const std::string* material = (*list)[1].as<std::string>();
        if (slot && material) {
            m = MaterialOverride{*slot, *material};
            return true;
        }
    }
    err = "expected a material override [slot, material], got " + v.describe();
    return false;
}

void ModelRenderer::reflect(Reflection<ModelRenderer>& r) {
    r.field("model", &ModelRenderer::model);
    r.field("materials", &ModelRenderer::materials);
    r.field("color", &ModelRenderer::color);
    r.field("castShadows", &ModelRenderer::castShadows);
}

}  // namespace sr
