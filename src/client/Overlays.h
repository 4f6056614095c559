#pragma once

#include <SDL.h>

#include <cstddef>

#include "client/ExitDialogKeys.h"
#include "client/UiRenderer.h"
#include "platform/engine.h"

namespace sr::client {

// What the client draws over the game for the simulated device: house-ad interstitials (there
// only when the network filled them: house ads on), the rewarded "video", the banner, the exit
// dialog and toasts; and the kit's full-screen effects (screen fade, pain flash).
//
// The last thing opened is on top and takes the clicks: the exit ad opens the exit dialog and
// then an interstitial, so the ad is closed first and the dialog answered after. An ad closes at
// once, by its close button, Escape or the pad's B; a rewarded video closed so pays nothing.
// While one of them is up, presses stay with it, but a release never does: the game saw the
// press that came before the overlay, and must see that key let go, or it holds the key for ever.
class Overlays {
public:
    explicit Overlays(Engine& engine);

    // True when an overlay took the event (a modal one takes every press and every move; never
    // a release). Escape (or B) closes the ad on top; on the exit dialog alone it answers No, as
    // its No button does.
    bool onEvent(const SDL_Event& e, int widthPx, int heightPx);
    void drawScreenEffects(Scene& scene, UiRenderer& ui);
    void draw(UiRenderer& ui);

    bool interstitialOpen() const {
        notice();
        return interstitialOpen_;
    }
    // An interstitial, the rewarded video or the exit dialog is up over the game.
    bool modal();
    bool closeButtonShown() const;
    // In reference pixels of the 1280x720 canvas.
    static Rect closeButtonRect();
    static Rect exitYesRect();
    static Rect exitNoRect();

private:
    // Takes up a still ad the network has shown since the last look.
    void notice() const;
    // Closes the ad on top; false when none is up.
    bool closeTopAd();
    Engine& engine_;
    mutable int seenInterstitials_ = 0;
    mutable bool interstitialOpen_ = false;
    ExitDialogKeys exitKeys_;
};

}  // namespace sr::client
