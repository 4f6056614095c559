/*
 * Plays missions through the game's own menus and turns the result into an exit code: 0 when the
 * goal is reached, 1 when it is not, 2 for an unknown mode. The mode text gives a first level, a
 * goal and whether to run the campaign. After the splash screen, each level is entered from the
 * menu, played to its end dialog and, if lost, restarted while attempts remain. Each level adds
 * one row of stats, printed as progress and again in the closing table, and a miss ends the run.
 */
#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "app/autoplay/BotHands.h"
#include "app/autoplay/CampaignTable.h"
#include "app/autoplay/MenuRoute.h"
#include "app/autoplay/MissionMemory.h"
#include "app/autoplay/MissionPlay.h"
#include "game/mission/Levels.h"
#include "platform/engine.h"

namespace sr::app {

namespace {

using game::kLevels;

using autoplay::Goal;
using autoplay::MissionStats;

// Counts plays, not restarts: the first play and up to two more.
constexpr int kAttempts = 3;

// level is where the run starts. The campaign and the hostage goal go on from there to the last
// level; the other modes play just that one.
struct Mode {
    bool campaign = false;
    int level = 0;
    Goal goal = Goal::Win;
};

std::optional<Mode> parseMode(const std::string& mode) {
    if (mode == "campaign") return Mode{true, 0, Goal::Win};
    // Level 1's lookouts see whoever stands among them once the search light is back on.
    if (mode == "fail-spotted") return Mode{false, 1, Goal::Spotted};
    if (mode == "fail-timer") return Mode{false, 14, Goal::Timer};
    // The first level with a hostage, and the first whose robbers hunt the player down.
    if (mode == "fail-hostage") return Mode{false, 2, Goal::Hostage};
    if (mode == "death-continue") return Mode{false, 3, Goal::DeathContinue};
    int level = -1;
    const auto [end, ec] = std::from_chars(mode.data(), mode.data() + mode.size(), level);
    // The whole text must be the number: "3x" parses as 3 but stops before the end, and an empty
    // text is an error, so both give no mode.
    if (ec == std::errc() && end == mode.data() + mode.size() && level >= 0 && level < kLevels) {
        return Mode{false, level, Goal::Win};
    }
    return std::nullopt;
}

// PassedThrough is a play that succeeded without settling the goal: a search moves on to the next
// level, but on the last level it counts as not reached. Missed stops the run.
enum class Outcome { Reached, PassedThrough, Missed };

// One mission from the menu to its end dialog.
Outcome playOne(autoplay::BotHands& hands, autoplay::MenuRoute& menu, int level, Goal goal, std::ostream& out,
                MissionStats& stats, bool leave, const Scene*& left) {
    if (!menu.enterMission(level, left)) {
        // No MissionPlay exists yet to supply the stats, so the row is filled in by hand.
        stats.level = level;
        stats.result = "not started: " + menu.problem();
        return Outcome::Missed;
    }
    const auto finish = [&](autoplay::MissionPlay& mission) {
        const Outcome reached = mission.passedThrough() ? Outcome::PassedThrough : Outcome::Reached;
        // Next is tapped only when the run has to go on, in a campaign or after passing through.
        // Otherwise the mission is left at its end dialog.
        if (!(leave || mission.passedThrough()) || mission.leaveWithNext()) return reached;
        // After the last mission there is nowhere to go on to; before it, a missing Next ends the run.
        if (level == kLevels - 1) return reached;
        stats.result += " (Next could not be tapped)";
        return Outcome::Missed;
    };
    // A lost mission is played again from its fail dialog's Restart, as a player would.
    const int attempts = goal == Goal::Win ? kAttempts : 1;
    for (int attempt = 1;; ++attempt) {
        // Noted anew for each attempt, through a reference to the caller's pointer, so the next
        // level's enterMission is given the scene last played in.
        left = &hands.scene();
        autoplay::MissionPlay mission(hands, out, level, goal);
        const bool reached = mission.play();
        stats = mission.stats();
        if (attempt > 1) stats.result += " (attempt " + std::to_string(attempt) + ")";
        if (reached) return finish(mission);
        // rfind with position 0 tests only the start of the text, so the attempt note added at the
        // end does not disturb it. A result that does not begin with "failed" is not replayed.
        if (attempt == attempts || stats.result.rfind("failed", 0) != 0) return Outcome::Missed;
        out << "  level " << level << ": " << stats.result << "; Restart\n";
        if (!mission.restart()) return Outcome::Missed;
    }
}

}  // namespace

AutoplayOptions autoplayOptionsFromEnvironment() {
    AutoplayOptions options;
    const char* memory = std::getenv("STRONGROOM_MEMORY_REPORT");
    // Only the exact value "1" turns the report on; unset, "0" or "true" leave it off.
    options.memoryReport = memory && std::strcmp(memory, "1") == 0;
    return options;
}

int runAutoplay(Engine& engine, const std::string& modeText, double fps, std::ostream& out) {
    return runAutoplay(engine, modeText, fps, out, autoplayOptionsFromEnvironment());
}

int runAutoplay(Engine& engine, const std::string& modeText, double fps, std::ostream& out,
                const AutoplayOptions& options) {
    const std::optional<Mode> mode = parseMode(modeText);
    if (!mode) {
        out << "autoplay: unknown mode \"" << modeText
            << "\" (campaign, a level 0..17, fail-spotted, fail-timer, fail-hostage or death-continue)\n";
        return 2;
    }
    autoplay::BotHands hands(engine, fps);
    autoplay::MenuRoute menu(hands, out);
    // A single mission opens its level the way a script's `pref set` would before starting.
    if (!mode->campaign)
        engine.prefs().setInt("LevelsUnlocked", std::max(engine.prefs().getInt("LevelsUnlocked", 0), mode->level));
    if (!menu.startFromSplash()) {
        out << "autoplay " << modeText << ": " << menu.problem() << "\n";
        return 1;
    }

    std::vector<MissionStats> rows;
    bool allReached = true;
    const int first = mode->level;
    // The hostage goal goes on from level to level until one has a hostage to shoot.
    const bool searching = mode->goal == Goal::Hostage;
    // fail-timer runs from 14 to 14, while fail-hostage starts at 2 and may run to the last level.
    const int last = mode->campaign || searching ? kLevels - 1 : mode->level;
    const Scene* left = nullptr;
    autoplay::MissionMemory memory;
    if (options.memoryReport) hands.watchMemory(&memory);
    for (int level = first; level <= last; ++level) {
        MissionStats stats;
        // Begun before the mission is entered, so the one figure for the row takes in the way
        // through the menu and all attempts.
        if (options.memoryReport) memory.begin();
        const Outcome outcome = playOne(hands, menu, level, mode->goal, out, stats, mode->campaign, left);
        if (options.memoryReport) stats.peakResidentKiB = memory.peakKiB();
        rows.push_back(stats);
        // The total is an upper bound for a hostage search, which stops at the first level that
        // reaches the goal.
        autoplay::printProgress(out, stats, static_cast<int>(rows.size()), last - first + 1);
        if (outcome == Outcome::Missed) {
            allReached = false;
            break;
        }
        if (outcome == Outcome::Reached && searching) break;
        // There is no further level to try, so the goal was not met even though no mission was
        // missed.
        if (outcome == Outcome::PassedThrough && level == last) allReached = false;
    }
    autoplay::printTable(out, rows);
    if (options.memoryReport) autoplay::printMemoryTable(out, rows);
    // memory is declared after hands and so is destroyed first; hands must not be left pointing at
    // it.
    hands.watchMemory(nullptr);
    engine.scene().notifyApplicationQuit();
    // Finishing all missions is not enough for a campaign: the saved LevelsUnlocked must also
    // equal the number of levels, or the exit code is 1. A campaign that missed a mission ends
    // with the general line below.
    if (mode->campaign && allReached) {
        const int unlocked = engine.prefs().getInt("LevelsUnlocked", 0);
        out << "autoplay campaign: all " << kLevels << " missions completed; LevelsUnlocked " << unlocked << "\n";
        return unlocked == kLevels ? 0 : 1;
    }
    out << "autoplay " << modeText << ": " << (allReached ? "goal reached" : "goal not reached") << " ("
        << hands.frames() << " frames)\n";
    return allReached ? 0 : 1;
}

}  // namespace sr::app
