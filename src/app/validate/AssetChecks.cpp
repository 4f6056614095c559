/*
 * Checks a content directory's materials, textures and models, then the objects of scenes and
 * templates that use them, and adds each problem found to a Report. readAssetFiles must run first:
 * it sets the directory, loads the material library, and caches each model's slot names in the
 * shared AssetFiles. checkSceneAssets and checkTemplateAssets then walk object trees and compare
 * mesh materials, model renderers and lights with that state. The AssetFiles stays writable during
 * the walks because a renderer may name a model that has not been read yet, which is loaded and
 * cached on the spot.
 */
#include "app/validate/AssetChecks.h"

#include <algorithm>
#include <sstream>

#include "app/validate/ComponentFields.h"
#include "app/validate/ContentFiles.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/ContentPath.h"
#include "platform/engine/ImageAsset.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ModelAsset.h"
#include "platform/engine/ModelRenderer.h"

namespace sr::app::validate {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryLabel = "materials.json";

// The readers name the full path they opened; content problems name it as content does.
std::string withoutPath(const std::string& error, const fs::path& file) {
    // The separator belongs to the prefix, so a path that merely starts with the same characters
    // is not cut. An error shorter than the prefix compares unequal and comes back whole.
    const std::string head = file.string() + ": ";
    return error.compare(0, head.size(), head) == 0 ? error.substr(head.size()) : error;
}

// Stream formatting drops trailing zeros: 0.5 prints as "0.5", where std::to_string would give
// "0.500000".
std::string shortNumber(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

void readLibrary(AssetFiles& assets, Report& report) {
    const fs::path file = assets.dir / kLibraryLabel;
    std::error_code ec;
    // A missing library is not reported here. libraryPresent stays unset, and the complaint is
    // made where something needs a material.
    if (!fs::exists(file, ec)) return;
    // Set before loading, so a library that exists but fails to load still counts as present and
    // its users are not told that the file is missing.
    assets.libraryPresent = true;
    std::string error;
    if (!assets.library.load(file, error)) {
        // The loader's error can hold several problems, one to a line. Each becomes its own report
        // line, with the full path swapped for the library's label.
        std::istringstream lines(error);
        for (std::string line; std::getline(lines, line);) {
            report.addLoaderLine(kLibraryLabel, kLibraryLabel + (": " + withoutPath(line, file)));
        }
    }
    // Every name the file gives, refused entries too: a use of one of those is not a second problem.
    nlohmann::json doc;
    std::string ignored;
    // The file is read a second time as plain JSON, because the names of refused entries are
    // wanted too. An error from this read is dropped, since the load above has already dealt with
    // the same file.
    if (!readContentJson(file, kLibraryLabel, doc, ignored) || !doc.is_object()) return;
    const auto list = doc.find("materials");
    if (list == doc.end() || !list->is_array()) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
        const std::string name = entry["name"].get<std::string>();
        // The index is the position in the file's array, counted from 0, with skipped entries
        // included: a third entry named "brick" is placed as "materials[2] (brick)".
        assets.materialPlaces.emplace(name, "materials[" + std::to_string(i) + "] (" + name + ")");
    }
}

// Subtracting 1 flips the lowest set bit and the zeros below it, so the AND is zero only when a
// single bit was set: 256 & 255 is 0, while 96 & 95 is 64. The n > 0 test is needed because 0
// would otherwise pass.
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

std::string channelsName(int channels) {
    switch (channels) {
        case 1: return "grey";
        case 2: return "grey with alpha";
        case 3: return "RGB";
        default: return "RGBA";
    }
}

void checkTextures(const AssetFiles& assets, Report& report) {
    struct Kind {
        const char* field;
        std::string MaterialDef::*path;
        int channels;
    };
    // The number is the channel count asked of the image loader for that use. The member pointer
    // lets one loop below handle the three texture paths alike.
    const Kind kinds[] = {{"albedo", &MaterialDef::albedo, 4},
                          {"normal", &MaterialDef::normal, 3},
                          {"roughness", &MaterialDef::roughness, 1}};
    for (const MaterialDef& m : assets.library.all()) {
        auto at = assets.materialPlaces.find(m.name);
        const std::string place = at == assets.materialPlaces.end() ? m.name : at->second;
        for (const Kind& kind : kinds) {
            const std::string& relative = m.*kind.path;
            // A texture left empty is allowed and skipped. A failure further down moves on to the
            // next texture of the same material, so one bad path doesn't hide another.
            if (relative.empty()) continue;
            const std::string field = place + "." + kind.field;
            fs::path file;
            std::string problem;
            if (!resolveContentPath(assets.dir, relative, file, problem)) {
                report.add(kLibraryLabel, field, relative + ": " + problem);
                continue;
            }
            ImageData image;
            std::string error;
            if (!loadImage(file, kind.channels, image, error)) {
                report.add(kLibraryLabel, field, relative + ": " + withoutPath(error, file));
                continue;
            }
            // Textures repeat across walls and floors and are mipmapped down to one pixel.
            if (image.width != image.height || !powerOfTwo(image.width)) {
                report.add(kLibraryLabel,
                           field,
                           relative + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                               " pixels (a texture is square, its side a power of two)");
            }
            // Compares the channel count of the file itself, not of the decoded pixels, which were
            // requested as 3 channels whatever the file holds.
            if (kind.channels == 3 && image.fileChannels != 3) {
                report.add(kLibraryLabel,
                           field,
                           relative + ": " + channelsName(image.fileChannels) +
                               " (a normal map is RGB: the direction's x, y and z)");
            }
        }
    }
}

// Why content cannot use the material of that name, or "" when it can. A name the file gives in an
// entry it refused is reported with the file, not again at each use.
std::string materialProblem(const AssetFiles& assets, const std::string& name) {
    // Being listed in materialPlaces is enough, even if the library refused the entry. An empty
    // result means no problem, and callers test for that.
    if (assets.library.find(name) || assets.materialPlaces.count(name)) return "";
    if (!assets.libraryPresent) return "\"" + name + "\" names a material, and there is no materials.json";
    return "\"" + name + "\" is not a material of materials.json";
}

// A model by its content path, read once however many objects draw it.
const std::optional<std::vector<std::string>>& modelSlots(AssetFiles& assets, const std::string& relative,
                                                          const fs::path& file) {
    // The cache key is the content path as written, so a renderer naming "models/x.glb" finds the
    // entry readModels made under that label. A failed load is cached as well, as an empty
    // optional with its message in modelErrors, so the file isn't opened again and each user can
    // still report the reason. The returned reference points into the cache.
    auto it = assets.models.find(relative);
    if (it != assets.models.end()) return it->second;
    ModelData data;
    std::string error;
    std::optional<std::vector<std::string>> slots;
    if (loadModel(file, data, error)) {
        slots = data.materialSlots();
    } else {
        assets.modelErrors[relative] = withoutPath(error, file);
    }
    return assets.models.emplace(relative, std::move(slots)).first->second;
}

void readModels(AssetFiles& assets, Report& report) {
    std::vector<fs::path> found;
    std::error_code ec;
    // A models directory that can't be opened sets ec, so the loop body never runs and nothing is
    // reported. Subdirectories are not entered.
    for (fs::directory_iterator it(assets.dir / "models", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) found.push_back(it->path());
    }
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(found.begin(), found.end());
    // One report stands for the missing library. The slot check below is skipped in that case, so
    // the same cause isn't repeated for each slot.
    if (!found.empty() && !assets.libraryPresent) {
        report.add(kLibraryLabel, "", "missing (the models name their materials from it)");
    }
    for (const fs::path& file : found) {
        const std::string label = "models/" + file.filename().string();
        if (file.extension() != ".glb") {
            report.add(label, "", "not a .glb file (models are binary glTF)");
            continue;
        }
        fs::path resolved;
        std::string problem;
        if (!resolveContentPath(assets.dir, label, resolved, problem)) {
            report.add(label, "", problem);
            // Stored as a failed model, so a later modelSlots call with this label gets the empty
            // result without opening the file.
            assets.models.emplace(label, std::nullopt);
            assets.modelErrors[label] = problem;
            continue;
        }
        const auto& slots = modelSlots(assets, label, resolved);
        if (!slots) {
            report.add(label, "", assets.modelErrors[label]);
            continue;
        }
        for (const std::string& slot : *slots) {
            if (slot.empty()) {
                report.add(label, "", "a part has no material (each part is drawn in a material of materials.json)");
            } else if (assets.libraryPresent && !materialProblem(assets, slot).empty()) {
                report.add(label, "", "material slot \"" + slot + "\" is not a material of materials.json");
            }
        }
    }
}

std::string slotList(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

void checkModelRenderer(const std::string& label, const ModelRenderer& renderer, AssetFiles& assets, Report& report) {
    // Stays null when the model is unset or its path is refused, and points to an empty optional
    // when loading failed. Either way there are no slot names to compare with, so the loop below
    // leaves out the slot test but still checks the override's material. One override can yield
    // two reports, one for its slot and one for its material.
    const std::optional<std::vector<std::string>>* slots = nullptr;
    if (renderer.model.empty()) {
        report.add(label, fieldPlace(renderer, "model"), "not set (a ModelRenderer draws the model file it names)");
    } else {
        fs::path file;
        std::string problem;
        if (!resolveContentPath(assets.dir, renderer.model, file, problem)) {
            report.add(label, fieldPlace(renderer, "model"), renderer.model + ": " + problem);
        } else {
            slots = &modelSlots(assets, renderer.model, file);
            if (!*slots) {
                report.add(label,
                           fieldPlace(renderer, "model"),
                           renderer.model + ": " + assets.modelErrors[renderer.model]);
            }
        }
    }
    for (std::size_t i = 0; i < renderer.materials.size(); ++i) {
        const MaterialOverride& o = renderer.materials[i];
        const std::string place = fieldPlace(renderer, "materials[" + std::to_string(i) + "]");
        if (slots && *slots && std::find((*slots)->begin(), (*slots)->end(), o.slot) == (*slots)->end()) {
            report.add(label,
                       place,
                       "slot \"" + o.slot + "\" is not a material slot of " + renderer.model +
                           " (its slots: " + slotList(**slots) + ")");
        }
        if (std::string problem = materialProblem(assets, o.material); !problem.empty()) {
            report.add(label, place, problem);
        }
    }
}

void checkLight(const std::string& label, const Light& light, Report& report) {
    // Intensity is checked for each light type; a directional light then returns early, so its
    // range and angle may hold anything.
    if (light.intensity < 0) {
        report.add(label,
                   fieldPlace(light, "intensity"),
                   "is " + shortNumber(light.intensity) + ": a light gives 0 or more");
    }
    if (light.type == LightType::Directional) return;
    // Written as a negated comparison so that NaN, which fails every comparison, is reported too.
    // The cone test below works the same way, and refuses exactly 0 and exactly 180.
    if (!(light.range > 0)) {
        report.add(label,
                   fieldPlace(light, "range"),
                   "is " + shortNumber(light.range) + ": a point or spot light reaches more than 0 metres");
    }
    if (light.type == LightType::Spot && !(light.spotAngle > 0 && light.spotAngle < 180)) {
        report.add(label,
                   fieldPlace(light, "spotAngle"),
                   "is " + shortNumber(light.spotAngle) +
                       ": a spot light's cone is wider than 0 and narrower than 180 "
                       "degrees");
    }
}

// In scene order, object by object, so the report reads down the file.
void checkDrawing(const std::string& label, const GameObject& go, AssetFiles& assets, Report& report) {
    for (const auto& c : go.components()) {
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c.get())) {
            // A mesh renderer may leave its material empty, unlike a ModelRenderer's model, which
            // must be set.
            if (mesh->material.empty()) continue;
            if (std::string problem = materialProblem(assets, mesh->material); !problem.empty()) {
                report.add(label, fieldPlace(*mesh, "material"), problem);
            }
        } else if (const auto* model = dynamic_cast<const ModelRenderer*>(c.get())) {
            checkModelRenderer(label, *model, assets, report);
        } else if (const auto* light = dynamic_cast<const Light*>(c.get())) {
            checkLight(label, *light, report);
        }
    }
    // An object's own components come before its children, depth first.
    for (int i = 0; i < go.childCount(); ++i) checkDrawing(label, *go.child(i), assets, report);
}

}  // namespace

// The order matters: the texture check goes through the loaded library and its recorded places,
// and the model check needs to know whether the library is there.
void readAssetFiles(const std::filesystem::path& contentDir, AssetFiles& assets, Report& report) {
    assets.dir = contentDir;
    readLibrary(assets, report);
    checkTextures(assets, report);
    readModels(assets, report);
}

void checkSceneAssets(const SceneFile& scene, AssetFiles& assets, Report& report) {
    if (!scene.scene) return;
    for (GameObject* root : scene.scene->roots()) checkDrawing(scene.label, *root, assets, report);
}

void checkTemplateAssets(const ContentFiles& files, AssetFiles& assets, Report& report) {
    for (const auto& [name, root] : files.templates) {
        // A template without a root object is passed over.
        if (root) checkDrawing("templates/" + name + ".json", *root, assets, report);
    }
}

}  // namespace sr::app::validate
