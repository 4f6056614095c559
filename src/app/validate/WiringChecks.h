#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::app::validate {

struct ContentFiles;
class Report;
struct SceneFile;

// Every clip of `clips` must be held by the Animation on `target`; a problem names `place` (the
// field that names the target).
void requireClips(const SceneFile& scene, const std::string& place, const GameObject& target,
                  const std::vector<std::string>& clips, Report& report);

// Rules that hold in every scene, wherever a component sits: the clips and animator states the
// code plays on the objects it is given, the templates it instantiates and the component it then
// looks for, trigger volumes of the trigger components, tags and layers the shots test.
void checkSceneWiring(const SceneFile& scene, const ContentFiles& files, Report& report);

}  // namespace sr::app::validate
