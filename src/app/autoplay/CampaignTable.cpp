/*
 * Formats mission statistics as text for a progress line, a results table and a memory table. Each
 * function works only from the rows it is given and writes to the caller's stream, putting the
 * float format and precision back to the stream defaults at the end so that later output is not
 * affected.
 */
#include "app/autoplay/CampaignTable.h"

#include <cstdint>
#include <iomanip>
#include <ostream>

namespace sr::app::autoplay {

void printProgress(std::ostream& out, const MissionStats& s, int done, int total) {
    out << "[" << done << "/" << total << "] level " << s.level << ": " << s.result;
    // A mission that was not played has no figures worth showing, so its line ends after the
    // result.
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
        // The result is cut to 51 characters in a column of 52, which keeps at least one space
        // before the time.
        out << std::left << std::setw(6) << s.level << std::setw(52) << s.result.substr(0, 51) << std::right
            << std::fixed << std::setprecision(1) << std::setw(10) << s.gameSeconds << std::setw(7) << s.kills
            << std::setw(7) << s.shots << std::setw(6) << s.hits << std::setprecision(0) << std::setw(8) << s.health
            << std::setw(8) << s.coins << "\n";
    }
    out << std::defaultfloat << std::setprecision(6);
}

void printMemoryTable(std::ostream& out, const std::vector<MissionStats>& rows) {
    const auto mib = [](std::uint64_t kib) { return static_cast<double>(kib) / 1024.0; };
    out << "peak resident size per mission\n"
        << std::left << std::setw(6) << "level" << std::right << std::setw(10) << "peak MiB"
        << "\n";
    for (const MissionStats& s : rows) {
        out << std::left << std::setw(6) << s.level << std::right << std::fixed << std::setprecision(1) << std::setw(10)
            << mib(s.peakResidentKiB) << "\n";
    }
    // The comparison needs a second row, and a peak of 0 there means no figures and would be a
    // divisor of zero.
    if (rows.size() >= 2 && rows[1].peakResidentKiB > 0) {
        const MissionStats& second = rows[1];
        const MissionStats& last = rows.back();
        // Growth in percent: a second peak of 200 MiB and a last one of 210 MiB give 210 / 200 -
        // 1, printed as +5.0 %. With exactly two rows both are the same mission and the change is
        // 0.
        const double change = (mib(last.peakResidentKiB) / mib(second.peakResidentKiB) - 1.0) * 100.0;
        // The fixed notation set in the loop above is still in force here, so only the precision
        // is given.
        out << "memory: mission " << rows.size() << " (level " << last.level << ") peaks at " << std::setprecision(1)
            << mib(last.peakResidentKiB) << " MiB, mission 2 (level " << second.level << ") at "
            << mib(second.peakResidentKiB) << " MiB: " << std::showpos << change << std::noshowpos << " %\n";
    }
    out << std::defaultfloat << std::setprecision(6);
}

}  // namespace sr::app::autoplay
