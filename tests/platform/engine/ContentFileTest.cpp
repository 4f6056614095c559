#include <gtest/gtest.h>

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/ContentFile.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneBase.h"

namespace sr::test {
namespace {

using nlohmann::json;

// `levels` arrays inside one another, built from the inside out so the test never walks the value
// itself (nor copies it: a copy recurses as deep as the value).
json arraysInside(int levels) {
    json inner = json::array();
    for (int i = 1; i < levels; ++i) {
        json outer = json::array();
        outer.push_back(std::move(inner));
        inner = std::move(outer);
    }
    return inner;
}

std::string arrayText(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Valid UTF-8 from end to end: no sequence is cut short.
bool wholeUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        }
        i += n;
    }
    return true;
}

TEST(ContentJson, NestingPastTheLimitIsRefusedNamingTheFileAndThePlace) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // empty: taken
    };
    const Case cases[] = {
        {"as deep as a file may nest", R"({"curves": )" + arrayText(255) + "}", ""},
        // The object is the first level, so the 256th bracket (column 12 + 255) is the 257th.
        {"one level deeper",
         R"({"curves": )" + arrayText(256) + "}",
         "clips/Deep.json: line 1, column 267: nested deeper than 256 levels"},
        {"objects, on a later line",
         "{\n  \"a\": " +
             [] {
                 std::string s;
                 for (int i = 0; i < 300; ++i) s += R"({"a": )";
                 return s + "1" + std::string(300, '}');
             }() +
             "\n}",
         "clips/Deep.json: line 2, column 1538: nested deeper than 256 levels"},
        {"as deep as the probe's files", arrayText(100000), "clips/Deep.json: line 1, column 257: nested deeper"},
        {"never closed", std::string(100000, '['), "clips/Deep.json: line 1, column 257: nested deeper"},
        {"brackets inside strings are text", R"({"name": ")" + std::string(1000, '[') + R"(\"[{"})", ""},
        {"a syntax error before the depth is that error",
         "[[x" + arrayText(300),
         "clips/Deep.json: line 1, column 3: bad JSON: syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json doc;
        std::string error;
        const bool taken = parseContentJson(c.text, "clips/Deep.json", doc, error);
        if (c.error.empty()) {
            EXPECT_TRUE(taken) << error;
        } else {
            EXPECT_FALSE(taken);
            EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        }
    }
}

// A message shows the start of a value, and only the start is ever looked at: a value nested far
// past the stack's depth or a string of megabytes costs no more than a short one.
TEST(ContentJson, ErrorTextsShowABoundedStartOfTheValue) {
    const std::string cut = std::string(57, '[') + "...";
    EXPECT_EQ(describeJson(arraysInside(200000)), cut);
    EXPECT_EQ(describeJson(json{{"b", {1, 2}}, {"a", "x"}}), R"({"a":"x","b":[1,2]})");
    EXPECT_EQ(describeJson(json(std::string(20'000'000, 'k'))), "\"" + std::string(56, 'k') + "...");
    EXPECT_EQ(describeJson(json::array({"tab\there"})), R"(["tab\there"])");
    std::string euros;
    for (int i = 0; i < 40; ++i) euros += "\xE2\x82\xAC";
    const std::string shown = describeJson(json(euros));
    EXPECT_LE(shown.size(), 60u);
    EXPECT_TRUE(wholeUtf8(shown)) << shown;

    // A base scene's error quotes what it was given the same way.
    json doc = json::object();
    doc["extends"] = arraysInside(200000);
    std::string error;
    EXPECT_FALSE(composeSceneBase("no-scenes-needed", "scenes/Deep.json", doc, error));
    EXPECT_EQ(error, "scenes/Deep.json: extends: expected the name of a scene, got " + cut);
}

}  // namespace
}  // namespace sr::test
