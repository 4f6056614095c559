/*
 * Checks that a trace file can be relied on while its writer is still running, and that failed
 * writes are reported. The first test counts events through an observer and compares that count
 * with the lines a separate read of the file finds, after a frame step and again after a
 * preference is set. The second writes to a device that refuses data and reads the error text
 * back.
 */
#include "platform/engine/Trace.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "EngineFixture.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// What another process (or the player after a kill) would find in the file right now.
std::vector<std::string> linesOnDisk(const fs::path& file) {
    // A fresh stream sees only what has left the writer's own buffer, so an unflushed line is
    // missing from the result.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TraceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps parallel runs apart; the removal below clears leftovers
        // if an id comes round again.
        dir_ = fs::temp_directory_path() / ("sr-trace-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing.
        fs::remove_all(dir_, ignored);
    }
    fs::path dir_;
};

TEST_F(TraceFileTest, FileHoldsEveryLineAfterEachFrameAndEachSavedKey) {
    Engine engine(EngineConfig{test::contentDir(), dir_ / "data", 1});
    engine.log().toStderr = false;
    const fs::path file = dir_ / "trace.jsonl";
    ASSERT_TRUE(engine.trace().openFile(file.string()));
    std::size_t events = 0;
    // Counting starts after the file opens, so the equalities below also require that opening adds
    // no line.
    engine.trace().addObserver([&](const nlohmann::json&) { ++events; });

    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        engine.log().info("a line in frame " + std::to_string(frame));
        engine.step(test::kFrame);
        EXPECT_EQ(linesOnDisk(file).size(), events);

        // In the middle of the next frame's work: the saved key's line must be out already.
        engine.log().info("just before saving");
        // Stores 0, 400, 800, 1200, then 1600, so the value differs in each frame.
        engine.prefs().setInt("Coins", 400 * frame);
        const auto lines = linesOnDisk(file);
        ASSERT_EQ(lines.size(), events);
        EXPECT_NE(lines.back().find("\"pref\""), std::string::npos) << lines.back();
    }
}

TEST_F(TraceFileTest, FileThatStopsTakingLinesIsReportedByName) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full, a device that is always full";
    Trace trace;
    // Opening this device succeeds; only writing fails, with ENOSPC, hence the empty error until
    // the flush.
    ASSERT_TRUE(trace.openFile("/dev/full"));
    EXPECT_EQ(trace.writeError(), "");
    trace.event("first");
    trace.flush();
    EXPECT_NE(trace.writeError().find("/dev/full"), std::string::npos) << trace.writeError();
    EXPECT_NE(trace.writeError().find(std::strerror(ENOSPC)), std::string::npos) << trace.writeError();
    // Still a failure after more lines, and still the first one's words.
    const std::string first = trace.writeError();
    trace.event("second");
    trace.close();
    EXPECT_EQ(trace.writeError(), first);
}

}  // namespace
}  // namespace sr
