#pragma once

#include <iosfwd>
#include <vector>

#include "app/autoplay/MissionPlay.h"

namespace sr::app::autoplay {

// One line as a mission ends, for following a long run.
void printProgress(std::ostream& out, const MissionStats& s, int done, int total);
// The run's table: level, result, game time, kills, shots, hits, health left, coins after.
void printTable(std::ostream& out, const std::vector<MissionStats>& rows);
// The memory report, asked for on its own: each mission's peak resident size, then the last
// mission's peak against the second's (the first one also holds the start-up's loading).
void printMemoryTable(std::ostream& out, const std::vector<MissionStats>& rows);

}  // namespace sr::app::autoplay
