#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::app::validate {

class Report;

// One scene file built the way the game builds it, but left dormant: no component ever wakes,
// so checking content runs none of the game's code.
struct SceneFile {
    std::string name;
    std::string label;  // "scenes/NAME.json"
    std::unique_ptr<Scene> scene;
    bool clean = false;  // built with no load error

    GameObject* find(std::string_view path) const { return scene ? scene->find(path) : nullptr; }
};

// Reads scenes/NAME.json (and the scenes it extends) and builds it; every load error goes to the
// report. The scene is there (possibly partial) unless the file itself could not be read.
SceneFile loadSceneFile(Engine& engine, const std::filesystem::path& contentDir, const std::string& name,
                        Report& report);

}  // namespace sr::app::validate
