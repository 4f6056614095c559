#include "client/HeadlessReplay.h"

#include <iostream>

#include "client/ClientParts.h"
#include "client/ClientSettings.h"
#include "client/EventRouting.h"
#include "client/InputTape.h"
#include "client/MenuFocus.h"
#include "client/Overlays.h"
#include "platform/services.h"

namespace sr::client {

// The window's loop (ClientMain.cpp) less its drawing: whatever in it reaches the game from an
// event must be here too, or the two replays of one tape part ways.
int replayHeadless(Engine& engine, const ClientOptions& options, double defaultStepSeconds, long& framesRun) {
    framesRun = 0;
    std::string error;
    InputTape tape;
    if (!options.inputTape.empty() && !tape.load(options.inputTape, error)) {
        std::cerr << "strongroom: " << error << "\n";
        return 2;
    }
    InputRecorder recorder;
    if (!options.recordInput.empty() && !recorder.open(options.recordInput, options.recordedWith, error)) {
        std::cerr << "strongroom: " << error << "\n";
        return 2;
    }
    Screen& screen = engine.service<Screen>();
    // The session's screen from its first frame, as the window had it before any event.
    for (const InputTape::Entry& entry : tape.entries()) {
        if (entry.frame > 0) break;
        if (entry.isSize) screen.setSize(entry.width, entry.height);
    }
    // As a reproducible window run: the game finds no network (links still "open": traced, and
    // handed to no program).
    engine.service<Application>().setInternetReachability(Application::NetworkReachability::NotReachable);

    Overlays overlays(engine);
    ClientInput input(engine);
    // The settings of the machine it runs on, as a replay in the window reads them.
    SettingsScreen settings(engine, input);
    MenuFocus focus(engine, input);
    const long frames = options.frames >= 0 ? options.frames : tape.length();
    for (long frame = 0; frame < frames && !engine.quitRequested(); ++frame) {
        for (const InputTape::Entry* entry : tape.takeDue(frame)) {
            if (entry->isSize) {
                screen.setSize(entry->width, entry->height);
                continue;
            }
            const SDL_Event& e = entry->event;
            recorder.record(e);
            // The window keeps F11 (fullscreen) to itself.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) continue;
            routeDeviceEvent(e, screen.width(), screen.height(), overlays, settings, focus, input);
        }
        const double dt = tape.stepSeconds(frame, defaultStepSeconds);
        services::setHouseAds(engine, options.houseAds || settings.settings().houseAds);
        input.beginFrame();
        engine.step(dt);
        recorder.stepped(dt, screen.width(), screen.height());
        settings.afterStep();
        // The window's drawing settles the menu focus each frame (it moves on from a dialog that
        // closed); a replay without drawing settles it all the same.
        if (!overlays.modal() && !settings.open()) (void)focus.focused();
        ++framesRun;
    }
    engine.scene().notifyApplicationQuit();
    return 0;
}

}  // namespace sr::client
