/*
 * Works out the numbers, colours and labels of a HUD and leaves the drawing to its callers. The
 * functions keep no state between calls, so they can be called in any order, but some feed others.
 * Weapon spread becomes a pixel offset, then a capped gap, which fits the gap that the crosshair
 * strokes are built around. A bearing in signed degrees likewise suits the compass mark, and the
 * vignette image samples its alpha curve once per pixel.
 */
#include "client/HudGeometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace sr::client {

namespace {

// The vignette is clear out to this distance from the centre (1 is the middle of an edge) and
// full from the outer one on, which only the corners reach.
constexpr float kVignetteClear = 0.5f;
constexpr float kVignetteFull = 1.35f;

}  // namespace

// Spread is a slope, sideways offset per unit of distance, not an angle. With a 90 degree vertical
// view halfTan is 1, so spread 0.1 on 1080 pixels gives 0.1 / 1 * 540 = 54.
float spreadOffsetPx(float spread, float fovDeg, float heightPx) {
    // The negated tests also turn NaN away, which `<= 0` would let through.
    if (!(spread > 0) || !(fovDeg > 0) || !(heightPx > 0)) return 0;
    const float halfTan = std::tan(fovDeg * 0.5f * std::numbers::pi_v<float> / 180.0f);
    if (!(halfTan > 0)) return 0;
    return spread / halfTan * heightPx * 0.5f;
}

float crosshairGapPx(float spread, float fovDeg, float heightPx) {
    return std::min(kCrosshairRestGapPx + spreadOffsetPx(spread, fovDeg, heightPx), kCrosshairMaxGapPx);
}

std::vector<CrosshairStroke> crosshairStrokes(CrosshairShape shape, float gapPx, bool enemy, float scale) {
    // Only stroke sizes scale; gapPx is used as given, so it must already be in final pixels.
    const float k = std::max(scale, 0.5f);
    const float width = 2 * k;
    const float length = 9 * k;
    std::vector<CrosshairStroke> out;
    const auto lines = [&](float gap, float len) {
        out.push_back({{gap, 0}, {gap + len, 0}, width});
        out.push_back({{-gap, 0}, {-gap - len, 0}, width});
        out.push_back({{0, gap}, {0, gap + len}, width});
        out.push_back({{0, -gap}, {0, -gap - len}, width});
    };
    // A dot is a stroke as long as it is wide.
    const auto dot = [&](float size) { out.push_back({{-size * 0.5f, 0}, {size * 0.5f, 0}, size}); };
    switch (shape) {
        case CrosshairShape::Lines:
            lines(gapPx, length);
            if (enemy) dot(3 * k);
            break;
        case CrosshairShape::Dot:
            dot(4 * k);
            // The arms start 2k further out because the dot reaches 2k from the centre, so they
            // clear it even at gap 0.
            if (enemy) lines(gapPx + 2 * k, length * 0.6f);
            break;
        case CrosshairShape::Circle: {
            const float radius = gapPx + 4 * k;
            constexpr int kSegments = 24;
            // Each chord ends at the angle where the next begins, 15 degrees on, so the ring
            // closes.
            for (int i = 0; i < kSegments; ++i) {
                const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
                const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kSegments;
                out.push_back({{radius * std::cos(a0), radius * std::sin(a0)},
                               {radius * std::cos(a1), radius * std::sin(a1)},
                               width * 0.75f});
            }
            if (enemy) dot(3 * k);
            break;
        }
    }
    return out;
}

Color crosshairColour(int choice) {
    static const Color kChoices[] = {
        {1, 1, 1, 1},          // white
        {1, 0.92f, 0.2f, 1},   // yellow
        {0.2f, 0.9f, 1, 1},    // cyan
        {1, 0.35f, 0.95f, 1},  // magenta
    };
    constexpr int n = static_cast<int>(sizeof kChoices / sizeof kChoices[0]);
    // The second modulo brings negative choices into range: -1 gives -1, then 3, magenta.
    return kChoices[((choice % n) + n) % n];
}

Color enemyCrosshairColour() { return {1, 0.22f, 0.18f, 1}; }

float vignetteAlpha(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float t = std::clamp((r - kVignetteClear) / (kVignetteFull - kVignetteClear), 0.0f, 1.0f);
    // Smoothstep eases both ends. At the middle of an edge t is 0.5 / 0.85, about 0.59, giving
    // alpha near 0.63.
    return t * t * (3 - 2 * t);
}

std::vector<std::uint8_t> vignetteImage(int size) {
    // Also keeps a zero or negative size from reaching the unsigned buffer length.
    size = std::max(size, 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            // Pixel centres, so the picture is symmetric both ways.
            const float x = (static_cast<float>(col) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(size) * 2 - 1;
            std::uint8_t* p = &out[(static_cast<std::size_t>(row) * size + col) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(vignetteAlpha(x, y) * 255));
        }
    }
    return out;
}

float bearingDeg(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& target) {
    const glm::vec2 ahead{forward.x, forward.z};
    const glm::vec2 to{target.x - from.x, target.z - from.z};
    // Height is ignored, so a target directly overhead or a vertical view has no bearing and
    // counts as straight ahead.
    if ((ahead.x == 0 && ahead.y == 0) || (to.x == 0 && to.y == 0)) return 0;
    // With y up and z ahead, x is to the right: clockwise seen from above is from +z to +x.
    const float cross = ahead.y * to.x - ahead.x * to.y;
    const float dot = ahead.x * to.x + ahead.y * to.y;
    // atan2 needs no unit vectors and gives -180 to 180: facing +z, a target towards +x is at 90.
    return std::atan2(cross, dot) * 180.0f / std::numbers::pi_v<float>;
}

// The bearing is not wrapped here, so 350 would pin to the right edge, not sit just left of
// centre. With a half span of 60 and half width of 200, 30 lands at 100 and -90 pins at -200.
CompassMark compassMark(float bearing, float halfSpanDeg, float halfWidthPx) {
    CompassMark m{0, false, 0};
    if (!(halfSpanDeg > 0)) return m;
    if (bearing > halfSpanDeg || bearing < -halfSpanDeg) {
        m.clamped = true;
        m.pointsRight = bearing > 0 ? 1 : -1;
        m.xPx = static_cast<float>(m.pointsRight) * halfWidthPx;
        return m;
    }
    m.xPx = bearing / halfSpanDeg * halfWidthPx;
    return m;
}

// "heavyRifle2_mk3" becomes "HEAVY RIFLE 2 MK 3", while a run of capitals stays one word.
std::string weaponDisplayName(std::string_view objectName) {
    std::string out;
    const auto kind = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isdigit(u)) return 0;
        if (std::isupper(u)) return 1;
        if (std::islower(u)) return 2;
        return 3;
    };
    for (std::size_t i = 0; i < objectName.size(); ++i) {
        const char c = objectName[i];
        if (c == '_' || c == ' ') {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        if (i > 0 && !out.empty() && out.back() != ' ') {
            // Compares the source characters, since those in `out` are already upper case.
            const int prev = kind(objectName[i - 1]), now = kind(c);
            // A new word at a capital after a small letter, and where digits meet letters.
            if ((prev == 2 && now == 1) || (prev == 0 && now != 0) || (prev != 0 && now == 0)) out += ' ';
        }
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Flags may overlap; the first match in this order wins.
std::string fireModeName(const FireModeFlags& flags) {
    if (flags.unarmed) return {};
    if (flags.melee) return "MELEE";
    if (flags.semiAuto) return "SEMI";
    if (flags.burstFire) return "BURST";
    return "AUTO";
}

}  // namespace sr::client
