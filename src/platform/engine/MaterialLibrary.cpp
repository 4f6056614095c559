/*
 * Loads the material list from a JSON file, checks it entry by entry and answers lookups by name.
 * The loader settles an entry's name first, because every later message quotes it, then hands the
 * entry to a reader that fills a fresh definition and collects problems. Only a definition without
 * problems joins the list, yet one problem anywhere makes the whole load return false. Problems
 * are gathered rather than stopping at the first, so one run reports them all, except when the
 * file cannot be read or has the wrong overall shape.
 */
#include "platform/engine/MaterialLibrary.h"

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/ContentFile.h"

namespace sr {

namespace {

using MaterialJson = nlohmann::json;

// Reads one material's fields; each problem is one message for the entry's place.
class MaterialReader {
public:
    // Keeps references only, so the entry, the definition and the problem list must outlive the
    // reader.
    MaterialReader(const MaterialJson& entry, MaterialDef& def, std::vector<std::string>& problems)
        : entry_(entry), def_(def), problems_(problems) {}

    void read() {
        using Field = std::function<void(const MaterialJson&)>;
        // The table is both the list of accepted keys and the way to read each one; a new field
        // needs a row here or it is reported as unknown.
        const std::map<std::string, Field> fields = {
            {"name", [](const MaterialJson&) {}},  // read by the caller, for the place of every message
            {"albedo", [this](const MaterialJson& j) { path("albedo", j, def_.albedo); }},
            {"normal", [this](const MaterialJson& j) { path("normal", j, def_.normal); }},
            {"roughness", [this](const MaterialJson& j) { path("roughness", j, def_.roughness); }},
            {"tint", [this](const MaterialJson& j) { colour("tint", j, def_.tint); }},
            {"emissive", [this](const MaterialJson& j) { colour("emissive", j, def_.emissive); }},
            {"roughnessScale",
             [this](const MaterialJson& j) { number("roughnessScale", j, 0, 1, def_.roughnessScale); }},
            {"metallic", [this](const MaterialJson& j) { number("metallic", j, 0, 1, def_.metallic); }},
            {"tileMetres", [this](const MaterialJson& j) { positive("tileMetres", j, def_.tileMetres); }},
            {"transparent", [this](const MaterialJson& j) { flag("transparent", j, def_.transparent); }},
        };
        // Walks the keys present in the entry, not the table, so an absent field keeps the default
        // of MaterialDef and a misspelt one is noticed.
        for (auto it = entry_.begin(); it != entry_.end(); ++it) {
            auto field = fields.find(it.key());
            if (field == fields.end()) {
                problems_.push_back("unknown field \"" + it.key() + "\"");
            } else {
                field->second(it.value());
            }
        }
    }

private:
    // Returns nothing, which lets the readers below report and leave in one statement, before they
    // assign their output.
    void wrong(const char* field, const char* expected, const MaterialJson& j) {
        problems_.push_back(std::string(field) + ": expected " + expected + ", got " + jsonExcerpt(j));
    }

    // "" or absent is a flat value; otherwise a file of the content folder, checked by --validate.
    void path(const char* field, const MaterialJson& j, std::string& out) {
        if (!j.is_string()) return wrong(field, "a texture path (\"textures/NAME.png\") or \"\"", j);
        out = j.get<std::string>();
    }

    void colour(const char* field, const MaterialJson& j, Color& out) {
        const char* expected = "a colour [r, g, b] or [r, g, b, a] of numbers from 0 up";
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return wrong(field, expected, j);
        // Alpha starts at 1, so [0.5, 0.5, 0.5] gives an opaque grey. Values collect here first,
        // and a bad third number leaves the colour as it was.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return wrong(field, expected, j);
            c[i] = j[i].get<float>();
            if (!std::isfinite(c[i]) || c[i] < 0) return wrong(field, expected, j);
        }
        out = {c[0], c[1], c[2], c[3]};
    }

    void number(const char* field, const MaterialJson& j, float lo, float hi, float& out) {
        const std::string expected = "a number from " + trimmed(lo) + " to " + trimmed(hi);
        if (!j.is_number()) return wrong(field, expected.c_str(), j);
        const float v = j.get<float>();
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too. Both ends are accepted.
        if (!(v >= lo && v <= hi)) return wrong(field, expected.c_str(), j);
        out = v;
    }

    // Textures repeat every this many metres: the renderer divides by it, so 0 is no size at all.
    void positive(const char* field, const MaterialJson& j, float& out) {
        if (!j.is_number()) return wrong(field, "a number of metres above 0", j);
        const float v = j.get<float>();
        // The negation refuses NaN along with zero and negatives; infinity would pass it, hence
        // the second test.
        if (!(v > 0) || !std::isfinite(v)) return wrong(field, "a number of metres above 0", j);
        out = v;
    }

    void flag(const char* field, const MaterialJson& j, bool& out) {
        if (!j.is_boolean()) return wrong(field, "true or false", j);
        out = j.get<bool>();
    }

    // Shortens a limit for messages: 1 prints as "1.000000" and becomes "1", 0.5 becomes "0.5".
    // Zeros go only while there is a dot, so 10 does not shrink to 1.
    static std::string trimmed(float v) {
        std::string s = std::to_string(v);
        while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
            const bool dot = s.back() == '.';
            s.pop_back();
            if (dot) break;
        }
        return s;
    }

    const MaterialJson& entry_;
    MaterialDef& def_;
    std::vector<std::string>& problems_;
};

}  // namespace

bool MaterialLibrary::load(const std::filesystem::path& file, std::string& error) {
    // The old list goes before the file is read, so a failed read leaves the library empty and
    // pointers from an earlier find() are no longer valid.
    materials_.clear();
    const std::string label = file.string();
    nlohmann::json doc;
    if (!readContentJson(file, label, doc, error)) return false;

    std::vector<std::string> lines;
    const char* shape = "{\"materials\": [{\"name\": ..., ...}, ...]}";
    if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_array()) {
        error = label + ": expected " + shape + ", got " + jsonExcerpt(doc);
        return false;
    }
    // A stray top-level key makes the load fail in the end, but the materials are still read.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "materials") lines.push_back(label + ": unknown field \"" + it.key() + "\"");
    }
    std::map<std::string, std::size_t> seen;
    const auto& list = doc["materials"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        std::string place = "materials[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            lines.push_back(label + ": " + place + ": expected an object, got " + jsonExcerpt(entry));
            continue;
        }
        auto name = entry.find("name");
        // Without a usable name the entry is skipped whole, so its other fields are not checked.
        if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
            lines.push_back(label + ": " + place + ": needs \"name\": a name the models and scenes use");
            continue;
        }
        MaterialDef def;
        def.name = name->get<std::string>();
        place += " (" + def.name + ")";
        std::vector<std::string> problems;
        MaterialReader(entry, def, problems).read();
        // A name is claimed even by an entry with problems, and emplace keeps the first index. If
        // materials[0] and materials[2] are both "wood", the second is refused and the message
        // points to 0, whether or not the first was kept.
        if (auto [at, fresh] = seen.emplace(def.name, i); !fresh) {
            problems.push_back("the name is taken by materials[" + std::to_string(at->second) + "]");
        }
        for (const auto& p : problems) lines.push_back(label + ": " + place + ": " + p);
        // The entries that read cleanly stay, so a check of what names them does not repeat the
        // problem of one bad entry at every use.
        if (problems.empty()) materials_.push_back(std::move(def));
    }
    if (lines.empty()) {
        error.clear();
        return true;
    }
    error.clear();
    // The newline goes before each line but the first, so the text has no trailing one.
    for (const auto& l : lines) error += (error.empty() ? "" : "\n") + l;
    return false;
}

// A linear search with an exact, case-sensitive match; null means no such material. The pointer
// leads into the library's own vector and holds only until the next load().
const MaterialDef* MaterialLibrary::find(std::string_view name) const {
    for (const MaterialDef& m : materials_) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

}  // namespace sr
