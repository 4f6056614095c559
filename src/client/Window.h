#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "client/ClientSettings.h"

namespace sr::client {

// A size the window or the screen can take, in pixels.
struct Resolution {
    int width = 0, height = 0;
    bool operator==(const Resolution&) const = default;
};

// The desktop window with its GL 3.3 core context: resizable, windowed, fullscreen or borderless
// (F11 toggles), vsync, the game's title and icon.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const char* title, int widthPx, int heightPx, bool vsync, std::string& error);
    // True when the event changed the drawable size.
    bool onEvent(const SDL_Event& e);
    void swap();
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Windowed at `size` (kept inside the desktop), fullscreen in the display mode nearest to
    // `size`, or borderless over the whole desktop at the desktop's own size.
    void setDisplayMode(ClientSettings::DisplayMode mode, Resolution size);
    void setVsync(bool on);
    // The sizes to offer: the display's own modes and the usual window sizes that fit on it,
    // smallest first, each once.
    std::vector<Resolution> resolutions() const;
    bool focused() const { return focused_; }
    int widthPx() const { return width_; }
    int heightPx() const { return height_; }
    SDL_Window* handle() const { return window_; }

private:
    void readSize();
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool sdlStarted_ = false;
};

}  // namespace sr::client
