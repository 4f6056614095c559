// The renderer's lighting in a real window under a virtual X server: a room of the test content
// (tests/fixtures/render) seen from straight above, lit by a shadowing spot light over a crate.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "WindowRun.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

const fs::path kRenderContent =
    fs::path(STRONGROOM_CONTENT_DIR).parent_path() / "tests" / "fixtures" / "render" / "content";

// The camera of the fixture's top views: 2.8 m over the floor at (0, 1.5), looking down with
// +X to the right of the picture and +Z up it, 60 degrees high.
struct FloorView {
    const Picture& pic;
    SDL_Color at(float x, float z) const {
        const float halfHeight = 2.8f * std::tan(30.0f * 3.14159265f / 180.0f);
        const float aspect = static_cast<float>(pic.width) / static_cast<float>(pic.height);
        const float nx = x / (halfHeight * aspect), ny = (z - 1.5f) / halfHeight;
        return pic.at(static_cast<int>((nx * 0.5f + 0.5f) * static_cast<float>(pic.width)),
                      static_cast<int>((ny * 0.5f + 0.5f) * static_cast<float>(pic.height)));
    }
};

int brightness(const SDL_Color& c) { return c.r + c.g + c.b; }

bool renderTopView(const std::string& scene, const std::string& quality, Picture& pic, std::string& why) {
    const fs::path dir = freshDir("lighting-" + scene + "-" + quality);
    const fs::path png = dir / "shot.png";
    const WindowRun run = runWindowed(dir,
                                      "--scene " + scene + " --content " + kRenderContent.string() +
                                          " --frames 4 --seed 1 --quality " + quality + " --screenshot " + png.string(),
                                      "SDL_AUDIODRIVER=dummy");
    if (run.code != 0) {
        why = run.command + "\n" + run.output;
        return false;
    }
    return loadPicture(png, pic, why);
}

TEST(WindowLighting, FloorInTheSpotLightsShadowIsDarkerThanTheLitFloorBesideIt) {
    SKIP_WITHOUT_XVFB();
    for (const char* quality : {"Medium", "Ultra"}) {
        Picture pic;
        std::string why;
        ASSERT_TRUE(renderTopView("RenderRoomTop", quality, pic, why)) << why;
        const FloorView floor{pic};
        // The crate stands at x -0.4..0.4, z 1..2 under a spot at (-1, 2.9, 1.5): its shadow falls
        // on the floor to its +X side. The lit point beside it is farther from the lamp, so only a
        // shadow can make the nearer point the darker one.
        const SDL_Color shadowed = floor.at(0.85f, 1.5f);
        const SDL_Color lit = floor.at(0.85f, 2.6f);
        EXPECT_LT(brightness(shadowed) * 3, brightness(lit) * 2)
            << quality << ": shadowed " << brightness(shadowed) << ", lit " << brightness(lit);
    }
    // Without shadow maps (Low) the same point is lit like its neighbour.
    Picture pic;
    std::string why;
    ASSERT_TRUE(renderTopView("RenderRoomTop", "Low", pic, why)) << why;
    const FloorView floor{pic};
    EXPECT_GT(brightness(floor.at(0.85f, 1.5f)) * 3, brightness(floor.at(0.85f, 2.6f)) * 2);
}

TEST(WindowLighting, GreenAmbientTintsTheRoomWithoutBlackingItOut) {
    SKIP_WITHOUT_XVFB();
    Picture white, green;
    std::string why;
    ASSERT_TRUE(renderTopView("RenderRoomTop", "Medium", white, why)) << why;
    ASSERT_TRUE(renderTopView("RenderRoomGreen", "Medium", green, why)) << why;
    // A floor corner far from the lamps, where the ambient is most of the light.
    const SDL_Color w = FloorView{white}.at(-2.8f, 0.2f);
    const SDL_Color g = FloorView{green}.at(-2.8f, 0.2f);
    EXPECT_GT(g.g, g.r + 25) << "green " << int(g.r) << "," << int(g.g) << "," << int(g.b);
    EXPECT_GT(g.g, g.b + 25);
    EXPECT_GT(g.g, 40) << "a night-vision room still shows its floor";
    EXPECT_LT(g.g, 250) << "and is not blown out";
    // Under the neutral ambient the same spot is grey, not green.
    EXPECT_LT(std::abs(int(w.g) - int(w.r)), 20) << "white " << int(w.r) << "," << int(w.g) << "," << int(w.b);
}

}  // namespace
}  // namespace sr::client

namespace sr::client {
namespace {

// A scene naming model files outside its content folder: the window opens neither, says which
// and why, and draws on.
TEST(WindowAssets, AModelPathOutOfTheContentFolderIsRefusedByNameAndNotOpened) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("assets-outside");
    const WindowRun run = runWindowed(dir,
                                      "--scene RenderRoomOutside --content " + kRenderContent.string() +
                                          " --frames 3 --seed 1 --screenshot " + (dir / "shot.png").string(),
                                      "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    EXPECT_NE(run.output.find("../content/models/crate.glb: a \"..\" step"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/etc/passwd: an absolute path"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace sr::client
