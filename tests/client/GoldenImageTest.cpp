// Fixed views of the game in the real window, compared with checked-in pictures: the rooms a
// player sees (each drawn from one place with --view, at a fixed frame, its objective answered)
// and the main menu. A change to the look shows as a failing test with a picture of where it is;
// scripts/update-golden makes the references again once a change is meant.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "WindowRun.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

const fs::path kGoldenDir = fs::path(STRONGROOM_CONTENT_DIR).parent_path() / "tests" / "client" / "golden";

// The comparison itself -----------------------------------------------------------------------

// A grey room with a dark box in it, `boxX` pixels from the left; `noise` adds a fixed pattern of
// up to that many levels to every channel, as a driver's rounding might.
Picture goldenRoom(int boxX, int noise = 0, int brighten = 0) {
    Picture p;
    p.width = 320;
    p.height = 180;
    p.rgba.resize(static_cast<std::size_t>(p.width * p.height));
    std::uint32_t seed = 12345;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const bool box = x >= boxX && x < boxX + 30 && y >= 70 && y < 110;
            int c[3] = {box ? 40 : 150, box ? 30 : 140, box ? 25 : 120};
            for (int& v : c) {
                seed = seed * 1664525u + 1013904223u;
                const int n = noise > 0 ? static_cast<int>(seed >> 16) % (2 * noise + 1) - noise : 0;
                v = std::clamp(v + n + brighten, 0, 255);
            }
            p.rgba[static_cast<std::size_t>(y * p.width + x)] = 0xFF000000u | static_cast<Uint32>(c[2]) << 16 |
                                                                static_cast<Uint32>(c[1]) << 8 |
                                                                static_cast<Uint32>(c[0]);
        }
    }
    return p;
}

TEST(GoldenCompare, ThePictureItselfAndALittleNoisePassAMovedObjectOrADriftFails) {
    struct Case {
        const char* name;
        Picture actual;
        bool passes;
    };
    const Picture reference = goldenRoom(40);
    const Case cases[] = {
        {"the same picture", goldenRoom(40), true},
        {"noise of three levels", goldenRoom(40, 3), true},
        {"the box one pixel over", goldenRoom(41), true},
        {"the box 20 pixels over", goldenRoom(60), false},
        {"the whole picture 12 levels brighter", goldenRoom(40, 0, 12), false},
    };
    const GoldenTolerance tolerance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GoldenComparison result = compareGolden(reference, c.actual, tolerance);
        EXPECT_EQ(result.passed(tolerance), c.passes) << result.summary(tolerance);
    }
    Picture small = goldenRoom(40);
    small.width = 160;
    small.rgba.resize(160 * 180);
    EXPECT_FALSE(compareGolden(reference, small, tolerance).passed(tolerance)) << "a picture of another size";
}

TEST(GoldenCompare, TheDifferencePictureShowsTheChangeInRedOverTheGreyedPicture) {
    const GoldenComparison result = compareGolden(goldenRoom(40), goldenRoom(60), GoldenTolerance{});
    const fs::path dir = freshDir("golden-compare");
    std::string error;
    ASSERT_TRUE(savePicture(result.diff, dir / "moved-diff.png", error)) << error;
    Picture back;
    ASSERT_TRUE(loadPicture(dir / "moved-diff.png", back, error)) << error;
    ASSERT_EQ(back.width, 320);
    ASSERT_EQ(back.height, 180);
    auto red = [](const SDL_Color& c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    auto grey = [](const SDL_Color& c) { return c.r == c.g && c.g == c.b; };
    // Where the box was and where it went (rows from the bottom: the box spans rows 70..109).
    EXPECT_TRUE(red(back.at(45, 90))) << "the box's old place";
    EXPECT_TRUE(red(back.at(85, 90))) << "its new place";
    // Where both pictures show the box, and the room around: the picture, greyed.
    EXPECT_TRUE(grey(back.at(65, 90)));
    EXPECT_TRUE(grey(back.at(10, 160)));
    EXPECT_GT(back.at(10, 160).r, back.at(65, 90).r) << "the greyed picture still shows the box";
}

// The views ------------------------------------------------------------------------------------

struct GoldenView {
    std::string name, run, tape, view, error;
    long frames = 0;
};

struct GoldenTable {
    std::string run;
    GoldenTolerance tolerance;
    std::vector<GoldenView> views;
};

// tests/client/golden/views.json: "run", the options every view runs with; "tolerance"; and
// "views", each with its "name" (NAME.png beside the table is its reference), its own "run"
// options (a --level or a --scene), the "frames" it runs (the last is the picture), an input
// "tape" from this folder and the --view "view" words, both optional. A table that cannot be
// read is one view that fails saying why.
GoldenTable readGoldenTable() {
    GoldenTable table;
    const fs::path file = kGoldenDir / "views.json";
    try {
        std::ifstream in(file);
        const nlohmann::json doc = nlohmann::json::parse(in);
        table.run = doc.value("run", "");
        const nlohmann::json& t = doc.at("tolerance");
        table.tolerance = {t.at("pixelDeltaE").get<double>(),
                           t.at("differingShare").get<double>(),
                           t.at("meanDeltaE").get<double>()};
        for (const nlohmann::json& v : doc.at("views")) {
            table.views.push_back({v.at("name").get<std::string>(),
                                   v.at("run").get<std::string>(),
                                   v.value("tape", ""),
                                   v.value("view", ""),
                                   "",
                                   v.at("frames").get<long>()});
        }
    } catch (const std::exception& e) {
        table.views = {{"table", "", "", "", file.string() + ": " + e.what(), 0}};
    }
    return table;
}

const GoldenTable& goldenTable() {
    static const GoldenTable t = readGoldenTable();
    return t;
}

// gtest names a failing view by this rather than by its bytes.
void PrintTo(const GoldenView& v, std::ostream* out) { *out << v.name; }

class GoldenImage : public ::testing::TestWithParam<GoldenView> {};

TEST_P(GoldenImage, MatchesItsReference) {
    const GoldenView& v = GetParam();
    ASSERT_TRUE(v.error.empty()) << v.error;
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("golden-" + v.name);
    const fs::path shot = dir / (v.name + ".png");
    std::string args =
        goldenTable().run + " " + v.run + " --frames " + std::to_string(v.frames) + " --screenshot " + shot.string();
    if (!v.tape.empty()) args += " --input-tape " + (kGoldenDir / v.tape).string();
    if (!v.view.empty()) args += " --view \"" + v.view + "\"";
    const WindowRun run = runWindowed(dir, args, "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;

    const fs::path reference = kGoldenDir / (v.name + ".png");
    if (const char* update = std::getenv("STRONGROOM_UPDATE_GOLDEN"); update && *update) {
        fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
        std::cout << "golden: wrote " << reference.string() << "\n";
        return;
    }
    Picture actual, expected;
    std::string error;
    ASSERT_TRUE(loadPicture(shot, actual, error)) << error;
    const fs::path actualCopy = dir / (v.name + "-actual.png");
    fs::copy_file(shot, actualCopy, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(fs::exists(reference)) << "no reference " << reference.string()
                                       << " (make it with scripts/update-golden); "
                                       << "this run drew " << actualCopy.string();
    ASSERT_TRUE(loadPicture(reference, expected, error)) << error;
    const GoldenComparison result = compareGolden(expected, actual, goldenTable().tolerance);
    if (result.passed(goldenTable().tolerance)) return;
    const fs::path diff = dir / (v.name + "-diff.png");
    if (!savePicture(result.diff, diff, error)) ADD_FAILURE() << error;
    if (!result.sameSize) {
        FAIL() << v.name << ": drawn " << actual.width << "x" << actual.height << ", the reference is "
               << expected.width << "x" << expected.height << "; this run drew " << actualCopy.string();
    }
    FAIL() << v.name << " differs from " << reference.string() << ": " << result.summary(goldenTable().tolerance)
           << "\n  this run: " << actualCopy.string() << "\n  differences (red): " << diff.string()
           << "\n  if the change is meant, make the references again with scripts/update-golden";
}

std::string goldenViewName(const ::testing::TestParamInfo<GoldenView>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Views, GoldenImage, ::testing::ValuesIn(goldenTable().views), goldenViewName);

}  // namespace
}  // namespace sr::client
