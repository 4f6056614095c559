#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Value.h"

namespace sr::client {

// The numbers behind the desktop HUD's marks, kept apart from the drawing so they can be checked
// without a window. Screen values are pixels.

// Crosshair ------------------------------------------------------------------------------------

// The lines never close in further than this from the centre, nor open past the far limit.
constexpr float kCrosshairRestGapPx = 6;
constexpr float kCrosshairMaxGapPx = 160;

// How far from the centre of the screen a ray with deviation `spread` (the tangent, per axis)
// lands, for a camera of vertical field of view `fovDeg` on a screen `heightPx` tall.
float spreadOffsetPx(float spread, float fovDeg, float heightPx);
// The gap between the centre and the inner end of each line: the rest gap plus the spread's
// offset, so every ray of the next shot lands inside the lines.
float crosshairGapPx(float spread, float fovDeg, float heightPx);

enum class CrosshairShape { Lines, Dot, Circle };

// One line (a short quad) of the crosshair, centred on (0, 0).
struct CrosshairStroke {
    glm::vec2 from, to;
    float width;
};
// The strokes of a crosshair of `shape` with the gap `gapPx`, on a screen of scale `scale`
// (screen pixels per reference pixel). The enemy reticle keeps a shape of its own as well as a
// colour of its own: the lines and the circle gain a centre dot, the dot gains four short
// lines, so it reads without telling colours apart.
std::vector<CrosshairStroke> crosshairStrokes(CrosshairShape shape, float gapPx, bool enemy, float scale);

// The player's choices of colour: those that stay apart from the world's browns and greys for
// every common kind of colour blindness. Out-of-range choices wrap.
Color crosshairColour(int choice);
// The enemy reticle's own colour.
Color enemyCrosshairColour();

// Pain vignette ---------------------------------------------------------------------------------

// How dark the pain flash is at a point of the screen, (x, y) from -1 to 1 across it: clear over
// the middle, rising smoothly towards the edges, full in the corners.
float vignetteAlpha(float x, float y);
// A white picture `size` pixels square whose alpha is the vignette (RGBA rows).
std::vector<std::uint8_t> vignetteImage(int size);

// Directions ------------------------------------------------------------------------------------

// Degrees clockwise from straight ahead at which `target` lies for a viewer at `from` looking
// along `forward` (only the ground plane counts): 0 ahead, 90 right, 180 behind, -90 left.
float bearingDeg(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& target);

// Where a goal mark goes on the compass strip: `bearing` (degrees) over a strip showing
// `halfSpanDeg` either side of ahead and `halfWidthPx` wide each way. Marks outside the span sit
// at its end.
struct CompassMark {
    float xPx;        // from the strip's centre
    bool clamped;     // beyond the strip's span: drawn as a pointer at its end
    int pointsRight;  // -1 left, 1 right, 0 on the strip
};
CompassMark compassMark(float bearing, float halfSpanDeg, float halfWidthPx);

// Names ------------------------------------------------------------------------------------------

// A weapon's name as the shop spells it: words of the object name, upper case ("DefaultSniper"
// gives "DEFAULT SNIPER", "Scar20" gives "SCAR 20").
std::string weaponDisplayName(std::string_view objectName);

struct FireModeFlags {
    bool unarmed = false;
    bool melee = false;
    bool semiAuto = false;
    bool burstFire = false;
};
// "SEMI", "BURST", "AUTO" or "MELEE"; empty for the bare hands.
std::string fireModeName(const FireModeFlags& flags);

}  // namespace sr::client
