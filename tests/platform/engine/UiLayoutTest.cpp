/*
 * Checks how UI rectangles are placed, scaled to the screen and put in drawing order, and how
 * their settings are read. The rule tests call the layout, hit and scale arithmetic directly with
 * plain numbers and need no scene. The other tests load a small scene from JSON and ask UiSystem,
 * Screen or the components for the outcome, so they also cover how parent rectangles, canvas scale
 * and Transforms combine. Coordinates start at the bottom left and y grows upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Image.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/engine/UiSystem.h"

namespace sr::test {
namespace {

::testing::AssertionResult sameRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    // Each edge has to match on its own, so a rectangle of the right size in the wrong place
    // fails. A NaN edge fails too, as its comparison is false.
    const bool ok = std::fabs(actual.min.x - expected.min.x) <= tolerance &&
                    std::fabs(actual.min.y - expected.min.y) <= tolerance &&
                    std::fabs(actual.max.x - expected.max.x) <= tolerance &&
                    std::fabs(actual.max.y - expected.max.y) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    auto text = [](const Rect& r) {
        return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
               std::to_string(r.max.y) + ")";
    };
    return ::testing::AssertionFailure() << text(actual) << " is not " << text(expected);
}

TEST(UiLayoutRule, AnchorsPivotsAndSizesPlaceTheRectangleInItsParent) {
    const Rect parent{{0, 0}, {200, 100}};
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;
    };
    // The size is the anchor span times the parent's size plus sizeDelta. The pivot, taken as a
    // fraction of the anchor span, gives a point that anchoredPosition shifts, and the rectangle
    // is hung on it by that same pivot. For the top-right row: (200, 100) + (-10, -5) = (190, 95)
    // is the max corner, and the size (20, 10) puts the min at (170, 85). Nothing is clipped to
    // the parent: the row moved up reaches y = 110 in a parent 100 high.
    const Case cases[] = {
        {"pinned to the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {{75, 40}, {125, 60}}},
        {"pinned to the bottom-left corner, pivot there",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 5},
         {20, 10},
         {{10, 5}, {30, 15}}},
        {"pinned to the top-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -5},
         {20, 10},
         {{170, 85}, {190, 95}}},
        {"pinned to the centre, pivot at its top-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {40, 20},
         {{100, 30}, {140, 50}}},
        {"stretched over the whole parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {200, 100}}},
        {"stretched and inset on every side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {{10, 5}, {190, 95}}},
        {"stretched across, pinned in height",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 30},
         {{0, 35}, {200, 65}}},
        {"stretched over the right half, moved up",
         {0.5f, 0},
         {1, 1},
         {0, 0},
         {0, 10},
         {0, 0},
         {{100, 10}, {200, 110}}},
        {"stretched with a pivot off the centre keeps the span",
         {0.25f, 0},
         {0.75f, 1},
         {1, 0},
         {0, 0},
         {0, 0},
         {{50, 0}, {150, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameRect(layoutRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta),
                             c.expected));
    }
}

TEST(UiLayoutRule, RectanglesTakeTheirMinCornerAndLeaveTheirMaxCorner) {
    // Because the max edges are left out, two rectangles that touch never both claim a point on
    // their shared edge.
    const Rect r{{10, 20}, {30, 40}};
    struct Case {
        const char* name;
        glm::vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {"the min corner", {10, 20}, true},
        {"just below the min x", {9.999f, 30}, false},
        {"just inside the max x", {29.999f, 30}, true},
        {"on the max x edge", {30, 30}, false},
        {"just inside the max y", {20, 39.999f}, true},
        {"on the max y edge", {20, 40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.contains(c.point), c.inside);
    }
}

TEST(UiLayoutRule, TheCanvasScalesByWidthHeightOrABlendOfBoth) {
    struct Case {
        const char* name;
        int width, height;
        float match;
        float expected;
    };
    // The blend multiplies powers of the two ratios: (width / 1280)^(1 - match) * (height /
    // 720)^match. For 1920 x 720 at 0.5 that is sqrt(1.5) * 1, about 1.225, where a plain average
    // would give 1.25.
    const Case cases[] = {
        {"the reference screen", 1280, 720, 0.5f, 1},
        {"twice the reference", 2560, 1440, 0.5f, 2},
        {"half the reference", 640, 360, 0, 0.5f},
        {"wider screen, keep the width", 1920, 720, 0, 1.5f},
        {"wider screen, keep the height", 1920, 720, 1, 1},
        {"wider screen, halfway on a log scale", 1920, 720, 0.5f, std::sqrt(1.5f)},
        {"taller screen, keep the height", 1280, 1440, 1, 2},
        {"a match below 0 reads as 0", 1920, 720, -1, 1.5f},
        {"a match above 1 reads as 1", 1920, 720, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare canvas is enough here, because the screen size is passed in; its default
        // reference resolution of 1280 x 720 is what the expected scales rest on.
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactorFor(c.width, c.height), c.expected, 1e-5f);
    }
}

// A HUD laid out in reference pixels: a corner button, a panel inset from the edges with a
// button in it, and a dialog scaled by its Transform (as a closing clip scales it).
constexpr const char* kHud = R"([
  {"name": "HUD", "components": [{"type": "Canvas", "matchWidthOrHeight": 1}], "children": [
    {"name": "Pause", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "anchoredPosition": [-20, -20], "sizeDelta": [100, 50]},
      {"type": "Image"}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-200, -100]}],
     "children": [
      {"name": "Ok", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 10], "sizeDelta": [200, 60]}]}]},
    {"name": "Dialog", "transform": {"position": [10, 0, 0], "scale": [0.5, 0.5, 1]}, "components": [
      {"type": "RectTransform", "sizeDelta": [400, 200]}]},
    {"name": "Plain", "children": [{"name": "Inner", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [10, 10]}]}]}
  ]},
  {"name": "World"}
])";

class UiLayoutTest : public EngineTest {
protected:
    // A missing rectangle throws with the path in the message, so the failure names the element
    // instead of reading an empty optional.
    Rect rectOf(const std::string& path) {
        auto r = engine.scene().service<UiSystem>().elementRectOnScreen(object(path));
        if (!r) throw std::runtime_error(path + " has no rectangle");
        return *r;
    }
};

TEST_F(UiLayoutTest, ElementsLandOnScreenAtEveryScreenSize) {
    load(kHud);
    struct Case {
        const char* name;
        int width, height;  // the canvas keeps the height: scale = height / 720
        const char* path;
        Rect expected;
    };
    // Pause at the reference size: the corner (1280, 720) less 20 each way is (1260, 700), and its
    // size (100, 50) gives the min (1160, 650). Ok: the panel is inset by 100 at the sides and 50
    // at top and bottom, so its bottom centre is (640, 50); 10 higher, 200 wide and 60 high gives
    // (540, 60) to (740, 120). Dialog: its centre moves by 10 to (650, 360), and 400 x 200 is
    // halved about it.
    const Case cases[] = {
        {"corner button at the reference size", 1280, 720, "HUD/Pause", {{1160, 650}, {1260, 700}}},
        {"corner button on a screen twice as big", 2560, 1440, "HUD/Pause", {{2320, 1300}, {2520, 1400}}},
        {"corner button on a wider screen stays in the corner", 1920, 720, "HUD/Pause", {{1800, 650}, {1900, 700}}},
        {"button inside an inset panel", 1280, 720, "HUD/Panel/Ok", {{540, 60}, {740, 120}}},
        {"button inside an inset panel, twice as big", 2560, 1440, "HUD/Panel/Ok", {{1080, 120}, {1480, 240}}},
        {"button inside an inset panel, wider", 1920, 720, "HUD/Panel/Ok", {{860, 60}, {1060, 120}}},
        {"dialog halved about its pivot and moved by its Transform", 1280, 720, "HUD/Dialog", {{550, 310}, {750, 410}}},
        {"dialog on a screen twice as big", 2560, 1440, "HUD/Dialog", {{1100, 620}, {1500, 820}}},
        {"an object without a RectTransform passes its parent's rectangle on",
         1280,
         720,
         "HUD/Plain/Inner",
         {{0, 0}, {10, 10}}},
        {"the canvas covers the screen", 1920, 720, "HUD", {{0, 0}, {1920, 720}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is loaded only once, so each row also shows that the rectangles follow a
        // change of screen size. On the wider screen the scale stays 1 and the canvas gains width:
        // its right edge is at 1920 and Pause ends at 1900.
        engine.service<Screen>().setSize(c.width, c.height);
        EXPECT_TRUE(sameRect(rectOf(c.path), c.expected));
    }
    EXPECT_FALSE(engine.scene().service<UiSystem>().elementRectOnScreen(object("World")))
        << "an object under no canvas has no place on screen";
}

TEST_F(UiLayoutTest, ElementsDrawInSceneOrderWithinCanvasesAndByOrderAcross) {
    load(R"([
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "a1", "components": [{"type": "Image"}]},
        {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
          {"name": "o1", "components": [{"type": "Image"}]}]},
        {"name": "a2", "components": [{"type": "Image"}, {"type": "Text", "text": "caption"}]},
        {"name": "off", "active": false, "components": [{"type": "Image"}]}
      ]},
      {"name": "Later", "components": [{"type": "Canvas"}], "children": [
        {"name": "b1", "components": [{"type": "Image"}]}]},
      {"name": "Behind", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [
        {"name": "c1", "components": [{"type": "Image"}]}]}
    ])");
    std::vector<std::string> order;
    for (const UiDrawItem& item : engine.scene().service<UiSystem>().drawList()) {
        // An object with both an image and a text yields two items, and the suffix tells them
        // apart.
        order.push_back(item.object->name() + (item.text ? ":text" : ""));
    }
    // Canvases go by sortingOrder first, and equal orders keep scene order, so Menu comes before
    // Later. The nested Overlay sorts by its own order of 1, which lifts o1 out of Menu and above
    // b1. Within an object the image is drawn before its text, and the inactive object yields
    // nothing.
    const std::vector<std::string> expected{"c1", "a1", "a2", "a2:text", "b1", "o1"};
    EXPECT_EQ(order, expected);
}

TEST_F(UiLayoutTest, TextAlignmentsAreWrittenByName) {
    struct Case {
        const char* name;
        const char* json;
        bool loads;
        // Only read for rows that load; the refused rows carry a filler value.
        TextAlignment expected;
    };
    const Case cases[] = {
        {"the first name", "\"upperLeft\"", true, TextAlignment::UpperLeft},
        {"a middle one", "\"middleCenter\"", true, TextAlignment::MiddleCenter},
        {"the last name", "\"lowerRight\"", true, TextAlignment::LowerRight},
        {"a name off by a letter", "\"middleCentre\"", false, TextAlignment::UpperLeft},
        {"a number", "4", false, TextAlignment::UpperLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's text goes into the JSON as it stands, so names bring their own quotes and the
        // number stays a bare number.
        const auto errors = loadWithErrors(
            std::string(R"([{"name": "Label", "components": [{"type": "Text", "alignment": )") + c.json + "}]}]");
        EXPECT_EQ(errors.empty(), c.loads);
        if (c.loads) {
            EXPECT_EQ(component<Text>("Label").alignment, c.expected);
        } else {
            // ASSERT stops here when there is no error, since calling front() on an empty list is
            // undefined.
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors.front().find("Label/Text.alignment: expected an alignment (upperLeft ... lowerRight)"),
                      std::string::npos)
                << errors.front();
        }
    }
    // The same field is reached by its name through the type information, which has to apply the
    // same rule as loading: names go in and come out, and a number is refused.
    const FieldInfo* field = typeInfoOf<Text>().findField("alignment");
    ASSERT_NE(field, nullptr);
    // The last row of the table failed to load, so a clean label is loaded before its field is
    // set.
    load(R"([{"name": "Label", "components": [{"type": "Text"}]}])");
    std::string err;
    EXPECT_TRUE(field->set(component<Text>("Label"), Value("lowerCenter"), err)) << err;
    EXPECT_EQ(field->get(component<Text>("Label")), Value("lowerCenter")) << "scripts read and write the names";
    EXPECT_FALSE(field->set(component<Text>("Label"), Value(3), err));
}

TEST_F(UiLayoutTest, BadCanvasValuesAreReportedAndFallBack) {
    load(R"([{"name": "Odd", "components": [{"type": "Canvas", "referenceResolution": [0, 720],
              "matchWidthOrHeight": 3}]}])");
    // Bad canvas values are logged under the object and field, and the component is still created,
    // unlike a bad alignment name, which is a load error.
    EXPECT_TRUE(engine.log().contains("Odd (Canvas).referenceResolution: both sides must be above 0"));
    EXPECT_TRUE(engine.log().contains("Odd (Canvas).matchWidthOrHeight: must be from 0 to 1"));
    engine.service<Screen>().setSize(2560, 1440);
    // The zero width can't serve as a divisor, so the default of 1280 x 720 has to be in use: 2560
    // / 1280 and 1440 / 720 are both 2, and any match from 0 to 1 blends them to 2.
    EXPECT_FLOAT_EQ(component<Canvas>("Odd").scaleFactor(), 2);
}

TEST_F(UiLayoutTest, TheScreenRefusesASizeWithoutPixels) {
    Screen& screen = engine.service<Screen>();
    // The size before anyone sets one equals the default reference resolution of a canvas, which
    // gives a scale of 1.
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.height(), 720);
    struct Case {
        const char* name;
        int width, height;
        bool accepted;
    };
    const Case cases[] = {
        {"one pixel each way", 1, 1, true},
        {"no width", 0, 720, false},
        {"negative height", 1280, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known size is set first, so a refusal shows as 800 x 600 left in place. Refusal covers
        // both sides together: 0 x 720 must not change the height to 720 either.
        screen.setSize(800, 600);
        screen.setSize(c.width, c.height);
        EXPECT_EQ(screen.width(), c.accepted ? c.width : 800);
        EXPECT_EQ(screen.height(), c.accepted ? c.height : 600);
    }
    EXPECT_TRUE(engine.log().contains("Screen: refused a size of 0 x 720 pixels"));
}

}  // namespace
}  // namespace sr::test
