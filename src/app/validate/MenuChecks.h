#pragma once

#include <vector>

namespace sr::app::validate {

struct ContentCall;
struct ContentFiles;
class Report;
struct SceneFile;

// The front end and the puzzles, wherever they sit: the splash's next scene, the level buttons of
// the level selection, the menu's smoke, the store's bundle buttons and the digit wheels, whose
// code reads the names of the objects their buttons pass, and the store dialogs both Store buttons
// open (each runs a StoreScript).
void checkMenusAndPuzzles(const SceneFile& scene, const ContentFiles& files, const std::vector<ContentCall>& calls,
                          Report& report);

}  // namespace sr::app::validate
