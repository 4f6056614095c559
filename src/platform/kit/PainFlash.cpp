/*
 * Runs one flash: FadeIn stores the colour, texture and length, then each update recomputes alpha
 * from the elapsed real time and show() pushes the result to the Image. Once the time is up, the
 * whole object is destroyed.
 */
#include "platform/kit/PainFlash.h"

#include <algorithm>

namespace sr::kit {

void PainFlash::reflect(Reflection<PainFlash>& r) {
    r.field("color", &PainFlash::color);
    r.field("texture", &PainFlash::texture);
    r.field("alpha", &PainFlash::alpha);
    r.field("fading", &PainFlash::fading);
    r.field("draw", &PainFlash::draw);
    r.op("FadeIn", &PainFlash::FadeIn);
}

void PainFlash::FadeIn(Color c, std::string tex, float seconds) {
    color = c;
    texture = std::move(tex);
    fading = true;
    elapsed_ = 0;
    length_ = std::max(seconds, 0.0f);
    alpha = color.a;
    show();
    if (length_ == 0) update();
}

void PainFlash::update() {
    if (!fading) return;
    elapsed_ += time().unscaledDeltaTime();
    // With color.a 0.8 and a length of 2 s, t is 0.25 after 0.5 s and alpha 0.6. A zero length
    // skips the division.
    const float t = length_ > 0 ? std::min(elapsed_ / length_, 1.0f) : 1.0f;
    alpha = (1 - t) * color.a;
    show();
    if (t >= 1) {
        fading = false;
        scene().destroy(&gameObject());
    }
}

void PainFlash::show() {
    Image* image = getComponentInChildren<Image>(true);
    if (!image) return;
    image->color = {color.r, color.g, color.b, alpha};
    if (!texture.empty()) image->sprite = texture;
    image->setEnabled(draw);
}

}  // namespace sr::kit
