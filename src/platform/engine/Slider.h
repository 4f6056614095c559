#pragma once

#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"

namespace sr {

// A value between minValue and maxValue set by dragging a finger along the element, left to
// right. Every change of the value, by the finger or by code, calls `onValueChanged` with the
// new value (the menu sets its volume sliders from the saved volumes at start, and the stored
// value is written back unchanged); `setValueWithoutNotify` changes it quietly. A value the
// clamp or rounding leaves where it was is no change and calls nothing.
//
// The reflected field "value" is what content (and a script's `set`) writes raw; it is clamped
// when the slider wakes and on every later `setValue`.
class Slider final : public Component {
public:
    static void reflect(Reflection<Slider>& r);

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<UiBinding> onValueChanged;

    void awake() override;

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    // The value `v` becomes: clamped into the range, rounded when whole numbers are asked for.
    float constrained(float v) const;

private:
    float value_ = 0;
};

}  // namespace sr
