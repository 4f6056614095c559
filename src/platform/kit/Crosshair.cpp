#include "platform/kit/Crosshair.h"

namespace sr::kit {

void Crosshair::reflect(Reflection<Crosshair>& r) {
    r.field("texture", &Crosshair::texture);
    r.field("color", &Crosshair::color);
    r.field("visible", &Crosshair::visible);
}

void Crosshair::start() { apply(); }

// After every update: what the player's component set this frame shows this frame.
void Crosshair::lateUpdate() { apply(); }

void Crosshair::apply() {
    Image* image = getComponent<Image>();
    if (!image) return;
    if (image->sprite != texture) image->sprite = texture;
    image->color = color;
    if (image->enabled() != visible) image->setEnabled(visible);
}

}  // namespace sr::kit
