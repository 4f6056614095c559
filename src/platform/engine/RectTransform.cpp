/*
 * Makes the layout fields of a UI rectangle reachable by the names that content and scripts use to
 * load, read, set and copy them.
 */
#include "platform/engine/RectTransform.h"

#include "platform/engine/Reflection.h"

namespace sr {

void RectTransform::reflect(Reflection<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin);
    r.field("anchorMax", &RectTransform::anchorMax);
    r.field("pivot", &RectTransform::pivot);
    r.field("anchoredPosition", &RectTransform::anchoredPosition);
    r.field("sizeDelta", &RectTransform::sizeDelta);
    r.field("touchOnly", &RectTransform::touchOnly);
}

}  // namespace sr
