// Record and replay: a session played in the window, at real frame times or from a tape,
// records a tape that replays to the same event trace (but for its real-time stamps), headless
// and in the window, so a player's bug report replays on any machine.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WindowRun.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

// The trace's lines without `realTime`, the one field a replay may change.
std::vector<nlohmann::json> traceButRealTime(const fs::path& file) {
    std::vector<nlohmann::json> events = readTrace(file);
    for (nlohmann::json& e : events) e.erase("realTime");
    return events;
}

// Empty when the two traces are the same; else where they part.
std::string firstDifference(const std::vector<nlohmann::json>& a, const std::vector<nlohmann::json>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) return "line " + std::to_string(i + 1) + ":\n  " + a[i].dump() + "\n  " + b[i].dump();
    }
    if (a.size() != b.size()) return std::to_string(a.size()) + " lines against " + std::to_string(b.size());
    return {};
}

std::size_t opsNamed(const std::vector<nlohmann::json>& events, const std::string& op) {
    std::size_t n = 0;
    for (const auto& e : events) n += e.value("op", "") == op ? 1 : 0;
    return n;
}

// The headless replay runs the same binary without a display.
WindowRun runHeadless(const fs::path& dir, const std::string& args, const std::string& name) {
    WindowRun r;
    std::ostringstream cmd;
    cmd << "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" << (dir / "config") << " timeout 300 "
        << STRONGROOM_BINARY << " --headless " << args << " --data-dir " << (dir / ("data-" + name)) << " >"
        << (dir / ("log-" + name + ".txt")) << " 2>&1";
    r.command = cmd.str();
    r.code = std::system(r.command.c_str());
    std::ifstream log(dir / ("log-" + name + ".txt"));
    r.output.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    return r;
}

// The missions played from tapes: mouse, keys and the pause's house ad on level 2; Enter on a
// dialog's focused button and the Use key on a prompt on level 17.
TEST(WindowReplay, AMissionPlayedInTheWindowReplaysToTheSameTraceHeadlessAndInTheWindow) {
    SKIP_WITHOUT_XVFB();
    const struct {
        const char* tape;
        std::string options;
        long frames;
        const char* op;  // a step of the game the session must have reached
        bool alsoInTheWindow;
    } cases[] = {
        {"mission-replay.tape", "--level 2 --seed 1 --house-ads", 1250, "uiHandler.showPauseDialogue", true},
        {"prompts-enter-f.tape", "--level 17 --seed 1", 800, "uiHandler.showControls", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tape);
        const fs::path dir = freshDir(std::string("replay-") + c.tape);
        const std::string env = "SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (dir / "config").string();
        const std::string frames = std::to_string(c.frames);
        const fs::path recorded = dir / "recorded.tape";
        const WindowRun session =
            runWindowed(dir,
                        c.options + " --frames " + frames + " --input-tape " + (kClientTapes / c.tape).string() +
                            " --record-input " + recorded.string() + " --trace " + (dir / "session.jsonl").string(),
                        env);
        ASSERT_EQ(session.code, 0) << session.command << "\n" << session.output;
        const auto played = traceButRealTime(dir / "session.jsonl");
        ASSERT_GE(opsNamed(played, c.op), 1u) << "the session did not get as far as " << c.op;

        const WindowRun headless = runHeadless(dir,
                                               c.options + " --input-tape " + recorded.string() + " --trace " +
                                                   (dir / "headless.jsonl").string(),
                                               "headless");
        ASSERT_EQ(headless.code, 0) << headless.command << "\n" << headless.output;
        EXPECT_NE(headless.output.find("frames      " + frames + " "), std::string::npos) << "the session's length\n"
                                                                                          << headless.output;
        EXPECT_EQ(firstDifference(played, traceButRealTime(dir / "headless.jsonl")), "");
        if (!c.alsoInTheWindow) continue;

        fs::remove_all(dir / "data");
        const WindowRun window = runWindowed(dir,
                                             c.options + " --frames " + frames + " --input-tape " + recorded.string() +
                                                 " --trace " + (dir / "window.jsonl").string(),
                                             env);
        ASSERT_EQ(window.code, 0) << window.command << "\n" << window.output;
        EXPECT_EQ(firstDifference(played, traceButRealTime(dir / "window.jsonl")), "");
    }
}

// A real session steps at whatever each frame took; the tape keeps every frame time, so the
// headless replay steps the same times and the game comes out the same.
TEST(WindowReplay, ASessionAtRealFrameTimesReplaysHeadlessToTheSameTrace) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("replay-real-time");
    const std::string env = "SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (dir / "config").string();
    const fs::path recorded = dir / "recorded.tape";
    const WindowRun session = runWindowed(dir,
                                          "--level 2 --seed 3 --frames 900 --record-input " + recorded.string() +
                                              " --trace " + (dir / "session.jsonl").string(),
                                          env);
    ASSERT_EQ(session.code, 0) << session.command << "\n" << session.output;
    std::set<std::string> stepTimes;
    std::ifstream in(recorded);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(" step ");
        if (at != std::string::npos) stepTimes.insert(line.substr(at + 6));
    }
    EXPECT_GT(stepTimes.size(), 1u) << "a real session's frames take different times";

    const WindowRun headless = runHeadless(dir,
                                           "--level 2 --seed 3 --input-tape " + recorded.string() + " --trace " +
                                               (dir / "headless.jsonl").string(),
                                           "headless");
    ASSERT_EQ(headless.code, 0) << headless.command << "\n" << headless.output;
    const auto played = traceButRealTime(dir / "session.jsonl");
    ASSERT_GT(played.size(), 5u);
    EXPECT_EQ(firstDifference(played, traceButRealTime(dir / "headless.jsonl")), "");
}

}  // namespace
}  // namespace sr::client
