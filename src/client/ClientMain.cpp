/*
 * Runs one desktop session, from checking the tape options to the exit code. Setup goes from cheap
 * to costly: tape and recorder, settings, window, renderers, then the input, audio, settings
 * screen and HUD that point at one another's state. Each turn of the loop takes device events in,
 * steps the engine at most once, draws the scene with the interface over it, and swaps. Screenshot
 * and tape runs take the same path with a fixed time step, no vsync and no network. The small
 * helpers above the loop parse a fixed view and report how far the camera travelled.
 */
#include "client/ClientMain.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "client/ClientParts.h"
#include "client/ClientSettings.h"
#include "client/DesktopHud.h"
#include "client/EventRouting.h"
#include "client/FrameStats.h"
#include "client/Gl.h"
#include "client/InputTape.h"
#include "client/MenuFocus.h"
#include "client/OutsideWorld.h"
#include "client/Overlays.h"
#include "client/Renderer.h"
#include "client/Screenshot.h"
#include "client/UiRenderer.h"
#include "client/Window.h"
#include "platform/engine/ProcessMemory.h"
#include "platform/services/AdMediation.h"

namespace sr::client {

namespace {

// A real frame longer than this (a breakpoint, a dragged window) steps as this: the game slows
// down instead of jumping.
constexpr double kLongestFrameSeconds = 0.1;

// The client's own failures (no window, no GL) exit 3; bad option values exit 2.
int fail(const std::string& what, int code = 3) {
    // The code is handed straight back so that a caller can report and leave in one statement.
    std::cerr << "strongroom: " << what << "\n";
    return code;
}

// Held by value, so the pose taken on the first frame stays put while the live camera moves on.
struct CameraPose {
    glm::vec3 position{};
    float yaw = 0, pitch = 0;
};

std::optional<CameraPose> cameraPose(const Scene& scene) {
    // A scene may have no main camera; the empty result travels on to printCamera, which says so
    // instead of printing numbers.
    const Camera* cam = Camera::main(scene);
    if (!cam) return std::nullopt;
    const Transform& t = cam->transform();
    const glm::vec3 euler = t.eulerAngles();
    return CameraPose{t.position(), euler.y, euler.x};
}

// Degrees from a to b the short way round.
float turned(float a, float b) {
    // fmod keeps the sign of b - a and leaves a value strictly between -360 and 360, so one
    // correction is enough. From 350 to 10: -340, then +360, gives 20. From 10 to 350: 340, then
    // -360, gives -20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

void printCamera(const std::optional<CameraPose>& start, const std::optional<CameraPose>& end) {
    // Either end can be empty: no main camera at that moment, or a run of zero frames, which takes
    // no first pose.
    if (!start || !end) {
        std::cout << "camera: none in the scene\n";
        return;
    }
    char line[256];
    // The distance is the straight line between the two poses, not the path walked, and each turn
    // is the net one: a full circle prints as 0 degrees.
    std::snprintf(line,
                  sizeof line,
                  "camera: from (%.2f, %.2f, %.2f) to (%.2f, %.2f, %.2f): moved %.2f m, turned %.1f degrees "
                  "(yaw), %.1f degrees (pitch)\n",
                  static_cast<double>(start->position.x),
                  static_cast<double>(start->position.y),
                  static_cast<double>(start->position.z),
                  static_cast<double>(end->position.x),
                  static_cast<double>(end->position.y),
                  static_cast<double>(end->position.z),
                  static_cast<double>(glm::length(end->position - start->position)),
                  static_cast<double>(turned(start->yaw, end->yaw)),
                  static_cast<double>(turned(start->pitch, end->pitch)));
    std::cout << line;
}

}  // namespace

// Splits on spaces alone, so a tab counts as part of a word and gets that word refused. For
// example "0 1.5 -3 90 -10" gives the eye (0, 1.5, -3), yaw 90 and pitch -10. `out` is written
// only once all five numbers have passed.
bool parseFixedView(std::string_view text, FixedView& out, std::string& error) {
    float v[5] = {};
    std::size_t at = 0;
    int n = 0;
    while (true) {
        while (at < text.size() && text[at] == ' ') ++at;
        // Reached after skipping spaces, so trailing spaces end the list instead of producing an
        // empty word.
        if (at == text.size()) break;
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        // Must come before the conversion below, which would otherwise write a sixth number past
        // the end of v.
        if (n == 5) {
            error = "expected five numbers \"X Y Z YAW PITCH\", got more";
            return false;
        }
        const char* last = word.data() + word.size();
        const auto r = std::from_chars(word.data(), last, v[n]);
        // Three separate refusals: no number at all or one out of range, something left over after
        // it ("1.5x"), and "inf" or "nan", which from_chars accepts as floats. from_chars ignores
        // the locale, so the decimal mark is a point everywhere.
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v[n])) {
            error = "expected five numbers \"X Y Z YAW PITCH\", got \"" + std::string(word) + "\"";
            return false;
        }
        ++n;
        at = end;
    }
    if (n < 5) {
        error = "expected five numbers \"X Y Z YAW PITCH\", got " + std::to_string(n);
        return false;
    }
    out = FixedView{{v[0], v[1], v[2]}, v[3], v[4]};
    return true;
}

// The locals are declared in order of dependence and destroyed in reverse: the settings screen
// goes before the audio and input it refers to, and the renderers go before the window.
int runClient(Engine& engine, const ClientOptions& options) {
    // Repeatable runs. This one flag turns vsync off, keeps the network away, replaces measured
    // time with fixed steps and keeps the game stepping when the window has no focus.
    const bool fixedStep = !options.screenshot.empty() || !options.inputTape.empty();
    std::string error;
    InputTape tape;
    // A tape that cannot be read, or a recording that cannot be written, is a bad value of an
    // option: exit 2 like any other, before a window opens.
    if (!options.inputTape.empty() && !tape.load(options.inputTape, error)) return fail(error, 2);
    InputRecorder recorder;
    if (!options.recordInput.empty() && !recorder.open(options.recordInput, options.recordedWith, error)) {
        return fail(error, 2);
    }
    ClientSettings clientSettings = loadClientSettings(defaultSettingsFile(), engine.log());
    // Kept apart from `quality`, so a preset given for this run is drawn with but not saved as the
    // player's own.
    clientSettings.qualityThisRun = options.quality;
    Window window;
    if (!window.open(Application::kProductName,
                     clientSettings.width,
                     clientSettings.height,
                     /*vsync=*/!fixedStep && clientSettings.vsync,
                     error)) {
        return fail(error);
    }

    Renderer renderer;
    UiRenderer ui;
    // The || stops at the first failure, so `error` holds the message of the part that failed.
    if (!renderer.init(engine.config().contentDir, error) ||
        !ui.init(error, engine.config().contentDir, &engine.log())) {
        return fail(error);
    }
    // The screen changes the preset; the renderer takes each new one before the next frame.
    QualityPreset appliedQuality = clientSettings.drawnQuality();
    // Set here once; the loop calls it again only when the drawn preset differs from
    // appliedQuality.
    renderer.setQuality(qualityFor(appliedQuality));
    Overlays overlays(engine);

    ClientInput input(engine);
    ClientAudio audio(engine);
    // The screen gets pointers to these locals, so a change made there reaches the HUD through the
    // same clientSettings. The empty path selects the usual settings file.
    SettingsScreen settings(engine, input, {&clientSettings, &window, &renderer, &audio, {}});
    MenuFocus focus(engine, input);
    DesktopHud hud(engine, clientSettings);
    hud.init(ui);
    ui.setItemHook([&](const UiDrawItem& item) { return hud.drawItem(item, ui); });
    // A machine without a sound device still plays, silently (the audio part logs why). A
    // screenshot run needs no sound at all; a replayed tape is played, sound and all.
    if (options.screenshot.empty()) (void)audio.open();

    // The engine learns the size in pixels before its first step; later changes arrive through
    // window.onEvent.
    engine.service<Screen>().setSize(window.widthPx(), window.heightPx());
    // Before the first frame: the scene's starts (the consent dialog's download) run in it.
    // A recorded session must replay the same: it reaches no network either.
    connectOutsideWorld(engine, fixedStep || recorder.isOpen());

    // Taken after all the setup, so that loading time is not counted into the first step.
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    // The number of frames to be measured: 600 frames counted from 120 leaves 480, frames 120 to
    // 599.
    FrameStats stats(options.frames - options.frameTimeFrom);
    bool running = true;
    std::optional<CameraPose> firstPose;
    for (long frame = 0; running && !engine.quitRequested() && (options.frames < 0 || frame < options.frames);
         ++frame) {
        // Goes before the poll loop so that the tape's events for this frame are handled in this
        // frame.
        tape.pushDue(frame, SDL_GetWindowID(window.handle()));
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The recorder is handed each event before F11 or the routing below can consume it.
            recorder.record(e);
            // Only clears the flag: the rest of this frame still runs, and the loop ends at its
            // next check.
            if (e.type == SDL_QUIT) running = false;
            if (window.onEvent(e)) engine.service<Screen>().setSize(window.widthPx(), window.heightPx());
            // Key repeats are left out, so holding F11 switches once. The `continue` keeps the key
            // from the overlays, the settings screen and the game.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                settings.toggleFullscreen();
                continue;
            }
            routeDeviceEvent(e, window.widthPx(), window.heightPx(), overlays, settings, focus, input);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const Uint64 frameStart = now;
        double stepSeconds = 0;
        double dt = static_cast<double>(now - last) / ticksPerSecond;
        // Updated even while the game is paused, so the first step after focus returns covers one
        // frame and not the whole absence.
        last = now;
        if (dt > kLongestFrameSeconds) dt = kLongestFrameSeconds;
        // Replaces the measured and capped time altogether; the cap above does not apply to a
        // fixed step.
        if (fixedStep) dt = tape.stepSeconds(frame);

        // House ads come from --house-ads or the setting, at once when it changes.
        services::setHouseAds(engine, options.houseAds || settings.settings().houseAds);
        // Losing focus pauses the game: nothing steps until the player comes back.
        if (window.focused() || fixedStep) {
            input.beginFrame();
            const Uint64 stepStart = SDL_GetPerformanceCounter();
            engine.step(dt);
            stepSeconds = static_cast<double>(SDL_GetPerformanceCounter() - stepStart) / ticksPerSecond;
            // Called only for frames that stepped, with the very dt the engine got, so a replay
            // can repeat the same steps.
            recorder.stepped(dt, window.widthPx(), window.heightPx());
            hud.update();
            settings.afterStep();
        }
        // Taken after the first step, so it shows the camera as the scene's starts and first
        // update left it.
        if (frame == 0) firstPose = cameraPose(engine.scene());

        // Checked after events and step, so a preset picked in this frame is already used to draw
        // it.
        if (const QualityPreset q = settings.settings().drawnQuality(); q != appliedQuality) {
            appliedQuality = q;
            renderer.setQuality(qualityFor(q));
        }
        if (options.view) {
            renderer.setViewOverride(options.view->eye, options.view->yawDegrees, options.view->pitchDegrees);
        }
        const Uint64 drawStart = SDL_GetPerformanceCounter();
        // One pair of sizes serves the scene, the interface and the screenshot, so they agree
        // within a frame.
        const int w = window.widthPx(), h = window.heightPx();
        // Asks the interface's own draw list whether the world can be seen at this size; if not,
        // the scene drawing is skipped.
        if (UiRenderer::worldHidden(engine.scene().service<UiSystem>().drawList(), w, h)) {
            renderer.clearHidden(engine.scene(), w, h);
        } else {
            renderer.drawScene(engine.scene(), w, h);
        }
        // From here to flush the order of calls is the order of layers: marks in the world, screen
        // effects, the game's canvases, then overlays, with the settings screen on top.
        ui.begin(w, h);
        // Aiming is for play: no crosshair through the client's own screens.
        const bool play = !overlays.modal() && !settings.open();
        if (play) ui.drawWorldMarks(engine.scene());
        if (play) hud.drawWorldMarks(ui);
        hud.drawScreenEffects(ui);
        ui.drawCanvases(engine.scene());
        if (play) focus.draw(ui);
        if (play) hud.drawOverInterface(ui);
        overlays.draw(ui);
        if (settings.open()) settings.draw(ui);
        ui.flush();
        // Frames count from 0, so a run of 60 ends with frame 59. A negative count has no last
        // frame.
        const bool lastFrame = options.frames >= 0 && frame + 1 == options.frames;
        // Saved after flush and before the swap, since GL leaves the back buffer undefined once
        // swapped. A game that quits early still leaves its picture.
        if (!options.screenshot.empty() && (lastFrame || engine.quitRequested())) {
            if (!saveScreenshot(options.screenshot, w, h, error)) return fail(error);
        }
        const double drawSeconds = static_cast<double>(SDL_GetPerformanceCounter() - drawStart) / ticksPerSecond;
        window.swap();
        // Includes the swap, and so any wait for vsync, which drawSeconds leaves out. Polling
        // events is in neither.
        const double frameSeconds = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
        if (frame >= options.frameTimeFrom) {
            stats.add(frameSeconds * 1000.0, stepSeconds * 1000.0, drawSeconds * 1000.0, renderer.timings());
        }
    }
    if (options.reportCamera) printCamera(firstPose, cameraPose(engine.scene()));
    // Sent while the scene, the audio device and the window still exist, so quit handlers can use
    // them.
    engine.scene().notifyApplicationQuit();
    audio.close();
    // The run may end before frameTimeFrom is reached; with no frames counted there is no mean to
    // print.
    if (options.reportFrameTime && stats.frames() > 0) {
        std::cout << "frame time " << stats.meanFrameMs() << " ms (step, draw and swap; drawing alone "
                  << stats.meanDrawMs() << " ms; mean of " << stats.frames() << " frames)\n";
        // Stays empty where the platform gives no memory figure, and the report is handed that
        // absence.
        std::optional<unsigned long long> peak;
        if (const auto memory = residentMemory()) peak = memory->peakKiB;
        std::cout << "frame-time quality: " << qualityPresetName(appliedQuality) << "\n";
        std::cout << stats.report(options.sceneLoadMs, peak);
    }
    return 0;
}

}  // namespace sr::client
