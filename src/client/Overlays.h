#pragma once

#include <SDL.h>

#include <cstddef>

#include "client/UiRenderer.h"
#include "platform/engine.h"

namespace sr::client {

// What the client draws over the game for the simulated device: house-ad interstitials (closed
// by their close button once it appears), the rewarded "video", the banner, the exit dialog and
// toasts; and the kit's full-screen effects (screen fade, pain flash).
//
// The last thing opened is on top and takes the clicks: the exit ad opens the exit dialog and
// then an interstitial, so the ad is closed first and the dialog answered after. While one of
// them is up, presses stay with it, but a release never does: the game saw the press that came
// before the overlay, and must see that key let go, or it holds the key for ever.
class Overlays {
public:
    // Real seconds before an interstitial's close button appears.
    static constexpr float kCloseButtonSeconds = 2.0f;

    explicit Overlays(Engine& engine);

    // True when an overlay took the event (a modal one takes every press and every move; never
    // a release). Escape on the exit dialog answers No, as its No button does.
    bool onEvent(const SDL_Event& e, int widthPx, int heightPx);
    void drawScreenEffects(Scene& scene, UiRenderer& ui);
    void draw(UiRenderer& ui);

    bool interstitialOpen() const { return interstitialOpen_; }
    // An interstitial, the rewarded video or the exit dialog is up over the game.
    bool modal();
    bool closeButtonShown() const;
    // In reference pixels of the 1280x720 canvas.
    static Rect closeButtonRect();
    static Rect exitYesRect();
    static Rect exitNoRect();

private:
    void notice();
    Engine& engine_;
    std::size_t seenInterstitials_ = 0;
    bool interstitialOpen_ = false;
    double interstitialSince_ = 0;
};

}  // namespace sr::client
