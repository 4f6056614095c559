/*
 * Answers the exit dialog from keyboard, pad buttons and left stick, and draws which button an
 * Enter would press. The choice lives in yes_: onEvent either moves it and returns nothing, or
 * returns an answer at once, and draw reads it to place the frame.
 */
#include "client/ExitDialogKeys.h"

namespace sr::client {

namespace {

constexpr Color kExitFocus{0.85f, 0.67f, 0.16f, 1};
constexpr Color kExitKeyHint{0.72f, 0.74f, 0.78f, 1};

}  // namespace

// A held key's repeats fall through to the empty answer, so Tab kept down flips the choice once.
std::optional<bool> ExitDialogKeys::onEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        switch (e.key.keysym.sym) {
            case SDLK_y: return true;
            case SDLK_n: return false;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE: return yes_;
            case SDLK_LEFT: yes_ = true; return std::nullopt;
            case SDLK_RIGHT: yes_ = false; return std::nullopt;
            case SDLK_TAB:
            case SDLK_UP:
            case SDLK_DOWN: yes_ = !yes_; return std::nullopt;
            default: return std::nullopt;
        }
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_A: return yes_;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: yes_ = true; return std::nullopt;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: yes_ = false; return std::nullopt;
            default: return std::nullopt;
        }
    }
    // The stick sets a side instead of flipping, so repeated motion events do no harm: -25000
    // picks Yes, and the way back through 0 leaves it there.
    if (e.type == SDL_CONTROLLERAXISMOTION && e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // Pushed well to a side: that side's button.
        if (e.caxis.value < -20000) yes_ = true;
        if (e.caxis.value > 20000) yes_ = false;
    }
    return std::nullopt;
}

void ExitDialogKeys::draw(UiRenderer& ui, const Rect& yes, const Rect& no) const {
    const Rect& lit = yes_ ? yes : no;
    constexpr float t = 4;
    // The top and bottom bars run t past each side to fill the corners, so the side bars need just
    // the button's own height.
    ui.rect(lit.min.x - t, lit.min.y - t, lit.size().x + 2 * t, t, kExitFocus);
    ui.rect(lit.min.x - t, lit.max.y, lit.size().x + 2 * t, t, kExitFocus);
    ui.rect(lit.min.x - t, lit.min.y, t, lit.size().y, kExitFocus);
    ui.rect(lit.max.x, lit.min.y, t, lit.size().y, kExitFocus);
    const float k = ui.scale();
    // The hint ends 4 below the button, where the frame's bar ends too. Text is given in scaled
    // pixels, hence the k, while the bars above are passed unscaled.
    auto hint = [&](const Rect& r, const char* key) {
        ui.textInRect(Rect{glm::vec2{r.min.x, r.min.y - 26} * k, glm::vec2{r.max.x, r.min.y - 4} * k},
                      16 * k,
                      key,
                      TextAlignment::MiddleCenter,
                      kExitKeyHint);
    };
    hint(yes, "Y");
    hint(no, "N");
}

}  // namespace sr::client
