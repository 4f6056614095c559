#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::client {

struct ClientOptions {
    // Frames to run, then quit; negative runs until the window closes.
    long frames = -1;
    // Written after the last frame; with it the engine steps at a fixed 1/60 s so the picture
    // does not depend on how fast the machine draws.
    std::string screenshot;
    // Print the mean time of a drawn frame on exit.
    bool reportFrameTime = false;
    // Device events to play back (an input tape); like a screenshot run, the engine then steps at
    // fixed frame times (the tape's own, else 1/60 s) so the tape replays frame for frame.
    std::string inputTape;
    // Where to write the events of this session as an input tape, and the options that shaped the
    // run, for the tape's head (a replay wants them too).
    std::string recordInput;
    std::string recordedWith;
    // --house-ads: the ad network fills its ads whatever the setting says.
    bool houseAds = false;
    // Print where the camera started and ended and how far it turned, on exit.
    bool reportCamera = false;
};

// Opens the window and runs the game in it until it closes, the game quits or the frames run
// out. The scene must be loaded already. Returns the process exit code; a window or GL failure
// is reported on stderr with code 3, an input tape that cannot be read (or a recording that
// cannot be written) with code 2, as a bad option value.
int runClient(Engine& engine, const ClientOptions& options);

}  // namespace sr::client
