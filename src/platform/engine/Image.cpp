/*
 * Registers the image's fields and its fill setter by name for reflection, and keeps amounts
 * passed to that setter between 0 and 1.
 */
#include "platform/engine/Image.h"

#include <algorithm>

#include "platform/engine/Reflection.h"

namespace sr {

void Image::reflect(Reflection<Image>& r) {
    r.field("color", &Image::color);
    r.field("sprite", &Image::sprite);
    r.field("fillAmount", &Image::fillAmount);
    r.field("raycastTarget", &Image::raycastTarget);
    r.op("setFillAmount", &Image::setFillAmount);
}

void Image::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace sr
