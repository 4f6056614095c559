/*
 * Adds up the timings and counts of each drawn frame and turns them into the text printed at the
 * end of a run. add feeds running sums plus one list of frame times; the sums give the means,
 * while the percentile and the worst frame need the list. report reads both and changes neither,
 * so it can be asked at any point.
 */
#include "client/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sr::client {

namespace {

// A frame of a long run is one more number in a list that was made big enough at the start
// (ten minutes at 60 Hz unless the run says how long it is, and never more than a few MB).
constexpr long kDefaultExpectedFrames = 36000;
// 1,048,576 doubles of 8 bytes, so 8 MiB at most is set aside up front.
constexpr long kMostReservedFrames = 1 << 20;

// An empty unit drops the space before it as well, so a count reads "frame-time lights: 4.0" with
// nothing trailing.
std::string figureLine(const char* name, double value, const char* unit, int decimals = 3) {
    char line[128];
    std::snprintf(line, sizeof line, "frame-time %s: %.*f%s%s\n", name, decimals, value, *unit ? " " : "", unit);
    return line;
}

}  // namespace

FrameStats::FrameStats(long expectedFrames) {
    const long frames = expectedFrames > 0 ? std::min(expectedFrames, kMostReservedFrames) : kDefaultExpectedFrames;
    frameTimes_.reserve(static_cast<std::size_t>(frames));
}

// The GPU passes skip a negative time and count their own frames. The prepare time is overwritten,
// not summed, as it belongs to the last scene prepared and not to a frame.
void FrameStats::add(double frameMs, double stepMs, double drawMs, const RenderTimings& render) {
    ++frames_;
    frameMs_ += frameMs;
    stepMs_ += stepMs;
    drawMs_ += drawMs;
    cullMs_ += render.cpuCullMs;
    submitMs_ += render.cpuSubmitMs;
    shadow_.add(render.gpuShadowMs);
    opaque_.add(render.gpuOpaqueMs);
    transparent_.add(render.gpuTransparentMs);
    post_.add(render.gpuPostMs);
    drawCalls_ += render.drawCalls;
    triangles_ += static_cast<double>(render.triangles);
    lights_ += render.lights;
    shadowMaps_ += render.shadowMaps;
    lastPrepareMs_ = render.lastPrepareMs;
    frameTimes_.push_back(frameMs);
}

double FrameStats::percentileFrameMs(double percent) const {
    if (frameTimes_.empty()) return 0;
    std::vector<double> sorted = frameTimes_;
    const auto n = static_cast<double>(sorted.size());
    // Nearest rank, counted from 1: with 150 frames, 99 percent gives 148.5, rounded up to the
    // 149th smallest, at index 148. The clamp keeps 0 percent on the first and anything over 100
    // on the last.
    const auto rank = static_cast<std::size_t>(std::clamp(std::ceil(percent / 100.0 * n), 1.0, n));
    // Puts just that one rank in place, which is cheaper than a full sort. It reorders the list,
    // hence the copy.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank - 1), sorted.end());
    return sorted[rank - 1];
}

double FrameStats::worstFrameMs() const {
    return frameTimes_.empty() ? 0 : *std::max_element(frameTimes_.begin(), frameTimes_.end());
}

std::string FrameStats::report(std::optional<double> sceneLoadMs,
                               std::optional<unsigned long long> peakResidentKiB) const {
    // No frames gives an empty text and keeps the means below from dividing by zero.
    if (frames_ == 0) return {};
    const double n = static_cast<double>(frames_);
    std::string out;
    out += figureLine("frames", n, "", 0);
    out += figureLine("frame mean", frameMs_ / n, "ms");
    out += figureLine("frame p99", percentileFrameMs(99), "ms");
    out += figureLine("frame worst", worstFrameMs(), "ms");
    out += figureLine("step", stepMs_ / n, "ms");
    out += figureLine("draw", drawMs_ / n, "ms");
    out += figureLine("render cpu", (cullMs_ + submitMs_) / n, "ms");
    out += figureLine("render cpu cull", cullMs_ / n, "ms");
    out += figureLine("render cpu submit", submitMs_ / n, "ms");
    const std::pair<const char*, const GpuPass*> passes[] = {
        {"gpu shadow", &shadow_}, {"gpu opaque", &opaque_}, {"gpu transparent", &transparent_}, {"gpu post", &post_}};
    for (const auto& [name, pass] : passes) {
        // Divided by the frames this pass was timed in, not by n: untimed frames would pull the
        // mean down.
        if (pass->frames > 0) {
            out += figureLine(name, pass->sumMs / static_cast<double>(pass->frames), "ms");
        } else {
            out += std::string("frame-time ") + name + ": none (no timer queries)\n";
        }
    }
    out += figureLine("draw calls", drawCalls_ / n, "", 1);
    out += figureLine("triangles", triangles_ / n, "", 0);
    out += figureLine("lights", lights_ / n, "", 1);
    out += figureLine("shadow maps", shadowMaps_ / n, "", 1);
    if (sceneLoadMs) out += figureLine("scene load", *sceneLoadMs, "ms");
    out += figureLine("scene prepare", lastPrepareMs_, "ms");
    if (peakResidentKiB) out += figureLine("peak resident", static_cast<double>(*peakResidentKiB) / 1024.0, "MB", 1);
    return out;
}

}  // namespace sr::client
