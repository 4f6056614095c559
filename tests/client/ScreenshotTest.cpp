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

#include "WindowRun.h"
#include "app/App.h"
#include "game/GameRegistration.h"
#include "platform/engine.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

struct Shot {
    const char* name;
    long frames;
    int level;  // -1: the game's start (Splash, then the main menu)
    std::size_t minColours;
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

class ScreenshotTest : public ::testing::TestWithParam<Shot> {};

TEST_P(ScreenshotTest, ShowsTheSceneWithItsButtonsInPlace) {
    SKIP_WITHOUT_XVFB();
    const Shot& shot = GetParam();
    const fs::path dir = freshDir(std::string("shot-") + shot.name);
    const fs::path png = dir / "shot.png";
    std::string args = "--screenshot " + png.string() + " --frames " + std::to_string(shot.frames) + " --seed 1";
    if (shot.level >= 0) args += " --level " + std::to_string(shot.level);
    const WindowRun run = runWindowed(dir, args);
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;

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
            if (!button || !button->isActiveAndEnabled() || !face || !face->isActiveAndEnabled() || face->color.a < 1)
                return;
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
