/*
 * Checks the memory report at two levels. The first test feeds made-up mission rows to
 * printMemoryTable() and matches the text, including when the comparison line is left out. The
 * second starts the real game three times with different values of the environment variable, and
 * checks that the report appears for "1" alone while the ordinary results row is there in all
 * three runs.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RunGame.h"
#include "app/autoplay/CampaignTable.h"

// The bot's memory report: off unless asked, so the table every other test reads stays as it is.
namespace {

namespace fs = std::filesystem;
using sr::app::autoplay::MissionStats;
using sr::test::has;

// A completed mission with just the fields set that these tests need; the size is in KiB, while
// the report prints MiB.
MissionStats row(int level, std::uint64_t peakKiB) {
    MissionStats s;
    s.level = level;
    s.played = true;
    s.result = "completed";
    s.peakResidentKiB = peakKiB;
    return s;
}

TEST(AutoplayMemory, TheReportListsEachMissionAndSetsTheLastAgainstTheSecond) {
    struct Case {
        const char* name;
        std::vector<MissionStats> rows;
        const char* expected;  // a pattern; null: no comparison line at all
    };
    // 43008 KiB is 42.0 MiB against 40.0, so +5.0 %; 38912 is 38.0, so -5.0 %. In the patterns
    // "mission" is the row's place counted from 1 and "level" its own number, so rows for levels 4
    // and 5 end with mission 2, level 5.
    const Case cases[] = {
        {"grown",
         {row(0, 40960), row(1, 40960), row(2, 43008)},
         R"(memory: mission 3 \(level 2\) peaks at 42\.0 MiB, mission 2 \(level 1\) at 40\.0 MiB: \+5\.0 %)"},
        {"shrunk", {row(0, 40960), row(1, 40960), row(2, 38912)}, R"(at 40\.0 MiB: -5\.0 %)"},
        {"two missions: the second against itself",
         {row(4, 1024), row(5, 2048)},
         R"(mission 2 \(level 5\) peaks at 2\.0 MiB, mission 2 \(level 5\) at 2\.0 MiB: \+0\.0 %)"},
        {"one mission: nothing to compare", {row(0, 40960)}, nullptr},
        {"no figures from the system", {row(0, 0), row(1, 0)}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        sr::app::autoplay::printMemoryTable(out, c.rows);
        EXPECT_TRUE(has(out.str(), R"(^peak resident size per mission\nlevel +peak MiB\n)")) << out.str();
        // The first row must be printed even when its figure is 0; a missing figure drops only the
        // comparison.
        EXPECT_TRUE(has(out.str(), "\n" + std::to_string(c.rows.front().level) + R"( +[0-9]+\.[0-9]\n)")) << out.str();
        if (c.expected) {
            EXPECT_TRUE(has(out.str(), c.expected)) << out.str();
        } else {
            EXPECT_FALSE(has(out.str(), "memory:")) << out.str();
        }
    }
}

// The real bot on the test bank's level 2, with and without the report.
TEST(AutoplayMemory, OnlyTheEnvironmentTurnsTheReportOn) {
    const fs::path root = fs::temp_directory_path() / ("sr-autoplay-memory-" + std::to_string(::getpid()));
    const fs::path content = fs::path(STRONGROOM_FIXTURES_DIR) / "game" / "content";
    auto run = [&](const char* report) {
        // Each run gets its own data directory, so no saved progress passes from one to the next.
        const fs::path data = root / (report ? report : "unset");
        fs::create_directories(data);
        // The game is a child process and inherits this environment. The variable is cleared after
        // the run so that the next one does not see it.
        if (report) ::setenv("STRONGROOM_MEMORY_REPORT", report, 1);
        const auto r = sr::test::runGame("--headless --seed 1 --autoplay 2 --content " + content.string() +
                                         " --data-dir " + data.string());
        ::unsetenv("STRONGROOM_MEMORY_REPORT");
        return r;
    };
    const auto off = run(nullptr);
    const auto on = run("1");
    const auto otherValue = run("yes");
    // The outputs are already held in memory, so the files can go before the checks.
    fs::remove_all(root);

    for (const auto* r : {&off, &on, &otherValue}) {
        EXPECT_EQ(r->code, 0) << r->output;
        EXPECT_TRUE(has(r->output, R"(\n2 +completed +[0-9.]+ +3 +3 +3 +[0-9]+ +400\n)")) << r->output;
    }
    EXPECT_FALSE(has(off.output, "peak resident")) << off.output;
    EXPECT_FALSE(has(otherValue.output, "peak resident")) << otherValue.output;
    // One mission: its row, with a real figure, and no comparison.
    EXPECT_TRUE(has(on.output, R"(peak resident size per mission\nlevel +peak MiB\n2 +[1-9][0-9]*\.[0-9]\n)"))
        << on.output;
    EXPECT_FALSE(has(on.output, "memory: mission")) << on.output;
}

}  // namespace
