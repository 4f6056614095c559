// The window under a virtual X server (Mesa's software renderer): a screenshot of the main menu
// and one of a mission in progress must show a real picture with the UI's buttons where the
// layout puts them. The layout is worked out by a headless twin of the same run (same seed,
// same fixed steps), so the test checks the renderer against the engine, not against numbers
// copied from the content.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/App.h"
#include "game/GameRegistration.h"
#include "platform/engine.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Picture {
    int width = 0, height = 0;
    std::vector<Uint32> rgba;  // top row first, as the PNG stores it
    SDL_Color at(int x, int yFromBottom) const {
        const Uint32 p = rgba[static_cast<std::size_t>((height - 1 - yFromBottom) * width + x)];
        SDL_Color c;
        c.r = static_cast<Uint8>(p & 0xFF);
        c.g = static_cast<Uint8>((p >> 8) & 0xFF);
        c.b = static_cast<Uint8>((p >> 16) & 0xFF);
        c.a = 255;
        return c;
    }
};

bool loadPicture(const fs::path& file, Picture& out, std::string& error) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) {
        error = file.string() + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<std::size_t>(s->w * s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) out.rgba[static_cast<std::size_t>(y * s->w + x)] = row[x];
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

std::size_t distinctColours(const Picture& p) {
    std::set<Uint32> seen(p.rgba.begin(), p.rgba.end());
    return seen.size();
}

struct Shot {
    const char* name;
    long frames;
    int level;  // -1: the game's start (Splash, then the main menu)
    std::size_t minColours;
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

class ScreenshotTest : public ::testing::TestWithParam<Shot> {};

TEST_P(ScreenshotTest, ShowsTheSceneWithItsButtonsInPlace) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (install xvfb and xauth); the window cannot be tested here";
    const Shot& shot = GetParam();
    const fs::path dir = fs::path(::testing::TempDir()) / (std::string("strongroom-shot-") + shot.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path png = dir / "shot.png";
    std::ostringstream cmd;
    // Under the sanitizers, the windowed run's exit leaves allocations of the system's GL driver
    // and D-Bus (loaded by SDL, some unloaded again) that LeakSanitizer cannot place; the client's
    // own code is leak-checked in process by the other client tests, so only this child skips it.
    cmd << "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" timeout 300 xvfb-run -a -s \"-screen 0 1280x720x24\" " << STRONGROOM_BINARY << " --screenshot " << png
        << " --frames " << shot.frames << " --seed 1 --data-dir " << (dir / "data");
    if (shot.level >= 0) cmd << " --level " << shot.level;
    cmd << " >" << (dir / "log.txt") << " 2>&1";
    const int rc = std::system(cmd.str().c_str());
    std::ifstream logFile(dir / "log.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rc, 0) << cmd.str() << "\n" << log;

    Picture pic;
    std::string error;
    ASSERT_TRUE(loadPicture(png, pic, error)) << error;
    ASSERT_EQ(pic.width, Screen::kHeadlessWidthPx);
    ASSERT_EQ(pic.height, Screen::kHeadlessHeightPx);
    EXPECT_GE(distinctColours(pic), shot.minColours) << "a blank or flat picture";

    // The headless twin: the same scene after the same steps.
    Engine engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1});
    engine.log().stderrLevel = LogLevel::Error;
    app::registerAll(engine.registry());
    game::registerGameRunValues(engine.runValues());
    std::string scene = "Splash";
    if (shot.level >= 0) {
        const RunValues::Entry* level = engine.runValues().find("MyGameConstants.currentLevel");
        ASSERT_NE(level, nullptr);
        std::string err;
        ASSERT_TRUE(level->set(Value(shot.level), err)) << err;
        scene = "gamePlay";
    }
    ASSERT_TRUE(engine.loadSceneNow(scene).empty());
    for (long i = 0; i < shot.frames; ++i) engine.step(1.0 / 60.0);

    // Every button that is on top at a point of its own face must show its face colour there.
    UiSystem& ui = engine.scene().service<UiSystem>();
    const std::vector<UiDrawItem> items = ui.drawList();
    int checked = 0;
    std::ostringstream misses;
    engine.scene().forEachObject(
        [&](GameObject& go) {
            const Button* button = go.getComponent<Button>();
            const Image* face = go.getComponent<Image>();
            if (!button || !button->isActiveAndEnabled() || !face || !face->isActiveAndEnabled() || face->color.a < 1) return;
            const auto rect = ui.elementRectOnScreen(go);
            if (!rect || rect->size().x < 20 || rect->size().y < 20) return;
            // Near the left edge, halfway up: away from a centred caption.
            const glm::vec2 p{rect->min.x + 6, rect->center().y};
            if (p.x < 0 || p.y < 0 || p.x >= 1280 || p.y >= 720) return;
            if (ui.controlAt(p) != button) return;
            const UiDrawItem* top = nullptr;
            // Captions span their button but draw only glyphs; images cover what is under them.
            for (const UiDrawItem& item : items)
                if (item.image && item.screenRect.contains(p)) top = &item;
            if (!top || top->image != face) return;
            const SDL_Color c = pic.at(static_cast<int>(p.x), static_cast<int>(p.y));
            const float tolerance = 6;
            const float dr = std::abs(c.r - face->color.r * 255), dg = std::abs(c.g - face->color.g * 255),
                        db = std::abs(c.b - face->color.b * 255);
            if (dr > tolerance || dg > tolerance || db > tolerance) {
                misses << go.name() << " at (" << p.x << ", " << p.y << "): got " << int(c.r) << "," << int(c.g) << ","
                       << int(c.b) << "\n";
            }
            ++checked;
        },
        false);
    EXPECT_GE(checked, 2) << "the scene should show at least two buttons at frame " << shot.frames;
    EXPECT_TRUE(misses.str().empty()) << misses.str();
}

INSTANTIATE_TEST_SUITE_P(Window, ScreenshotTest,
                         ::testing::Values(Shot{"mainMenu", 60, -1, 40}, Shot{"missionInProgress", 600, 16, 200}),
                         [](const ::testing::TestParamInfo<Shot>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sr::client
