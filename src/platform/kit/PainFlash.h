#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::kit {

// The red flash of one hit: made from a template per hit and started with FadeIn, it shows the
// colour (with the texture) at once and fades it to clear over the time, then destroys its own
// object. Runs on real time like the screen fade. An Image on the object, if there is one, is
// kept showing `color`, `alpha` and `texture`.
class PainFlash final : public Component {
public:
    static void reflect(Reflection<PainFlash>& r);

    Color color = Color::clear();
    std::string texture;
    float alpha = 0;
    bool fading = false;
    bool draw = true;

    void FadeIn(Color color, std::string texture, float seconds);

    void update() override;

private:
    void show();

    float elapsed_ = 0;
    float length_ = 0;
};

}  // namespace sr::kit
