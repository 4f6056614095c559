#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::app::validate {

class Report;
struct SceneFile;

// Something that must stand on the navigation mesh when its part of the scene is active: an NPC
// (its agent is placed within `sideways` and `vertical` metres of the mesh, or it stands idle),
// a start point, a trigger the player has to walk into.
struct NavSubject {
    GameObject* object = nullptr;
    std::string what;  // "robber", "start point", ...
    float sideways = 0;
    float vertical = 0;
};

// Builds the mesh the game would build with each subject's part of the scene active (a level's
// own floors and furniture count only for that level) and reports the subjects that are off it.
void checkOnNavigationMesh(const SceneFile& scene, const std::vector<NavSubject>& subjects, Report& report);

}  // namespace sr::app::validate
