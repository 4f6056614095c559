// The numbers behind the desktop HUD's marks: the crosshair's opening, the pain vignette, the
// directions of marks around the view and the names the readout shows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "client/HudGeometry.h"

namespace sr::client {
namespace {

// Feeds plain numbers, vectors and names to the HUD's geometry functions and compares what comes
// back, without opening a window. The crosshair, direction and name tests walk tables of cases,
// while the vignette test also checks properties such as symmetry and growth towards the edge. The
// expected gaps are built from the header's own rest and limit constants, so changing those moves
// the expectations along. The tests share only this screen height, whose half, 360 px, scales the
// crosshair sums, and they can run in any order.
constexpr float kScreenH = 720;

// The gap is the rest gap plus the spread's offset on screen, spread / tan(fov / 2) * height / 2,
// capped at the far limit. Spread is thus the tangent of a deviation, not an angle in degrees.
TEST(HudCrosshair, TheLinesOpenSoEveryRayOfTheNextShotLandsInsideThem) {
    struct Case {
        const char* name;
        float spread, fov;
        float gap;
    };
    const float halfTan60 = std::tan(30.0f * 3.14159265f / 180.0f);
    const Case cases[] = {
        {"no spread rests at the rest gap", 0, 60, kCrosshairRestGapPx},
        {"a tenth of that, a tenth of the way", halfTan60 / 10, 60, kCrosshairRestGapPx + kScreenH / 20},
        // Aiming narrows the view: the same deviation covers more of the screen.
        {"a narrower view opens wider",
         0.02f,
         30,
         kCrosshairRestGapPx + 0.02f / std::tan(15.0f * 3.14159265f / 180.0f) * kScreenH / 2},
        {"a wild spread stops at the far limit", 5, 60, kCrosshairMaxGapPx},
        {"a negative spread is none", -0.1f, 60, kCrosshairRestGapPx},
        {"not a number is none", std::numeric_limits<float>::quiet_NaN(), 60, kCrosshairRestGapPx},
        {"no field of view is no spread", 0.1f, 0, kCrosshairRestGapPx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A NaN result would fail here, since no comparison with NaN holds, so the bad spread has
        // to be replaced before the sum.
        EXPECT_NEAR(crosshairGapPx(c.spread, c.fov, kScreenH), c.gap, 0.01f);
    }
    // A ray deviating by the view's half-height lands on the top edge: half the screen up.
    EXPECT_NEAR(spreadOffsetPx(halfTan60, 60, kScreenH), kScreenH / 2, 0.01f);
}

TEST(HudCrosshair, EachShapeKeepsItsGapAndTheEnemyReticleChangesShapeAsWellAsColour) {
    const float gap = 20;
    // Lines: four arms starting at the gap, on the axes.
    const auto lines = crosshairStrokes(CrosshairShape::Lines, gap, false, 1);
    ASSERT_EQ(lines.size(), 4u);
    // Stroke points are offsets from the crosshair's centre, so the length of `from` is the gap
    // itself, whichever arm it is.
    for (const CrosshairStroke& s : lines) EXPECT_FLOAT_EQ(std::hypot(s.from.x, s.from.y), gap);
    // The enemy adds a mark at the very centre to each shape.
    for (CrosshairShape shape : {CrosshairShape::Lines, CrosshairShape::Dot, CrosshairShape::Circle}) {
        const auto normal = crosshairStrokes(shape, gap, false, 1);
        const auto enemy = crosshairStrokes(shape, gap, true, 1);
        EXPECT_GT(enemy.size(), normal.size()) << static_cast<int>(shape);
    }
    // The circle sits outside the gap: the shots land inside the ring.
    for (const CrosshairStroke& s : crosshairStrokes(CrosshairShape::Circle, gap, false, 1)) {
        EXPECT_GT(std::hypot(s.from.x, s.from.y), gap);
    }
    // The enemy colour is none of the player's choices.
    for (int i = 0; i < 4; ++i) {
        const Color c = crosshairColour(i);
        const Color e = enemyCrosshairColour();
        EXPECT_FALSE(c.r == e.r && c.g == e.g && c.b == e.b) << i;
    }
    // Choices past the list wrap round instead of reading past it.
    EXPECT_EQ(crosshairColour(5).g, crosshairColour(1).g);
    // In C++ -1 % 4 is -1, so a bare remainder would still index before the list; the last choice
    // is expected instead.
    EXPECT_EQ(crosshairColour(-1).g, crosshairColour(3).g);
}

TEST(HudVignette, ClearInTheMiddleDarkestInTheCornersAndTheSameOnEverySide) {
    EXPECT_EQ(vignetteAlpha(0, 0), 0);
    EXPECT_EQ(vignetteAlpha(0.3f, 0.3f), 0) << "the middle of the view stays clear";
    EXPECT_FLOAT_EQ(vignetteAlpha(1, 1), 1) << "the corners are full";
    const float edge = vignetteAlpha(1, 0);
    EXPECT_GT(edge, 0.3f);
    EXPECT_LT(edge, 1);
    // Below any alpha, so step 0 passes. The walk runs from the centre to (1, 0.6), and equal
    // neighbours are allowed because the middle is flat at 0.
    float last = -1;
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20;
        const float a = vignetteAlpha(t, t * 0.6f);
        EXPECT_GE(a, last) << "darker towards the edge, step " << i;
        last = a;
    }
    EXPECT_FLOAT_EQ(vignetteAlpha(0.8f, -0.4f), vignetteAlpha(-0.8f, 0.4f));
    EXPECT_FLOAT_EQ(vignetteAlpha(0.8f, 0.4f), vignetteAlpha(0.4f, 0.8f));

    const int n = 32;
    const auto image = vignetteImage(n);
    ASSERT_EQ(image.size(), static_cast<std::size_t>(n * n * 4));
    // Pixels are stored row by row, four bytes each with alpha last: column 16, row 16 has its
    // alpha at (16 * 32 + 16) * 4 + 3 = 2115.
    const auto alphaAt = [&](int col, int row) { return image[(static_cast<std::size_t>(row) * n + col) * 4 + 3]; };
    EXPECT_EQ(alphaAt(n / 2, n / 2), 0);
    EXPECT_GT(alphaAt(0, 0), 240);
    EXPECT_EQ(alphaAt(0, 0), alphaAt(n - 1, n - 1));
    EXPECT_EQ(alphaAt(0, n / 2), alphaAt(n / 2, 0));
    EXPECT_EQ(image[0], 255) << "white, coloured by the flash when drawn";
}

TEST(HudDirections, BearingsAreClockwiseFromTheViewOnTheGround) {
    struct Case {
        const char* name;
        glm::vec3 forward, target;
        float bearing;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 1}, {0, 0, 5}, 0},
        {"right", {0, 0, 1}, {3, 0, 0}, 90},
        {"left", {0, 0, 1}, {-3, 0, 0}, -90},
        {"behind", {0, 0, 1}, {0, 0, -4}, 180},
        {"height does not count", {0, 0, 1}, {2, 9, 2}, 45},
        {"looking right, ahead is right", {1, 0, 0}, {0, 0, -2}, 90},
        {"looking down a little", {0, -0.5f, 1}, {1, 0, 1}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 180 degrees the sign may fall either way, as both half turns end at the same place,
        // so only the size is compared there. The other rows get the signed check too, because
        // size alone would take left for right.
        EXPECT_NEAR(std::fabs(bearingDeg({0, 0, 0}, c.forward, c.target)), std::fabs(c.bearing), 0.01f);
        if (c.bearing != 180) {
            EXPECT_NEAR(bearingDeg({0, 0, 0}, c.forward, c.target), c.bearing, 0.01f);
        }
    }
    // There is no direction to measure here, and the answer must still be a plain 0 rather than
    // NaN.
    EXPECT_EQ(bearingDeg({1, 0, 1}, {0, 0, 1}, {1, 0, 1}), 0) << "a target where the viewer stands";

    // The arguments are the bearing, the bearing at which the strip ends and the strip's
    // half-width in pixels. A bearing of 45 lands at 45 / 90 * 150 = 75; -135 is past the end, so
    // it is held at -150 and flagged with its side.
    const CompassMark ahead = compassMark(0, 90, 150);
    EXPECT_FALSE(ahead.clamped);
    EXPECT_EQ(ahead.xPx, 0);
    const CompassMark right = compassMark(45, 90, 150);
    EXPECT_FLOAT_EQ(right.xPx, 75);
    const CompassMark behindLeft = compassMark(-135, 90, 150);
    EXPECT_TRUE(behindLeft.clamped);
    EXPECT_EQ(behindLeft.pointsRight, -1);
    EXPECT_FLOAT_EQ(behindLeft.xPx, -150);
}

TEST(HudNames, WeaponsReadAsTheShopSpellsThemWithTheirFireMode) {
    const std::pair<const char*, const char*> names[] = {
        {"DefaultSniper", "DEFAULT SNIPER"},
        {"SeekRifle", "SEEK RIFLE"},
        {"Scar20", "SCAR 20"},
        {"Sidearm", "SIDEARM"},
        {"Slot4", "SLOT 4"},
        {"long_name here", "LONG NAME HERE"},
        {"", ""},
    };
    // A space goes in before an inner capital and before a run of digits, not between digits, so
    // "Scar20" keeps its 20 whole. Underscores become spaces, and an empty name stays empty.
    for (const auto& [object, shown] : names) EXPECT_EQ(weaponDisplayName(object), shown) << object;

    struct Mode {
        FireModeFlags flags;
        const char* name;
    };
    // No flag set means automatic fire. The last row has the first and third flags set and expects
    // no name, so the first must be tested before the one that gives "SEMI".
    const Mode modes[] = {
        {{false, false, true, false}, "SEMI"},
        {{false, false, false, true}, "BURST"},
        {{false, false, false, false}, "AUTO"},
        {{false, true, false, false}, "MELEE"},
        {{true, false, true, false}, ""},
    };
    for (const Mode& m : modes) EXPECT_EQ(fireModeName(m.flags), m.name);
}

}  // namespace
}  // namespace sr::client
