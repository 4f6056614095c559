// The desktop HUD in the real window: one picture of mission 2 just after a killing shot, while
// the hostage calls for help, read back at the places where each part of the HUD draws.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "WindowRun.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Pixels of the box (window pixels from the bottom-left) that pass the test.
int countIn(const Picture& p, int x0, int y0, int x1, int y1, const std::function<bool(const SDL_Color&)>& pass) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) n += pass(p.at(x, y)) ? 1 : 0;
    }
    return n;
}

bool white(const SDL_Color& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool grey(const SDL_Color& c) { return c.r > 140 && c.g > 140 && c.b > 140; }
bool red(const SDL_Color& c) { return c.r > 180 && c.g < 110 && c.b < 110; }
bool accent(const SDL_Color& c) { return c.r > 200 && c.g > 140 && c.b < 110; }

bool traced(const fs::path& trace, const std::string& event, const std::string& key, const std::string& value,
            long frame) {
    for (const nlohmann::json& e : readTrace(trace)) {
        if (e.value("event", "") == event && e.value(key, "") == value && e.value("frame", -1L) == frame) return true;
    }
    return false;
}

TEST(WindowHud, HealthAmmoTheCrosshairAHitMarkerAndASubtitleInOnePicture) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("hud");
    const fs::path png = dir / "hud.png";
    const WindowRun run =
        runWindowed(dir,
                    "--level 2 --frames 1368 --seed 1 --input-tape " + (kClientTapes / "hud-mission.tape").string() +
                        " --screenshot " + png.string() + " --trace " + (dir / "trace.jsonl").string(),
                    "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    // What the picture should hold happened: the shot killed, the hostage spoke.
    ASSERT_TRUE(traced(dir / "trace.jsonl", "sound", "clip", "NpcDie", 1363)) << "the tape's shot did not kill";
    ASSERT_TRUE(traced(dir / "trace.jsonl", "cue", "sound", "helpMe2", 1364));

    Picture pic;
    std::string error;
    ASSERT_TRUE(loadPicture(png, pic, error)) << error;
    ASSERT_EQ(pic.width, 1280);
    ASSERT_EQ(pic.height, 720);
    // Health: the number right of the bar.
    EXPECT_GT(countIn(pic, 418, 662, 472, 692, white), 40) << "no health number beside the bar";
    // Ammunition: the magazine big, the weapon and its fire mode under it.
    EXPECT_GT(countIn(pic, 1044, 660, 1064, 692, white), 40) << "no magazine count";
    EXPECT_GT(countIn(pic, 985, 638, 1190, 656, grey), 80) << "no weapon name and fire mode";
    // The crosshair's arms on the axes, red: a robber is in the sights.
    const int arms = countIn(pic, 645, 358, 656, 362, red) + countIn(pic, 624, 358, 635, 362, red) +
                     countIn(pic, 638, 365, 642, 376, red) + countIn(pic, 638, 344, 642, 355, red);
    EXPECT_GT(arms, 30) << "no enemy crosshair lines";
    // The hit marker on the diagonals, red for the kill.
    const int marks = countIn(pic, 650, 370, 660, 380, red) + countIn(pic, 620, 370, 630, 380, red) +
                      countIn(pic, 650, 340, 660, 350, red) + countIn(pic, 620, 340, 630, 350, red);
    EXPECT_GT(marks, 20) << "no hit marker";
    // The subtitle at the bottom: the speaker in the accent colour, the words in white.
    EXPECT_GT(countIn(pic, 360, 70, 920, 115, accent), 60) << "no speaker";
    EXPECT_GT(countIn(pic, 360, 70, 920, 115, white), 150) << "no subtitle text";
}

}  // namespace
}  // namespace sr::client
