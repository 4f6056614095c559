#include "client/ClientMain.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <iostream>
#include <memory>

#include "client/ClientParts.h"
#include "client/Gl.h"
#include "client/Overlays.h"
#include "client/Renderer.h"
#include "client/Screenshot.h"
#include "client/UiRenderer.h"
#include "client/Window.h"

namespace sr::client {

namespace {

// A real frame longer than this (a breakpoint, a dragged window) steps as this: the game slows
// down instead of jumping.
constexpr double kLongestFrameSeconds = 0.1;
constexpr double kScreenshotStepSeconds = 1.0 / 60.0;

int fail(const std::string& what) {
    std::cerr << "strongroom: " << what << "\n";
    return 3;
}

}  // namespace

int runClient(Engine& engine, const ClientOptions& options) {
    const bool fixedStep = !options.screenshot.empty();
    Window window;
    std::string error;
    if (!window.open(Application::kProductName, 1280, 720, /*vsync=*/!fixedStep, error)) return fail(error);

    Renderer renderer;
    UiRenderer ui;
    if (!renderer.init(error) || !ui.init(error)) return fail(error);
    Overlays overlays(engine);

    ClientInput input(engine);
    ClientAudio audio(engine);
    SettingsScreen settings(engine, input);
    // A machine without a sound device still plays, silently (the audio part logs why). A
    // screenshot run needs no sound at all.
    if (!fixedStep) (void)audio.open();

    engine.service<Screen>().setSize(window.widthPx(), window.heightPx());

    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    double drawSeconds = 0, frameSeconds = 0;
    long drawn = 0;
    bool running = true;
    for (long frame = 0; running && !engine.quitRequested() && (options.frames < 0 || frame < options.frames); ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (window.onEvent(e)) engine.service<Screen>().setSize(window.widthPx(), window.heightPx());
            if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
                window.setFullscreen(!window.fullscreen());
                continue;
            }
            if (overlays.onEvent(e, window.widthPx(), window.heightPx())) continue;
            if (settings.open() && settings.onEvent(e)) continue;
            input.onEvent(e);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const Uint64 frameStart = now;
        double dt = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        if (dt > kLongestFrameSeconds) dt = kLongestFrameSeconds;
        if (fixedStep) dt = kScreenshotStepSeconds;

        // Losing focus pauses the game: nothing steps until the player comes back.
        if (window.focused() || fixedStep) {
            input.beginFrame();
            engine.step(dt);
        }

        const Uint64 drawStart = SDL_GetPerformanceCounter();
        const int w = window.widthPx(), h = window.heightPx();
        renderer.drawScene(engine.scene(), w, h);
        ui.begin(w, h);
        overlays.drawScreenEffects(engine.scene(), ui);
        ui.drawCanvases(engine.scene());
        overlays.draw(ui);
        if (settings.open()) settings.draw(ui);
        ui.flush();
        const bool lastFrame = options.frames >= 0 && frame + 1 == options.frames;
        if (fixedStep && (lastFrame || engine.quitRequested())) {
            if (!saveScreenshot(options.screenshot, w, h, error)) return fail(error);
        }
        drawSeconds += static_cast<double>(SDL_GetPerformanceCounter() - drawStart) / ticksPerSecond;
        window.swap();
        frameSeconds += static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
        ++drawn;
    }
    engine.scene().notifyApplicationQuit();
    audio.close();
    if (options.reportFrameTime && drawn > 0) {
        const double n = static_cast<double>(drawn);
        std::cout << "frame time " << frameSeconds / n * 1000.0 << " ms (step, draw and swap; drawing alone "
                  << drawSeconds / n * 1000.0 << " ms; mean of " << drawn << " frames)\n";
    }
    return 0;
}

}  // namespace sr::client
