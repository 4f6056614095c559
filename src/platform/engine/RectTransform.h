#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace sr {

// An axis-aligned rectangle, min corner inclusive and max corner exclusive, so two elements that
// share an edge never both claim the pixel on it.
struct Rect {
    glm::vec2 min{0, 0};
    glm::vec2 max{0, 0};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a UI element sits inside its parent's rectangle. Units are reference pixels of the
// canvas (1280 x 720 unless the canvas says otherwise), y up from the bottom-left corner.
//
// The anchors are fractions of the parent's rectangle: equal anchors pin the element to one
// point of the parent and `sizeDelta` is its size; apart, they stretch it and `sizeDelta` is
// what it has beyond the anchored span. `anchoredPosition` moves the pivot away from the point
// the pivot would have on the anchored span. The object's ordinary Transform adds its local x/y
// position and x/y scale (about the pivot) on top, so clip curves that slide or scale a dialog
// move it on screen too; its rotation is not applied to layout or hit tests.
class RectTransform final : public Component {
public:
    static void reflect(Reflection<RectTransform>& r);

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};
    // The element and everything inside it are the touch screen's own controls (an on-screen
    // stick, a fire button): drawn and hit only while touch is the input (Input::touchIsInput).
    // The game's objects stay as they are, so the game never sees a difference.
    bool touchOnly = false;

    // The element's rectangle in its parent's layout space, given the parent's rectangle there.
    Rect layoutIn(const Rect& parent) const;
};

// The same rule for any parameters, without an object (the layout tests and the UI system).
// Inline: a hit test runs it for every element of a canvas.
inline Rect layoutRect(const Rect& parent, const glm::vec2& anchorMin, const glm::vec2& anchorMax,
                       const glm::vec2& pivot, const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta) {
    const glm::vec2 parentSize = parent.max - parent.min;
    const glm::vec2 spanMin = parent.min + anchorMin * parentSize;
    const glm::vec2 spanMax = parent.min + anchorMax * parentSize;
    const glm::vec2 size = (spanMax - spanMin) + sizeDelta;
    const glm::vec2 pivotAt = spanMin + pivot * (spanMax - spanMin) + anchoredPosition;
    Rect r;
    r.min = pivotAt - pivot * size;
    r.max = r.min + size;
    return r;
}

inline Rect RectTransform::layoutIn(const Rect& parent) const {
    return layoutRect(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

}  // namespace sr
