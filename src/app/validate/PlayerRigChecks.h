#pragma once

namespace sr::app::validate {

struct ContentFiles;
class Report;
struct SceneFile;

// The player's references the code needs and the scene editor fills: the on-screen stick and
// the touch camera's turner of the input record, every weapon's model with the clips its kind
// plays and sprint clips that hold their end, and the two reticles of the crosshair (sprites the
// content has).
void checkPlayerRigWiring(const SceneFile& scene, const ContentFiles& files, Report& report);

}  // namespace sr::app::validate
