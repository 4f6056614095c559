#pragma once

#include <SDL.h>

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

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Bindings, sensitivity and display settings, drawn over the game.
class SettingsScreen {
public:
    SettingsScreen(Engine& engine, ClientInput& input);
    ~SettingsScreen();
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;
    // True when the screen used the event.
    bool onEvent(const SDL_Event& e);
    void draw(Painter& painter);
    bool open() const;
    void toggle();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sr::client
