#include "client/MenuFocus.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "client/ClientInput.h"

namespace sr::client {

namespace {

// A stick pushed past this steps the focus once; it steps again after coming back inside the
// lower mark.
constexpr float kFocusStickStep = 0.6f;
constexpr float kFocusStickRest = 0.3f;

constexpr Color kFocusFrameColour{0.98f, 0.82f, 0.25f, 1};
constexpr Color kKeyCapFill{0.06f, 0.07f, 0.09f, 0.92f};
constexpr Color kKeyCapEdge{0.98f, 0.82f, 0.25f, 1};
// In reference pixels of the 1280x720 canvas.
constexpr float kFocusFrameWidth = 3, kFocusFrameGap = 4;
constexpr float kKeyCapHeight = 28, kKeyCapTextSize = 20, kKeyCapPadding = 9, kKeyCapEdgeWidth = 2;

// How the key caps spell a device key: "F", "Left Shift", "Mouse 3".
std::string capitalised(const std::string& name) {
    std::string out = name;
    bool wordStart = true;
    for (char& c : out) {
        if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    return out;
}

}  // namespace

MenuFocus::MenuFocus(Engine& engine, ClientInput& input) : engine_(engine), router_(routerOf(input)) {}

MenuFocus::View MenuFocus::look() {
    View v;
    UiSystem& ui = engine_.scene().service<UiSystem>();
    // A copy: the hit tests below must not be able to touch the list being read.
    const std::vector<UiDrawItem> items = ui.drawList();
    for (const UiDrawItem& item : items) {
        if (!item.image || !item.object || item.image->color.a <= 0) continue;
        auto* b = item.object->getComponent<Button>();
        if (!b || !b->isActiveAndEnabled() || !b->interactable) continue;
        const Rect& r = item.screenRect;
        if (r.size().x <= 0 || r.size().y <= 0) continue;
        // Only what a finger could press: a button under a dialog's backdrop, or off the
        // screen, is not there for the keys either.
        if (ui.controlAt(r.center()) != b) continue;
        if (std::any_of(v.targets.begin(), v.targets.end(), [&](const Target& t) { return t.button == b; })) continue;
        v.targets.push_back({b, {r, b->desktopAction}});
    }
    const Screen& screen = engine_.service<Screen>();
    v.playing = router_.inMission() && engine_.time().timeScale() != 0 &&
                !screenCovered(items, screen.width(), screen.height());
    return v;
}

std::vector<FocusTarget> MenuFocus::places(const View& v) const {
    std::vector<FocusTarget> out;
    out.reserve(v.targets.size());
    for (const Target& t : v.targets) out.push_back(t.place);
    return out;
}

int MenuFocus::focusIndex(const View& v) {
    if (v.playing || v.targets.empty()) return -1;
    if (chosen_) {
        for (std::size_t i = 0; i < v.targets.size(); ++i) {
            if (v.targets[i].button == focus_.get()) return static_cast<int>(i);
        }
        // The chosen button went (its dialog closed): the next screen starts afresh.
        chosen_ = false;
    }
    const int first = firstFocus(places(v));
    focus_ = first >= 0 ? v.targets[static_cast<std::size_t>(first)].button : nullptr;
    return first;
}

Button* MenuFocus::focused() {
    const View v = look();
    const int i = focusIndex(v);
    return i >= 0 ? v.targets[static_cast<std::size_t>(i)].button : nullptr;
}

Button* MenuFocus::prompt() {
    const View v = look();
    if (!v.playing) return nullptr;
    const int i = topmostWith(places(v), DesktopAction::Submit);
    return i >= 0 ? v.targets[static_cast<std::size_t>(i)].button : nullptr;
}

bool MenuFocus::isUseKey(const std::string& device) const {
    const ActionDef* a = router_.bindings().actionOf(device);
    return a && a->name == "Use";
}

std::string MenuFocus::useKeyLabel() const {
    for (const std::string& k : router_.bindings().keys("Use")) {
        if (!Bindings::isControllerKey(k)) return capitalised(k);
    }
    return "Enter";
}

bool MenuFocus::start(const std::string& source, Button& b, bool playing) {
    // One press at a time, as one finger: a second key while the first is held does nothing.
    if (held_) return true;
    held_ = Held{source, Ref<Button>(&b), b.pressSerial()};
    b.pointerDown();
    // A dialog answered from the keys: the mouse looks again once play is back.
    if (!playing) router_.captureWhenPlaying();
    return true;
}

bool MenuFocus::press(const std::string& source) {
    const View v = look();
    const int i = v.playing ? topmostWith(places(v), DesktopAction::Submit) : focusIndex(v);
    if (i < 0) return false;
    return start(source, *v.targets[static_cast<std::size_t>(i)].button, v.playing);
}

bool MenuFocus::back(const std::string& source, bool escapeStandsIn) {
    const View v = look();
    const int i = topmostWith(places(v), DesktopAction::Cancel);
    if (i >= 0) return start(source, *v.targets[static_cast<std::size_t>(i)].button, v.playing);
    if (!escapeStandsIn) return false;
    if (escapeFrom_.empty()) {
        escapeFrom_ = source;
        router_.pressKey("escape", true);
    }
    return true;
}

bool MenuFocus::move(FocusMove m) {
    const View v = look();
    if (v.playing || v.targets.empty()) return false;
    const int from = focusIndex(v);
    const int to = moveFocus(places(v), from, m);
    if (to >= 0) {
        focus_ = v.targets[static_cast<std::size_t>(to)].button;
        chosen_ = true;
    }
    // Kept even when nothing lies that way: the arrows do not walk the player behind a dialog.
    return true;
}

void MenuFocus::release(const std::string& source) {
    if (escapeFrom_ == source) {
        escapeFrom_.clear();
        router_.pressKey("escape", false);
    }
    if (!held_ || held_->source != source) return;
    const Held h = *held_;
    held_.reset();
    Button* b = h.button.get();
    // Hidden or disabled since the key went down: that press was cancelled, as a finger's is.
    if (!b || !b->isActiveAndEnabled() || b->pressSerial() != h.serial) return;
    b->pointerUp();
    if (h.button && b->isActiveAndEnabled() && b->interactable) b->click();
}

void MenuFocus::cancelHeld() {
    if (!escapeFrom_.empty()) release(escapeFrom_);
    if (!held_) return;
    const Held h = *held_;
    held_.reset();
    // Lifted without a click, as a finger whose lift was lost.
    if (Button* b = h.button.get(); b && b->isActiveAndEnabled() && b->pressSerial() == h.serial) b->pointerUp();
}

void MenuFocus::stickMoved(bool vertical, float value) {
    int& last = vertical ? stickY_ : stickX_;
    int step = 0;
    if (value > kFocusStickStep) step = 1;
    if (value < -kFocusStickStep) step = -1;
    if (step == 0) {
        if (std::abs(value) < kFocusStickRest) last = 0;
        return;
    }
    if (step == last) return;
    last = step;
    // SDL's sticks point down for a positive y.
    if (vertical) {
        move(step > 0 ? FocusMove::Down : FocusMove::Up);
    } else {
        move(step > 0 ? FocusMove::Right : FocusMove::Left);
    }
}

bool MenuFocus::onEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            const std::string source = "key " + std::to_string(k);
            if (e.type == SDL_KEYUP) {
                release(source);
                return false;
            }
            switch (k) {
                case SDLK_UP: return move(FocusMove::Up);
                case SDLK_DOWN: return move(FocusMove::Down);
                case SDLK_LEFT: return move(FocusMove::Left);
                case SDLK_RIGHT: return move(FocusMove::Right);
                default: break;
            }
            // A held key repeats; the press it made is the only one.
            if (e.key.repeat) return held_ && held_->source == source;
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER || isUseKey(keyName(k))) return press(source);
            if (k == SDLK_ESCAPE) return back(source, false);
            return false;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const Uint8 b = e.cbutton.button;
            const std::string source = "pad " + std::to_string(b);
            if (e.type == SDL_CONTROLLERBUTTONUP) {
                release(source);
                return false;
            }
            switch (b) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: return move(FocusMove::Up);
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return move(FocusMove::Down);
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return move(FocusMove::Left);
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return move(FocusMove::Right);
                case SDL_CONTROLLER_BUTTON_A: return press(source);
                // In play B is the game's (crouch, unless rebound); over a dialog it goes back.
                case SDL_CONTROLLER_BUTTON_B: return !look().playing && back(source, true);
                case SDL_CONTROLLER_BUTTON_START:
                    // Start is the pad's Escape, unless the player gave it a job of its own.
                    if (router_.bindings().actionOf(controllerButtonName(b))) return false;
                    return back(source, true);
                default: break;
            }
            const std::string name = controllerButtonName(b);
            return !name.empty() && isUseKey(name) && press(source);
        }
        case SDL_CONTROLLERAXISMOTION:
            // Never kept: the game hears the stick as ever, behind a dialog it just has no play.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickMoved(false, e.caxis.value / 32767.0f);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickMoved(true, e.caxis.value / 32767.0f);
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancelHeld();
            return false;
        default: return false;
    }
}

void MenuFocus::drawKey(UiRenderer& ui, const Rect& button, const std::string& label) {
    const float k = ui.scale();
    const float size = kKeyCapTextSize * k;
    const float h = kKeyCapHeight * k;
    const float w = std::max(h, ui.textWidthPx(label, size) + 2 * kKeyCapPadding * k);
    // Across the button's lower edge, clear of a caption in its middle.
    const float x = button.center().x - w * 0.5f;
    const float y = button.min.y - h * 0.5f;
    const float edge = kKeyCapEdgeWidth * k;
    ui.rectPx(x - edge, y - edge, w + 2 * edge, h + 2 * edge, kKeyCapEdge);
    ui.rectPx(x, y, w, h, kKeyCapFill);
    ui.textInRect(Rect{{x, y}, {x + w, y + h}}, size, label, TextAlignment::MiddleCenter, Color::white());
}

void MenuFocus::draw(UiRenderer& ui) {
    const View v = look();
    // Settled every frame whatever is drawn, as a replay without a window settles it too: a
    // focus whose button went forgets it here.
    const int f = focusIndex(v);
    // A finger on the screen presses what it sees; keys are not its business.
    if (router_.lastDevice() == InputRouter::Device::Touch) return;
    const bool pad = router_.lastDevice() == InputRouter::Device::Pad;
    const std::vector<FocusTarget> at = places(v);
    if (v.playing) {
        if (const int i = topmostWith(at, DesktopAction::Submit); i >= 0) {
            drawKey(ui, at[static_cast<std::size_t>(i)].rect, pad ? "A" : useKeyLabel());
        }
        return;
    }
    if (f < 0) return;
    const float k = ui.scale();
    const Rect& r = at[static_cast<std::size_t>(f)].rect;
    const float gap = kFocusFrameGap * k, line = kFocusFrameWidth * k;
    const float x0 = r.min.x - gap - line, y0 = r.min.y - gap - line;
    const float w = r.size().x + 2 * (gap + line), h = r.size().y + 2 * (gap + line);
    ui.rectPx(x0, y0, w, line, kFocusFrameColour);
    ui.rectPx(x0, y0 + h - line, w, line, kFocusFrameColour);
    ui.rectPx(x0, y0, line, h, kFocusFrameColour);
    ui.rectPx(x0 + w - line, y0, line, h, kFocusFrameColour);
    drawKey(ui, r, pad ? "A" : "Enter");
    if (const int c = topmostWith(at, DesktopAction::Cancel); c >= 0 && c != f) {
        drawKey(ui, at[static_cast<std::size_t>(c)].rect, pad ? "B" : "Esc");
    }
}

}  // namespace sr::client
