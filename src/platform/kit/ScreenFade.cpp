/*
 * Drives a colour overlay in either direction from one shared path: FadeIn and FadeOut both go
 * through begin(), which resets the clock, and update() then moves alpha until the length has
 * passed. show() copies the values to the Image after every change.
 */
#include "platform/kit/ScreenFade.h"

#include <algorithm>

namespace sr::kit {

void ScreenFade::reflect(Reflection<ScreenFade>& r) {
    r.field("color", &ScreenFade::color);
    r.field("alpha", &ScreenFade::alpha);
    r.field("fading", &ScreenFade::fading);
    r.readOnly("fadingIn", [](const ScreenFade& f) { return f.fadingIn; });
    r.field("draw", &ScreenFade::draw);
    r.op("FadeIn", &ScreenFade::FadeIn);
    r.op("FadeOut", &ScreenFade::FadeOut);
}

void ScreenFade::FadeIn(Color c, float seconds) { begin(c, seconds, true); }

void ScreenFade::FadeOut(Color c, float seconds) { begin(c, seconds, false); }

void ScreenFade::begin(Color c, float seconds, bool in) {
    color = c;
    fadingIn = in;
    fading = true;
    elapsed_ = 0;
    length_ = std::max(seconds, 0.0f);
    alpha = in ? color.a : 0;
    show();
    // A fade of no length is over at once (an instant fade-in goes at the end of this frame).
    if (length_ == 0) update();
}

void ScreenFade::update() {
    if (!fading) return;
    elapsed_ += time().unscaledDeltaTime();
    const float t = length_ > 0 ? std::min(elapsed_ / length_, 1.0f) : 1.0f;
    // Halfway through a fade with color.a 0.8 both directions give 0.4; a quarter through, fading
    // in gives 0.6 and fading out 0.2.
    alpha = (fadingIn ? 1 - t : t) * color.a;
    if (t >= 1) {
        fading = false;
        if (fadingIn) scene().destroy(&gameObject());
    }
    show();
}

void ScreenFade::show() {
    Image* image = getComponentInChildren<Image>(true);
    if (!image) return;
    image->color = {color.r, color.g, color.b, alpha};
    image->setEnabled(draw);
}

}  // namespace sr::kit
