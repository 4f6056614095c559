#pragma once

#include "platform/engine.h"

namespace sr::kit {

// A prop that breaks when shot enough (a bottle, a window, a monitor): it takes damage until its
// hit points are gone, then gives way to its broken form, or simply disappears when it has none.
class BreakableProp final : public Component {
public:
    static void reflect(Reflection<BreakableProp>& r);

    float hitPoints = 20;
    TemplateRef brokenTemplate;  // put where the prop stood; none: the prop just goes
    SoundRef breakSound;
    float breakVolume = 1;
    bool broken = false;

    // Damage in hit points; a broken prop takes no more.
    void ApplyDamage(float damage);
    void Break();
};

}  // namespace sr::kit
