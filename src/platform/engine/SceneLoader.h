#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sr {

class GameObject;
class Registry;
class Scene;

// Builds objects from the content format into a scene, dormant: the caller wakes them (or throws
// them away) once it knows whether there were errors. Every error names the file and the place:
//   scenes/Demo.json: Level/Door[2]/doorOpen.speed: expected a number, got "fast"
class SceneLoader {
public:
    // How many objects deep a file may nest children. Real levels nest under ten; the builder goes
    // down a level per call, so a chain thousands long would run its stack out.
    static constexpr int kMaxObjectDepth = 100;

    SceneLoader(Scene& scene, const Registry& registry, std::filesystem::path contentDir, std::string fileLabel);
    ~SceneLoader();

    // A scene document: a list of objects, or {"objects": [...]}. References are paths from the
    // scene root.
    std::vector<GameObject*> loadScene(const nlohmann::json& doc);
    // One object (a template) under `parent`. References are paths from the template's own root
    // ("." is the root itself).
    GameObject* loadObject(const nlohmann::json& object, GameObject* parent);

    const std::vector<std::string>& errors() const { return errors_; }

private:
    struct PendingRef;
    struct PendingError;
    class Fields;

    // `depth` counts `j` itself: 1 for a root.
    GameObject* buildObject(const nlohmann::json& j, GameObject* parent, const std::string& where, int depth);
    void resolve(const std::vector<GameObject*>& roots, bool relativeToRoot);
    void error(GameObject* at, std::string suffix, std::string message);

    Scene& scene_;
    const Registry& registry_;
    std::filesystem::path contentDir_;
    std::string label_;
    std::vector<PendingRef> refs_;
    std::vector<PendingError> pending_;
    std::vector<std::string> errors_;
};

// A dormant copy of `original` and its children under `parent`; references into the copied
// subtree point into the copy, others stay as they were.
GameObject* cloneObject(Scene& scene, const GameObject& original, GameObject* parent);

}  // namespace sr
