#include "app/autoplay/CampaignTable.h"

#include <iomanip>
#include <ostream>

namespace sr::app::autoplay {

void printProgress(std::ostream& out, const MissionStats& s, int done, int total) {
    out << "[" << done << "/" << total << "] level " << s.level << ": " << s.result;
    if (!s.played) {
        out << "\n" << std::flush;
        return;
    }
    out << " in " << std::fixed << std::setprecision(1) << s.gameSeconds << " s, " << s.kills << " kills, " << s.hits
        << "/" << s.shots << " hits, " << std::setprecision(0) << s.health << " health, " << s.coins << " coins\n"
        << std::defaultfloat << std::setprecision(6) << std::flush;
}

void printTable(std::ostream& out, const std::vector<MissionStats>& rows) {
    out << std::left << std::setw(6) << "level" << std::setw(52) << "result" << std::right << std::setw(10) << "time s"
        << std::setw(7) << "kills" << std::setw(7) << "shots" << std::setw(6) << "hits" << std::setw(8) << "health"
        << std::setw(8) << "coins"
        << "\n";
    for (const MissionStats& s : rows) {
        out << std::left << std::setw(6) << s.level << std::setw(52) << s.result.substr(0, 51) << std::right
            << std::fixed << std::setprecision(1) << std::setw(10) << s.gameSeconds << std::setw(7) << s.kills
            << std::setw(7) << s.shots << std::setw(6) << s.hits << std::setprecision(0) << std::setw(8) << s.health
            << std::setw(8) << s.coins << "\n";
    }
    out << std::defaultfloat << std::setprecision(6);
}

}  // namespace sr::app::autoplay
