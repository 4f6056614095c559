#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/RenderQuality.h"
#include "platform/engine.h"

namespace sr::client {

// A place to look from instead of the main camera: the eye, the yaw in degrees about +Y from +Z
// and the pitch up, for pictures of fixed places (golden images, the README's screenshots).
struct FixedView {
    glm::vec3 eye{0};
    float yawDegrees = 0, pitchDegrees = 0;
};

// "X Y Z YAW PITCH": five finite numbers apart by spaces. False with what was wrong in `error`.
bool parseFixedView(std::string_view text, FixedView& out, std::string& error);

struct ClientOptions {
    // Frames to run, then quit; negative runs until the window closes.
    long frames = -1;
    // Written after the last frame; with it the engine steps at a fixed 1/60 s so the picture
    // does not depend on how fast the machine draws.
    std::string screenshot;
    // Print the mean time of a drawn frame on exit, with what its parts cost (FrameStats).
    bool reportFrameTime = false;
    // The report counts the frames from this one on: a mission's loading screen and objective
    // dialog left out, so its figures are of play.
    long frameTimeFrom = 0;
    // How long the starting scene took to build before the window opened, for that report.
    std::optional<double> sceneLoadMs;
    // --quality: this run draws at this preset whatever the settings file says (and the file keeps
    // its own).
    std::optional<QualityPreset> quality;
    // --view: every frame is drawn from here.
    std::optional<FixedView> view;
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
