#pragma once

#include <iosfwd>
#include <vector>

#include "app/autoplay/MissionPlay.h"

namespace sr::app::autoplay {

// One line as a mission ends, for following a long run.
void printProgress(std::ostream& out, const MissionStats& s, int done, int total);
// The run's table: level, result, game time, kills, shots, hits, health left, coins after.
void printTable(std::ostream& out, const std::vector<MissionStats>& rows);

}  // namespace sr::app::autoplay
