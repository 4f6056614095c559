#pragma once

#include "platform/engine.h"

namespace sr::kit {

// A full-screen colour that fades in real time, so a fade started behind a frozen dialog still
// ends. Made from a template and started at once:
//   FadeIn(black, 2)  from the colour to clear, then the fade destroys its own object;
//   FadeOut(black, 2) from clear to the colour, then it holds there.
// `color` and `alpha` are what a renderer draws (alpha runs between 0 and the colour's own
// alpha); an Image on the object, if there is one, is kept showing them. With `draw` false the
// values still run but nothing is shown, for levels where the fade must not cover the view. A
// fade never loads a scene.
class ScreenFade final : public Component {
public:
    static void reflect(Reflection<ScreenFade>& r);

    Color color = Color::black();
    float alpha = 0;
    bool fading = false;
    bool fadingIn = false;  // the running (or last) fade goes to clear
    bool draw = true;

    void FadeIn(Color color, float seconds);
    void FadeOut(Color color, float seconds);

    void update() override;

private:
    void begin(Color c, float seconds, bool in);
    void show();

    float elapsed_ = 0;
    float length_ = 0;
};

}  // namespace sr::kit
