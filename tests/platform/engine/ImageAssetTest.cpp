/*
 * Checks loadImage() on real files, both for the pixels it decodes and for the errors it gives.
 * The fixture makes a folder for each test, the test writes its files there, and the destructor
 * removes the folder with everything in it. Both tests run a table of cases through the same call,
 * with a trace naming the case that failed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ImageAsset.h"

namespace sr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class ImageAssetTest : public ::testing::Test {
protected:
    ImageAssetTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests running in parallel out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("sr-image-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left files behind, so the folder starts
        // empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ImageAssetTest() override {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which inside a destructor would
        // end the whole run.
        fs::remove_all(dir, ec);
    }

    // A PNG written by stb's own writer, `channels` bytes a pixel, rows top first.
    fs::path png(const std::string& name, int w, int h, int channels, const std::vector<std::uint8_t>& pixels) {
        const fs::path file = dir / name;
        // The last argument is the row stride in bytes, so `pixels` must hold w * channels * h
        // bytes with no gaps between rows. It is EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(stbi_write_png(file.string().c_str(), w, h, channels, pixels.data(), w * channels));
        return file;
    }

    fs::path dir;
};

// Pixels come back in the channels asked for, rows from the top, whatever the file holds; the
// file's own channel count is kept, so a check can tell a grey normal map from a colour one.
TEST_F(ImageAssetTest, DecodesIntoTheChannelsAskedFor) {
    // Two rows of two: red, green / blue, white.
    const fs::path rgb = png("rgb.png", 2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    const fs::path grey = png("grey.png", 2, 1, 1, {10, 200});
    struct Case {
        const char* name;
        fs::path file;
        int channels;
        int width, height, fileChannels;
        std::vector<std::uint8_t> pixels;
    };
    // Added alpha is opaque, so red 255, 0, 0 becomes 255, 0, 0, 255, and grey 10 widens to 10,
    // 10, 10. In both cases fileChannels stays at what was written, 3 and 1.
    const Case cases[] = {
        {"colour as colour", rgb, 3, 2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}},
        {"colour with alpha", rgb, 4, 2, 2, 3, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
        {"grey as grey", grey, 1, 2, 1, 1, {10, 200}},
        {"grey as colour", grey, 3, 2, 1, 1, {10, 10, 10, 200, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageData image;
        std::string error;
        ASSERT_TRUE(loadImage(c.file, c.channels, image, error)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.channels, c.channels);
        EXPECT_EQ(image.fileChannels, c.fileChannels);
        EXPECT_THAT(image.pixels, ElementsAreArray(c.pixels));
    }
}

TEST_F(ImageAssetTest, UnreadableFilesAreRefusedByName) {
    const fs::path good = png("good.png", 4, 4, 3, std::vector<std::uint8_t>(48, 128));
    // Binary mode keeps the bytes exact, and the temporary stream closes at the end of its
    // statement, so the file is complete before it is loaded.
    auto bytes = [&](const std::string& name, const std::string& content) {
        const fs::path file = dir / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    };
    std::ifstream in(good, std::ios::binary);
    const std::string goodBytes((std::istreambuf_iterator<char>(in)), {});
    struct Case {
        const char* name;
        fs::path file;
        int channels;
        const char* message;
    };
    // A PNG's signature and header chunk take 33 bytes, so the 40 kept by the cut pass as a PNG
    // and the failure comes later, in decoding. The channel cases use the good file, leaving the
    // count as the only reason to refuse.
    const Case cases[] = {
        {"missing", dir / "nope.png", 3, "cannot read the file"},
        {"a folder", dir, 3, "cannot read the file"},
        {"not a PNG", bytes("text.png", "P3\n1 1\n255\n0 0 0\n"), 3, "not a PNG file"},
        {"cut short", bytes("cut.png", goodBytes.substr(0, 40)), 3, "not a readable image"},
        {"no channels", good, 0, "cannot be read as 0 channels"},
        {"five channels", good, 5, "cannot be read as 5 channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageData image;
        // A stale value, to show that a failed load resets the image rather than leaving it as it
        // was.
        image.width = 9;
        std::string error;
        EXPECT_FALSE(loadImage(c.file, c.channels, image, error));
        EXPECT_THAT(error, StartsWith(c.file.string() + ": "));
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
}

}  // namespace
}  // namespace sr::test
