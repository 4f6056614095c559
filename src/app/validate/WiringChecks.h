#pragma once

namespace sr::app::validate {

struct ContentFiles;
class Report;
struct SceneFile;

// Rules that hold in every scene, wherever a component sits: the clips and animator states the
// code plays on the objects it is given, the templates it instantiates and the component it then
// looks for, trigger volumes of the trigger components, tags and layers the shots test.
void checkSceneWiring(const SceneFile& scene, const ContentFiles& files, Report& report);

}  // namespace sr::app::validate
