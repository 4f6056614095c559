// The window played by recorded input: a tape of keys and mouse moves the player and turns the
// camera, F1 brings the settings screen up over a mission, sprites and European text reach the
// screen, and the mixer's sound reaches the sound device. All under a virtual X server.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "WindowRun.h"
#include "client/SettingsScreen.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

struct CameraReport {
    bool found = false;
    double moved = 0, yaw = 0, pitch = 0;
};

CameraReport cameraReport(const std::string& output) {
    static const std::regex line(
        R"(moved ([-0-9.]+) m, turned ([-0-9.]+) degrees \(yaw\), ([-0-9.]+) degrees \(pitch\))");
    std::smatch m;
    CameraReport r;
    if (std::regex_search(output, m, line)) r = {true, std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
    return r;
}

TEST(WindowInput, ATapeOfKeysAndMouseWalksThePlayerAndTurnsTheCamera) {
    SKIP_WITHOUT_XVFB();
    // The same mission, the same steps: once with nobody at the keys, once with the tape.
    const fs::path idle = freshDir("tape-idle");
    writeFile(idle / "empty.tape", "# nobody at the keys\n");
    // No sound card is needed to move a camera.
    const std::string quiet = "SDL_AUDIODRIVER=dummy";
    const WindowRun still = runWindowed(
        idle, "--level 2 --frames 240 --seed 1 --report-camera --input-tape " + (idle / "empty.tape").string(), quiet);
    ASSERT_EQ(still.code, 0) << still.command << "\n" << still.output;
    const CameraReport rest = cameraReport(still.output);
    ASSERT_TRUE(rest.found) << still.output;
    EXPECT_LT(rest.moved, 0.1) << still.output;
    EXPECT_NEAR(rest.yaw, 0, 0.5) << still.output;

    const fs::path played = freshDir("tape-walk");
    const WindowRun walk = runWindowed(played,
                                       "--level 2 --frames 240 --seed 1 --report-camera --input-tape " +
                                           (kClientTapes / "walk-and-look.tape").string(),
                                       quiet);
    ASSERT_EQ(walk.code, 0) << walk.command << "\n" << walk.output;
    const CameraReport r = cameraReport(walk.output);
    ASSERT_TRUE(r.found) << walk.output;
    // W held for 160 frames at walking pace; 300 pixels right turn right, 100 up look up.
    EXPECT_GT(r.moved, 2.0) << walk.output;
    EXPECT_GT(r.yaw, 20) << walk.output;
    EXPECT_LT(r.pitch, -5) << walk.output;
}

TEST(WindowInput, ABadTapeIsRefusedNamingTheLine) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("tape-bad");
    writeFile(dir / "bad.tape", "10 key down w\n20 key down nosuchkey\n");
    const WindowRun run =
        runWindowed(dir, "--level 2 --frames 30 --input-tape " + (dir / "bad.tape").string(), "SDL_AUDIODRIVER=dummy");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("bad.tape:2: expected \"key down|up NAME\""), std::string::npos) << run.output;
}

bool near(const SDL_Color& c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

TEST(WindowInput, F1BringsTheSettingsScreenUpOverAMission) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("settings");
    writeFile(dir / "f1.tape", "40 key down f1\n41 key up f1\n");
    const fs::path png = dir / "shot.png";
    const WindowRun run = runWindowed(dir,
                                      "--level 2 --frames 60 --seed 1 --screenshot " + png.string() + " --input-tape " +
                                          (dir / "f1.tape").string(),
                                      "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    Picture pic;
    std::string error;
    ASSERT_TRUE(loadPicture(png, pic, error)) << error;
    // Each row of the first section, between its name and its control, in the row's colour (the
    // window is the 1280x720 reference size, so layout pixels are screen pixels).
    for (int i = 0; i < 5; ++i) {
        const auto row = SettingsLayout::row(i);
        const SDL_Color c = pic.at(static_cast<int>(row.x + 250), static_cast<int>(row.y + row.h / 2));
        EXPECT_TRUE(near(c, 46, 51, 61, 8)) << "row " << i << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
    const auto back = SettingsLayout::backButton();
    const SDL_Color b = pic.at(static_cast<int>(back.x + 4), static_cast<int>(back.y + 4));
    EXPECT_TRUE(near(b, 64, 77, 102, 8)) << int(b.r) << "," << int(b.g) << "," << int(b.b);
}

// A content folder of its own: one scene with sprites, a bad sprite name and two texts.
fs::path spriteContent(const fs::path& dir) {
    const fs::path content = dir / "content";
    fs::create_directories(content / "sprites");
    // Left half red, right half blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 64; ++x)
            row[x] = x < 32 ? SDL_MapRGBA(s->format, 255, 0, 0, 255) : SDL_MapRGBA(s->format, 0, 0, 255, 255);
    }
    IMG_SavePNG(s, (content / "sprites" / "halves.png").string().c_str());
    SDL_FreeSurface(s);
    const auto element = [](const std::string& name, int x, int y, int w, int h, const std::string& component) {
        return R"({"name": ")" + name +
               R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
               std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
               std::to_string(h) + "]}, " + component + "]}";
    };
    writeFile(
        content / "scenes" / "Sprites.json",
        R"([{"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)" +
            element("Whole", 100, 400, 256, 128, R"({"type": "Image", "sprite": "halves"})") + ", " +
            element("Half", 100, 200, 256, 128, R"({"type": "Image", "sprite": "halves", "fillAmount": 0.5})") + ", " +
            element(
                "Sneaky", 500, 400, 100, 100, R"({"type": "Image", "sprite": "../halves", "color": [0, 1, 0, 1]})") +
            ", " +
            element(
                "Accent",
                700,
                300,
                200,
                200,
                R"({"type": "Text", "text": "\u00e9", "fontSize": 150, "alignment": "middleCenter", "color": [1, 1, 1, 1]})") +
            ", " +
            element(
                "Question",
                950,
                300,
                200,
                200,
                R"({"type": "Text", "text": "?", "fontSize": 150, "alignment": "middleCenter", "color": [1, 1, 1, 1]})") +
            "]}]");
    return content;
}

std::vector<bool> litPixels(const Picture& p, int x0, int y0, int w, int h) {
    std::vector<bool> lit;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const SDL_Color c = p.at(x, y);
            lit.push_back(c.r + c.g + c.b > 300);
        }
    return lit;
}

TEST(WindowInput, SpritesAndEuropeanTextReachTheScreen) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("sprites");
    const fs::path content = spriteContent(dir);
    const fs::path png = dir / "shot.png";
    const WindowRun run =
        runWindowed(dir, "--content " + content.string() + " --scene Sprites --frames 3 --screenshot " + png.string());
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    Picture pic;
    std::string error;
    ASSERT_TRUE(loadPicture(png, pic, error)) << error;

    EXPECT_TRUE(near(pic.at(130, 460), 255, 0, 0, 10)) << "the sprite's left half";
    EXPECT_TRUE(near(pic.at(320, 460), 0, 0, 255, 10)) << "the sprite's right half";
    // Half filled: the left half of the rectangle shows the left half of the image, the rest
    // shows nothing.
    EXPECT_TRUE(near(pic.at(130, 260), 255, 0, 0, 10));
    EXPECT_TRUE(near(pic.at(200, 260), 255, 0, 0, 10)) << "cut, not squeezed: still red short of the middle";
    const SDL_Color beyond = pic.at(320, 260);
    EXPECT_FALSE(near(beyond, 0, 0, 255, 60)) << "past the fill";
    // A sprite name that is a path is refused and drawn as the plain rectangle.
    EXPECT_TRUE(near(pic.at(550, 450), 0, 255, 0, 10));
    EXPECT_NE(run.output.find("sprites/../halves.png: not a sprite name"), std::string::npos) << run.output;

    // "é" has its own glyph: its pixels are not the question mark's.
    const std::vector<bool> accent = litPixels(pic, 700, 300, 200, 200), question = litPixels(pic, 950, 300, 200, 200);
    EXPECT_GT(std::count(accent.begin(), accent.end(), true), 200);
    EXPECT_GT(std::count(question.begin(), question.end(), true), 200);
    EXPECT_NE(accent, question);
}

TEST(WindowInput, TheMixersSoundReachesTheSoundDevice) {
    SKIP_WITHOUT_XVFB();
    // SDL's disk driver stands in for a sound card: what the device plays lands in a file of
    // 32-bit float samples.
    const fs::path dir = freshDir("audio");
    writeFile(dir / "empty.tape", "");
    const fs::path raw = dir / "device.raw";
    const WindowRun run =
        runWindowed(dir,
                    "--scene MainMenu --frames 180 --seed 1 --input-tape " + (dir / "empty.tape").string(),
                    "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string());
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    float f = 0;
    while (in.read(reinterpret_cast<char*>(&f), sizeof f)) samples.push_back(f);
    ASSERT_GT(samples.size(), 22050u) << "less than half a second reached the device\n" << run.output;
    float loudest = 0;
    for (float s : samples) {
        ASSERT_TRUE(std::isfinite(s));
        loudest = std::max(loudest, std::abs(s));
    }
    EXPECT_GT(loudest, 0.01f) << "the menu's music should be heard";
    EXPECT_LE(loudest, 1.0f) << "clipped";
}

}  // namespace
}  // namespace sr::client
