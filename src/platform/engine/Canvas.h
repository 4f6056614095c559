#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace sr {

// The root of a tree of UI objects. Content is laid out in reference pixels; the canvas scales
// them to the screen by one factor, blended between "keep the width" (match 0) and "keep the
// height" (match 1) on a log scale, so a wider phone shows the same HUD with more room at the
// sides instead of stretched buttons.
//
// Drawing and hit order: every element of a canvas draws in scene order (later on top); a
// canvas with a higher sortingOrder draws over one with a lower. A canvas nested inside another
// adds its sortingOrder to the enclosing one's, so an overlay canvas with 1 draws over its
// siblings and one left at 0 simply follows scene order.
class Canvas final : public Component {
public:
    static constexpr glm::vec2 kReferenceResolutionPx{1280, 720};
    static constexpr float kDefaultMatchWidthOrHeight = 0.5f;

    static void reflect(Reflection<Canvas>& r);

    glm::vec2 referenceResolution = kReferenceResolutionPx;
    float matchWidthOrHeight = kDefaultMatchWidthOrHeight;
    int sortingOrder = 0;

    void awake() override;

    // Screen pixels per reference pixel for a screen of that size.
    float scaleFactorFor(int screenWidthPx, int screenHeightPx) const;
    // ... for the engine's screen now.
    float scaleFactor() const;
};

}  // namespace sr
