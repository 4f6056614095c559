#pragma once

#include <SDL.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "client/Bindings.h"
#include "client/ClientParts.h"

namespace sr {
class UiSystem;
}

namespace sr::client {

// Engine key name of an SDL key ("a", "left shift", "f1"), or empty for keys the engine has no
// name for.
std::string keyName(SDL_Keycode key);
// The key of such a name, or SDLK_UNKNOWN.
SDL_Keycode keyFromName(std::string_view name);
// "mouse 0" for the left button, "mouse 1" right, "mouse 2" middle, then the side buttons.
std::string mouseButtonName(Uint8 sdlButton);
// "joystick button 0" for the pad's A (south) button and so on; empty for the cross.
std::string controllerButtonName(Uint8 button);

// Everything behind ClientInput: device events to the engine's Input and the HUD's operations.
class InputRouter {
public:
    InputRouter(Engine& engine, std::filesystem::path bindingsFile);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    void onEvent(const SDL_Event& e);
    void beginFrame();

    Bindings& bindings() { return bindings_; }
    void saveBindings();

    bool settingsOpen() const { return settingsOpen_; }
    void setSettingsOpen(bool open);
    // Relative mouse look; otherwise the pointer clicks and drags the on-screen controls.
    bool captured() const { return captured_; }
    void setCaptured(bool captured);
    // Lets go of everything held (focus lost, a screen opened over the game).
    void releaseAll();

    // The device the player used last, as its presses and moves tell. The touch screen's own
    // controls show only while it is a finger (Input::touchIsInput); a desktop player starts on
    // the keyboard, so they start hidden.
    enum class Device { Keyboard, Mouse, Pad, Touch };
    Device lastDevice() const { return lastDevice_; }
    // Called with every event, before anything else may keep it.
    void noteDevice(const SDL_Event& e);
    // A scene with the mission's HUD, where the mouse looks.
    bool inMission() { return missionHud() != nullptr; }
    // The player answered a mission's dialog from the keys or the pad: the mouse is taken for
    // looking once play goes on (no dialog, countdown or loading screen left over it), so the
    // keyboard player never needs a click to look again.
    void captureWhenPlaying();
    // A key pressed or let go as the keyboard would (a pad button that stands in for Escape).
    void pressKey(const std::string& name, bool down) { key(name, down); }

private:
    UiSystem& pointerUi();
    // The mission's HUD component when the scene is a mission (mouse look makes sense), else
    // null. Kept as a reference, so a new scene is looked at afresh.
    Component* missionHud();
    // A left press on no button and no joystick of a mission takes the mouse for looking.
    bool capturesOnClick(const glm::vec2& p);
    void key(const std::string& name, bool down);
    void action(const ActionDef& a, const std::string& source, bool down);
    void callOps(const ActionDef& a, const std::vector<std::string>& ops);
    void controllerButton(Uint8 button, bool down);
    void controllerAxis(Uint8 axis, Sint16 value);
    // An analog trigger (0 left, 1 right) at `v`: the actions it presses go down past the firing
    // mark and up below the release mark.
    void trigger(std::size_t index, const char* name, float v);
    void finger(const SDL_TouchFingerEvent& f, Uint32 type);
    bool playing();
    glm::vec2 screenPoint(Uint32 windowId, int x, int y) const;

    Engine& engine_;
    std::filesystem::path file_;
    Bindings bindings_;
    // The component that makes a scene a mission, as the content names it.
    std::string missionComponent_;
    // Held sources of each held action ("w", "up", "right trigger").
    std::map<std::string, std::vector<std::string>> held_;
    // Raw device keys passed straight to Input and not yet released.
    std::vector<std::string> rawHeld_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::array<bool, 4> dpad_{};  // up, down, left, right
    std::array<bool, 2> triggerFiring_{};
    bool settingsOpen_ = false;
    bool captured_ = false;
    bool touching_ = false;
    bool swallowLeftUp_ = false;
    Device lastDevice_ = Device::Keyboard;
    // Escape let the mouse go in a mission: it comes back once the dialog that Escape opened has
    // come and gone. Answering a dialog from the keys skips straight to waiting for play.
    enum class Recapture { None, AfterDialog, WhenPlaying };
    Recapture recapture_ = Recapture::None;
    // Fingers of the touch screen by SDL's id; their UI finger ids start at 1 (0 is the mouse).
    std::vector<std::pair<SDL_FingerID, int>> fingers_;
    Ref<Component> hud_;
    float lookX_ = 0, lookY_ = 0, wheel_ = 0;
};

InputRouter& routerOf(ClientInput& input);

}  // namespace sr::client
