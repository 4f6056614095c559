#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/RenderQuality.h"

namespace sr::client {

// What --frame-time prints on exit: the frames of a run added up as they are drawn, then told
// as one figure a line, "frame-time NAME: VALUE UNIT", so bench/run and a person read the same
// text. Per-frame figures are means over the frames drawn; a GPU pass the driver could not time
// in any frame says "none".
class FrameStats {
public:
    // Room for this many frames' times before the list grows (the run's --frames, when known).
    explicit FrameStats(long expectedFrames = 0);

    // One drawn frame: its whole time (step, draw and swap), the engine step within it, the
    // drawing within it, and what the renderer said of it.
    void add(double frameMs, double stepMs, double drawMs, const RenderTimings& render);

    long frames() const { return frames_; }
    double meanFrameMs() const { return frames_ > 0 ? frameMs_ / static_cast<double>(frames_) : 0; }
    double meanDrawMs() const { return frames_ > 0 ? drawMs_ / static_cast<double>(frames_) : 0; }
    // The frame time that 99 in 100 frames stay at or under (nearest rank), and the longest.
    double percentileFrameMs(double percent) const;
    double worstFrameMs() const;

    // Every line, each ending in a newline. `sceneLoadMs` (building the starting scene, before the
    // window) and `peakResidentKiB` are left out when not known.
    std::string report(std::optional<double> sceneLoadMs, std::optional<unsigned long long> peakResidentKiB) const;

private:
    struct GpuPass {
        double sumMs = 0;
        long frames = 0;
        void add(double ms) {
            if (ms < 0) return;
            sumMs += ms;
            ++frames;
        }
    };
    long frames_ = 0;
    double frameMs_ = 0, stepMs_ = 0, drawMs_ = 0, cullMs_ = 0, submitMs_ = 0;
    GpuPass shadow_, opaque_, transparent_, post_;
    double drawCalls_ = 0, triangles_ = 0, lights_ = 0, shadowMaps_ = 0;
    double lastPrepareMs_ = 0;
    std::vector<double> frameTimes_;
};

}  // namespace sr::client
