/*
 * Turns scene and template JSON into objects in two steps, because a reference may point at an
 * object that comes later in the document. buildObject() goes down the tree making objects and
 * components, and puts references and errors aside in refs_ and pending_. resolve() then looks up
 * the references and turns the errors into text, so both load functions end in it, also when they
 * give up early. cloneObject() copies a live subtree in the same spirit: first the objects and
 * components, then the field values, with references redirected through a map from originals to
 * copies.
 */
#include "platform/engine/SceneLoader.h"

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sr {

// A reference read from the file whose target is looked up in resolve(). `at` is the object that
// holds the reference, not the one it points to.
struct SceneLoader::PendingRef {
    GameObject* at;
    std::string suffix;  // "/doorOpen.target[2]"
    std::string path;
    // Stores the target that was found; returns an empty string on success, otherwise the error
    // text.
    std::function<std::string(GameObject&)> assign;
};

// An error whose place is not spelled out yet. The object must stay alive until resolve() has
// asked it for its path.
struct SceneLoader::PendingError {
    GameObject* at;  // null: the file itself
    std::string suffix;
    std::string message;
    std::string where;  // used when `at` is null
};

// Field decoding context for one component: routes codec errors and references back to the
// loader with the field's place attached.
class SceneLoader::Fields final : public FieldLoader {
public:
    Fields(SceneLoader& loader, GameObject* at, std::string prefix)
        : loader_(loader), at_(at), prefix_(std::move(prefix)) {}
    // Must be called before each field is loaded, since place() reads the name at the moment an
    // error or reference is recorded.
    void setField(const std::string& name) { field_ = name; }
    void fail(const std::string& message) override { loader_.error(at_, place(), message); }
    // Expects refJson to be an object with a string under "ref"; that is not checked here. The
    // place is stored as text now, because field_ moves on to the next field before resolve()
    // runs.
    void deferRef(const Json& refJson, std::function<std::string(GameObject&)> assign) override {
        loader_.refs_.push_back({at_, place(), refJson["ref"].get<std::string>(), std::move(assign)});
    }
    // Checks only that the file exists, without opening it. The kind's number indexes both tables,
    // so they must keep the order of AssetKind: kind 1 with the name "bell" looks for
    // sounds/bell.wav.
    void noteAsset(AssetKind kind, const std::string& name) override {
        static const char* dirs[] = {"templates", "sounds", "clips"};
        static const char* exts[] = {".json", ".wav", ".json"};
        const int k = static_cast<int>(kind);
        const auto file = loader_.contentDir_ / dirs[k] / (name + exts[k]);
        // With an error code the check does not throw; a path that can't be examined counts as a
        // missing file.
        std::error_code ec;
        if (name.empty() || !std::filesystem::is_regular_file(file, ec)) {
            loader_.error(at_, place(), std::string("no ") + dirs[k] + "/" + name + exts[k] + " in the content");
        }
    }

private:
    std::string place() const { return prefix_ + "." + field_ + fieldSuffix; }
    SceneLoader& loader_;
    GameObject* at_;
    std::string prefix_;  // "/doorOpen"
    std::string field_;
};

SceneLoader::SceneLoader(Scene& scene, const Registry& registry, std::filesystem::path contentDir,
                         std::string fileLabel)
    : scene_(scene), registry_(registry), contentDir_(std::move(contentDir)), label_(std::move(fileLabel)) {}

// Defined here because the header only declares PendingRef and PendingError, and destroying the
// vectors needs the complete types.
SceneLoader::~SceneLoader() = default;

// For errors that belong to an object. Those without one are pushed to pending_ directly with
// their `where` text.
void SceneLoader::error(GameObject* at, std::string suffix, std::string message) {
    pending_.push_back({at, std::move(suffix), std::move(message), {}});
}

namespace {
bool isVec3(const Json& j) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const auto& e : j) {
        if (!e.is_number()) return false;
    }
    return true;
}
// Call only after isVec3() has accepted the value; the elements are not checked again.
glm::vec3 vec3Of(const Json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }
}  // namespace

// Returns null only when `j` is not an object. Other mistakes are recorded and building goes on,
// so one load reports as many of them as it can.
GameObject* SceneLoader::buildObject(const Json& j, GameObject* parent, const std::string& where, int depth) {
    if (!j.is_object()) {
        pending_.push_back({nullptr, {}, "expected an object {\"name\": ...}, got " + describeJson(j), where});
        return nullptr;
    }
    std::string name;
    if (auto it = j.find("name"); it != j.end() && it->is_string()) {
        name = it->get<std::string>();
    } else {
        pending_.push_back({nullptr, {}, "an object needs a \"name\" string", where});
        name = "?";
    }
    GameObject& go = scene_.createDormant(name, parent);
    // The object's own keys come first and components and children after the loop, so a
    // component's fields load when tag, layer and transform are already set, whatever the order of
    // the keys.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "name") continue;
        if (key == "tag") {
            if (v.is_string()) {
                go.setTag(v.get<std::string>());
            } else {
                error(&go, "", "tag: expected a string, got " + describeJson(v));
            }
        } else if (key == "layer") {
            // A number written as 3.0 is a float to the JSON library and is refused, even though
            // its value is whole.
            if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 31) {
                go.setLayer(v.get<int>());
            } else {
                error(&go, "", "layer: expected a whole number from 0 to 31, got " + describeJson(v));
            }
        } else if (key == "active") {
            if (v.is_boolean()) {
                go.setActive(v.get<bool>());
            } else {
                error(&go, "", "active: expected true or false, got " + describeJson(v));
            }
        } else if (key == "transform") {
            if (!v.is_object()) {
                error(&go, "", "transform: expected an object, got " + describeJson(v));
                continue;
            }
            for (auto t = v.begin(); t != v.end(); ++t) {
                // The shape is checked before the key, so an unknown key is reported as unknown
                // only if its value is three numbers.
                if (!isVec3(t.value())) {
                    error(&go, "", "transform." + t.key() + ": expected [x, y, z], got " + describeJson(t.value()));
                } else if (t.key() == "position") {
                    go.transform().setLocalPosition(vec3Of(t.value()));
                } else if (t.key() == "rotation") {
                    go.transform().setLocalEulerAngles(vec3Of(t.value()));
                } else if (t.key() == "scale") {
                    go.transform().setLocalScale(vec3Of(t.value()));
                } else {
                    error(&go, "", "transform: unknown key \"" + t.key() + "\"");
                }
            }
        } else if (key == "children" || key == "components") {
            // Only the wrong type is reported here; the blocks below skip a value that is not an
            // array without another message.
            if (!v.is_array()) error(&go, "", key + ": expected an array, got " + describeJson(v));
        } else {
            error(&go, "", "unknown key \"" + key + "\"");
        }
    }
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
        for (const Json& cj : *it) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                error(&go, "", "a component needs a \"type\" string, got " + describeJson(cj));
                continue;
            }
            const std::string type = cj["type"].get<std::string>();
            const TypeInfo* info = registry_.find(type);
            if (!info || !info->create) {
                error(&go, "", "unknown component type \"" + type + "\"");
                continue;
            }
            Component* c = nullptr;
            // The transform already exists from createDormant(), so a second one must not be added
            // through the list.
            if (info == &typeInfoOf<Transform>()) {
                error(&go, "/" + type, "every object has its transform; use the \"transform\" key");
                continue;
            }
            c = go.addComponent(*info);
            Fields fields(*this, &go, "/" + type);
            for (auto f = cj.begin(); f != cj.end(); ++f) {
                if (f.key() == "type") continue;
                if (f.key() == "enabled") {
                    if (f.value().is_boolean()) {
                        c->setEnabled(f.value().get<bool>());
                    } else {
                        error(&go, "/" + type + ".enabled", "expected true or false, got " + describeJson(f.value()));
                    }
                    continue;
                }
                const FieldInfo* field = info->findField(f.key());
                // Set before the null check, so that the "unknown field" message carries the
                // field's name.
                fields.setField(f.key());
                if (!field) {
                    fields.fail("unknown field");
                    continue;
                }
                // Problems with the value, and references to other objects, come back through
                // `fields`.
                field->load(*c, f.value(), fields);
            }
        }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array()) {
        // A root has depth 1, so objects at depth 100 are still built and only their children are
        // refused. An empty list at that depth is no error.
        if (depth >= kMaxObjectDepth && !it->empty()) {
            error(&go,
                  "",
                  "children: objects nested more than " + std::to_string(kMaxObjectDepth) +
                      " deep (the children are left out)");
            return &go;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& child = (*it)[i];
            if (!child.is_object()) {
                error(&go,
                      "",
                      "children[" + std::to_string(i) + "]: expected an object {\"name\": ...}, got " +
                          describeJson(child));
                continue;
            }
            // The result isn't needed: createDormant() has been given `go` as the parent.
            buildObject(child, &go, "", depth + 1);
        }
    }
    return &go;
}

// Unknown top-level keys are recorded but do not stop the load. Without a usable object list the
// result is empty, and errors() tells why.
std::vector<GameObject*> SceneLoader::loadScene(const Json& doc) {
    const Json* list = &doc;
    if (doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() == "objects") continue;
            if (it.key() == "settings") {
                // Scene-wide settings of the engine's services (ambient light, gravity, ...);
                // each service checks its own keys when it starts.
                if (it.value().is_object()) {
                    scene_.setSettings(it.value());
                } else {
                    pending_.push_back(
                        {nullptr, {}, "settings: expected an object, got " + describeJson(it.value()), "(scene)"});
                }
                continue;
            }
            pending_.push_back({nullptr, {}, "unknown key \"" + it.key() + "\"", "(scene)"});
        }
        if (!doc.contains("objects")) {
            pending_.push_back({nullptr, {}, "a scene needs an \"objects\" list", "(scene)"});
            // Nothing was built, but this call is what moves the pending message into errors_.
            resolve({}, false);
            return {};
        }
        list = &doc["objects"];
    }
    if (!list->is_array()) {
        pending_.push_back({nullptr, {}, "expected a list of objects, got " + describeJson(*list), "(scene)"});
        resolve({}, false);
        return {};
    }
    std::vector<GameObject*> roots;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The index counts entries of the file's list, so "[3]" is still the fourth entry when an
        // earlier one was skipped.
        if (GameObject* go = buildObject((*list)[i], nullptr, "[" + std::to_string(i) + "]", 1)) roots.push_back(go);
    }
    resolve(roots, false);
    return roots;
}

// Returns null when `object` is not a JSON object; resolve() then gets no roots and only writes
// out the error.
GameObject* SceneLoader::loadObject(const Json& object, GameObject* parent) {
    GameObject* root = buildObject(object, parent, "(root)", 1);
    resolve(root ? std::vector<GameObject*>{root} : std::vector<GameObject*>{}, true);
    return root;
}

// References go first, since a failed one adds to pending_, which is spelled out afterwards. Both
// lists end empty, while errors_ keeps growing over several loads with the same loader.
void SceneLoader::resolve(const std::vector<GameObject*>& roots, bool relativeToRoot) {
    for (auto& r : refs_) {
        GameObject* target = nullptr;
        if (relativeToRoot) {
            if (!roots.empty()) target = r.path == "." ? roots.front() : roots.front()->find(r.path);
        } else {
            // Searches all roots of the scene, not just those built by this load.
            target = findObjectPath(scene_.roots(), r.path);
        }
        if (!target) {
            error(r.at, r.suffix, "no object at \"" + r.path + "\"");
            continue;
        }
        std::string err = r.assign(*target);
        if (!err.empty()) error(r.at, r.suffix, err);
    }
    refs_.clear();
    // Paths are spelled only now, when every sibling exists, so "[k]" indexes are final.
    for (auto& e : pending_) {
        std::string place = e.at ? e.at->path() + e.suffix : e.where;
        errors_.push_back(label_ + ": " + place + ": " + e.message);
    }
    pending_.clear();
}

namespace {
// Copies the object's own state and creates its components, but leaves their fields to the second
// pass in cloneObject(). `remap` and `pairs` collect what that pass needs.
GameObject& cloneOne(Scene& scene, const GameObject& src, GameObject* parent, RefRemap& remap,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject& copy = scene.createDormant(src.name(), parent);
    copy.setTag(src.tag());
    copy.setLayer(src.layer());
    copy.setActive(src.activeSelf());  // dormant: no hooks yet
    copy.transform().setLocalPosition(src.transform().localPosition());
    copy.transform().setLocalRotation(src.transform().localRotation());
    copy.transform().setLocalScale(src.transform().localScale());
    remap.map[&src] = &copy;
    // The transform has its own entry because the component loop below skips it.
    remap.map[&src.transform()] = &copy.transform();
    for (const auto& c : src.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        Component* n = copy.addComponent(c->typeInfo());
        if (!n) continue;
        n->setEnabled(c->enabled());
        remap.map[c.get()] = n;
        pairs.emplace_back(c.get(), n);
    }
    return copy;
}
}  // namespace

GameObject* cloneObject(Scene& scene, const GameObject& original, GameObject* parent) {
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // The subtree is listed before anything is made, so a copy placed inside its own original
    // (an object cloned under itself) is not copied again.
    struct Item {
        const GameObject* src;
        int parentIndex;
    };
    std::vector<Item> items{{&original, -1}};
    // The list grows while it is walked, so the size is read again each time and items are reached
    // by index, as push_back may move them. A with children B and C, and D under B, gives A(-1),
    // B(0), C(0), D(1).
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (int c = 0; c < items[i].src->childCount(); ++c)
            items.push_back({items[i].src->child(c), static_cast<int>(i)});
    }
    // Breadth-first listing, but siblings keep their order under each copied parent.
    std::vector<GameObject*> copies(items.size(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A parent is listed before its children, so its copy is already made here. Only the
        // original has index -1 and goes under the caller's `parent`.
        GameObject* p = items[i].parentIndex < 0 ? parent : copies[static_cast<std::size_t>(items[i].parentIndex)];
        copies[i] = &cloneOne(scene, *items[i].src, p, remap, pairs);
    }
    GameObject* root = copies.front();
    // Second pass: every copy exists, so references into the subtree can be redirected.
    for (auto& [src, dst] : pairs) {
        // Goes up the chain of base types, so fields listed by a base are copied too.
        for (const TypeInfo* t = &src->typeInfo(); t; t = t->base) {
            for (const auto& f : t->fields) f.copy(*dst, *src, remap);
        }
    }
    return root;
}

}  // namespace sr
