#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Value.h"

namespace sr {

// A surface as content describes it (content/materials.json). Texture paths are relative to the
// content folder; an empty path means a flat value (white albedo, a flat normal, `roughnessScale`).
struct MaterialDef {
    std::string name;
    std::string albedo;           // sRGB colour, alpha = coverage where `transparent`
    std::string normal;           // tangent-space normal map, linear
    std::string roughness;        // one channel, linear, multiplied by `roughnessScale`
    Color tint = Color::white();  // multiplies the albedo
    float roughnessScale = 1.0f;
    float metallic = 0.0f;
    Color emissive = Color::black();  // linear, added after lighting (lamp shades, screens)
    // Metres one repeat of the textures covers on primitive shapes, which are mapped by their
    // size in world units so a long wall and a short one show the same grain.
    float tileMetres = 1.0f;
    bool transparent = false;  // drawn after the solid world, blended, casting no shadow
};

// Every material the content names, read once. Lookups by name; the library keeps the order of
// the file.
class MaterialLibrary {
public:
    // Reads `file` (content/materials.json). False with "FILE: materials[N] (NAME): message" in
    // `error` on bad JSON, a missing name, a duplicate name or a field of the wrong type, one line
    // per problem; the entries that read cleanly are kept even then. Texture files are not opened
    // here.
    bool load(const std::filesystem::path& file, std::string& error);

    const MaterialDef* find(std::string_view name) const;
    const std::vector<MaterialDef>& all() const { return materials_; }

private:
    std::vector<MaterialDef> materials_;
};

}  // namespace sr
