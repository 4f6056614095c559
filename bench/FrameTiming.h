#pragma once

// Timing helpers the frame benchmarks share: warming a scene up, the cost of an empty frame to
// take off loaded ones, and the per-item counters the budgets in bench/README.md are about.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline constexpr double kFrameSeconds = 1.0 / 60.0;
inline constexpr int kWarmFrames = 3;

inline void warm(sr::Engine& engine) {
    for (int i = 0; i < kWarmFrames; ++i) engine.step(kFrameSeconds);
}

inline double nanosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// What a frame of an empty scene costs here and now, for subtracting from loaded frames: the
// median of many batches, so one preempted batch does not move it. `makeEngine` gives the
// engine of the benchmark at hand, unloaded.
template <class MakeEngine>
double emptyFrameNanos(MakeEngine&& makeEngine) {
    auto engine = makeEngine();
    constexpr int kBatches = 21;
    constexpr int kFramesPerBatch = 2000;
    for (int i = 0; i < kFramesPerBatch; ++i) engine->step(kFrameSeconds);
    std::vector<double> perFrame;
    for (int b = 0; b < kBatches; ++b) {
        const auto start = Clock::now();
        for (int i = 0; i < kFramesPerBatch; ++i) engine->step(kFrameSeconds);
        perFrame.push_back(nanosSince(start) / kFramesPerBatch);
    }
    std::nth_element(perFrame.begin(), perFrame.begin() + kBatches / 2, perFrame.end());
    return perFrame[kBatches / 2];
}

// Reports a frame benchmark: whole frame, per item ("ns_per_<unit>"), and per item once the empty
// frame is taken off ("net_ns_per_<unit>", the figure the budgets are about).
inline void reportFrames(benchmark::State& state, double totalNanos, std::int64_t items, double baselineNanos,
                         const std::string& unit = "item") {
    const double frames = static_cast<double>(state.iterations());
    const double perFrame = totalNanos / frames;
    state.counters["frame_us"] = perFrame / 1000.0;
    state.counters["empty_frame_ns"] = baselineNanos;
    state.counters["ns_per_" + unit] = perFrame / static_cast<double>(items);
    state.counters["net_ns_per_" + unit] = (perFrame - baselineNanos) / static_cast<double>(items);
    state.SetItemsProcessed(state.iterations() * items);
}

}  // namespace bench
