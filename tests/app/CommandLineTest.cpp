#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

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

// Sets an environment variable for one test and puts the old value back after it: the game runs
// in a child process that inherits it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Values past an option's range, NaN and empty words are refused in one short line naming the
// option, never taken as a seed wrapped round, a default folder or a step that never ends. Each
// runs an empty script, so a value let through shows as a pass, not as a hang.
TEST(CommandLine, OutOfRangeAndEmptyValuesAreRefusedInOneShortLine) {
    const fs::path dir = scratch("ranges");
    const fs::path empty = dir / "empty.txt";
    std::ofstream(empty) << "# nothing to do\n";
    // `--data-dir ""` must not reach the real default folder even when it is let through.
    const ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    const std::string data = " --data-dir " + (dir / "data").string();
    const struct {
        std::string args;
        const char* option;  // nullptr: the value is in range and the run passes
    } cases[] = {
        {"--fps nan" + data, "--fps"},
        {"--fps -nan" + data, "--fps"},
        {"--fps inf" + data, "--fps"},
        {"--fps 1e400" + data, "--fps"},
        {"--seed -1" + data, "--seed"},
        {"--seed 18446744073709551616" + data, "--seed"},
        {"--seed ''" + data, "--seed"},
        {"--frames 9223372036854775808" + data, "--frames"},
        {"--frames abc" + data, "--frames"},
        {"--frames ''" + data, "--frames"},
        {"--data-dir ''", "--data-dir"},
        {"--trace ''" + data, "--trace"},
        {"--autoplay ''" + data, "--autoplay"},
        {"--fps 1000 --seed 18446744073709551615 --frames 9223372036854775807" + data, nullptr},
        {"--fps 1 --seed 0 --frames 0" + data, nullptr},
    };
    for (const auto& c : cases) {
        Result r = runGame("--headless --script " + empty.string() + " " + c.args);
        if (!c.option) {
            EXPECT_EQ(r.code, 0) << c.args << ": " << r.output;
            continue;
        }
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << ": " << r.output;
        EXPECT_LE(r.output.size(), 130u) << c.args << ": " << r.output;
        EXPECT_EQ(r.output.rfind(std::string("strongroom: ") + c.option + ": ", 0), 0u) << c.args << ": " << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "xdg")) << "an empty --data-dir used the default folder";
    fs::remove_all(dir);
}

// A tape that cannot be read is a bad value like any other: exit 2, naming the line, before a
// window opens (so no display is needed to see it).
TEST(CommandLine, ABadInputTapeExitsTwo) {
    const fs::path dir = scratch("tape");
    const fs::path tape = dir / "bad.tape";
    std::ofstream(tape) << "10 key down w\n20 key down nosuchkey\n";
    const ScopedEnv display("DISPLAY", ":nowhere");
    Result r =
        runGame("--scene Demo --frames 1 --input-tape " + tape.string() + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("bad.tape:2: expected \"key down|up NAME\""), std::string::npos) << r.output;
    // Headless as well, with no display to need.
    const ScopedEnv noDisplay("DISPLAY", "");
    r = runGame("--headless --scene Demo --input-tape " + tape.string() + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("bad.tape:2: expected \"key down|up NAME\""), std::string::npos) << r.output;
    fs::remove_all(dir);
}

// The trace of a run without `realTime`, the one field a replay may change.
std::vector<nlohmann::json> tracedButRealTime(const fs::path& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        j.erase("realTime");
        events.push_back(std::move(j));
    }
    return events;
}

// Headless, --record-input records what the run was fed: a tape's events (so a tape replayed
// headless records itself again), or none at all, with the run's frame times and length; either
// tape replays headless to the same trace.
TEST(CommandLine, AHeadlessRunRecordsATapeThatReplaysToTheSameTrace) {
    const fs::path dir = scratch("record");
    const ScopedEnv display("DISPLAY", "");
    const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    const fs::path tapes = fs::path(STRONGROOM_CONTENT_DIR).parent_path() / "tests" / "client" / "tapes";
    const struct {
        const char* name;
        std::string run;
    } cases[] = {
        {"no input", "--level 2 --seed 4 --fps 30 --frames 400"},
        {"a tape",
         "--level 2 --seed 4 --house-ads --frames 1100 --input-tape " + (tapes / "mission-replay.tape").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tape = dir / "recorded.tape";
        fs::remove_all(dir / "data");
        Result first = runGame("--headless " + c.run + " --record-input " + tape.string() + " --trace " +
                               (dir / "first.jsonl").string() + " --data-dir " + (dir / "data").string());
        ASSERT_EQ(first.code, 0) << first.output;
        std::string replayOptions = c.run.substr(0, c.run.find(" --frames"));
        replayOptions = replayOptions.substr(0, replayOptions.find(" --fps"));
        fs::remove_all(dir / "data");
        Result again = runGame("--headless " + replayOptions + " --input-tape " + tape.string() + " --trace " +
                               (dir / "again.jsonl").string() + " --data-dir " + (dir / "data").string());
        ASSERT_EQ(again.code, 0) << again.output;
        const auto firstTrace = tracedButRealTime(dir / "first.jsonl");
        EXPECT_GT(firstTrace.size(), 10u);
        EXPECT_EQ(firstTrace, tracedButRealTime(dir / "again.jsonl"));
    }
    fs::remove_all(dir);
}

// Device input is what a tape holds: the bot and the scripts have none, and say so.
TEST(CommandLine, TapesAreRefusedBesideTheBotAndScripts) {
    const fs::path dir = scratch("device-input");
    const fs::path script = dir / "empty.txt";
    std::ofstream(script) << "# nothing\n";
    const fs::path tape = dir / "t.tape";
    std::ofstream(tape) << "10 key down w\n";
    for (const std::string& args : {"--autoplay 2 --record-input " + (dir / "out.tape").string(),
                                    "--script " + script.string() + " --input-tape " + tape.string()}) {
        Result r = runGame("--headless " + args + " --data-dir " + (dir / "data").string());
        EXPECT_EQ(r.code, 2) << args << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
        EXPECT_NE(r.output.find("is device input"), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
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
