/*
 * Tests the content validator by running it on throwaway copies of a small valid content folder.
 * Each copy is first dressed with generated textures, a two-material model, a scene branch and a
 * template, so that references run from scene and template to model, and from all of these to the
 * material library. One test expects the dressed copy to pass. The other damages a fresh copy per
 * case, runs the validator again and compares the whole report, text and order included. The
 * helpers rewrite JSON files in place, and the validator's printed output is split into problems
 * and a closing summary line.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/validate/Validator.h"
#include "platform/engine/GltfWriter.h"

namespace sr::test::assetchecks {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Serves only as the source of copies; the tests edit and delete the copies, so the fixture stays
// the same for the next case.
const fs::path kValidContent = fs::path(STRONGROOM_FIXTURES_DIR) / "validator" / "content";

// One validator run. The code starts at -1, which neither test expects, and the summary is the
// last printed line, kept apart from the problems.
struct Checked {
    int code = -1;
    std::vector<std::string> problems;
    std::string summary;
};

// Captures what the validator prints and splits it by line. The last line is taken as the summary
// whatever it says, so three printed lines give two problems and a summary; with no output at all,
// both stay empty.
Checked check(const fs::path& dir) {
    std::ostringstream out;
    Checked c;
    c.code = sr::app::validateContent(dir, out);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) c.problems.push_back(line);
    if (!c.problems.empty()) {
        c.summary = c.problems.back();
        c.problems.pop_back();
    }
    return c;
}

// Joins the entries with a newline after each, so two reports can be compared as one string and a
// failure prints them readably. The order of the entries counts in such a comparison.
std::string lines(const std::vector<std::string>& all) {
    std::string out;
    for (const auto& l : all) out += l + "\n";
    return out;
}

// A missing or malformed file makes the parse throw, which fails the running test instead of
// handing back an empty document.
Json readDoc(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is on disk before the validator reads it.
void writeDoc(const fs::path& file, const Json& doc) { std::ofstream(file) << doc.dump(2) << "\n"; }

// The edit changes the parsed document through the reference; whatever it leaves alone is written
// back with the same values, though the file's formatting may change.
void editDoc(const fs::path& file, const std::function<void(Json&)>& edit) {
    Json doc = readDoc(file);
    edit(doc);
    writeDoc(file, doc);
}

// Writes a uniform image: 1 channel gives a grey PNG, 3 an RGB one. The row stride is w * channels
// because the rows are packed without padding. The assertion needs a void function, and on failure
// it leaves only this helper, so the caller carries on.
void writePng(const fs::path& file, int w, int h, int channels) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * channels), 128);
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), w, h, channels, pixels.data(), w * channels)) << file;
}

// A model of two parts in the materials named.
void writeModel(const fs::path& file, const std::string& first, const std::string& second) {
    GltfWriter w;
    // The two materials are added in argument order, and the report on an unknown slot lists them
    // in that order (\"Wood, Brass\").
    GltfPrimitive a = unitSquare(w.material(first));
    GltfPrimitive b = unitSquare(w.material(second));
    w.root(w.node(w.mesh({a, b})));
    ASSERT_TRUE(w.write(file)) << file;
}

// The valid campaign dressed: a textured and two flat materials, a desk model drawn with an
// override, a floor in a library material, a spot light, and a template drawing the desk.
fs::path dressedCopy(const std::string& name) {
    // The process id keeps test programs running at the same time apart, and the name keeps the
    // copies within one program apart.
    const fs::path dir = fs::temp_directory_path() / ("sr-assets-" + std::to_string(::getpid()) + "-" + name);
    // Clears what an interrupted run with the same process id may have left, since stale files
    // would add problems to the report.
    fs::remove_all(dir);
    fs::copy(kValidContent, dir, fs::copy_options::recursive);
    fs::create_directories(dir / "textures");
    fs::create_directories(dir / "models");
    // These images meet the rules that the cases later break one at a time: square, with a
    // power-of-two side, and RGB for the normal map. Roughness may be grey.
    writePng(dir / "textures" / "wood_albedo.png", 4, 4, 3);
    writePng(dir / "textures" / "wood_normal.png", 4, 4, 3);
    writePng(dir / "textures" / "wood_rough.png", 4, 4, 1);
    writeDoc(dir / "materials.json", Json::parse(R"({"materials": [
        {"name": "Wood", "albedo": "textures/wood_albedo.png", "normal": "textures/wood_normal.png",
         "roughness": "textures/wood_rough.png", "tileMetres": 1},
        {"name": "Brass", "metallic": 1, "roughnessScale": 0.3},
        {"name": "Marble"}
    ]})"));
    writeModel(dir / "models" / "desk.glb", "Wood", "Brass");
    // Appends a new root object, so the fixture's own objects keep their places and the expected
    // paths can all start with \"Dressing/\".
    editDoc(dir / "scenes" / "gamePlay.json", [](Json& scene) {
        scene["objects"].push_back(Json::parse(R"({"name": "Dressing", "children": [
            {"name": "Desk", "components": [{"type": "ModelRenderer", "model": "models/desk.glb",
                                              "materials": [{"slot": "Wood", "material": "Marble"}]}]},
            {"name": "Floor", "components": [{"type": "MeshRenderer", "material": "Marble"}]},
            {"name": "Lamp", "components": [{"type": "Light", "lightType": "spot", "range": 6, "spotAngle": 60}]}
        ]})"));
    });
    // The template overrides the Brass slot where the scene overrides Wood, so the two reports can
    // be told apart when the model or the library is broken.
    writeDoc(dir / "templates" / "Prop.json", Json::parse(R"({"name": "Prop", "components": [
        {"type": "ModelRenderer", "model": "models/desk.glb", "materials": [{"slot": "Brass", "material": "Wood"}]}
    ]})"));
    return dir;
}

// Returns the first component of the named child as a reference into the scene, so edits through
// it land in the document, which must outlive the reference. An unknown name throws, so a mistyped
// case cannot pass as an edit that did nothing.
Json& dressing(Json& scene, const std::string& name) {
    for (Json& root : scene["objects"]) {
        if (root["name"] != "Dressing") continue;
        for (Json& child : root["children"]) {
            if (child["name"] == name) return child["components"][0];
        }
    }
    throw std::runtime_error("no Dressing/" + name);
}

// Builds a step that edits one dressed object in the scene file. The outer lambda copies the name
// and the edit because it runs long after this call returns; the inner one may capture by
// reference because editDoc runs it at once.
std::function<void(const fs::path&)> dressed(const std::string& name, std::function<void(Json&)> edit) {
    return [name, edit](const fs::path& dir) {
        editDoc(dir / "scenes" / "gamePlay.json", [&](Json& scene) { edit(dressing(scene, name)); });
    };
}

// The baseline for the broken cases: as the undamaged copy reports nothing, what a case reports
// comes from its own damage.
TEST(AssetChecks, TheDressedFolderHasNoProblem) {
    const fs::path dir = dressedCopy("valid");
    const Checked c = check(dir);
    EXPECT_EQ(c.code, 0) << lines(c.problems);
    EXPECT_TRUE(c.problems.empty()) << lines(c.problems);
    // The model count is 1 although both the scene and the template draw desk.glb.
    EXPECT_NE(c.summary.find(", 0 paths, 1 model, 3 materials)"), std::string::npos) << c.summary;
    fs::remove_all(dir);
}

// Each way content can point the window at something it cannot draw, reported at the file and
// object path that says it (the whole report of each case).
TEST(AssetChecks, EachBrokenReferenceIsReportedByFileAndObjectPath) {
    const std::string scene = "scenes/gamePlay.json: ";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakIt;
        std::vector<std::string> expected;
    };
    // One fault may be reported more than once: the damaged desk.glb appears for the file itself,
    // for the template and for the scene, in that order. A model that nothing names is checked
    // too, as chair.glb shows.
    const std::vector<Case> cases = {
        {"a missing model",
         dressed("Desk", [](Json& c) { c["model"] = "models/nope.glb"; }),
         {scene + "Dressing/Desk/ModelRenderer.model: models/nope.glb: cannot read the file"}},
        {"a model path out of the folder",
         dressed("Desk", [](Json& c) { c["model"] = "../content/models/desk.glb"; }),
         {scene +
          "Dressing/Desk/ModelRenderer.model: ../content/models/desk.glb: a \"..\" step (content names only files "
          "inside the content folder)"}},
        {"an absolute model path",
         dressed("Desk", [](Json& c) { c["model"] = "/etc/desk.glb"; }),
         {scene +
          "Dressing/Desk/ModelRenderer.model: /etc/desk.glb: an absolute path (content names files relative to the "
          "content folder)"}},
        {"a model linked from outside",
         [](const fs::path& dir) {
             // The target lies beside the content folder, under a name derived from it, so that
             // the clean-up after the case can find it.
             writeModel(dir.parent_path() / (dir.filename().string() + "-outside.glb"), "Wood", "Brass");
             fs::create_symlink(dir.parent_path() / (dir.filename().string() + "-outside.glb"),
                                dir / "models" / "linked.glb");
             // Builds the scene edit and applies it straight away, so the link is reported both as
             // a file in the folder and as the scene's reference.
             dressed("Desk", [](Json& c) { c["model"] = "models/linked.glb"; })(dir);
         },
         {"models/linked.glb: leads out of the content folder through a link",
          scene +
              "Dressing/Desk/ModelRenderer.model: models/linked.glb: leads out of the content folder through a link"}},
        {"an override of a slot the model lacks",
         dressed("Desk", [](Json& c) { c["materials"][0]["slot"] = "Glass"; }),
         {scene +
          "Dressing/Desk/ModelRenderer.materials[0]: slot \"Glass\" is not a material slot of models/desk.glb (its "
          "slots: Wood, Brass)"}},
        {"an override to an unknown material",
         [](const fs::path& dir) {
             editDoc(dir / "templates" / "Prop.json",
                     [](Json& t) { t["components"][0]["materials"][0]["material"] = "Walnut"; });
         },
         {"templates/Prop.json: Prop/ModelRenderer.materials[0]: \"Walnut\" is not a material of materials.json"}},
        {"an unknown material on a mesh",
         dressed("Floor", [](Json& c) { c["material"] = "Granite"; }),
         {scene + "Dressing/Floor/MeshRenderer.material: \"Granite\" is not a material of materials.json"}},
        {"a missing texture",
         [](const fs::path& dir) { fs::remove(dir / "textures" / "wood_normal.png"); },
         {"materials.json: materials[0] (Wood).normal: textures/wood_normal.png: cannot read the file"}},
        {"a texture that is not square",
         [](const fs::path& dir) { writePng(dir / "textures" / "wood_rough.png", 4, 2, 1); },
         {"materials.json: materials[0] (Wood).roughness: textures/wood_rough.png: 4 x 2 pixels (a texture is "
          "square, its side a power of two)"}},
        {"a grey normal map",
         [](const fs::path& dir) { writePng(dir / "textures" / "wood_normal.png", 4, 4, 1); },
         {"materials.json: materials[0] (Wood).normal: textures/wood_normal.png: grey (a normal map is RGB: the "
          "direction's x, y and z)"}},
        {"a texture path out of the folder",
         [](const fs::path& dir) {
             editDoc(dir / "materials.json", [](Json& m) { m["materials"][0]["albedo"] = "../wood.png"; });
         },
         {"materials.json: materials[0] (Wood).albedo: ../wood.png: a \"..\" step (content names only files inside "
          "the content folder)"}},
        // The entry is refused once; the model's slot and the override that name it say nothing more.
        {"a bad material entry",
         [](const fs::path& dir) {
             editDoc(dir / "materials.json", [](Json& m) { m["materials"][1]["metallic"] = 3; });
         },
         {"materials.json: materials[1] (Brass): metallic: expected a number from 0 to 1, got 3"}},
        {"a model slot the library lacks",
         [](const fs::path& dir) { writeModel(dir / "models" / "chair.glb", "Oak", "Brass"); },
         {"models/chair.glb: material slot \"Oak\" is not a material of materials.json"}},
        {"a damaged model",
         [](const fs::path& dir) { std::ofstream(dir / "models" / "desk.glb", std::ios::binary) << "solid desk"; },
         {"models/desk.glb: not a binary glTF file (.glb)",
          "templates/Prop.json: Prop/ModelRenderer.model: models/desk.glb: not a binary glTF file (.glb)",
          scene + "Dressing/Desk/ModelRenderer.model: models/desk.glb: not a binary glTF file (.glb)"}},
        {"no library",
         [](const fs::path& dir) { fs::remove(dir / "materials.json"); },
         {"materials.json: missing (the models name their materials from it)",
          "templates/Prop.json: Prop/ModelRenderer.materials[0]: \"Wood\" names a material, and there is no "
          "materials.json",
          scene +
              "Dressing/Desk/ModelRenderer.materials[0]: \"Marble\" names a material, and there is no materials.json",
          scene + "Dressing/Floor/MeshRenderer.material: \"Marble\" names a material, and there is no materials.json"}},
        {"a spot light's cone",
         dressed("Lamp", [](Json& c) { c["spotAngle"] = 200; }),
         {scene + "Dressing/Lamp/Light.spotAngle: is 200: a spot light's cone is wider than 0 and narrower than 180 "
                  "degrees"}},
        {"a light of no reach",
         dressed("Lamp", [](Json& c) { c["range"] = 0; }),
         {scene + "Dressing/Lamp/Light.range: is 0: a point or spot light reaches more than 0 metres"}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, numbered case0, case1 and so on, so no damage carries over.
        const fs::path dir = dressedCopy("case" + std::to_string(i++));
        c.breakIt(dir);
        const Checked o = check(dir);
        EXPECT_EQ(o.code, 1);
        // Compares the full report, so an extra, missing or reordered problem fails the case as
        // well.
        EXPECT_EQ(lines(o.problems), lines(c.expected));
        fs::remove_all(dir);
        std::error_code ec;
        // Removing the folder deletes the link but not its target, so the target goes separately.
        // Only the linked-model case creates it; the error code keeps a failed removal from
        // throwing.
        fs::remove(dir.parent_path() / (dir.filename().string() + "-outside.glb"), ec);
    }
}

}  // namespace
}  // namespace sr::test::assetchecks
