// What --frame-time reports, --quality picks and --view places: the report's figures from known
// frames, the view's words, the options' refusals, and the report of a real windowed run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "../app/RunGame.h"
#include "WindowRun.h"
#include "client/ClientMain.h"
#include "client/FrameStats.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;

// "frame-time NAME: VALUE ..." lines by name, the value's text as printed.
std::map<std::string, std::string> frameTimeFigures(const std::string& output) {
    std::map<std::string, std::string> figures;
    std::istringstream in(output);
    // A name may hold lowercase letters, digits and spaces but no colon, so it ends at the first
    // ": " and the rest of the line is the value. "frame-time gpu shadow: none (no timer queries)"
    // gives "gpu shadow" and "none (no timer queries)".
    const std::regex line(R"(^frame-time ([a-z0-9 ]+): (.*)$)");
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        // Lines of other output do not match and are passed over. A figure printed twice keeps its
        // last value. The match points into text, so its parts are copied into the map before the
        // next line is read.
        if (std::regex_match(text, m, line)) figures[m[1]] = m[2];
    }
    return figures;
}

TEST(FrameStats, TheReportGivesMeansThePercentileTheWorstFrameAndEachPassTheDriverTimed) {
    FrameStats stats(100);
    // Frame times of 1 to 100 ms make the figures easy to check by hand: the mean is 5050 / 100 =
    // 50.5, the 99th of the sorted times is 99 and the worst is 100.
    for (int i = 1; i <= 100; ++i) {
        RenderTimings t;
        t.cpuCullMs = 0.25;
        // Half the frames at 0.5 and half at 0.7 average 0.6, a value no single frame has. With
        // the constant 0.25 of culling that makes the 0.850 expected for the whole render cpu.
        t.cpuSubmitMs = i % 2 ? 0.5 : 0.7;
        // Timer queries answer a frame late: the first frame has no opaque figure.
        t.gpuOpaqueMs = i == 1 ? -1 : 2;
        // Fifty frames of each count average 100.5, so rounding to a whole number would show.
        t.drawCalls = i % 2 ? 100 : 101;
        t.triangles = 30000;
        t.lights = 5;
        t.shadowMaps = i % 2;
        // Expected as 120, not as a mean: 51 of the 100 frames carry 120, which would average
        // 61.2.
        t.lastPrepareMs = i < 50 ? 0 : 120;
        stats.add(/*frameMs=*/i, /*stepMs=*/0.5, /*drawMs=*/4, t);
    }
    // The second argument is in units of 1024 bytes: 262144 / 1024 gives the 256.0 MB expected
    // below.
    const auto figures = frameTimeFigures(stats.report(35.5, 262144));
    // The opaque pass must average the 99 frames that have a figure. Counting the first frame's -1
    // would give 1.970 instead of 2.000. The passes never set in the loop must still have a line,
    // saying there is no figure.
    const std::map<std::string, std::string> expected = {
        {"frames", "100"},
        {"frame mean", "50.500 ms"},
        {"frame p99", "99.000 ms"},
        {"frame worst", "100.000 ms"},
        {"step", "0.500 ms"},
        {"draw", "4.000 ms"},
        {"render cpu", "0.850 ms"},
        {"render cpu cull", "0.250 ms"},
        {"render cpu submit", "0.600 ms"},
        {"gpu shadow", "none (no timer queries)"},
        {"gpu opaque", "2.000 ms"},
        {"gpu transparent", "none (no timer queries)"},
        {"gpu post", "none (no timer queries)"},
        {"draw calls", "100.5"},
        {"triangles", "30000"},
        {"lights", "5.0"},
        {"shadow maps", "0.5"},
        {"scene load", "35.500 ms"},
        {"scene prepare", "120.000 ms"},
        {"peak resident", "256.0 MB"},
    };
    // Comparing the whole maps also fails on a figure that is extra or renamed, and comparing text
    // pins the number of decimals and the units.
    EXPECT_EQ(figures, expected);
    // Unknown figures are left out rather than printed as nought.
    const auto without = frameTimeFigures(stats.report(std::nullopt, std::nullopt));
    EXPECT_EQ(without.count("scene load"), 0u);
    EXPECT_EQ(without.count("peak resident"), 0u);
    EXPECT_EQ(FrameStats().report(1, 1), "") << "no frames, no figures";
}

TEST(FrameStats, TheNinetyNinthPercentileIsTheSlowFramesOwnTime) {
    struct Case {
        int frames;
        int slowEvery;  // every this many frames takes 30 ms; the rest 10
        double p99;
    };
    // The percentile is a time some frame really took, with no blending between neighbours. One
    // slow frame in 100 leaves the 99th sorted time at 10, while two make it 30. Of 1000 frames,
    // ten slow ones leave the 990th at 10 and twenty make it 30. Interpolating would give a value
    // between 10 and 30 in the second case.
    const Case cases[] = {{1, 1, 30}, {100, 100, 10}, {100, 50, 30}, {1000, 100, 10}, {1000, 50, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, one in " << c.slowEvery << " slow");
        FrameStats stats;
        // Counting from 1 makes the last frame a slow one in every case, so the worst time is 30
        // throughout.
        for (int i = 1; i <= c.frames; ++i) stats.add(i % c.slowEvery == 0 ? 30 : 10, 0, 0, RenderTimings{});
        EXPECT_DOUBLE_EQ(stats.percentileFrameMs(99), c.p99);
        EXPECT_DOUBLE_EQ(stats.worstFrameMs(), 30);
    }
}

TEST(FixedViewWords, FiveFiniteNumbersMakeAViewAndAnythingElseSaysWhatWasWrong) {
    FixedView v;
    std::string error;
    ASSERT_TRUE(parseFixedView("13.5 1.7 -1 90 -12.5", v, error)) << error;
    // An exact comparison: 1.7 has to parse to the same float as the literal.
    EXPECT_EQ(v.eye, glm::vec3(13.5f, 1.7f, -1));
    EXPECT_FLOAT_EQ(v.yawDegrees, 90);
    EXPECT_FLOAT_EQ(v.pitchDegrees, -12.5f);
    ASSERT_TRUE(parseFixedView("  0 0  0 0 0 ", v, error)) << "spaces around and between the numbers";
    struct Bad {
        const char* words;
        const char* says;
    };
    // Words are split at spaces, so the comma list is one bad word, and a word must be a number to
    // its end, which refuses "5deg". The last three number-like words parse but are not finite as
    // floats: 1e40 fits a double yet lies beyond a float's range of about 3.4e38.
    const Bad bad[] = {
        {"", "got 0"},
        {"1 2 3 4", "got 4"},
        {"1 2 3 4 5 6", "got more"},
        {"1 2 x 4 5", "got \"x\""},
        {"1 2 3 4 5deg", "got \"5deg\""},
        {"nan 0 0 0 0", "got \"nan\""},
        {"0 inf 0 0 0", "got \"inf\""},
        {"0 0 1e40 0 0", "got \"1e40\""},
        {"1,2,3,4,5", "got \"1,2,3,4,5\""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.words);
        // Emptied so that a message left by the case before cannot satisfy the checks.
        error.clear();
        EXPECT_FALSE(parseFixedView(b.words, v, error));
        EXPECT_NE(error.find("expected five numbers \"X Y Z YAW PITCH\""), std::string::npos) << error;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

TEST(FrameTimeOptions, ABadQualityOrViewIsRefusedInOneLineNamingTheOption) {
    const struct {
        const char* args;
        const char* line;
    } cases[] = {
        {"--quality Epic", "strongroom: --quality: expected Low, Medium, High or Ultra, got \"Epic\""},
        {"--quality low", "strongroom: --quality: expected Low, Medium, High or Ultra, got \"low\""},
        {"--view '1 2 3'", "strongroom: --view: expected five numbers \"X Y Z YAW PITCH\", got 3"},
        {"--view '1 2 3 4 q'", "strongroom: --view: expected five numbers \"X Y Z YAW PITCH\", got \"q\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const sr::test::GameRun r = sr::test::runGame(std::string("--headless --frames 0 ") + c.args);
        EXPECT_EQ(r.code, 2) << r.output;
        // rfind from position 0 tests for a prefix, so the first line may go on after the expected
        // text.
        EXPECT_EQ(r.output.substr(0, r.output.find('\n')).rfind(c.line, 0), 0u) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// A real run: every figure printed, the frames counted as drawn (or from --frame-time-from on), the quality the one
// asked for (the option over the settings file, the file over the default), and the figures numbers.
TEST(FrameTimeOptions, AWindowedRunReportsEveryFigureAtTheQualityItDrewAt) {
    SKIP_WITHOUT_XVFB();
    // In the last case the file and the option disagree, which shows that the option wins. Frames
    // 30 to 39 of the 40 are counted there, hence 10.
    const struct {
        const char* name;
        const char* settings;  // settings.json, or none
        const char* args;
        const char* quality;
        const char* counted;  // frames in the report
    } cases[] = {
        {"frame-time-default", nullptr, "", "Medium", "40"},
        {"frame-time-file", R"({"quality": "High"})", "", "High", "40"},
        {"frame-time-option",
         R"({"quality": "High"})",
         " --quality Low --view \"0 1.7 1 0 -5\" --frame-time-from 30",
         "Low",
         "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = test::freshDir(c.name);
        if (c.settings) {
            fs::create_directories(dir / "config" / "strongroom");
            // The temporary stream closes at the end of this statement, so the settings are on
            // disk before the game starts.
            std::ofstream(dir / "config" / "strongroom" / "settings.json") << c.settings;
        }
        // SDL's dummy audio driver lets the run go ahead on a machine without a sound device.
        const test::WindowRun run = test::runWindowed(
            dir, std::string("--level 2 --frames 40 --seed 1 --frame-time") + c.args, "SDL_AUDIODRIVER=dummy");
        ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
        EXPECT_EQ(test::framesDrawn(run.output), std::stol(c.counted)) << run.output;
        const auto figures = frameTimeFigures(run.output);
        // A missing figure compares as an empty string and fails with the run's output, where at()
        // alone would throw.
        EXPECT_EQ(figures.count("quality") ? figures.at("quality") : "", c.quality) << run.output;
        EXPECT_EQ(figures.count("frames") ? figures.at("frames") : "", c.counted) << run.output;
        for (const char* name : {"frame mean",
                                 "frame p99",
                                 "frame worst",
                                 "step",
                                 "draw",
                                 "render cpu",
                                 "render cpu cull",
                                 "render cpu submit",
                                 "scene load",
                                 "scene prepare"}) {
            ASSERT_TRUE(figures.count(name)) << name << "\n" << run.output;
            EXPECT_TRUE(std::regex_match(figures.at(name), std::regex(R"(\d+\.\d{3} ms)")))
                << name << ": " << figures.at(name);
        }
        // Whether these are timed depends on the driver, so either form passes, but the line
        // itself must be there.
        for (const char* name : {"gpu shadow", "gpu opaque", "gpu transparent", "gpu post"}) {
            ASSERT_TRUE(figures.count(name)) << name << "\n" << run.output;
            EXPECT_TRUE(std::regex_match(figures.at(name), std::regex(R"(\d+\.\d{3} ms|none \(no timer queries\))")))
                << name << ": " << figures.at(name);
        }
        // The decimal is optional because triangles are printed whole and the other averages with
        // one place.
        for (const char* name : {"draw calls", "triangles", "lights", "shadow maps"}) {
            ASSERT_TRUE(figures.count(name)) << name << "\n" << run.output;
            EXPECT_TRUE(std::regex_match(figures.at(name), std::regex(R"(\d+(\.\d)?)")))
                << name << ": " << figures.at(name);
        }
        ASSERT_TRUE(figures.count("peak resident")) << run.output;
        // The leading digit cannot be 0, so a peak below 1 MB fails as well.
        EXPECT_TRUE(std::regex_match(figures.at("peak resident"), std::regex(R"([1-9]\d*\.\d MB)")))
            << figures.at("peak resident");
        // The file is the player's: a run's --quality never writes into it.
        if (c.settings) {
            // Read byte for byte, whitespace included, so even a rewrite with the same settings in
            // another layout would fail.
            std::ifstream in(dir / "config" / "strongroom" / "settings.json");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.settings);
        }
    }
}

}  // namespace
}  // namespace sr::client
