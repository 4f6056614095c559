/*
 * Holds a number within a range and tells its bindings when it changes. Content writes the value
 * raw through reflection, so waking orders the limits and constrains the value, without a
 * notification. Later changes through the setters pass the same constraint.
 */
#include "platform/engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace sr {

void Slider::reflect(Reflection<Slider>& r) {
    r.field("value", &Slider::value_);
    r.field("minValue", &Slider::minValue);
    r.field("maxValue", &Slider::maxValue);
    r.field("wholeNumbers", &Slider::wholeNumbers);
    r.field("interactable", &Slider::interactable);
    r.field("onValueChanged", &Slider::onValueChanged);
    r.op("setValue", &Slider::setValue);
    r.op("setValueWithoutNotify", &Slider::setValueWithoutNotify);
}

void Slider::awake() {
    if (maxValue < minValue) {
        engineLog().error(gameObject().path() + " (Slider): maxValue " + Value(maxValue).describe() +
                          " is below minValue " + Value(minValue).describe() + "; the two are swapped");
        std::swap(minValue, maxValue);
    }
    value_ = constrained(value_);
}

float Slider::constrained(float v) const {
    // The limits are public and may be reversed after waking, while clamp requires lo <= hi.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN would slip through clamp's comparisons.
    float out = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (wholeNumbers) {
        // Rounding may step past an end that is not whole itself; step back inside.
        out = std::round(out);
        // With a range of 0 to 2.6, 2.6 rounds to 3 and comes back to 2.
        if (out > hi) out = std::floor(hi);
        if (out < lo) out = std::ceil(lo);
    }
    return out;
}

void Slider::setValue(float v) {
    const float next = constrained(v);
    if (next == value_) return;
    // Stored before the bindings run, so they read the new value.
    value_ = next;
    invokeUiBindings(onValueChanged, *this, "valueChanged", Value(value_));
}

void Slider::setValueWithoutNotify(float v) { value_ = constrained(v); }

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    return span == 0 ? 0.0f : (value_ - minValue) / span;
}

void Slider::setNormalizedValue(float t) { setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

}  // namespace sr
