/*
 * Stores the drawing surface's size and density, where a setter given an unusable value logs an
 * error and keeps the old one.
 */
#include "platform/engine/Screen.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"

namespace sr {

Screen::Screen(Engine& engine) : engine_(engine) {}

void Screen::setSize(int widthPx, int heightPx) {
    // One bad side refuses both: 800 x 0 changes neither.
    if (widthPx < 1 || heightPx < 1) {
        engine_.log().error("Screen: refused a size of " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
                            " pixels");
        return;
    }
    width_ = widthPx;
    height_ = heightPx;
}

void Screen::setDpi(float dpi) {
    // Zero passes, since it means unknown.
    if (!std::isfinite(dpi) || dpi < 0) {
        engine_.log().error("Screen: refused a density of " + std::to_string(dpi) + " dpi");
        return;
    }
    dpi_ = dpi;
}

}  // namespace sr
