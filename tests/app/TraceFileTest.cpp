/*
 * Runs the game headless with its trace sent to a device that refuses every write, and expects
 * exit code 2 and a message that names the file and the system's reason.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "RunGame.h"

namespace {

namespace fs = std::filesystem;

// A trace is asked for to be read: one that lost lines must not end like a run that kept them.
TEST(TraceFile, TraceThatCannotBeWrittenFailsTheRunAndSaysWhich) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full, a device that is always full";
    const fs::path dir = fs::temp_directory_path() / ("sr-trace-file-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "frames.txt") << "frames 3\n";

    struct Case {
        const char* name;
        std::string args;
    };
    const Case cases[] = {
        {"headless frames", "--headless --frames 3"},
        {"a script that passes", "--headless --script " + (dir / "frames.txt").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes to /dev/full fail with ENOSPC, and strerror supplies the wording expected below.
        // Neither run has another reason to fail, so exit code 2 can be put down to the trace.
        const auto run = sr::test::runGame(c.args + " --data-dir " + (dir / "data").string() + " --trace /dev/full");
        EXPECT_EQ(run.code, 2) << run.output;
        EXPECT_TRUE(sr::test::has(
            run.output, "strongroom: cannot write the trace file /dev/full: " + std::string(std::strerror(ENOSPC))))
            << run.output;
    }
    fs::remove_all(dir);
}

}  // namespace
