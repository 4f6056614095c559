#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RunGame.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace {

namespace fs = std::filesystem;

// Two copies of the game started together on a data folder neither has seen: the first write
// switches the new file to WAL while the other copy is opening it. Both must keep what they save.
TEST(SharedDataFolder, TwoCopiesStartedTogetherOnAFreshFolderBothSave) {
    constexpr int kRounds = 12;
    const fs::path base = fs::temp_directory_path() / ("sr-shared-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    for (const char* copy : {"A", "B"}) {
        std::ofstream(base / (std::string(copy) + ".txt")) << "frames 30\npref set Copy" << copy << " 1\nframes 2\n";
    }

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path data = base / ("data" + std::to_string(round));
        auto copy = [&](const char* name) {
            return std::string(STRONGROOM_BINARY) + " --headless --data-dir " + data.string() + " --script " +
                   (base / (std::string(name) + ".txt")).string();
        };
        // Both start before either is waited for; the status is non-zero when either copy failed.
        const auto run = sr::test::runShell("{ " + copy("A") + " & a=$!; " + copy("B") +
                                            "; b=$?; wait $a; exit $(( $? | b )); } 2>&1");
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_FALSE(sr::test::has(run.output, "prefs:")) << run.output;

        sr::Log log;
        log.toStderr = false;
        sr::Prefs prefs(data, log);
        EXPECT_EQ(prefs.getInt("CopyA"), 1);
        EXPECT_EQ(prefs.getInt("CopyB"), 1);
    }
    fs::remove_all(base);
}

}  // namespace
