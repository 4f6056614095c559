// How much a saved key costs. A write must stay far below a frame (the goal is a median under 100 µs)
// because gameplay code saves settings and progress flags in the middle of play; a read must cost about
// as much as a map lookup, since it never leaves the process.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/engine/Prefs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 256;

// A fresh database per run, in a directory of its own that goes away afterwards.
struct ScratchPrefs {
    ScratchPrefs() {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("sr-prefs-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        log.toStderr = false;
        prefs = std::make_unique<sr::Prefs>(dir, log);
        for (int i = 0; i < kKeys; ++i) keys.push_back("settings.key" + std::to_string(i));
    }
    ~ScratchPrefs() {
        prefs.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path dir;
    sr::Log log;
    std::unique_ptr<sr::Prefs> prefs;
    std::vector<std::string> keys;
};

double percentile(std::vector<double>& samples, double fraction) {
    if (samples.empty()) return 0.0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

// Each iteration is one durable write. The mean blurs the typical write and the occasional WAL
// checkpoint together, so single writes are also reported by percentile.
void BM_SetInt(benchmark::State& state) {
    ScratchPrefs scratch;
    if (!scratch.prefs->isPersistent()) {
        state.SkipWithError("prefs fell back to memory");
        return;
    }
    std::vector<double> micros;
    micros.reserve(1 << 20);
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scratch.prefs->setInt(scratch.keys[static_cast<std::size_t>(i % kKeys)], i);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++i;
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    // The worst single write is what a frame would feel: a WAL checkpoint now and then syncs to disk.
    state.counters["max_us"] = percentile(micros, 1.0);
    if (scratch.log.contains("could not")) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    ScratchPrefs scratch;
    for (int i = 0; i < kKeys; ++i) scratch.prefs->setInt(scratch.keys[static_cast<std::size_t>(i)], i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scratch.prefs->getInt(scratch.keys[static_cast<std::size_t>(i % kKeys)]));
        ++i;
    }
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
