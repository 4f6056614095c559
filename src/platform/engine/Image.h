#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Value.h"

namespace sr {

// A coloured rectangle, optionally showing a named sprite, optionally filled only in part (a
// health bar fills from its left edge to `fillAmount` of its width). With `raycastTarget` it
// takes the pointer: a dialog's backdrop covering a button keeps taps off the button. Disabling
// the component hides it and stops it taking the pointer.
class Image final : public Component {
public:
    static void reflect(Reflection<Image>& r);

    Color color = Color::white();
    std::string sprite;    // content name; empty draws a plain rectangle
    float fillAmount = 1;  // 0 to 1
    bool raycastTarget = true;

    // Clamps to 0 to 1: a health bar driven by hit points above the maximum stays full.
    void setFillAmount(float amount);
};

}  // namespace sr
