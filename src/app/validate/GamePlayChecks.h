#pragma once

#include <vector>

namespace sr::app::validate {

struct ContentCall;
struct ContentFiles;
class Report;
struct SceneFile;

// What the mission code relies on in "gamePlay": the skeleton (controller, 18 level objects,
// player rig, HUD, audio, NPC registry), every level's robbers against its kill total, the stealth
// levels' completion trigger, the set pieces of levels 14, 16 and 17, and that robbers, start
// points and the triggers the player must reach stand on the navigation mesh.
void checkGamePlay(const SceneFile& scene, const ContentFiles& files, const std::vector<ContentCall>& calls,
                   Report& report);

}  // namespace sr::app::validate
