/*
 * Owns the SDL video subsystems, one window and its OpenGL context, and tracks the drawable size,
 * focus and fullscreen state for its callers. A successful open() has to come before event
 * handling, swapping or mode changes, since those work on the window and context it creates;
 * resolutions() also copes with having no window. Size changes, whether reported through onEvent()
 * or caused by a mode switch, go through readSize(), so the cached width and height have one
 * source. The destructor releases whatever open() managed to acquire.
 */
#include "client/Window.h"

#include <SDL_image.h>

#include <SDL_ttf.h>
#include <algorithm>

#include "client/Gl.h"

namespace sr::client {

namespace {

// The icon: a vault door in the game's colours, drawn here so the binary needs no image file.
SDL_Surface* makeIcon() {
    constexpr int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < n; ++y) {
        // Rows are found through pitch, in bytes, because SDL may pad a row beyond its 32 pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            const int dx = x - n / 2, dy = y - n / 2;
            const int d2 = dx * dx + dy * dy;
            Uint8 r = 40, g = 44, b = 52;
            // Later tests paint over earlier ones, so the discs go from largest to smallest. At
            // x=16, y=4, dx is 0 and dy is -12, so d2 is 144: inside 169 but outside 100, which
            // leaves the rim colour.
            if (d2 < 13 * 13) r = 150, g = 150, b = 160;
            if (d2 < 10 * 10) r = 90, g = 95, b = 105;
            if (d2 < 3 * 3 || (dx > -1 && dx < 2 && dy > -10 && dy < 10) ||
                (dy > -1 && dy < 2 && dx > -10 && dx < 10)) {
                r = 215, g = 170, b = 40;
            }
            row[x] = SDL_MapRGBA(s->format, r, g, b, 255);
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace

// Teardown runs in reverse of creation: the context goes before its window, and the video
// subsystem last. Each step has its own check, so a partly completed open() unwinds too.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (TTF_WasInit()) TTF_Quit();
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

bool Window::open(const char* title, int widthPx, int heightPx, bool vsync, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Set as soon as SDL is up, so that a failure further down still leaves the destructor to shut
    // the subsystems down.
    sdlStarted_ = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title,
                               SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED,
                               widthPx,
                               heightPx,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    if (SDL_Surface* icon = makeIcon()) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    const char* missing = nullptr;
    // Needs the context created above, which SDL has already made current on this thread.
    if (!gl::load(&missing)) {
        error = std::string("the OpenGL driver lacks ") + (missing ? missing : "?");
        return false;
    }
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    readSize();
    return true;
}

void Window::readSize() {
    // On a high-DPI display the drawable can have more pixels than the window's nominal size, so
    // the drawable is what gets measured. The floor of 1 keeps height usable as a divisor, for
    // example in an aspect ratio.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    if (width_ < 1) width_ = 1;
    if (height_ < 1) height_ = 1;
}

bool Window::onEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; return false;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: readSize(); return true;
        default: return false;
    }
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::setFullscreen(bool on) {
    // The flag follows only a successful switch, so after a refusal it still describes the
    // previous state.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    readSize();
}

void Window::setDisplayMode(ClientSettings::DisplayMode mode, Resolution size) {
    using Mode = ClientSettings::DisplayMode;
    // SDL returns a negative index on failure; display 0 then stands in.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    switch (mode) {
        case Mode::Windowed: {
            if (SDL_SetWindowFullscreen(window_, 0) == 0) fullscreen_ = false;
            // A window larger than the desktop would hang off its edges; keep it inside.
            SDL_Rect usable{0, 0, size.width, size.height};
            SDL_GetDisplayUsableBounds(display, &usable);
            // Asking for 2560x1440 with a usable area of 1920x1040 gives 1920x1040. As usable
            // starts out as the requested size, a failed bounds query leaves the request
            // unchanged.
            const int w = std::clamp(size.width, 1, std::max(1, usable.w));
            const int h = std::clamp(size.height, 1, std::max(1, usable.h));
            int oldW = 0, oldH = 0;
            SDL_GetWindowSize(window_, &oldW, &oldH);
            // An unchanged size skips the recentring too, so the window stays where the user put
            // it.
            if (w != oldW || h != oldH) {
                SDL_SetWindowSize(window_, w, h);
                SDL_SetWindowPosition(window_,
                                      SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                      SDL_WINDOWPOS_CENTERED_DISPLAY(display));
            }
            break;
        }
        case Mode::Fullscreen: {
            SDL_DisplayMode want{}, closest{};
            want.w = size.width;
            want.h = size.height;
            // The mode is chosen before entering fullscreen, because real fullscreen uses the
            // window's stored display mode.
            if (SDL_GetClosestDisplayMode(display, &want, &closest)) SDL_SetWindowDisplayMode(window_, &closest);
            if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) fullscreen_ = true;
            break;
        }
        case Mode::Borderless:
            if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullscreen_ = true;
            break;
    }
    readSize();
}

void Window::setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

std::vector<Resolution> Window::resolutions() const {
    static constexpr Resolution kUsual[] = {{800, 450},
                                            {960, 540},
                                            {1024, 576},
                                            {1280, 720},
                                            {1366, 768},
                                            {1600, 900},
                                            {1920, 1080},
                                            {2560, 1440},
                                            {3840, 2160}};
    const int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    std::vector<Resolution> out;
    SDL_DisplayMode desktop{};
    const bool haveDesktop = SDL_GetDesktopDisplayMode(display, &desktop) == 0;
    for (const Resolution& r : kUsual) {
        // If the desktop size can't be read, the whole list is offered rather than none of it.
        if (!haveDesktop || (r.width <= desktop.w && r.height <= desktop.h)) out.push_back(r);
    }
    // A failed count is negative, so the loop simply doesn't run.
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w >= ClientSettings::kMinWidth &&
            m.h >= ClientSettings::kMinHeight) {
            out.push_back({m.w, m.h});
        }
    }
    std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    // std::unique drops only neighbouring duplicates, so it relies on the sort above; 1920x1080
    // may come from both lists, or repeat in the display's modes at several refresh rates.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace sr::client
