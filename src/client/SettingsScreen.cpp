#include "client/SettingsScreen.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "client/ClientInput.h"
#include "platform/engine/Screen.h"

namespace sr::client {

namespace {

constexpr float kRefWidth = 1280, kRefHeight = 720;
constexpr float kSensitivityStep = 0.1f;

const Color kShade{0, 0, 0, 0.8f};
const Color kRow{0.18f, 0.2f, 0.24f, 0.95f};
const Color kRowListening{0.6f, 0.45f, 0.1f, 1};
const Color kControlFill{0.25f, 0.3f, 0.4f, 1};
const Color kPanel{0.12f, 0.13f, 0.16f, 1};
const Color kText{1, 1, 1, 1};
const Color kDim{0.75f, 0.8f, 0.85f, 1};

std::string joinKeys(const std::vector<std::string>& keys) {
    if (keys.empty()) return "(none)";
    std::string s;
    for (const std::string& k : keys) s += (s.empty() ? "" : ", ") + k;
    return s;
}

}  // namespace

struct SettingsScreen::State {
    State(Engine& e, InputRouter& r) : engine(e), router(r) {}
    Engine& engine;
    InputRouter& router;
    int listening = -1;  // the action waiting for its new key

    glm::vec2 reference(Uint32 windowId, int x, int y) const {
        const Screen& screen = engine.service<Screen>();
        float ww = static_cast<float>(screen.width()), wh = static_cast<float>(screen.height());
        if (SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr) {
            int iw = 0, ih = 0;
            SDL_GetWindowSize(w, &iw, &ih);
            if (iw > 0 && ih > 0) ww = static_cast<float>(iw), wh = static_cast<float>(ih);
        }
        return {static_cast<float>(x) * kRefWidth / ww, kRefHeight - static_cast<float>(y) * kRefHeight / wh};
    }

    // The key waiting for the player's word, and the action that holds it now.
    std::string askedKey, askedHolder;
    bool asking() const { return !askedKey.empty(); }

    const ActionDef* listeningAction() const {
        const auto& actions = Bindings::actions();
        return listening >= 0 && listening < static_cast<int>(actions.size())
                   ? &actions[static_cast<std::size_t>(listening)]
                   : nullptr;
    }

    void stopListening() {
        listening = -1;
        askedKey.clear();
        askedHolder.clear();
    }

    // A key that another action holds is not taken from it unasked: the player swaps or cancels.
    void rebind(const std::string& key) {
        const ActionDef* a = listeningAction();
        if (!a || key.empty()) {
            stopListening();
            return;
        }
        if (const ActionDef* holder = router.bindings().holderBesides(a->name, key)) {
            askedKey = key;
            askedHolder = holder->name;
            return;
        }
        if (router.bindings().bind(a->name, key)) router.saveBindings();
        stopListening();
    }

    void answer(bool swap) {
        if (const ActionDef* a = listeningAction(); a && swap && router.bindings().swap(a->name, askedKey)) {
            router.saveBindings();
        }
        stopListening();
    }

    // What the question says: whose key it is, and what a swap would leave that action with.
    std::vector<std::string> question() const {
        const ActionDef* a = listeningAction();
        if (!a || !asking()) return {};
        const std::vector<std::string> traded = router.bindings().keysOfKind(a->name, askedKey);
        std::string joined;
        for (const std::string& k : traded) joined += (joined.empty() ? "\"" : ", \"") + k + "\"";
        return {"\"" + askedKey + "\" is already the key of " + askedHolder + ".",
                traded.empty() ? "Swap gives it to " + a->name + " and leaves " + askedHolder + " without one."
                               : "Swap gives it to " + a->name + "; " + askedHolder + " takes " + joined + "."};
    }

    void click(const glm::vec2& p) {
        if (asking()) {
            if (SettingsLayout::swapButton().contains(p)) answer(true);
            if (SettingsLayout::cancelButton().contains(p)) answer(false);
            return;
        }
        const int n = static_cast<int>(Bindings::actions().size());
        for (int i = 0; i < n; ++i) {
            if (SettingsLayout::actionRow(i).contains(p)) {
                listening = i;
                return;
            }
        }
        Bindings& b = router.bindings();
        if (SettingsLayout::sensitivityMinus(n).contains(p)) {
            b.setMouseSensitivity(std::round((b.mouseSensitivity() - kSensitivityStep) * 10.0f) / 10.0f);
            router.saveBindings();
        } else if (SettingsLayout::sensitivityPlus(n).contains(p)) {
            b.setMouseSensitivity(std::round((b.mouseSensitivity() + kSensitivityStep) * 10.0f) / 10.0f);
            router.saveBindings();
        } else if (SettingsLayout::defaultsButton().contains(p)) {
            b.resetToDefaults();
            router.saveBindings();
        } else if (SettingsLayout::fullscreenButton().contains(p)) {
            // The window owns fullscreen and answers F11 before anything else sees it.
            SDL_Event f11;
            SDL_zero(f11);  // every byte: braces set only the union's first member
            f11.type = SDL_KEYDOWN;
            f11.key.state = SDL_PRESSED;
            f11.key.keysym.scancode = SDL_SCANCODE_F11;
            f11.key.keysym.sym = SDLK_F11;
            if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&f11);
        } else if (SettingsLayout::backButton().contains(p)) {
            router.setSettingsOpen(false);
        }
    }
};

SettingsScreen::SettingsScreen(Engine& engine, ClientInput& input)
    : state_(std::make_unique<State>(engine, routerOf(input))) {}

SettingsScreen::~SettingsScreen() = default;

bool SettingsScreen::open() const { return state_->router.settingsOpen(); }

void SettingsScreen::toggle() {
    state_->stopListening();
    state_->router.setSettingsOpen(!state_->router.settingsOpen());
}

bool SettingsScreen::onEvent(const SDL_Event& e) {
    if (!open()) return false;
    State& s = *state_;
    switch (e.type) {
        case SDL_KEYDOWN: {
            if (e.key.repeat) return true;
            const SDL_Keycode k = e.key.keysym.sym;
            if (s.asking()) {
                if (k == SDLK_RETURN || k == SDLK_KP_ENTER) s.answer(true);
                if (k == SDLK_ESCAPE) s.answer(false);
                if (k == SDLK_F1) toggle();
                return true;
            }
            if (s.listening >= 0) {
                // Escape gives up the rebinding; F1 and Tab belong to the client itself.
                if (k == SDLK_ESCAPE || k == SDLK_F1 || k == SDLK_TAB) {
                    s.stopListening();
                } else {
                    s.rebind(keyName(k));
                }
                return true;
            }
            if (k == SDLK_ESCAPE || k == SDLK_F1) toggle();
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (s.asking()) {
                if (e.button.button == SDL_BUTTON_LEFT) s.click(s.reference(e.button.windowID, e.button.x, e.button.y));
            } else if (s.listening >= 0) {
                s.rebind(mouseButtonName(e.button.button));
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                s.click(s.reference(e.button.windowID, e.button.x, e.button.y));
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            // The pad answers as pads do: A agrees, B backs out.
            if (s.asking()) {
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) s.answer(true);
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) s.answer(false);
            } else if (s.listening >= 0) {
                const std::string name = controllerButtonName(e.cbutton.button);
                if (!name.empty()) s.rebind(name);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                toggle();
            }
            return true;
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_TEXTINPUT: return true;
        default: return false;
    }
}

void SettingsScreen::draw(Painter& p) {
    if (!open()) return;
    const State& s = *state_;
    const Bindings& b = s.router.bindings();
    p.rect(0, 0, kRefWidth, kRefHeight, kShade);
    p.text(SettingsLayout::kLeft, SettingsLayout::kTop + 20, 32, "Settings", kText);
    const auto& actions = Bindings::actions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const auto box = SettingsLayout::actionRow(static_cast<int>(i));
        const bool listening = s.listening == static_cast<int>(i);
        p.rect(box.x, box.y, box.w, box.h, listening ? kRowListening : kRow);
        p.text(box.x + 10, box.y + 6, 16, actions[i].name, kText);
        p.text(box.x + 300,
               box.y + 6,
               16,
               listening ? "press a key or a pad button..." : joinKeys(b.keys(actions[i].name)),
               kDim);
    }
    const int n = static_cast<int>(actions.size());
    const auto minus = SettingsLayout::sensitivityMinus(n), plus = SettingsLayout::sensitivityPlus(n);
    char value[32];
    std::snprintf(value, sizeof value, "%.1f", static_cast<double>(b.mouseSensitivity()));
    p.text(SettingsLayout::kLeft + 10, minus.y + 6, 16, "Mouse sensitivity", kText);
    p.text(SettingsLayout::kLeft + 300, minus.y + 6, 16, value, kDim);
    p.rect(minus.x, minus.y, minus.w, minus.h, kControlFill);
    p.text(minus.x + 15, minus.y + 6, 16, "-", kText);
    p.rect(plus.x, plus.y, plus.w, plus.h, kControlFill);
    p.text(plus.x + 13, plus.y + 6, 16, "+", kText);
    auto button = [&p](const SettingsLayout::Box& box, std::string_view label) {
        p.rect(box.x, box.y, box.w, box.h, kControlFill);
        p.text(box.x + 16, box.y + 11, 18, label, kText);
    };
    button(SettingsLayout::fullscreenButton(), "Fullscreen");
    button(SettingsLayout::defaultsButton(), "Defaults");
    button(SettingsLayout::backButton(), "Back");
    if (s.asking()) {
        const auto panel = SettingsLayout::conflictPanel();
        p.rect(0, 0, kRefWidth, kRefHeight, kShade);
        p.rect(panel.x, panel.y, panel.w, panel.h, kPanel);
        p.rect(panel.x, panel.y + panel.h - 4, panel.w, 4, kRowListening);
        const std::vector<std::string> lines = s.question();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            p.text(panel.x + 20, panel.y + panel.h - 40 - 28 * static_cast<float>(i), 18, lines[i], kText);
        }
        button(SettingsLayout::swapButton(), "Swap");
        button(SettingsLayout::cancelButton(), "Cancel");
        p.text(panel.x + 20, panel.y + 64, 14, "Enter or the pad's A swaps; Esc or B cancels.", kDim);
    }
    p.text(SettingsLayout::kLeft,
           30,
           14,
           "Click an action, then press its new key or pad button. Click in a mission (or Tab) to look with the mouse.",
           kDim);
}

}  // namespace sr::client
