// The settings in the real window: the field of view, the render scale and invert Y visibly at
// work, settings surviving a restart, the menu's Quit and the exit dialog's keys. Played by tapes
// (tests/client/tapes and some written here) and read back from pictures, the trace and the file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "WindowRun.h"
#include "client/HudGeometry.h"
#include "client/SettingsScreen.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

void writeSettingsFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

fs::path settingsFileIn(const fs::path& dir) { return dir / "config" / "strongroom" / "settings.json"; }

// Another run's config folder, for a second start of the same player.
std::string configOf(const fs::path& dir) { return "XDG_CONFIG_HOME=" + (dir / "config").string(); }

Picture settingsShot(const fs::path& png) {
    Picture pic;
    std::string error;
    EXPECT_TRUE(loadPicture(png, pic, error)) << error;
    return pic;
}

// Mission 2 as it opens, its objective up: 600 frames, the last one as a picture.
WindowRun missionShot(const fs::path& dir, const std::string& extra, const std::string& env = "") {
    return runWindowed(dir,
                       "--level 2 --frames 600 --seed 1 --screenshot " + (dir / "shot.png").string() + " " + extra,
                       "SDL_AUDIODRIVER=dummy " + env);
}

float settingsLuma(const Picture& p, int x, int yFromBottom) {
    const SDL_Color c = p.at(x, yFromBottom);
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// A wider field of view from the same eye is the narrower picture shrunk about the middle: the
// scale at which the narrow picture, shrunk, best matches the middle of the wide one. Only the
// band between the objective's line and its buttons counts, in both pictures: the interface is
// drawn at one size in both and would match itself unshrunk.
double bestShrink(const Picture& narrow, const Picture& wide) {
    double best = 0, bestError = 1e30;
    const float cx = static_cast<float>(wide.width) / 2, cy = static_cast<float>(wide.height) / 2;
    for (int step = 0; step <= 60; ++step) {
        const double s = 0.40 + step * 0.01;
        double error = 0;
        int n = 0;
        for (int y = static_cast<int>(cy * (1 - s * 0.9f)); y < static_cast<int>(cy * (1 + s * 0.9f)); y += 3) {
            for (int x = static_cast<int>(cx * (1 - s * 0.9f)); x < static_cast<int>(cx * (1 + s * 0.9f)); x += 3) {
                const int xn = static_cast<int>(std::lround(cx + (x - cx) / s));
                const int yn = static_cast<int>(std::lround(cy + (y - cy) / s));
                if (xn < 0 || xn >= narrow.width) continue;
                const int top = wide.height - 1 - y, topNarrow = narrow.height - 1 - yn;
                if (top < 300 || top > 480 || topNarrow < 300 || topNarrow > 480) continue;
                error += std::abs(settingsLuma(wide, x, y) - settingsLuma(narrow, xn, yn));
                ++n;
            }
        }
        if (n > 0 && error / n < bestError) {
            bestError = error / n;
            best = s;
        }
    }
    return best;
}

// Field of view 90 set on the screen by keys: the world widens by the ratio of the half-angles'
// tangents at once, the file holds it, and the next start shows the very same picture.
TEST(WindowSettings, AFieldOfViewSetOnTheScreenWidensTheViewAndSurvivesARestart) {
    SKIP_WITHOUT_XVFB();
    const fs::path plain = freshDir("fov-default"), set = freshDir("fov-set"), again = freshDir("fov-restart");
    const WindowRun a = missionShot(plain, "");
    ASSERT_EQ(a.code, 0) << a.command << "\n" << a.output;
    const WindowRun b = missionShot(set, "--input-tape " + (kClientTapes / "settings-fov.tape").string());
    ASSERT_EQ(b.code, 0) << b.command << "\n" << b.output;
    const WindowRun c = missionShot(again, "", configOf(set));
    ASSERT_EQ(c.code, 0) << c.command << "\n" << c.output;

    std::ifstream in(settingsFileIn(set));
    const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(saved.is_object()) << settingsFileIn(set);
    EXPECT_EQ(saved.value("fieldOfView", 0.0), 90.0);

    const Picture narrow = settingsShot(plain / "shot.png"), wide = settingsShot(set / "shot.png"),
                  restarted = settingsShot(again / "shot.png");
    const double expected = std::tan(30.0 * M_PI / 180) / std::tan(45.0 * M_PI / 180);
    EXPECT_NEAR(bestShrink(narrow, wide), expected, 0.03) << "the view at 90 degrees against the one at 60";
    EXPECT_NEAR(bestShrink(narrow, narrow), 1.0, 0.001) << "the measure itself";
    EXPECT_TRUE(restarted.rgba == wide.rgba) << "the next start draws at the saved field of view";
}

// A world drawn at half the window's pixels and scaled up smoothly: the finest detail of the
// picture (the step from one pixel's change to the next one's) is what the lost pixels held, so
// it falls well below the full-size picture's. The HUD over it is not scaled.
TEST(WindowSettings, HalfTheRenderScaleDrawsTheWorldAtHalfItsPixels) {
    SKIP_WITHOUT_XVFB();
    const fs::path full = freshDir("scale-full"), half = freshDir("scale-half");
    writeSettingsFile(settingsFileIn(half), R"({"renderScale": 0.5})");
    const WindowRun a = missionShot(full, "");
    ASSERT_EQ(a.code, 0) << a.command << "\n" << a.output;
    const WindowRun b = missionShot(half, "");
    ASSERT_EQ(b.code, 0) << b.command << "\n" << b.output;
    // The band of the world between the objective's line and its OK button, across and down.
    auto finest = [](const Picture& p) {
        double sum = 0;
        for (int y = 311; y + 1 < 480; ++y) {
            for (int x = 1; x + 1 < p.width; ++x) {
                sum += std::abs(settingsLuma(p, x + 1, y) - 2 * settingsLuma(p, x, y) + settingsLuma(p, x - 1, y));
                sum += std::abs(settingsLuma(p, x, y + 1) - 2 * settingsLuma(p, x, y) + settingsLuma(p, x, y - 1));
            }
        }
        return sum;
    };
    const double sharp = finest(settingsShot(full / "shot.png")), scaled = finest(settingsShot(half / "shot.png"));
    EXPECT_LT(scaled, sharp * 0.75) << scaled << " against " << sharp;
}

double reportedPitch(const std::string& output) {
    std::smatch m;
    const std::regex line(R"(turned (-?[\d.]+) degrees \(yaw\), (-?[\d.]+) degrees \(pitch\))");
    return std::regex_search(output, m, line) ? std::stod(m[2]) : std::nan("");
}

// The walk-and-look tape moves the mouse up: the view looks up, or down with invert Y on.
TEST(WindowSettings, InvertYLooksDownWhereTheMouseGoesUp) {
    SKIP_WITHOUT_XVFB();
    const fs::path upright = freshDir("invert-off"), inverted = freshDir("invert-on");
    writeSettingsFile(settingsFileIn(inverted), R"({"invertY": true})");
    const std::string args = "--level 2 --frames 240 --seed 1 --report-camera --input-tape " +
                             (kClientTapes / "walk-and-look.tape").string();
    const WindowRun a = runWindowed(upright, args, "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(a.code, 0) << a.command << "\n" << a.output;
    const WindowRun b = runWindowed(inverted, args, "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(b.code, 0) << b.command << "\n" << b.output;
    const double up = reportedPitch(a.output), down = reportedPitch(b.output);
    EXPECT_LT(up, -5) << a.output;
    EXPECT_NEAR(down, -up, 0.5) << b.output;
}

// What was set on the screen is what the screen shows at the next start: the field of view's
// bar filled to 90 degrees, the crosshair's colour yellow.
TEST(WindowSettings, SettingsSetOnTheScreenAreThereAfterARestart) {
    SKIP_WITHOUT_XVFB();
    using L = SettingsLayout;
    const fs::path set = freshDir("readback-set");
    // On the menu: F1, field of view +6 steps, then to Game, crosshair colour one step on.
    std::string tape = "100 key down f1\n101 key up f1\n";
    int frame = 105;
    auto press = [&](const char* key, int times) {
        for (int i = 0; i < times; ++i, frame += 3) {
            tape +=
                std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
        }
    };
    press("down", 4);
    press("right", 6);
    press("tab", 3);
    press("down", 2);
    press("right", 1);
    press("escape", 1);
    writeSettingsFile(set / "set.tape", tape);
    const WindowRun a = runWindowed(set,
                                    "--scene MainMenu --frames " + std::to_string(frame + 5) + " --input-tape " +
                                        (set / "set.tape").string(),
                                    "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(a.code, 0) << a.command << "\n" << a.output;

    struct Look {
        const char* name;
        const char* tape;
    };
    const Look looks[] = {
        {"readback-video", "30 key down f1\n31 key up f1\n"},
        {"readback-game",
         "30 key down f1\n31 key up f1\n35 key down tab\n36 key up tab\n38 key down tab\n39 key up "
         "tab\n41 key down tab\n42 key up tab\n"},
    };
    std::vector<Picture> shots;
    for (const Look& l : looks) {
        const fs::path dir = freshDir(l.name);
        writeSettingsFile(dir / "look.tape", l.tape);
        const WindowRun r = runWindowed(dir,
                                        "--scene MainMenu --frames 60 --input-tape " + (dir / "look.tape").string() +
                                            " --screenshot " + (dir / "shot.png").string(),
                                        "SDL_AUDIODRIVER=dummy " + configOf(set));
        ASSERT_EQ(r.code, 0) << r.command << "\n" << r.output;
        shots.push_back(settingsShot(dir / "shot.png"));
    }
    // Field of view, the fourth row: filled to (90 - 50) / 60 of its bar.
    const L::Box bar = L::bar(3);
    const SDL_Color filled = shots[0].at(static_cast<int>(bar.x + bar.w * 0.62f), static_cast<int>(bar.y + bar.h / 2));
    const SDL_Color empty = shots[0].at(static_cast<int>(bar.x + bar.w * 0.72f), static_cast<int>(bar.y + bar.h / 2));
    EXPECT_GT(filled.r, 180) << int(filled.r) << "," << int(filled.g) << "," << int(filled.b);
    EXPECT_LT(empty.r, 60) << int(empty.r) << "," << int(empty.g) << "," << int(empty.b);
    // Crosshair colour, the third row of Game: its swatch.
    const L::Box up = L::stepUp(2);
    const SDL_Color swatch = shots[1].at(static_cast<int>(up.x - 26), static_cast<int>(up.y + up.h / 2));
    const Color yellow = crosshairColour(1);
    EXPECT_NEAR(swatch.r, yellow.r * 255, 3);
    EXPECT_NEAR(swatch.g, yellow.g * 255, 3);
    EXPECT_NEAR(swatch.b, yellow.b * 255, 3);
}

TEST(WindowSettings, TheMenusQuitButtonEndsTheGameAtOnce) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("menu-quit");
    const WindowRun run =
        runWindowed(dir,
                    "--scene MainMenu --frames 600 --seed 1 --frame-time --input-tape " +
                        (kClientTapes / "menu-quit.tape").string() + " --trace " + (dir / "trace.jsonl").string(),
                    "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    long quitFrame = -1;
    for (const auto& e : readTrace(dir / "trace.jsonl")) {
        if (e.value("event", "") == "desktop" && e.value("request", "") == "quit") quitFrame = e.value("frame", -1L);
    }
    ASSERT_EQ(quitFrame, 304) << "the click's release";
    EXPECT_EQ(framesDrawn(run.output), quitFrame + 1) << run.output;
}

// Escape on the menu, then the exit dialog answered by a key. Any ad the exit brings up is closed
// by its X first (a click there on the dialog's backdrop, with no ad, does nothing).
TEST(WindowSettings, TheExitDialogAnswersYNAndEnterOnTheFocusedButton) {
    SKIP_WITHOUT_XVFB();
    struct Answer {
        const char* name;
        std::vector<const char*> keys;
        bool yes;
    };
    const Answer answers[] = {
        {"exit-key-y", {"y"}, true},
        {"exit-key-n", {"n"}, false},
        {"exit-key-enter", {"return"}, true},
        {"exit-key-right-enter", {"right", "return"}, false},
    };
    const long frames = 600;
    for (const Answer& c : answers) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshDir(c.name);
        std::string tape =
            "120 pointer 330 585\n121 button down left 330 585\n124 button up left 330 585\n"
            "240 key down escape\n246 key up escape\n"
            "400 pointer 1170 80\n401 button down left 1170 80\n404 button up left 1170 80\n";
        int frame = 460;
        for (const char* k : c.keys) {
            tape += std::to_string(frame) + " key down " + k + "\n" + std::to_string(frame + 2) + " key up " + k + "\n";
            frame += 10;
        }
        writeSettingsFile(dir / "exit.tape", tape);
        const WindowRun run =
            runWindowed(dir,
                        "--scene MainMenu --frames " + std::to_string(frames) + " --seed 1 --frame-time --input-tape " +
                            (dir / "exit.tape").string() + " --trace " + (dir / "trace.jsonl").string(),
                        "SDL_AUDIODRIVER=dummy");
        ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
        std::vector<nlohmann::json> answered;
        for (const auto& e : readTrace(dir / "trace.jsonl")) {
            if (e.value("event", "") == "device" && e.value("request", "") == "exitDialogAnswer") answered.push_back(e);
        }
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0].value("yes", !c.yes), c.yes);
        EXPECT_EQ(answered[0].value("frame", -1L), frame - 10) << "the last key's press";
        EXPECT_EQ(framesDrawn(run.output), c.yes ? frame - 10 + 1 : frames) << run.output;
    }
}

}  // namespace
}  // namespace sr::client
