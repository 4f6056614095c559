#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine.h"

namespace sr::app::validate {

class Report;

// Everything of a content folder that is not a scene, read and checked once: the scene checks
// look clips, animators, sounds and templates up here instead of reading files again.
struct ContentFiles {
    std::filesystem::path dir;
    std::set<std::string> sceneNames;
    std::map<std::string, AnimationClip> clips;           // every clip that parsed
    std::map<std::string, AnimatorController> animators;  // states point into `clips`
    std::set<std::string> animatorNames;                  // every animators/NAME.json
    std::set<std::string> sounds;                         // every sound that loaded
    std::map<std::string, GameObject*> templates;         // roots, dormant in `templateScene`
    std::unique_ptr<Scene> templateScene;

    const AnimationClip* clip(const std::string& name) const;
    const AnimatorController* animator(const std::string& name) const;
    GameObject* templateRoot(const std::string& name) const;
};

// Names of the files of one kind: "clips" and ".json" give every clips/NAME.json, sorted.
std::set<std::string> contentNames(const std::filesystem::path& dir, const std::string& folder,
                                   const std::string& extension);

// Reads every clip, animator, sound, path and template and input.json; each file that is
// refused goes to the report with the reader's own message.
void readContentFiles(Engine& engine, ContentFiles& files, Report& report);

}  // namespace sr::app::validate
