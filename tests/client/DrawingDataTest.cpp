// The CPU side of drawing: the unit shapes the renderer scales and the glyph atlas texts are
// laid out with. No window needed.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "client/GlyphAtlas.h"
#include "client/Meshes.h"

namespace sr::client {
namespace {

struct ShapeCase {
    const char* name;
    std::vector<MeshVertex> vertices;
    glm::vec3 extent;  // half the bounding box
};

// Every unit shape must fill exactly the box MeshRenderer::size scales, with outward normals:
// a shape off by a factor of two, or lit from inside, shows as wrong-sized or black objects.
TEST(UnitShapes, FillTheirUnitBoxWithOutwardNormals) {
    const ShapeCase cases[] = {
        {"box", unitBox(), {0.5f, 0.5f, 0.5f}},
        {"sphere", unitSphere(12, 18), {0.5f, 0.5f, 0.5f}},
        {"cylinder", unitCylinder(18), {0.5f, 0.5f, 0.5f}},
        {"quad", unitQuad(), {0.5f, 0.5f, 0.0f}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.vertices.empty());
        EXPECT_EQ(c.vertices.size() % 3, 0u) << "triangle list";
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : c.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            if (std::string(c.name) != "quad") {
                EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f) << "normal points inward";
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            // Round shapes are polygons: within a facet of the true extent.
            EXPECT_NEAR(hi[axis], c.extent[axis], 0.01f) << "axis " << axis;
            EXPECT_NEAR(lo[axis], -c.extent[axis], 0.01f) << "axis " << axis;
        }
    }
    // The quad faces -Z, the way a MeshRenderer quad is documented to.
    for (const MeshVertex& v : unitQuad()) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
}

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(atlas.build(GlyphAtlas::kDefaultFont, 32, error)) << error;
    }
    GlyphAtlas atlas;
};

TEST_F(AtlasTest, HoldsTheGlyphsAndASolidCorner) {
    EXPECT_GT(atlas.width(), 0);
    EXPECT_GT(atlas.height(), 0);
    EXPECT_EQ(atlas.pixels()[0], 255) << "plain rectangles sample the solid corner";
    const GlyphAtlas::Glyph& a = atlas.glyph('A');
    EXPECT_GT(a.advance, 0);
    EXPECT_GT(a.u1, a.u0);
    EXPECT_GT(a.v1, a.v0);
    EXPECT_LE(a.u1, 1.0f);
    EXPECT_LE(a.v1, 1.0f);
    // The glyph's cell is not empty: some coverage was copied in.
    int covered = 0;
    const int x0 = static_cast<int>(a.u0 * static_cast<float>(atlas.width()));
    const int y0 = static_cast<int>(a.v0 * static_cast<float>(atlas.height()));
    for (int y = 0; y < static_cast<int>(a.height); ++y)
        for (int x = 0; x < static_cast<int>(a.width); ++x)
            covered += atlas.pixels()[static_cast<std::size_t>((y0 + y) * atlas.width() + x0 + x)] > 128 ? 1 : 0;
    EXPECT_GT(covered, 20);
}

TEST_F(AtlasTest, EuropeanTextHasItsOwnGlyphsAndOthersShowAsOneQuestionMark) {
    EXPECT_FLOAT_EQ(atlas.measure("ab"), atlas.glyph('a').advance + atlas.glyph('b').advance);
    EXPECT_FLOAT_EQ(atlas.measure(""), 0.0f);
    const GlyphAtlas::Glyph& q = atlas.glyph('?');
    // Characters the atlas holds: a glyph of their own, not the question mark's.
    for (char32_t c : {U'é', U'ß', U'Ł', U'€', U'…', U'\u2019'}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        const GlyphAtlas::Glyph& g = atlas.glyph(c);
        EXPECT_GT(g.advance, 0);
        EXPECT_NE(g.u0 + g.v0 * 1000, q.u0 + q.v0 * 1000);
    }
    EXPECT_FLOAT_EQ(atlas.measure("Caf\xC3\xA9"), atlas.measure("Caf") + atlas.glyph(U'é').advance);
    EXPECT_EQ(atlas.glyph(U'\u4E2D').u0, q.u0) << "a character the atlas lacks draws as '?'";
}

TEST(Utf8, DecodesEachCharacterOnceAndBadBytesAsOneReplacementEach) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"ascii", "ab", U"ab"},
        {"two bytes", "\xC3\xA9", U"é"},
        {"three bytes", "\xE2\x82\xAC", U"€"},
        {"four bytes", "\xF0\x9F\x94\x92", U"\U0001F512"},
        {"lone continuation",
         "\x80"
         "a",
         U"\uFFFDa"},
        {"cut off at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"bad continuation", "\xC3(", U"\uFFFD("},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond unicode", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u32string got;
        for (std::size_t i = 0; i < c.text.size();) got += GlyphAtlas::nextCodePoint(c.text, i);
        EXPECT_TRUE(got == c.expected);
    }
}

TEST_F(AtlasTest, WrapsAtSpacesWithinTheWidth) {
    const float word = atlas.measure("robbers");
    struct Case {
        const char* text;
        float width;
        int lines;
    } cases[] = {
        {"robbers robbers robbers", 0, 1},            // no limit
        {"robbers robbers robbers", word * 1.5f, 3},  // one word a line
        {"robbers robbers robbers", word * 2.5f, 2},
        {"robbers\nrobbers", 0, 2},         // hard breaks always count
        {"strongroomstrongroom", word, 1},  // a long word is never cut
        {"", word, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(atlas.lineCount(c.text, c.width), c.lines);
        atlas.forEachLine(c.text, c.width, [&](std::string_view line) {
            if (line.find(' ') != std::string_view::npos && c.width > 0) {
                EXPECT_LE(atlas.measure(line), c.width);
            }
        });
    }
}

TEST(Atlas, AMissingFontNamesTheFile) {
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.build("/nonexistent/NoSuchFont.ttf", 32, error));
    EXPECT_NE(error.find("/nonexistent/NoSuchFont.ttf"), std::string::npos) << error;
}

}  // namespace
}  // namespace sr::client
