#pragma once

#include "client/ClientMain.h"
#include "platform/engine.h"

namespace sr::client {

// Plays an input tape with no window: the client's input side (the device overlays, the settings
// screen and the input, in the order the window hands them its events) takes the tape's events
// frame by frame, and the engine steps the tape's frame times on a screen of the tape's size.
// So a session recorded in the window replays headless to the same trace. Nothing leaves the
// run but its trace and log: no window, GL or sound device, no network, no desktop opener.
//
// An empty tape is a headless run with no device input, which `--record-input` still records
// (its frame times and end), so it replays to the same run. Runs `options.frames` frames, or as
// many as the tape's session had when that is negative, at `defaultStepSeconds` a frame until the
// tape says otherwise. Returns the exit code (2: the tape cannot be read or the recording
// written) and the frames stepped in `framesRun`.
int replayHeadless(Engine& engine, const ClientOptions& options, double defaultStepSeconds, long& framesRun);

}  // namespace sr::client
