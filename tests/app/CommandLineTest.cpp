/*
 * Starts the real program with different arguments and judges it from outside, by exit code,
 * printed text and the files it leaves. The tests that need files take a directory from scratch()
 * and remove it at their end. Across the cases, 0 means the run went through, 1 that a script's
 * expectation failed, and 2 that the arguments or the scene were refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "RunGame.h"

namespace {

namespace fs = std::filesystem;

using Result = sr::test::GameRun;
using sr::test::runGame;

// Returns an empty directory. The process id separates parallel runs, and anything left under the
// same name is deleted first, so a test does not start on old saves.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("sr-cli-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(CommandLine, VersionHelpAndBadOptions) {
    Result v = runGame("--version");
    EXPECT_EQ(v.code, 0);
    // Matches the start of the version only, so a change after "0." does not break the test.
    EXPECT_NE(v.output.find("Strongroom 0."), std::string::npos) << v.output;

    EXPECT_EQ(runGame("--help").code, 0);

    // An unknown option, values that are zero, not a number or negative, and a script that does
    // not exist.
    const char* bad[] = {"--bogus", "--fps 0", "--fps fast", "--frames -3", "--script /no/such/file"};
    for (const char* args : bad) {
        Result r = runGame(args);
        EXPECT_EQ(r.code, 2) << args;
        // One clear line.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
    }
}

// Every trace line carries the frame; two runs with one seed differ only in real time.
TEST(CommandLine, DemoTraceIsRepeatable) {
    const fs::path dir = scratch("trace");
    std::vector<nlohmann::json> runs[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path trace = dir / ("t" + std::to_string(i) + ".jsonl");
        Result r = runGame("--headless --scene Demo --frames 120 --seed 1 --data-dir " + (dir / "data").string() +
                           " --trace " + trace.string());
        ASSERT_EQ(r.code, 0) << r.output;
        std::ifstream in(trace);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line);
            ASSERT_TRUE(j.contains("frame")) << line;
            // Real time must be present before it is erased; it is the one field allowed to differ
            // between the runs.
            ASSERT_TRUE(j.contains("realTime")) << line;
            j.erase("realTime");
            runs[i].push_back(j);
        }
    }
    // Two empty traces would compare equal, so a minimum length is required first.
    ASSERT_GT(runs[0].size(), 10u);
    EXPECT_EQ(runs[0], runs[1]);
    fs::remove_all(dir);
}

TEST(CommandLine, ScriptFailureNamesItsLineAndExitsOne) {
    const fs::path dir = scratch("script");
    const fs::path script = dir / "third.txt";
    // The scene is Demo, so the third line is the first to fail, and the message must carry that
    // number.
    std::ofstream(script) << "scene Demo\nframes 2\nexpect-scene gamePlay\nframes 1\n";
    Result r = runGame("--headless --script " + script.string() + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find(script.string() + ":3: expected scene gamePlay, got Demo"), std::string::npos) << r.output;
    fs::remove_all(dir);
}

TEST(CommandLine, SceneWithErrorsIsRefused) {
    const fs::path dir = scratch("refuse");
    fs::create_directories(dir / "content" / "scenes");
    std::ofstream(dir / "content" / "scenes" / "Broken.json")
        << R"([{"name": "Level", "children": [{"name": "Door", "components": [{"type": "Nope"}]}]}])";
    Result r = runGame("--headless --content " + (dir / "content").string() + " --scene Broken --data-dir " +
                       (dir / "data").string());
    EXPECT_EQ(r.code, 2);
    // The message gives the object's path inside the scene, not just the file.
    EXPECT_NE(r.output.find("scenes/Broken.json: Level/Door: unknown component type \"Nope\""), std::string::npos)
        << r.output;
    fs::remove_all(dir);
}

// A garbage saved-keys file is set aside and the game starts anyway.
TEST(CommandLine, DamagedSaveIsSetAside) {
    const fs::path dir = scratch("damaged");
    // 4096 equal bytes do not form an SQLite header, so the file cannot be opened as a database.
    std::ofstream(dir / "prefs.sqlite", std::ios::binary) << std::string(4096, '\x5a');
    Result r = runGame("--headless --scene Demo --frames 5 --data-dir " + dir.string());
    EXPECT_EQ(r.code, 0) << r.output;
    // The bad file must still exist under a new name, not be deleted.
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite.damaged-1")) << r.output;
    fs::remove_all(dir);
}

}  // namespace
