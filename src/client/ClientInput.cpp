#include "client/ClientInput.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "client/ClientTables.h"
#include "client/FocusRules.h"
#include "platform/engine/Screen.h"
#include "platform/engine/UiSystem.h"
#include "platform/touch/TouchJoystick.h"

namespace sr::client {

namespace {

// The right trigger fires past this pull and stops below the lower mark, so a trigger resting
// near one value does not chatter.
constexpr float kTriggerFire = 0.5f;
constexpr float kTriggerRelease = 0.3f;
// A stick or trigger pushed this far is the player taking up the pad, not a stick at rest.
constexpr float kPadInUse = 0.5f;

// Guards the table of routers only, not the routers themselves.
std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}
// Keyed by the address of the ClientInput. Entries are added and removed by its constructor and
// destructor, and the pointers are not owned.
std::unordered_map<const ClientInput*, InputRouter*>& routers() {
    static std::unordered_map<const ClientInput*, InputRouter*> all;
    return all;
}

// The negative end of the range is one step longer: -32768 / 32767 is just below -1, so the clamp
// is needed.
float stick(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

// The content's action table becomes the one in use, and the keys start from its defaults.
Bindings contentBindings(Engine& engine) {
    Bindings::useActions(engine.service<ClientTables>().actions());
    return Bindings();
}

}  // namespace

namespace {

// One row serves both directions: keyName searches by key and keyFromName by name.
struct NamedKey {
    SDL_Keycode key;
    const char* name;
};

// The engine's names of the keys that are not a letter, a digit or a function key.
constexpr NamedKey kNamedKeys[] = {
    {SDLK_SPACE, "space"},
    {SDLK_ESCAPE, "escape"},
    {SDLK_RETURN, "return"},
    {SDLK_TAB, "tab"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_DELETE, "delete"},
    {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LALT, "left alt"},
    {SDLK_RALT, "right alt"},
    {SDLK_BACKQUOTE, "`"},
    {SDLK_MINUS, "-"},
    {SDLK_EQUALS, "="},
    {SDLK_LEFTBRACKET, "["},
    {SDLK_RIGHTBRACKET, "]"},
    {SDLK_BACKSLASH, "\\"},
    {SDLK_SEMICOLON, ";"},
    {SDLK_QUOTE, "'"},
    {SDLK_COMMA, ","},
    {SDLK_PERIOD, "."},
    {SDLK_SLASH, "/"},
};

}  // namespace

// Relies on SDL numbering letters, digits and F1 to F12 without gaps. An empty result means the
// key has no name here, and onEvent then ignores it.
std::string keyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(1 + (key - SDLK_F1));
    for (const NamedKey& k : kNamedKeys) {
        if (k.key == key) return k.name;
    }
    return {};
}

// The reverse of keyName, for lower-case names only. A lone "f" is caught as a letter before the
// function key test.
SDL_Keycode keyFromName(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return SDLK_a + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return SDLK_0 + (name[0] - '0');
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        // A character that is no digit sends n far below zero, where a following digit can't bring
        // it back: "fx1" gives -100, then -999. "f12" gives 1, then 12. "f13" is out of range,
        // falls through to the table and ends as SDLK_UNKNOWN.
        for (char c : name.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -100;
        if (n >= 1 && n <= 12) return SDLK_F1 + (n - 1);
    }
    for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) return k.key;
    }
    return SDLK_UNKNOWN;
}

// SDL counts left, middle, right as 1, 2, 3, while the names here put right before middle, so
// those are mapped by hand. Further buttons only shift by one: 4 becomes "mouse 3" and 7 becomes
// "mouse 6". Others get an empty name.
std::string mouseButtonName(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return "mouse 0";
        case SDL_BUTTON_RIGHT: return "mouse 1";
        case SDL_BUTTON_MIDDLE: return "mouse 2";
        default: return sdlButton >= 4 && sdlButton <= 7 ? "mouse " + std::to_string(sdlButton - 1) : std::string();
    }
}

InputRouter::InputRouter(Engine& engine, std::filesystem::path bindingsFile)
    : engine_(engine),
      file_(std::move(bindingsFile)),
      bindings_(contentBindings(engine)),
      missionComponent_(engine.service<ClientTables>().hud().mission) {
    bindings_.load(file_, engine_.log());
    // Fingers arrive as fingers, each its own pointer, and not also as a mouse SDL makes up from
    // the first of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    engine_.input().setTouchIsInput(false);
}

// The router owns every controller handle it has kept in controllers_.
InputRouter::~InputRouter() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
}

void InputRouter::saveBindings() { bindings_.save(file_, engine_.log()); }

// Opening releases everything first, so a key held at that moment doesn't keep acting behind the
// settings, and then gives the pointer back. Closing doesn't capture the mouse again.
void InputRouter::setSettingsOpen(bool open) {
    if (open == settingsOpen_) return;
    settingsOpen_ = open;
    if (open) {
        releaseAll();
        setCaptured(false);
    }
}

// The pointer goes through the scene's UI, as a finger does: a button under it is pressed, and
// a press on no control still lands on the touch joystick or camera area as a touch.
UiSystem& InputRouter::pointerUi() { return engine_.scene().service<UiSystem>(); }

Component* InputRouter::missionHud() {
    if (!hud_) {
        engine_.scene().forEachObject([&](GameObject& go) {
            if (!hud_) hud_ = go.getComponent(missionComponent_);
        });
    }
    return hud_.get();
}

bool InputRouter::capturesOnClick(const glm::vec2& p) {
    if (!missionHud() || engine_.time().timeScale() == 0) return false;
    UiSystem& ui = pointerUi();
    if (ui.controlAt(p)) return false;
    // The on-screen joystick stays draggable with the mouse; the camera area is what mouse
    // look replaces.
    const GameObject* hit = ui.hitTest(p);
    return !hit || !hit->getComponent<touch::TouchJoystick>();
}

void InputRouter::setCaptured(bool captured) {
    // Whoever takes or frees the mouse now decides; an earlier wish to take it back is done.
    recapture_ = Recapture::None;
    if (captured == captured_) return;
    captured_ = captured;
    if (touching_) {
        pointerUi().pointerUp(engine_.input().pointerPosition(), 0);
        touching_ = false;
    }
    // Without a window (tests, a headless probe) there is nothing to grab.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void InputRouter::releaseAll() {
    Input& in = engine_.input();
    const auto held = held_;
    for (const auto& [name, sources] : held) {
        if (const ActionDef* a = bindings_.action(name)) {
            for (const std::string& s : sources) action(*a, s, false);
        }
    }
    for (const std::string& k : rawHeld_) in.setButton(k, false);
    rawHeld_.clear();
    if (touching_) {
        pointerUi().pointerUp(in.pointerPosition(), 0);
        touching_ = false;
    }
    for (const auto& [sdlId, id] : fingers_) pointerUi().pointerUp(in.pointerPosition(), id);
    fingers_.clear();
    recapture_ = Recapture::None;
    for (const char* axis : {"left stick x",
                             "left stick y",
                             "right stick x",
                             "right stick y",
                             "left trigger",
                             "right trigger",
                             "dpad x",
                             "dpad y"}) {
        in.setAxis(axis, 0);
    }
    dpad_ = {};
    triggerFiring_ = {};
    swallowLeftUp_ = false;
    lookX_ = lookY_ = wheel_ = 0;
}

// Scales by the ratio of screen pixels to window units, then flips y. With an 800x600 window on a
// 1600x1200 screen, the point (100, 50) becomes (200, 1100).
glm::vec2 InputRouter::screenPoint(Uint32 windowId, int x, int y) const {
    const Screen& screen = engine_.service<Screen>();
    const float sw = static_cast<float>(screen.width()), sh = static_cast<float>(screen.height());
    // Without a usable window size the ratio is 1, which also avoids a division by zero for an
    // empty window.
    float ww = sw, wh = sh;
    if (SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr) {
        int iw = 0, ih = 0;
        SDL_GetWindowSize(w, &iw, &ih);
        if (iw > 0 && ih > 0) ww = static_cast<float>(iw), wh = static_cast<float>(ih);
    }
    // SDL counts from the top-left in window units; the engine from the bottom-left in pixels.
    return {static_cast<float>(x) * sw / ww, sh - static_cast<float>(y) * sh / wh};
}

void InputRouter::onEvent(const SDL_Event& e) {
    Input& in = engine_.input();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F1) {
                if (down) setSettingsOpen(!settingsOpen_);
                return;
            }
            if (k == SDLK_TAB) {
                if (down) setCaptured(!captured_);
                return;
            }
            if (k == SDLK_ESCAPE && down && captured_) {
                // Escape pauses and the pointer comes out for the pause's buttons; once that
                // dialog is over, the mouse looks again by itself.
                const bool mission = missionHud() != nullptr;
                setCaptured(false);
                if (mission) recapture_ = Recapture::AfterDialog;
            }
            const std::string name = keyName(k);
            if (!name.empty()) key(name, down);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // a finger, heard as a finger
            if (captured_) {
                lookX_ += static_cast<float>(e.motion.xrel);
                lookY_ -= static_cast<float>(e.motion.yrel);
                return;
            }
            const glm::vec2 p = screenPoint(e.motion.windowID, e.motion.x, e.motion.y);
            in.setPointerPosition(p);
            if (touching_) pointerUi().pointerMove(p, 0);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            if (e.button.button == SDL_BUTTON_LEFT && !down && swallowLeftUp_) {
                // The release of the click that took the mouse.
                swallowLeftUp_ = false;
                return;
            }
            if (!captured_ && e.button.button == SDL_BUTTON_LEFT) {
                // The pointer is a finger on the on-screen controls.
                const glm::vec2 p = screenPoint(e.button.windowID, e.button.x, e.button.y);
                in.setPointerPosition(p);
                if (down && !touching_ && capturesOnClick(p)) {
                    // The click only takes the mouse; it does not also fire.
                    setCaptured(true);
                    swallowLeftUp_ = true;
                    return;
                }
                if (down && !touching_) {
                    pointerUi().pointerDown(p, 0);
                    touching_ = true;
                } else if (!down && touching_) {
                    pointerUi().pointerUp(p, 0);
                    touching_ = false;
                }
                return;
            }
            const std::string name = mouseButtonName(e.button.button);
            if (!name.empty()) key(name, down);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            const float y = static_cast<float>(e.wheel.y);
            wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (controllers_.count(id)) {
                    SDL_GameControllerClose(pad);
                } else {
                    controllers_[id] = pad;
                    engine_.log().info(std::string("controller connected: ") +
                                       (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
                }
            }
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                engine_.log().info("controller disconnected");
            }
            // Whatever it held must not stay held.
            releaseAll();
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: controllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); return;
        case SDL_CONTROLLERAXISMOTION: controllerAxis(e.caxis.axis, e.caxis.value); return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger(e.tfinger, e.type); return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                releaseAll();
                setCaptured(false);
            }
            return;
        default: return;
    }
}

// Shared by keyboard, mouse and controller buttons. A bound key goes to its action and never also
// to the game under its own name.
void InputRouter::key(const std::string& name, bool down) {
    if (const ActionDef* a = bindings_.actionOf(name)) {
        action(*a, name, down);
        return;
    }
    // A key some action has by default but no longer holds is silent: the player moved its job
    // elsewhere. Any other key reaches the game's input map by its own name.
    if (Bindings::isDefaultKey(name)) return;
    Input& in = engine_.input();
    // rawHeld_ makes sure that only changes are passed on: a second press or a release without a
    // press is ignored.
    auto it = std::find(rawHeld_.begin(), rawHeld_.end(), name);
    if (down) {
        if (it != rawHeld_.end()) return;
        rawHeld_.push_back(name);
        in.setButton(name, true);
    } else {
        if (it == rawHeld_.end()) return;
        rawHeld_.erase(it);
        in.setButton(name, false);
    }
}

void InputRouter::action(const ActionDef& a, const std::string& source, bool down) {
    std::vector<std::string>& sources = held_[a.name];
    const bool wasHeld = !sources.empty();
    auto it = std::find(sources.begin(), sources.end(), source);
    if (down && it == sources.end()) sources.push_back(source);
    if (!down && it != sources.end()) sources.erase(it);
    const bool isHeld = !sources.empty();
    if (sources.empty()) held_.erase(a.name);
    if (wasHeld == isHeld) return;

    Input& in = engine_.input();
    switch (a.kind) {
        case ActionKind::Button: in.setButton(a.target, isHeld); break;
        case ActionKind::Axis: {
            // Both directions of one axis: opposite keys cancel out.
            float value = 0;
            for (const ActionDef& other : bindings_.table()) {
                if (other.kind == ActionKind::Axis && other.target == a.target && held_.count(other.name)) {
                    value += other.sign;
                }
            }
            in.setAxis(a.target, std::clamp(value, -1.0f, 1.0f));
            break;
        }
        case ActionKind::Operation: callOps(a, isHeld ? a.downOps : a.upOps); break;
    }
}

// Uses the first object that has the component, looked up afresh on each call so that no pointer
// outlives its scene.
void InputRouter::callOps(const ActionDef& a, const std::vector<std::string>& ops) {
    if (ops.empty()) return;
    Component* target = nullptr;
    engine_.scene().forEachObject([&](GameObject& go) {
        if (!target) target = go.getComponent(a.target);
    });
    // Scenes without the HUD (the menus) simply have nothing to press.
    if (!target) return;
    // Runs the operations in list order. One that fails is logged and the rest still run.
    for (const std::string& name : ops) {
        const OpInfo* op = target->typeInfo().findOp(name);
        std::string err;
        if (!op) {
            engine_.log().error("key " + a.name + ": " + a.target + " has no operation " + name);
        } else if (op->arity != 0) {
            engine_.log().error("key " + a.name + ": " + a.target + "." + name + " wants an argument");
        } else if (!op->call(*target, {}, err)) {
            engine_.log().error("key " + a.name + ": " + a.target + "." + name + ": " + err);
        }
    }
}

// SDL's own numbers differ, for example 9 for the left shoulder against 4 here, so each button is
// mapped by hand. The cross and other unlisted buttons give an empty name, which controllerButton
// uses to tell them apart.
std::string controllerButtonName(Uint8 button) {
    // The engine numbers controller buttons the way the common desktop pad layout does.
    int index = -1;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: index = 0; break;
        case SDL_CONTROLLER_BUTTON_B: index = 1; break;
        case SDL_CONTROLLER_BUTTON_X: index = 2; break;
        case SDL_CONTROLLER_BUTTON_Y: index = 3; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: index = 4; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: index = 5; break;
        case SDL_CONTROLLER_BUTTON_BACK: index = 6; break;
        case SDL_CONTROLLER_BUTTON_START: index = 7; break;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: index = 8; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: index = 9; break;
        case SDL_CONTROLLER_BUTTON_GUIDE: index = 10; break;
        default: return {};
    }
    return "joystick button " + std::to_string(index);
}

void InputRouter::controllerButton(Uint8 button, bool down) {
    // Buttons go through the bindings like keys, so they can be rebound; the pad's cross is an
    // axis pair of the game's input map instead.
    const std::string name = controllerButtonName(button);
    if (!name.empty()) {
        key(name, down);
        return;
    }
    // dpad_ holds up, down, left, right in that order, so each axis can be worked out from both of
    // its directions.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: dpad_[0] = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: dpad_[1] = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: dpad_[2] = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: dpad_[3] = down; break;
        default: return;
    }
    Input& in = engine_.input();
    // Opposite directions pressed together cancel to 0, and releasing one lets the other take
    // over.
    in.setAxis("dpad y", (dpad_[0] ? 1.0f : 0.0f) - (dpad_[1] ? 1.0f : 0.0f));
    in.setAxis("dpad x", (dpad_[3] ? 1.0f : 0.0f) - (dpad_[2] ? 1.0f : 0.0f));
}

void InputRouter::controllerAxis(Uint8 axis, Sint16 value) {
    Input& in = engine_.input();
    const float v = stick(value);
    switch (axis) {
        // SDL's sticks point down for positive y; the game's point up.
        case SDL_CONTROLLER_AXIS_LEFTX: in.setAxis("left stick x", v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: in.setAxis("left stick y", -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: in.setAxis("right stick x", v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: in.setAxis("right stick y", bindings_.lookUp(-v)); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: trigger(0, "left trigger", v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: trigger(1, "right trigger", v); break;
        default: break;
    }
}

void InputRouter::trigger(std::size_t index, const char* name, float v) {
    engine_.input().setAxis(name, v);
    bool& was = triggerFiring_[index];
    const bool firing = was ? v > kTriggerRelease : v > kTriggerFire;
    if (firing == was) return;
    was = firing;
    for (const ActionDef& a : bindings_.table()) {
        if (std::find(a.triggers.begin(), a.triggers.end(), name) != a.triggers.end()) action(a, name, firing);
    }
}

void InputRouter::noteDevice(const SDL_Event& e) {
    std::optional<Device> used;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) used = Device::Keyboard;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID) used = Device::Mouse;
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) used = Device::Mouse;
            break;
        case SDL_MOUSEMOTION:
            // A window that opens under the pointer hears where it is, without a move.
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.xrel != 0 || e.motion.yrel != 0)) {
                used = Device::Mouse;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN: used = Device::Pad; break;
        case SDL_CONTROLLERAXISMOTION:
            if (std::abs(stick(e.caxis.value)) > kPadInUse) used = Device::Pad;
            break;
        case SDL_FINGERDOWN: used = Device::Touch; break;
        default: break;
    }
    if (!used) return;
    lastDevice_ = *used;
    engine_.input().setTouchIsInput(lastDevice_ == Device::Touch);
}

void InputRouter::finger(const SDL_TouchFingerEvent& f, Uint32 type) {
    const Screen& screen = engine_.service<Screen>();
    // SDL gives the finger as a fraction of the window from its top-left corner.
    const glm::vec2 p{f.x * static_cast<float>(screen.width()), (1.0f - f.y) * static_cast<float>(screen.height())};
    auto it =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& held) { return held.first == f.fingerId; });
    if (type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return;
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& held) { return held.second == id; })) ++id;
        fingers_.emplace_back(f.fingerId, id);
        pointerUi().pointerDown(p, id);
    } else if (it != fingers_.end()) {
        const int id = it->second;
        if (type == SDL_FINGERMOTION) {
            pointerUi().pointerMove(p, id);
        } else {
            fingers_.erase(it);
            pointerUi().pointerUp(p, id);
        }
    }
}

void InputRouter::captureWhenPlaying() {
    if (missionHud() && !captured_) recapture_ = Recapture::WhenPlaying;
}

bool InputRouter::playing() {
    if (engine_.time().timeScale() == 0) return false;
    const Screen& screen = engine_.service<Screen>();
    return !screenCovered(pointerUi().drawList(), screen.width(), screen.height());
}

void InputRouter::beginFrame() {
    // A paused game, a dialog that freezes time or a scene with no mission wants the pointer
    // back for its buttons.
    if (captured_ && (engine_.time().timeScale() == 0 || !missionHud())) setCaptured(false);
    if (recapture_ != Recapture::None) {
        if (!missionHud()) {
            recapture_ = Recapture::None;
        } else if (recapture_ == Recapture::AfterDialog) {
            if (!playing()) recapture_ = Recapture::WhenPlaying;
        } else if (playing()) {
            setCaptured(true);
        }
    }
    // Mouse motion is a per-frame amount: this frame's movement, 0 when the mouse rested.
    Input& in = engine_.input();
    const float s = bindings_.mouseSensitivity();
    in.setAxis("mouse x", lookX_ * s);
    in.setAxis("mouse y", bindings_.lookUp(lookY_ * s));
    in.setAxis("mouse wheel", wheel_);
    lookX_ = lookY_ = wheel_ = 0;
}

// ClientInput -------------------------------------------------------------------------------------

struct ClientInput::State {
    // Building the state already reads the player's bindings file.
    explicit State(Engine& engine) : router(engine, Bindings::defaultFile()) {}
    InputRouter router;
};

// state_ exists before the body runs, so the table never gets a pointer to an unbuilt router.
ClientInput::ClientInput(Engine& engine) : state_(std::make_unique<State>(engine)) {
    std::lock_guard<std::mutex> lock(tableMutex());
    routers()[this] = &state_->router;
}

// The body runs before state_ is destroyed, so the entry is gone before its router is.
ClientInput::~ClientInput() {
    std::lock_guard<std::mutex> lock(tableMutex());
    routers().erase(this);
}

void ClientInput::onEvent(const SDL_Event& e) { state_->router.onEvent(e); }
void ClientInput::beginFrame() { state_->router.beginFrame(); }
bool ClientInput::settingsOpen() const { return state_->router.settingsOpen(); }

// The lock covers the lookup only, not later use of the router. The reference is good as long as
// the ClientInput lives; at() throws for one that isn't in the table.
InputRouter& routerOf(ClientInput& input) {
    std::lock_guard<std::mutex> lock(tableMutex());
    return *routers().at(&input);
}

}  // namespace sr::client
