// Escape, the exit dialog, the pause's interstitial and the crosshair in the real window, played
// by the tapes under tests/client/tapes and read back from the game's event trace and pictures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "WindowRun.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

// The events of one kind whose field `key` is `value`.
std::vector<nlohmann::json> where(const std::vector<nlohmann::json>& events, const std::string& event,
                                  const std::string& key, const std::string& value) {
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
        if (e.value("event", "") == event && e.value(key, "") == value) out.push_back(e);
    }
    return out;
}

TEST(WindowDialogs, OneEscapeOnTheMenuThenYesQuitsAndNoClosesTheExitDialog) {
    SKIP_WITHOUT_XVFB();
    struct TapeCase {
        const char* tape;
        bool yes;
    };
    const long frames = 600;
    for (const TapeCase& c : {TapeCase{"exit-yes.tape", true}, TapeCase{"exit-no.tape", false}}) {
        SCOPED_TRACE(c.tape);
        const fs::path dir = freshDir(std::string("exit-") + (c.yes ? "yes" : "no"));
        const WindowRun run = runWindowed(dir,
                                          "--scene MainMenu --frames " + std::to_string(frames) +
                                              " --seed 1 --input-tape " + (kClientTapes / c.tape).string() +
                                              " --frame-time --trace " + (dir / "trace.jsonl").string(),
                                          "SDL_AUDIODRIVER=dummy");
        ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
        const auto events = readTrace(dir / "trace.jsonl");
        ASSERT_FALSE(events.empty()) << run.output;
        // One press, one exit ad: the plug-in's dialog and one interstitial, never again.
        EXPECT_EQ(where(events, "device", "request", "showExitDialog").size(), 1u);
        EXPECT_EQ(where(events, "ad", "request", "interstitial").size(), 1u);
        const auto answers = where(events, "device", "request", "exitDialogAnswer");
        ASSERT_EQ(answers.size(), 1u) << "the ad was closed and the dialog answered";
        EXPECT_EQ(answers[0].value("yes", !c.yes), c.yes);
        // The frames the window drew, from its own count.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(mean of (\d+) frames)"))) << run.output;
        const long drawn = std::stol(m[1]);
        if (c.yes) {
            EXPECT_EQ(drawn, answers[0].value("frame", -1L) + 1) << "Yes quits at the end of its frame";
        } else {
            EXPECT_EQ(drawn, frames) << "No leaves the game running";
        }
    }
}

TEST(WindowDialogs, AfterThePauseInterstitialTheFirstEscapePausesAgain) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("pause-ad");
    const WindowRun run =
        runWindowed(dir,
                    "--level 2 --frames 830 --seed 1 --house-ads --input-tape " +
                        (kClientTapes / "pause-ad-escape.tape").string() + " --trace " + (dir / "trace.jsonl").string(),
                    "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    const auto pauses = where(readTrace(dir / "trace.jsonl"), "hud", "op", "uiHandler.showPauseDialogue");
    ASSERT_EQ(pauses.size(), 2u) << "the Escape at frame 800 (after the ad, back in play) should pause";
    // The tape's presses at frames 432 and 800 act in the frames that read them.
    EXPECT_EQ(pauses[0].value("frame", -1L), 433);
    EXPECT_EQ(pauses[1].value("frame", -1L), 801);
}

TEST(WindowDialogs, TheCrosshairIsNotDrawnOverTheLoadingScreen) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("crosshair-loading");
    const fs::path png = dir / "shot.png";
    // Frame 200 of a mission is its loading screen: black all over but for the hint.
    const WindowRun run = runWindowed(dir, "--level 2 --frames 200 --seed 1 --screenshot " + png.string());
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    Picture pic;
    std::string error;
    ASSERT_TRUE(loadPicture(png, pic, error)) << error;
    int lit = 0;
    for (int y = 360 - 24; y < 360 + 24; ++y) {
        for (int x = 640 - 24; x < 640 + 24; ++x) {
            const SDL_Color c = pic.at(x, y);
            lit += (c.r > 8 || c.g > 8 || c.b > 8) ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 0) << "pixels of a crosshair in the middle of the loading screen";
}

}  // namespace
}  // namespace sr::client
