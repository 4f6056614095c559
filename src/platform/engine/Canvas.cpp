/*
 * Turns a screen size into the factor that scales reference pixels to screen pixels, and registers
 * the canvas with the scene's UiSystem on waking. Bad settings are reported once in awake but the
 * fields stay as they are; scaleFactorFor substitutes usable values on each call.
 */
#include "platform/engine/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Screen.h"
#include "platform/engine/UiSystem.h"

namespace sr {

void Canvas::reflect(Reflection<Canvas>& r) {
    r.field("referenceResolution", &Canvas::referenceResolution);
    r.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    r.field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::awake() {
    const std::string where = gameObject().path() + " (Canvas)";
    // Written as a negated test so that NaN, which fails every comparison, is reported too.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) {
        engineLog().error(where + ".referenceResolution: both sides must be above 0; 1280 x 720 is used");
    }
    if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1)) {
        engineLog().error(where + ".matchWidthOrHeight: must be from 0 to 1; it is clamped");
    }
    scene().service<UiSystem>().addCanvas(*this);
}

float Canvas::scaleFactorFor(int screenWidthPx, int screenHeightPx) const {
    // A zero or negative reference would divide by zero; such content falls back to the default.
    const glm::vec2 ref =
        referenceResolution.x > 0 && referenceResolution.y > 0 ? referenceResolution : kReferenceResolutionPx;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float byWidth = std::log2(static_cast<float>(screenWidthPx) / ref.x);
    const float byHeight = std::log2(static_cast<float>(screenHeightPx) / ref.y);
    // Blending logarithms gives a geometric mean: 1920 x 720 against 1280 x 720 has ratios 1.5 and
    // 1, and match 0.5 yields sqrt(1.5), about 1.22.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float Canvas::scaleFactor() const {
    const Screen& screen = engine().service<Screen>();
    return scaleFactorFor(screen.width(), screen.height());
}

}  // namespace sr
