/*
 * Checks how MaterialLibrary reads its JSON file: the fields and defaults of good entries, the
 * report on bad ones, and the refusal of files with the wrong shape. Each test passes its text to
 * load(), which writes it to a temporary file and has the fixture's library read that. lines()
 * then splits the error text into separate problems, without the file name, for comparison.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/MaterialLibrary.h"

namespace sr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class MaterialLibraryTest : public ::testing::Test {
protected:
    MaterialLibraryTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the test and the process, so that tests running at the same time do not
        // overwrite each other's file.
        file = fs::temp_directory_path() /
               ("sr-materials-" + std::string(info->name()) + "-" + std::to_string(::getpid()) + ".json");
    }
    ~MaterialLibraryTest() override {
        std::error_code ec;
        fs::remove(file, ec);
    }

    bool load(const std::string& text, std::string& error) {
        // The temporary stream is closed when this statement ends, so the whole text is on disk
        // before the library opens it. A second call in the same test replaces the file.
        std::ofstream(file) << text;
        return library.load(file, error);
    }

    std::vector<std::string> lines(const std::string& error) const {
        std::vector<std::string> out;
        std::istringstream in(error);
        const std::string head = file.string() + ": ";
        for (std::string l; std::getline(in, l);) {
            // Every line of the report should start with the path. One that does not is kept with
            // a marker in front, so it cannot match the expected text and the comparison fails
            // with the line in view.
            out.push_back(l.rfind(head, 0) == 0 ? l.substr(head.size()) : "(without the file) " + l);
        }
        return out;
    }

    fs::path file;
    MaterialLibrary library;
};

// Every field of a material, and the defaults of a flat one that gives only a name; the library
// keeps the file's order.
TEST_F(MaterialLibraryTest, ReadsEveryFieldAndDefaultsTheRest) {
    std::string error;
    ASSERT_TRUE(load(R"({"materials": [
        {"name": "Marble", "albedo": "textures/marble_albedo.png", "normal": "textures/marble_normal.png",
         "roughness": "textures/marble_rough.png", "tint": [0.9, 0.8, 0.7], "roughnessScale": 0.5,
         "metallic": 0.25, "emissive": [4, 3.6, 3.0, 1], "tileMetres": 2, "transparent": true},
        {"name": "Leather"}
    ]})",
                     error))
        << error;
    ASSERT_EQ(library.all().size(), 2u);
    const MaterialDef* marble = library.find("Marble");
    // ASSERT rather than EXPECT, because the checks below follow the pointer and find() returns
    // null for a name it does not have.
    ASSERT_NE(marble, nullptr);
    EXPECT_EQ(marble->albedo, "textures/marble_albedo.png");
    EXPECT_EQ(marble->normal, "textures/marble_normal.png");
    EXPECT_EQ(marble->roughness, "textures/marble_rough.png");
    EXPECT_FLOAT_EQ(marble->tint.g, 0.8f);
    // The tint was given as three numbers, so its alpha comes from the default.
    EXPECT_FLOAT_EQ(marble->tint.a, 1.0f);
    EXPECT_FLOAT_EQ(marble->roughnessScale, 0.5f);
    EXPECT_FLOAT_EQ(marble->metallic, 0.25f);
    // Emissive colour may go above 1, unlike metallic, which the next test sees refused at 2.
    EXPECT_FLOAT_EQ(marble->emissive.r, 4.0f);
    EXPECT_FLOAT_EQ(marble->tileMetres, 2.0f);
    EXPECT_TRUE(marble->transparent);

    const MaterialDef* leather = library.find("Leather");
    ASSERT_NE(leather, nullptr);
    EXPECT_EQ(leather->albedo, "");
    EXPECT_FLOAT_EQ(leather->tint.r, 1.0f);
    EXPECT_FLOAT_EQ(leather->emissive.g, 0.0f);
    EXPECT_FLOAT_EQ(leather->tileMetres, 1.0f);
    EXPECT_FALSE(leather->transparent);
    EXPECT_EQ(library.all()[0].name, "Marble");
    EXPECT_EQ(library.find("Oak"), nullptr);
}

// Each problem is its own line naming the entry by index and name; the entries that read cleanly
// stay in the library, so the uses of one bad entry are not all reported again.
TEST_F(MaterialLibraryTest, EachProblemNamesTheEntryAndTheCleanOnesStay) {
    std::string error;
    EXPECT_FALSE(load(R"({"materials": [
        {"name": "Wood", "tint": "brown"},
        {"albedo": "textures/x.png"},
        "Brass",
        {"name": "Glass", "transparnt": true},
        {"name": "Steel", "metallic": 2, "tileMetres": 0},
        {"name": "Chrome"},
        {"name": "Chrome", "metallic": 1}
    ], "version": 2})",
                      error));
    // ElementsAre fixes the order as well as the text. The unknown top-level field comes first
    // although it stands last in the file, then the entries follow by index. Steel has two bad
    // fields and gets a line for each, so one problem does not hide the next.
    EXPECT_THAT(lines(error),
                ElementsAre("unknown field \"version\"",
                            "materials[0] (Wood): tint: expected a colour [r, g, b] or [r, g, b, a] of numbers from 0 "
                            "up, got \"brown\"",
                            "materials[1]: needs \"name\": a name the models and scenes use",
                            "materials[2]: expected an object, got \"Brass\"",
                            "materials[3] (Glass): unknown field \"transparnt\"",
                            "materials[4] (Steel): metallic: expected a number from 0 to 1, got 2",
                            "materials[4] (Steel): tileMetres: expected a number of metres above 0, got 0",
                            "materials[6] (Chrome): the name is taken by materials[5]"));
    // Of the seven entries only materials[5] is left. Its metallic of 0 is the default, which
    // shows that the first Chrome was kept and the later one, with 1, did not replace it.
    ASSERT_EQ(library.all().size(), 1u);
    EXPECT_EQ(library.all()[0].name, "Chrome");
    EXPECT_FLOAT_EQ(library.all()[0].metallic, 0.0f);
}

TEST_F(MaterialLibraryTest, AFileThatIsNotALibraryIsRefusedWhole) {
    struct Case {
        const char* name;
        const char* text;
        const char* line;
    };
    // In the first text the stray closing brace is the 16th character, which is the column
    // reported. The other two are valid JSON of the wrong shape, and the message quotes what was
    // found.
    const Case cases[] = {
        {"bad JSON", "{\"materials\": [}", "line 1, column 16: bad JSON: "},
        {"an array", "[]", "expected {\"materials\": [{\"name\": ..., ...}, ...]}, got []"},
        {"materials not a list",
         "{\"materials\": {}}",
         "expected {\"materials\": [{\"name\": ..., ...}, ...]}, got {\"materials\":{}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(load(c.text, error));
        ASSERT_EQ(lines(error).size(), 1u) << error;
        // Only the beginning is compared, since the first case leaves out the parser's own words
        // after "bad JSON: ".
        EXPECT_EQ(lines(error)[0].substr(0, std::string(c.line).size()), c.line) << error;
        EXPECT_TRUE(library.all().empty());
    }
    std::string error;
    // The loop left its last text on disk; with that gone, the load meets a path where no file
    // exists.
    fs::remove(file);
    EXPECT_FALSE(library.load(file, error));
    EXPECT_EQ(error, file.string() + ": cannot read the file");
}

}  // namespace
}  // namespace sr::test
