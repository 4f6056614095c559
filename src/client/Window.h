#pragma once

#include <SDL.h>

#include <string>

namespace sr::client {

// The desktop window with its GL 3.3 core context: resizable, F11 fullscreen, vsync, the
// game's title and icon.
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
