// What the engine core costs per frame and per load, against the budgets a 60 Hz game can afford:
//   a waiting routine resumed        under 100 ns each
//   10,000 delayed operations firing under 1 ms for the frame
//   10,000 empty update hooks        under 0.1 ms for the frame
//   a 2,000-object scene from text   under 10 ms, JSON parsing included
// Every benchmark checks that the work it claims to time actually happened (so a broken hook list
// cannot look fast), and reports a per-item figure in nanoseconds next to the whole-frame time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include "platform/engine.h"

namespace {

using bench::Clock;
using bench::kFrameSeconds;
using bench::nanosSince;
using bench::warm;

// Plain globals, not members: touching the component from the routine or operation would add a
// cache miss on the component to the engine's own cost.
std::uint64_t gResumes = 0;
std::uint64_t gPings = 0;

class FrameWaiter : public sr::Component {
public:
    sr::Routine loop() {
        for (;;) {
            ++gResumes;
            co_await sr::nextFrame();
        }
    }
};

class ZeroWaiter : public sr::Component {
public:
    // waitSeconds(0) is due again on the very next frame, so every routine resumes every frame
    // through the timed queue rather than the frame queue.
    sr::Routine loop() {
        for (;;) {
            ++gResumes;
            co_await sr::waitSeconds(0);
        }
    }
};

class TinyWaiter : public sr::Component {
public:
    // A wait far shorter than a frame is also due every frame, but its due time lies after the
    // moment it was queued, so the queue never sees it twice in one frame. Compared with
    // ZeroWaiter it shows what re-queuing an already-due wait costs.
    sr::Routine loop() {
        for (;;) {
            ++gResumes;
            co_await sr::waitSeconds(1e-6);
        }
    }
};

class Ticker : public sr::Component {
public:
    void update() override {}
};

class Pinger : public sr::Component {
public:
    void ping() { ++gPings; }
    static void reflect(sr::Reflection<Pinger>& r) { r.op("ping", &Pinger::ping); }
};

class Mover : public sr::Component {
public:
    float speed = 1.0f;
    int count = 0;
    static void reflect(sr::Reflection<Mover>& r) {
        r.field("speed", &Mover::speed);
        r.field("count", &Mover::count);
    }
};

// An engine with in-memory saved keys and a quiet log: the benchmarks must not time stderr.
std::unique_ptr<sr::Engine> makeEngine() {
    auto engine =
        std::make_unique<sr::Engine>(sr::EngineConfig{std::filesystem::temp_directory_path(), std::nullopt, 1});
    engine->log().toStderr = false;
    engine->registry().add<Mover>("Mover");
    return engine;
}

// 1. Resuming waiting routines ---------------------------------------------------------------------

// The empty scene's frame on its own, so the cost the other frames add can be read off directly.
void BM_EmptyFrame(benchmark::State& state) {
    auto engine = makeEngine();
    warm(*engine);
    const auto start = Clock::now();
    for (auto _ : state) engine->step(kFrameSeconds);
    state.counters["frame_ns"] = nanosSince(start) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrame);

// One routine per object, each resumed once per frame; a resume here is the whole round trip a
// game sees: found in the queue, resumed, and queued again by its next wait.
template <class Waiter>
void routineFrames(benchmark::State& state) {
    const auto n = state.range(0);
    const double baseline = bench::emptyFrameNanos(makeEngine);
    auto engine = makeEngine();
    for (std::int64_t i = 0; i < n; ++i) {
        auto* w = engine->scene().createObject("w" + std::to_string(i)).addComponent<Waiter>();
        w->startRoutine(w->loop());
    }
    warm(*engine);
    gResumes = 0;
    const auto start = Clock::now();
    for (auto _ : state) engine->step(kFrameSeconds);
    const double total = nanosSince(start);
    if (gResumes != static_cast<std::uint64_t>(state.iterations() * n)) {
        state.SkipWithError("not every routine resumed once per frame");
        return;
    }
    bench::reportFrames(state, total, n, baseline);
}

void BM_RoutineResumeNextFrame(benchmark::State& state) { routineFrames<FrameWaiter>(state); }
BENCHMARK(BM_RoutineResumeNextFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResumeWaitZero(benchmark::State& state) { routineFrames<ZeroWaiter>(state); }
BENCHMARK(BM_RoutineResumeWaitZero)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResumeWaitTiny(benchmark::State& state) { routineFrames<TinyWaiter>(state); }
BENCHMARK(BM_RoutineResumeWaitTiny)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 2. Delayed operations all due in one frame -----------------------------------------------------

// 10,000 objects with one pending operation each, all due in the timed frame. Scheduling happens
// between timed frames (by name, as game code does it), so only the frame that fires them counts.
void BM_InvokeAllDue(benchmark::State& state) {
    const auto n = state.range(0);
    const double baseline = bench::emptyFrameNanos(makeEngine);
    auto engine = makeEngine();
    std::vector<Pinger*> pingers;
    for (std::int64_t i = 0; i < n; ++i) {
        pingers.push_back(engine->scene().createObject("p" + std::to_string(i)).addComponent<Pinger>());
    }
    warm(*engine);
    gPings = 0;
    double total = 0;
    for (auto _ : state) {
        for (Pinger* p : pingers) p->invoke("ping", 0.0f);
        const auto start = Clock::now();
        engine->step(kFrameSeconds);
        const double nanos = nanosSince(start);
        state.SetIterationTime(nanos * 1e-9);
        total += nanos;
        if (engine->scene().pendingInvokes() != 0) {
            state.SkipWithError("operations were left pending");
            return;
        }
    }
    if (gPings != static_cast<std::uint64_t>(state.iterations() * n)) {
        state.SkipWithError("not every operation fired");
        return;
    }
    bench::reportFrames(state, total, n, baseline);
}
BENCHMARK(BM_InvokeAllDue)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The other side of the same queue: 10,000 pending and none due must cost next to nothing.
void BM_InvokeNoneDue(benchmark::State& state) {
    const auto n = state.range(0);
    const double baseline = bench::emptyFrameNanos(makeEngine);
    auto engine = makeEngine();
    for (std::int64_t i = 0; i < n; ++i) {
        engine->scene().createObject("p" + std::to_string(i)).addComponent<Pinger>()->invoke("ping", 1e9f);
    }
    warm(*engine);
    const auto start = Clock::now();
    for (auto _ : state) engine->step(kFrameSeconds);
    const double total = nanosSince(start);
    if (engine->scene().pendingInvokes() != static_cast<std::size_t>(n)) {
        state.SkipWithError("pending operations went missing");
        return;
    }
    bench::reportFrames(state, total, n, baseline);
}
BENCHMARK(BM_InvokeNoneDue)->Arg(10000);

// 3. Empty update hooks ----------------------------------------------------------------------------

// One component per object, as a level has them; the hook body is empty, so the frame is the
// engine's walk and the virtual call.
void BM_UpdateEmpty(benchmark::State& state) {
    const auto n = state.range(0);
    const double baseline = bench::emptyFrameNanos(makeEngine);
    auto engine = makeEngine();
    for (std::int64_t i = 0; i < n; ++i) engine->scene().createObject("t" + std::to_string(i)).addComponent<Ticker>();
    warm(*engine);
    const std::uint64_t callsBefore = engine->scene().hookCalls();
    const auto start = Clock::now();
    for (auto _ : state) engine->step(kFrameSeconds);
    const double total = nanosSince(start);
    if (engine->scene().hookCalls() - callsBefore != static_cast<std::uint64_t>(state.iterations() * n)) {
        state.SkipWithError("not every update ran once per frame");
        return;
    }
    bench::reportFrames(state, total, n, baseline);
}
BENCHMARK(BM_UpdateEmpty)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 4. Loading a scene from JSON text --------------------------------------------------------------

// `indent` 2 is how content files are written; -1 is the same scene with no whitespace at all.
std::string sceneText(int objects, int indent) {
    nlohmann::json doc = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) {
        const float f = static_cast<float>(i);
        doc.push_back({{"name", "o" + std::to_string(i)},
                       {"transform", {{"position", {f, 0.5f * f, -f}}, {"rotation", {0.0f, f, 0.0f}}}},
                       {"components", {{{"type", "Mover"}, {"speed", 2.5f + f}, {"count", i}}}}});
    }
    return doc.dump(indent);
}

bool sceneLooksLoaded(sr::Engine& engine, int objects) {
    if (engine.scene().objectCount() != static_cast<std::size_t>(objects)) return false;
    const sr::GameObject* last = engine.scene().roots().back();
    const auto* mover = last->getComponent<Mover>();
    return mover && mover->count == objects - 1;
}

// Text to a woken scene, in a fresh engine each time: parse, build, resolve, awake and enable.
// Making the engine and tearing the scene down afterwards are outside the timed part.
void BM_SceneLoadFromText(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = sceneText(n, static_cast<int>(state.range(1)));
    double total = 0;
    for (auto _ : state) {
        auto engine = makeEngine();
        const auto start = Clock::now();
        const nlohmann::json doc = nlohmann::json::parse(text);
        const std::vector<std::string> errors = engine->loadSceneFromJson("Bench", doc, "bench.json");
        const double nanos = nanosSince(start);
        state.SetIterationTime(nanos * 1e-9);
        total += nanos;
        if (!errors.empty() || !sceneLooksLoaded(*engine, n)) {
            state.SkipWithError(errors.empty() ? "the scene did not load as written" : errors.front().c_str());
            return;
        }
    }
    state.counters["text_kb"] = static_cast<double>(text.size()) / 1024.0;
    state.counters["load_ms"] = total / static_cast<double>(state.iterations()) * 1e-6;
    state.counters["us_per_object"] = total / static_cast<double>(state.iterations() * n) * 1e-3;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneLoadFromText)
    ->ArgNames({"objects", "indent"})
    ->Args({2000, 2})
    ->Args({2000, -1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The two halves of the load on their own, to show where the time goes.
void BM_SceneParseOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = sceneText(n, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const auto start = Clock::now();
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
        // Freeing the document is left out, as it is in the full load above.
        state.SetIterationTime(nanosSince(start) * 1e-9);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneParseOnly)
    ->ArgNames({"objects", "indent"})
    ->Args({2000, 2})
    ->Args({2000, -1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SceneBuildOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const nlohmann::json doc = nlohmann::json::parse(sceneText(n, -1));
    for (auto _ : state) {
        auto engine = makeEngine();
        const auto start = Clock::now();
        const std::vector<std::string> errors = engine->loadSceneFromJson("Bench", doc, "bench.json");
        state.SetIterationTime(nanosSince(start) * 1e-9);
        if (!errors.empty() || !sceneLooksLoaded(*engine, n)) {
            state.SkipWithError("the scene did not load as written");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneBuildOnly)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A level change as the game does it: the loaded scene is unloaded and replaced by the same one
// again, so the teardown of 2,000 objects is timed as well.
void BM_SceneReplace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = sceneText(n, 2);
    auto engine = makeEngine();
    engine->loadSceneFromJson("Bench", nlohmann::json::parse(text), "bench.json");
    for (auto _ : state) {
        const nlohmann::json doc = nlohmann::json::parse(text);
        const std::vector<std::string> errors = engine->loadSceneFromJson("Bench", doc, "bench.json");
        if (!errors.empty()) {
            state.SkipWithError(errors.front().c_str());
            return;
        }
    }
    if (!sceneLooksLoaded(*engine, n)) state.SkipWithError("the scene did not load as written");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneReplace)->Arg(2000)->Unit(benchmark::kMillisecond);

// Destroying many objects in one frame --------------------------------------------------------------

// Not a budget of its own, but what a grenade among crates or the end of a wave does: a tenth of
// 10,000 updating objects destroyed in the same frame. Refilling happens outside the timed frame.
void BM_DestroyTenthInOneFrame(benchmark::State& state) {
    const auto n = state.range(0);
    const auto doomed = n / 10;
    auto engine = makeEngine();
    std::vector<sr::GameObject*> objects;
    for (std::int64_t i = 0; i < n; ++i) {
        sr::GameObject& go = engine->scene().createObject("d" + std::to_string(i));
        go.addComponent<Ticker>();
        objects.push_back(&go);
    }
    warm(*engine);
    double total = 0;
    std::int64_t made = n;
    for (auto _ : state) {
        for (std::int64_t k = 0; k < doomed; ++k) engine->scene().destroy(objects[static_cast<std::size_t>(k * 10)]);
        const auto start = Clock::now();
        engine->step(kFrameSeconds);
        const double nanos = nanosSince(start);
        state.SetIterationTime(nanos * 1e-9);
        total += nanos;
        if (engine->scene().objectCount() != static_cast<std::size_t>(n - doomed)) {
            state.SkipWithError("the destroyed objects are still there");
            return;
        }
        for (std::int64_t k = 0; k < doomed; ++k) {
            sr::GameObject& go = engine->scene().createObject("d" + std::to_string(made++));
            go.addComponent<Ticker>();
            objects[static_cast<std::size_t>(k * 10)] = &go;
        }
        engine->step(kFrameSeconds);  // the replacements start outside the timed frame
    }
    state.counters["frame_ms"] = total / static_cast<double>(state.iterations()) * 1e-6;
    state.counters["us_per_destroy"] = total / static_cast<double>(state.iterations() * doomed) * 1e-3;
    state.SetItemsProcessed(state.iterations() * doomed);
}
BENCHMARK(BM_DestroyTenthInOneFrame)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
