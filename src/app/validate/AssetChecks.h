#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MaterialLibrary.h"

namespace sr {
class GameObject;
}

namespace sr::app::validate {

struct ContentFiles;
class Report;
struct SceneFile;

// What the window draws with, read once: the material library, the place of each material in
// its file, and every model that was read (by its path relative to the content folder) with its
// material slots, or none where it failed.
struct AssetFiles {
    std::filesystem::path dir;
    bool libraryPresent = false;
    MaterialLibrary library;
    std::map<std::string, std::string> materialPlaces;  // "Marble" -> "materials[0] (Marble)"
    std::map<std::string, std::optional<std::vector<std::string>>> models;
    std::map<std::string, std::string> modelErrors;  // why a model of `models` failed
};

// materials.json (when present) and the textures its materials name: each decodes, square with a
// power-of-two side, a normal map in colour; every model of models/ loads and names only
// materials of the library.
void readAssetFiles(const std::filesystem::path& contentDir, AssetFiles& assets, Report& report);

// The drawing components of a scene and of every template: each `MeshRenderer.material` and
// model override names a library material, each `ModelRenderer.model` is a file inside the
// content folder that loads, each override's slot is one of that model's, and each light's reach
// and cone are ones a light can have.
void checkSceneAssets(const SceneFile& scene, AssetFiles& assets, Report& report);
void checkTemplateAssets(const ContentFiles& files, AssetFiles& assets, Report& report);

}  // namespace sr::app::validate
