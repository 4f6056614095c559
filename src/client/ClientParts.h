#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "client/Painter.h"
#include "platform/engine/Engine.h"

namespace sr::client {

// Device input: keyboard, mouse and controllers turned into the engine's Input.
class ClientInput {
public:
    explicit ClientInput(Engine& engine);
    ~ClientInput();
    ClientInput(const ClientInput&) = delete;
    ClientInput& operator=(const ClientInput&) = delete;
    void onEvent(const SDL_Event& e);
    // Called once per frame before the engine steps.
    void beginFrame();
    bool settingsOpen() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The SDL audio device that drives the engine's mixer.
class ClientAudio {
public:
    explicit ClientAudio(Engine& engine);
    ~ClientAudio();
    ClientAudio(const ClientAudio&) = delete;
    ClientAudio& operator=(const ClientAudio&) = delete;
    bool open();
    void close();
    // The player's master volume, 0 to 1, over everything the game plays; heard at once.
    void setMasterVolume(float volume);

private:
    struct State;
    std::unique_ptr<State> state_;
};

class Renderer;
class Window;
struct ClientSettings;

// What the settings screen sets besides the bindings. Each may be left out (tests): the screen
// then keeps the settings itself and changes only the game and the file.
struct SettingsTargets {
    ClientSettings* settings = nullptr;
    Window* window = nullptr;
    Renderer* renderer = nullptr;
    ClientAudio* audio = nullptr;
    std::filesystem::path file;  // empty: settings.json in the config folder
};

// The one Settings screen: video, controls (sensitivity, invert Y, the keys and pad buttons of
// every action), audio and game, drawn over the game and driven by mouse, keyboard or pad. Every
// change is applied and saved at once.
class SettingsScreen {
public:
    enum class Section { Video, Controls, Audio, Game };
    static constexpr int kSections = 4;

    SettingsScreen(Engine& engine, ClientInput& input, SettingsTargets targets = {});
    ~SettingsScreen();
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;
    // True when the screen used the event.
    bool onEvent(const SDL_Event& e);
    void draw(Painter& painter);
    bool open() const;
    void toggle();
    Section section() const;
    void showSection(Section section);
    // After each step of the engine: opens the screen when the scene asked for it (a button, or
    // the scene's own settings dialog coming up, which the screen stands in for).
    void afterStep();
    // F11: between the window and the fullscreen kind last chosen (borderless at first), saved.
    void toggleFullscreen();
    const ClientSettings& settings() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sr::client
