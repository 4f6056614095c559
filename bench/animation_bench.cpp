// What the clip players cost per frame, against what a 60 Hz game can afford:
//   1,000 playing clips with events, no curves   under 0.5 ms for the frame
//   1,000 playing clips with 3 transform curves  reported only
// Every benchmark checks that the work it claims to time happened (each clip still playing, the
// events that must fire every frame fired, each curve written), so a broken step cannot look fast.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include "platform/engine.h"
#include "platform/engine/Animation.h"

namespace {

using bench::Clock;
using bench::kFrameSeconds;
using bench::nanosSince;
using bench::warm;
// One clip in this many is a short loop whose event fires at least once every frame; the others
// are two-second loops with three events spread over them, as a walk or an idle has.
constexpr int kEveryFrameShare = 4;
constexpr float kTickerSeconds = 1.0f / 75;  // shorter than a frame: one pass or more per frame
constexpr float kLongSeconds = 2.0f;

// A plain global, not a member: touching the component from the operation would add a cache miss
// on it to the player's own cost.
std::uint64_t gCues = 0;

class CueCounter : public sr::Component {
public:
    void cue() { ++gCues; }
    static void reflect(sr::Reflection<CueCounter>& r) { r.op("cue", &CueCounter::cue); }
};

std::unique_ptr<sr::Engine> makeEngine() {
    auto engine =
        std::make_unique<sr::Engine>(sr::EngineConfig{std::filesystem::temp_directory_path(), std::nullopt, 1});
    engine->log().toStderr = false;
    engine->registry().add<CueCounter>("CueCounter");
    return engine;
}

sr::AnimationClip eventClip(std::string name, float length, std::vector<double> times) {
    sr::AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.wrapMode = sr::WrapMode::Loop;
    for (double t : times) clip.events.push_back({t, "cue", {}});
    return clip;
}

sr::AnimationClip curveClip() {
    sr::AnimationClip clip;
    clip.name = "Sway";
    clip.length = kLongSeconds;
    clip.wrapMode = sr::WrapMode::Loop;
    // Every value changes every frame, so every curve is written every frame.
    sr::TransformCurve position;
    position.property = sr::CurveProperty::Position;
    position.times = {0, 1, kLongSeconds};
    position.values = {{0, 0, 0}, {1, 2, 0}, {3, 0, 1}};
    sr::TransformCurve rotation;
    rotation.property = sr::CurveProperty::Rotation;
    rotation.times = {0, kLongSeconds};
    rotation.rotations = {sr::eulerToQuat({0, 0, 0}), sr::eulerToQuat({10, 170, 0})};
    sr::TransformCurve scale;
    scale.property = sr::CurveProperty::Scale;
    scale.times = {0, 0.5f, kLongSeconds};
    scale.values = {{1, 1, 1}, {2, 2, 2}, {1.5f, 1.5f, 1.5f}};
    clip.curves = {position, rotation, scale};
    return clip;
}

bool allPlaying(const std::vector<sr::Animation*>& players) {
    return std::all_of(players.begin(), players.end(), [](sr::Animation* a) { return a->isPlaying(); });
}

// 1,000 playing clips, no curves: the clock, the event search and the calls by name.
void BM_ClipsWithEvents(benchmark::State& state) {
    const auto n = state.range(0);
    const double baseline = bench::emptyFrameNanos(makeEngine);
    auto engine = makeEngine();
    auto& library = engine->service<sr::ClipLibrary>();
    library.add(eventClip("Ticker", kTickerSeconds, {kTickerSeconds / 2}));
    library.add(eventClip("Walk", kLongSeconds, {0.5, 1.0, 1.5}));
    std::vector<sr::Animation*> players;
    std::int64_t tickers = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        sr::GameObject& go = engine->scene().createObject("a" + std::to_string(i));
        go.addComponent<CueCounter>();
        auto* a = go.addComponent<sr::Animation>();
        const bool ticker = i % kEveryFrameShare == 0;
        tickers += ticker;
        const char* clip = ticker ? "Ticker" : "Walk";
        a->addClip(clip);
        a->play(clip);
        // Spread the long clips over their length, so their events do not all fall in one frame.
        if (!ticker) a->state(clip).setNormalizedTime(static_cast<float>(i % 97) / 97.0f);
        players.push_back(a);
    }
    warm(*engine);
    gCues = 0;
    const auto start = Clock::now();
    for (auto _ : state) engine->step(kFrameSeconds);
    const double total = nanosSince(start);
    const auto frames = static_cast<std::uint64_t>(state.iterations());
    if (!allPlaying(players)) {
        state.SkipWithError("a clip stopped playing");
        return;
    }
    if (gCues < frames * static_cast<std::uint64_t>(tickers)) {
        state.SkipWithError("an event that falls in every frame did not fire");
        return;
    }
    state.counters["events_per_frame"] = static_cast<double>(gCues) / static_cast<double>(frames);
    bench::reportFrames(state, total, n, baseline, "clip");
}
BENCHMARK(BM_ClipsWithEvents)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 1,000 playing clips, each moving, turning and scaling its object: sampling, blending and the
// transform writes.
void BM_ClipsWithCurves(benchmark::State& state) {
    const auto n = state.range(0);
    const double baseline = bench::emptyFrameNanos(makeEngine);
    auto engine = makeEngine();
    engine->service<sr::ClipLibrary>().add(curveClip());
    std::vector<sr::Animation*> players;
    for (std::int64_t i = 0; i < n; ++i) {
        auto* a = engine->scene().createObject("c" + std::to_string(i)).addComponent<sr::Animation>();
        a->addClip("Sway");
        a->play("Sway");
        a->state("Sway").setNormalizedTime(static_cast<float>(i % 89) / 89.0f);
        players.push_back(a);
    }
    warm(*engine);
    std::uint64_t versionsBefore = 0;
    for (sr::Animation* a : players) versionsBefore += a->transform().version();
    const auto start = Clock::now();
    for (auto _ : state) engine->step(kFrameSeconds);
    const double total = nanosSince(start);
    std::uint64_t versionsAfter = 0;
    for (sr::Animation* a : players) versionsAfter += a->transform().version();
    const auto frames = static_cast<std::uint64_t>(state.iterations());
    if (!allPlaying(players)) {
        state.SkipWithError("a clip stopped playing");
        return;
    }
    if (versionsAfter - versionsBefore != 3 * frames * static_cast<std::uint64_t>(n)) {
        state.SkipWithError("not every curve was written once per frame");
        return;
    }
    bench::reportFrames(state, total, n, baseline, "clip");
}
BENCHMARK(BM_ClipsWithCurves)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same curves while every object cross-fades between two clips: the blending path.
void BM_ClipsCrossFading(benchmark::State& state) {
    const auto n = state.range(0);
    const double baseline = bench::emptyFrameNanos(makeEngine);
    auto engine = makeEngine();
    auto& library = engine->service<sr::ClipLibrary>();
    sr::AnimationClip a = curveClip();
    sr::AnimationClip b = curveClip();
    b.name = "SwayBack";
    std::reverse(b.curves[0].values.begin(), b.curves[0].values.end());
    library.add(a);
    library.add(b);
    std::vector<sr::Animation*> players;
    for (std::int64_t i = 0; i < n; ++i) {
        auto* p = engine->scene().createObject("f" + std::to_string(i)).addComponent<sr::Animation>();
        p->addClip("Sway");
        p->addClip("SwayBack");
        p->play("Sway");
        p->crossFade("SwayBack", 1e6f);  // far longer than the run: both clips blend throughout
        players.push_back(p);
    }
    warm(*engine);
    const auto start = Clock::now();
    for (auto _ : state) engine->step(kFrameSeconds);
    const double total = nanosSince(start);
    const bool blending = std::all_of(players.begin(), players.end(), [](sr::Animation* p) {
        return p->isPlaying("Sway") && p->isPlaying("SwayBack");
    });
    if (!blending) {
        state.SkipWithError("the clips stopped blending");
        return;
    }
    bench::reportFrames(state, total, n, baseline, "clip");
}
BENCHMARK(BM_ClipsCrossFading)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
