#include "client/Overlays.h"

#include <algorithm>
#include <cmath>

#include "platform/kit.h"
#include "platform/services.h"

namespace sr::client {

namespace {

constexpr Color kBackdrop{0, 0, 0, 0.75f};
constexpr Color kPanel{0.12f, 0.13f, 0.16f, 1};
constexpr Color kAccent{0.85f, 0.67f, 0.16f, 1};
constexpr Color kButton{0.25f, 0.27f, 0.32f, 1};

Rect rectOf(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }

void fill(UiRenderer& ui, const Rect& r, const Color& c) { ui.rect(r.min.x, r.min.y, r.size().x, r.size().y, c); }

void label(UiRenderer& ui, const Rect& r, float size, std::string_view s, const Color& c) {
    const float k = ui.scale();
    ui.textInRect(Rect{r.min * k, r.max * k}, size * k, s, TextAlignment::MiddleCenter, c);
}

}  // namespace

Overlays::Overlays(Engine& engine) : engine_(engine) {
    seenInterstitials_ = engine_.service<services::AdMediation>().interstitialHistory().size();
}

Rect Overlays::closeButtonRect() { return rectOf(1130, 610, 80, 60); }
Rect Overlays::exitYesRect() { return rectOf(470, 280, 150, 60); }
Rect Overlays::exitNoRect() { return rectOf(660, 280, 150, 60); }

bool Overlays::closeButtonShown() const {
    return interstitialOpen_ && engine_.realTime() - interstitialSince_ >= kCloseButtonSeconds;
}

void Overlays::notice() {
    const auto& history = engine_.service<services::AdMediation>().interstitialHistory();
    if (history.size() > seenInterstitials_) {
        seenInterstitials_ = history.size();
        interstitialOpen_ = true;
        interstitialSince_ = engine_.realTime();
    }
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
    const bool dialogOnTop =
        !interstitialOpen_ && !engine_.service<services::AdMediation>().rewardedPlaying() && device.exitDialogOpen();
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
        // Window pixels (top-left origin) to reference pixels (bottom-left origin).
        const float logScale = 0.5f * (std::log2(static_cast<float>(widthPx) / 1280.0f) +
                                       std::log2(static_cast<float>(heightPx) / 720.0f));
        const float k = std::exp2(logScale);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(e.button.windowID), &ww, &wh);
        const float sx = ww > 0 ? static_cast<float>(widthPx) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(heightPx) / static_cast<float>(wh) : 1.0f;
        const glm::vec2 p{static_cast<float>(e.button.x) * sx / k,
                          (static_cast<float>(heightPx) - static_cast<float>(e.button.y) * sy) / k};
        if (interstitialOpen_) {
            if (closeButtonShown() && closeButtonRect().contains(p)) interstitialOpen_ = false;
        } else if (dialogOnTop) {
            if (exitYesRect().contains(p)) device.answerExitDialog(true);
            if (exitNoRect().contains(p)) device.answerExitDialog(false);
        }
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE && dialogOnTop) {
        device.answerExitDialog(false);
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
                ui.rect(0, 0, w, h, Color{f->color.r, f->color.g, f->color.b, f->alpha});
            }
            if (const auto* p = go.getComponent<kit::PainFlash>();
                p && p->isActiveAndEnabled() && p->draw && p->alpha > 0) {
                ui.rect(0, 0, w, h, Color{p->color.r, p->color.g, p->color.b, p->alpha * p->color.a});
            }
        },
        false);
}

void Overlays::draw(UiRenderer& ui) {
    notice();
    auto& ads = engine_.service<services::AdMediation>();
    auto& device = engine_.service<services::DevicePlugin>();
    const float fullW = 1280.0f * 4, fullH = 720.0f * 4;

    if (ads.bannerVisible()) {
        const Rect r = rectOf(390, 0, 500, 60);
        fill(ui, r, kPanel);
        fill(ui, rectOf(390, 56, 500, 4), kAccent);
        label(ui, r, 22, ads.houseAdTitle(), Color::white());
    }
    // The exit dialog first: the interstitial the exit ad opens after it lies on top of it.
    if (device.exitDialogOpen()) {
        ui.rect(0, 0, fullW, fullH, kBackdrop);
        fill(ui, rectOf(390, 240, 500, 240), kPanel);
        label(
            ui, rectOf(390, 380, 500, 80), 30, std::string("Quit ") + Application::kProductName + "?", Color::white());
        fill(ui, exitYesRect(), kButton);
        label(ui, exitYesRect(), 28, "Yes", Color::white());
        fill(ui, exitNoRect(), kButton);
        label(ui, exitNoRect(), 28, "No", Color::white());
    }
    if (ads.rewardedPlaying()) {
        ui.rect(0, 0, fullW, fullH, Color{0.02f, 0.02f, 0.03f, 1});
        label(ui, rectOf(0, 380, 1280, 80), 40, ads.houseAdTitle(), kAccent);
        const float left = ads.rewardedSecondsLeft();
        const float done = 1.0f - left / services::AdMediation::kVideoSeconds;
        fill(ui, rectOf(340, 300, 600, 16), kButton);
        fill(ui, rectOf(340, 300, 600 * std::clamp(done, 0.0f, 1.0f), 16), kAccent);
    } else if (interstitialOpen_) {
        ui.rect(0, 0, fullW, fullH, Color{0.05f, 0.06f, 0.08f, 1});
        fill(ui, rectOf(240, 160, 800, 400), kPanel);
        fill(ui, rectOf(240, 540, 800, 20), kAccent);
        label(ui, rectOf(240, 330, 800, 120), 44, ads.houseAdTitle(), Color::white());
        if (closeButtonShown()) {
            fill(ui, closeButtonRect(), kButton);
            label(ui, closeButtonRect(), 36, "X", Color::white());
        }
    }
    if (!device.currentToast().empty()) {
        const float size = 24;
        const float textW = ui.textWidthPx(device.currentToast(), size * ui.scale()) / ui.scale();
        const Rect r = rectOf(640 - textW * 0.5f - 20, 90, textW + 40, 44);
        fill(ui, r, Color{0.1f, 0.1f, 0.1f, 0.85f});
        label(ui, r, size, device.currentToast(), Color::white());
    }
}

}  // namespace sr::client
