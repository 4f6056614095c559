#include "platform/engine/SceneBase.h"

#include <set>
#include <string_view>

#include "platform/engine/ContentFile.h"

namespace sr {
namespace {

using Json = nlohmann::json;

// The object at a slash path among the scene's root objects, by name, first match at each level
// (the same rule as finding an object in a loaded scene).
Json* findByPath(Json& objects, std::string_view path) {
    Json* list = &objects;
    Json* found = nullptr;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (!list || !list->is_array()) return nullptr;
        found = nullptr;
        for (auto& o : *list) {
            if (o.is_object() && o.contains("name") && o["name"].is_string() && o["name"].get<std::string>() == name) {
                found = &o;
                break;
            }
        }
        if (!found) return nullptr;
        list = found->contains("children") ? &(*found)["children"] : nullptr;
        if (!path.empty() && !list) return nullptr;
    }
    return found;
}

// {"Type": {"field": value, ...}, ...}: values laid over the first component of each type on the
// object, key by key, so a scene changes a base's wiring or tables without copying the component.
bool setFields(Json& object, const Json& set, const std::string& at, const std::string& baseLabel, std::string& error) {
    if (!set.is_object()) {
        error = at + ": expected {\"Component\": {\"field\": value}}, got " + jsonExcerpt(set);
        return false;
    }
    for (auto t = set.begin(); t != set.end(); ++t) {
        if (!t->is_object()) {
            error = at + "." + t.key() + ": expected {\"field\": value}, got " + jsonExcerpt(*t);
            return false;
        }
        Json* component = nullptr;
        if (object.contains("components") && object["components"].is_array()) {
            for (auto& c : object["components"]) {
                if (c.is_object() && c.value("type", std::string{}) == t.key()) {
                    component = &c;
                    break;
                }
            }
        }
        if (!component) {
            error = at + "." + t.key() + ": the object has no " + t.key() + " in " + baseLabel;
            return false;
        }
        for (auto f = t->begin(); f != t->end(); ++f) (*component)[f.key()] = *f;
    }
    return true;
}

bool compose(const std::filesystem::path& scenesDir, const std::string& label, Json& doc, std::string& error,
             std::set<std::string>& chain) {
    if (!doc.is_object() || !doc.contains("extends")) return true;
    const Json& base = doc["extends"];
    if (!base.is_string() || base.get<std::string>().empty()) {
        error = label + ": extends: expected the name of a scene, got " + jsonExcerpt(base);
        return false;
    }
    const std::string baseName = base.get<std::string>();
    if (!chain.insert(baseName).second) {
        error = label + ": extends: \"" + baseName + "\" extends itself through its bases";
        return false;
    }
    const std::string baseLabel = "scenes/" + baseName + ".json";
    Json result;
    if (!readContentJson(scenesDir / (baseName + ".json"), baseLabel, result, error)) {
        error = label + ": extends: " + error;
        return false;
    }
    if (!compose(scenesDir, baseLabel, result, error, chain)) {
        // The scene asked for leads the message, so a fault deep in a chain names where it began.
        error = label + ": extends: " + error;
        return false;
    }
    if (!result.is_object() || !result.contains("objects") || !result["objects"].is_array()) {
        error = label + ": extends: " + baseLabel + " has no \"objects\" list";
        return false;
    }

    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "extends") continue;
        if (key == "add") {
            if (!it->is_array()) {
                error = label + ": add: expected a list, got " + jsonExcerpt(*it);
                return false;
            }
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& entry = (*it)[i];
                const std::string at = label + ": add[" + std::to_string(i) + "]";
                if (!entry.is_object() || !entry.contains("at") || !entry["at"].is_string()) {
                    error = at + ": expected {\"at\": \"path/to/object\", ...}";
                    return false;
                }
                Json* target = findByPath(result["objects"], entry["at"].get<std::string>());
                if (!target) {
                    error = at + ".at: no object at \"" + entry["at"].get<std::string>() + "\" in " + baseLabel;
                    return false;
                }
                for (auto e = entry.begin(); e != entry.end(); ++e) {
                    if (e.key() == "at") continue;
                    if (e.key() == "set") {
                        if (!setFields(*target, *e, at + ".set", baseLabel, error)) return false;
                        continue;
                    }
                    if (e.key() != "children" && e.key() != "components") {
                        error = at + ": unknown key \"" + e.key() + "\"";
                        return false;
                    }
                    if (!e->is_array()) {
                        error = at + "." + e.key() + ": expected a list, got " + jsonExcerpt(*e);
                        return false;
                    }
                    Json& list = (*target)[e.key()];
                    if (list.is_null()) list = Json::array();
                    for (const auto& item : *e) list.push_back(item);
                }
            }
            continue;
        }
        if (key == "settings" && it->is_object() && result.contains("settings") && result["settings"].is_object()) {
            for (auto s = it->begin(); s != it->end(); ++s) result["settings"][s.key()] = *s;
            continue;
        }
        if (key == "objects" && it->is_array()) {
            // Extra root objects join after the base's own.
            for (const auto& o : *it) result["objects"].push_back(o);
            continue;
        }
        // Anything else (a settings value that is not an object, "settings", unknown keys) is taken as given, so the
        // scene loader reports what it does not know under this file's name.
        result[key] = *it;
    }
    doc = std::move(result);
    return true;
}

}  // namespace

bool composeSceneBase(const std::filesystem::path& scenesDir, const std::string& label, Json& doc, std::string& error) {
    std::set<std::string> chain;
    return compose(scenesDir, label, doc, error, chain);
}

}  // namespace sr
