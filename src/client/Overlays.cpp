/*
 * Draws the simulated device's ads, dialog and toasts over the game and takes input away from the
 * game while one of them is modal. The ad service and the device plugin hold most of the state;
 * this class keeps just whether a still ad is open and how many it has seen. The event, query and
 * draw paths first call notice to catch up with the ad service, so it does not matter which of
 * them runs first in a frame. Layout is in reference pixels, and only mouse positions and text are
 * converted.
 */
#include "client/Overlays.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/kit.h"
#include "platform/services.h"

namespace sr::client {

namespace {

constexpr Color kOverlayBackdrop{0, 0, 0, 0.75f};
constexpr Color kOverlayPanel{0.12f, 0.13f, 0.16f, 1};
constexpr Color kOverlayAccent{0.85f, 0.67f, 0.16f, 1};
constexpr Color kOverlayButton{0.25f, 0.27f, 0.32f, 1};
constexpr Color kOverlayMuted{0.72f, 0.74f, 0.78f, 1};

Rect overlayRect(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }

void overlayFill(UiRenderer& ui, const Rect& r, const Color& c) {
    ui.rect(r.min.x, r.min.y, r.size().x, r.size().y, c);
}

void overlayLabel(UiRenderer& ui, const Rect& r, float size, std::string_view s, const Color& c) {
    // The text call takes window pixels while the rectangle call takes reference pixels, so only
    // labels are scaled by hand.
    const float k = ui.scale();
    ui.textInRect(Rect{r.min * k, r.max * k}, size * k, s, TextAlignment::MiddleCenter, c);
}

// The X, with the key that does the same beneath it.
void drawCloseButton(UiRenderer& ui) {
    const Rect r = Overlays::closeButtonRect();
    overlayFill(ui, r, kOverlayButton);
    overlayLabel(ui, Rect{{r.min.x, r.min.y + 18}, r.max}, 36, "X", Color::white());
    overlayLabel(ui, Rect{r.min, {r.max.x, r.min.y + 20}}, 16, "Esc", kOverlayMuted);
}

}  // namespace

Overlays::Overlays(Engine& engine) : engine_(engine) {
    // Starts from the present count, so ads shown before this object existed do not open on the
    // first look.
    seenInterstitials_ = engine_.service<services::AdMediation>().interstitialsShown();
}

Rect Overlays::closeButtonRect() { return overlayRect(1130, 610, 80, 60); }
Rect Overlays::exitYesRect() { return overlayRect(470, 280, 150, 60); }
Rect Overlays::exitNoRect() { return overlayRect(660, 280, 150, 60); }

// An ad the player did not ask for never makes them wait: it can be closed from its first frame.
bool Overlays::closeButtonShown() const {
    return interstitialOpen() || engine_.service<services::AdMediation>().rewardedPlaying();
}

// Compares a running count instead of waiting for a callback. Several ads shown between two looks
// open as one. It is const so that plain queries can call it, which is why the two fields it
// writes are mutable.
void Overlays::notice() const {
    const int shown = engine_.service<services::AdMediation>().interstitialsShown();
    if (shown > seenInterstitials_) {
        seenInterstitials_ = shown;
        interstitialOpen_ = true;
    }
}

// Closes one layer at a time: with a video over a still ad, the first call ends the video and a
// second is needed for the still.
bool Overlays::closeTopAd() {
    notice();
    auto& ads = engine_.service<services::AdMediation>();
    // The video lies over a still ad.
    if (ads.rewardedPlaying()) {
        ads.closeRewardedVideo();
        return true;
    }
    // Clears the flag and returns what it was, so the result is false when no still ad was open.
    return std::exchange(interstitialOpen_, false);
}

bool Overlays::modal() {
    notice();
    return interstitialOpen_ || engine_.service<services::DevicePlugin>().exitDialogOpen() ||
           engine_.service<services::AdMediation>().rewardedPlaying();
}

bool Overlays::onEvent(const SDL_Event& e, int widthPx, int heightPx) {
    if (!modal()) return false;
    auto& device = engine_.service<services::DevicePlugin>();
    // The ad covers the dialog: only the dialog alone hears its buttons and Escape.
    const bool adOnTop = interstitialOpen_ || engine_.service<services::AdMediation>().rewardedPlaying();
    const bool dialogOnTop = !adOnTop && device.exitDialogOpen();
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
        // Window pixels (top-left origin) to reference pixels (bottom-left origin).
        const float logScale = 0.5f * (std::log2(static_cast<float>(widthPx) / 1280.0f) +
                                       std::log2(static_cast<float>(heightPx) / 720.0f));
        const float k = std::exp2(logScale);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(e.button.windowID), &ww, &wh);
        // Mouse events come in window units, which on a high-density display are larger than
        // pixels: a window 1280 wide with 2560 pixels gives 2. An unknown window size falls back
        // to 1.
        const float sx = ww > 0 ? static_cast<float>(widthPx) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(heightPx) / static_cast<float>(wh) : 1.0f;
        const glm::vec2 p{static_cast<float>(e.button.x) * sx / k,
                          (static_cast<float>(heightPx) - static_cast<float>(e.button.y) * sy) / k};
        if (adOnTop) {
            if (closeButtonRect().contains(p)) closeTopAd();
        } else if (dialogOnTop) {
            if (exitYesRect().contains(p)) device.answerExitDialog(true);
            if (exitNoRect().contains(p)) device.answerExitDialog(false);
        }
    }
    const bool back = (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) ||
                      (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_B);
    // The order of the test matters: closeTopAd acts as it is asked, and when it did close an ad
    // the dialog is left unanswered.
    if (back && !closeTopAd() && dialogOnTop) device.answerExitDialog(false);
    // Escape and B are kept from exitKeys_, since the line above has already answered for them.
    if (dialogOnTop && !back) {
        if (const std::optional<bool> yes = exitKeys_.onEvent(e)) device.answerExitDialog(*yes);
    }
    // Presses and moves stay with the overlay while it is up; releases and window events go on.
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION || e.type == SDL_KEYDOWN ||
           e.type == SDL_MOUSEWHEEL || e.type == SDL_CONTROLLERBUTTONDOWN;
}

void Overlays::drawScreenEffects(Scene& scene, UiRenderer& ui) {
    const float w = 1280.0f * 4, h = 720.0f * 4;  // past any window edge
    scene.forEachObject(
        [&](GameObject& go) {
            if (const auto* f = go.getComponent<kit::ScreenFade>();
                f && f->isActiveAndEnabled() && f->draw && f->alpha > 0) {
                // The fade's alpha replaces its colour's own, while the flash below multiplies the
                // two.
                ui.rect(0, 0, w, h, Color{f->color.r, f->color.g, f->color.b, f->alpha});
            }
            if (const auto* p = go.getComponent<kit::PainFlash>();
                p && p->isActiveAndEnabled() && p->draw && p->alpha > 0) {
                ui.rect(0, 0, w, h, Color{p->color.r, p->color.g, p->color.b, p->alpha * p->color.a});
            }
        },
        false);
}

// Later layers cover earlier ones: banner, exit dialog, ad, toast. Drawing also changes state, as
// it takes up new ads and resets the dialog's keys.
void Overlays::draw(UiRenderer& ui) {
    notice();
    auto& ads = engine_.service<services::AdMediation>();
    auto& device = engine_.service<services::DevicePlugin>();
    const float fullW = 1280.0f * 4, fullH = 720.0f * 4;

    if (ads.bannerVisible()) {
        const Rect r = overlayRect(390, 0, 500, 60);
        overlayFill(ui, r, kOverlayPanel);
        overlayFill(ui, overlayRect(390, 56, 500, 4), kOverlayAccent);
        overlayLabel(ui, r, 22, ads.houseAdTitle(), Color::white());
    }
    // The exit dialog first: the interstitial the exit ad opens after it lies on top of it.
    if (device.exitDialogOpen()) {
        ui.rect(0, 0, fullW, fullH, kOverlayBackdrop);
        overlayFill(ui, overlayRect(390, 240, 500, 240), kOverlayPanel);
        overlayLabel(ui,
                     overlayRect(390, 380, 500, 80),
                     30,
                     std::string("Quit ") + Application::kProductName + "?",
                     Color::white());
        overlayFill(ui, exitYesRect(), kOverlayButton);
        overlayLabel(ui, exitYesRect(), 28, "Yes", Color::white());
        overlayFill(ui, exitNoRect(), kOverlayButton);
        overlayLabel(ui, exitNoRect(), 28, "No", Color::white());
        exitKeys_.draw(ui, exitYesRect(), exitNoRect());
    } else {
        // Runs on each frame drawn without the dialog, so the next dialog does not inherit the key
        // state of the last one.
        exitKeys_.reset();
    }
    if (ads.rewardedPlaying()) {
        ui.rect(0, 0, fullW, fullH, Color{0.02f, 0.02f, 0.03f, 1});
        overlayLabel(ui, overlayRect(0, 380, 1280, 80), 40, ads.houseAdTitle(), kOverlayAccent);
        const float left = ads.rewardedSecondsLeft();
        // With a quarter of the video left, done is 0.75 and the bar below is 450 of its 600 wide.
        // The clamp there keeps the bar inside its track.
        const float done = 1.0f - left / services::AdMediation::kVideoSeconds;
        overlayFill(ui, overlayRect(340, 300, 600, 16), kOverlayButton);
        overlayFill(ui, overlayRect(340, 300, 600 * std::clamp(done, 0.0f, 1.0f), 16), kOverlayAccent);
        overlayLabel(ui, overlayRect(730, 560, 390, 30), 20, "Close now and the video pays nothing", kOverlayMuted);
        drawCloseButton(ui);
    } else if (interstitialOpen_) {
        ui.rect(0, 0, fullW, fullH, Color{0.05f, 0.06f, 0.08f, 1});
        overlayFill(ui, overlayRect(240, 160, 800, 400), kOverlayPanel);
        overlayFill(ui, overlayRect(240, 540, 800, 20), kOverlayAccent);
        overlayLabel(ui, overlayRect(240, 330, 800, 120), 44, ads.houseAdTitle(), Color::white());
        drawCloseButton(ui);
    }
    if (!device.currentToast().empty()) {
        const float size = 24;
        // Measured at the drawn size and divided back to reference pixels. A text 200 wide gets a
        // box from 520 to 760, centred on 640 with 20 to spare on each side.
        const float textW = ui.textWidthPx(device.currentToast(), size * ui.scale()) / ui.scale();
        const Rect r = overlayRect(640 - textW * 0.5f - 20, 90, textW + 40, 44);
        overlayFill(ui, r, Color{0.1f, 0.1f, 0.1f, 0.85f});
        overlayLabel(ui, r, size, device.currentToast(), Color::white());
    }
}

}  // namespace sr::client
