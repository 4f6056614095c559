// What the navigation mesh costs, against the budgets a level load and a 50 Hz physics step afford:
//   baking a 100 m x 100 m floor with 500 crates of 1 to 3 m        under 50 ms
//   200 agents walking at 3.5 m/s, each sent to a new random place
//   every 0.5 s of game time: the navigation's physics step          under 1 ms (median)
// The crowd benchmark also times the engine's whole frame around that step (whole_frame:1), with
// the collision world of the 501 static colliders and the frame's other phases.
// The crates are placed from a fixed seed, so every run bakes the same level. Each benchmark checks
// that the work it claims to time happened: a bake that made no mesh, or agents that never got a
// path or never moved, fail the run instead of looking fast.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/engine/Collider.h"
#include "platform/engine/NavMeshAgent.h"
#include "platform/engine/Navigation.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFloorSizeM = 100;
constexpr int kCrates = 500;
constexpr int kAgents = 200;
constexpr float kAgentSpeedMps = 3.5f;
constexpr double kRepathSeconds = 0.5;
constexpr double kFixedStep = 0.02;
constexpr std::uint32_t kSeed = 20240611;

sr::EngineConfig quietConfig() { return sr::EngineConfig{{}, std::nullopt, 1}; }

// The level: the floor's top at y = 0, crates of 1-3 m a side standing on it.
void buildLevel(sr::Scene& scene, std::mt19937& rng) {
    sr::GameObject& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    auto* f = floor.addComponent<sr::BoxCollider>();
    f->size = {kFloorSizeM, 1, kFloorSizeM};
    f->walkable = true;
    std::uniform_real_distribution<float> where(-kFloorSizeM / 2 + 2, kFloorSizeM / 2 - 2);
    std::uniform_real_distribution<float> side(1, 3);
    std::uniform_real_distribution<float> turn(0, 90);
    for (int i = 0; i < kCrates; ++i) {
        sr::GameObject& crate = scene.createObject("Crate");
        const glm::vec3 size(side(rng), side(rng), side(rng));
        crate.transform().setPosition({where(rng), size.y / 2, where(rng)});
        crate.transform().setEulerAngles({0, turn(rng), 0});
        crate.addComponent<sr::BoxCollider>()->size = size;
    }
}

void BM_BakeFloorWith500Crates(benchmark::State& state) {
    sr::Engine engine(quietConfig());
    engine.log().toStderr = false;
    std::mt19937 rng(kSeed);
    buildLevel(engine.scene(), rng);
    auto& nav = engine.scene().service<sr::NavigationMesh>();
    for (auto _ : state) {
        nav.rebuild();
        benchmark::DoNotOptimize(nav.buildInfo().polygons);
    }
    // A real mesh: it covers open floor and leaves a crate's footprint out.
    const sr::GameObject* crate = engine.scene().find("Crate");
    if (nav.buildInfo().polygons < 100 || !crate || nav.isOnMesh(crate->transform().position() * glm::vec3(1, 0, 1)) ||
        !nav.sampleNearest({0, 0, 0}, 3).has_value()) {
        state.SkipWithError("the bake made no faithful mesh");
        return;
    }
    state.counters["polygons"] = nav.buildInfo().polygons;
    state.counters["triangles_in"] = nav.buildInfo().inputTriangles;
}
BENCHMARK(BM_BakeFloorWith500Crates)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Sends each agent to a new random reachable place every 0.5 s of game time, the agents' timers
// spread evenly over the half second so every physics step carries its share of new paths.
class Wanderers : public sr::Component {
public:
    std::vector<sr::NavMeshAgent*> agents;
    std::vector<double> due;
    std::mt19937 rng{kSeed + 1};
    std::uint64_t paths = 0, refused = 0, steps = 0;

    void fixedUpdate() override { issue(time().timeExact()); }

    void issue(double now) {
        ++steps;
        std::uniform_real_distribution<float> where(-kFloorSizeM / 2 + 1, kFloorSizeM / 2 - 1);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            if (now < due[i]) continue;
            due[i] += kRepathSeconds;
            if (agents[i]->setDestination({where(rng), 0, where(rng)})) {
                ++paths;
            } else {
                ++refused;
            }
        }
    }
};

void BM_Crowd200AgentsRepathingEveryHalfSecond(benchmark::State& state) {
    sr::Engine engine(quietConfig());
    engine.log().toStderr = false;
    std::mt19937 rng(kSeed);
    sr::Scene& scene = engine.scene();
    buildLevel(scene, rng);
    auto& nav = scene.service<sr::NavigationMesh>();
    auto* driver = scene.createObject("Driver").addComponent<Wanderers>();
    std::uniform_real_distribution<float> where(-kFloorSizeM / 2 + 1, kFloorSizeM / 2 - 1);
    for (int i = 0; i < kAgents; ++i) {
        // Start on the mesh, not inside a crate.
        glm::vec3 p;
        do {
            p = {where(rng), 0, where(rng)};
        } while (!nav.isOnMesh(p));
        sr::GameObject& go = scene.createObject("Robber");
        go.transform().setPosition(p);
        auto* agent = go.addComponent<sr::NavMeshAgent>();
        agent->speed = kAgentSpeedMps;
        driver->agents.push_back(agent);
        driver->due.push_back(kRepathSeconds * i / kAgents);
    }
    if (nav.agentsOnMesh() != kAgents) {
        state.SkipWithError("not every agent was placed on the mesh");
        return;
    }
    std::vector<glm::vec3> before;
    for (auto* a : driver->agents) before.push_back(a->transform().position());
    // The navigation's own step: the new destinations due, then the crowd. Or the engine's whole
    // frame around it, with the collision world and the frame's other phases.
    const bool wholeFrame = state.range(0) != 0;
    double gameTime = 0;
    const auto step = [&] {
        if (wholeFrame) {
            engine.step(kFixedStep);
        } else {
            gameTime += kFixedStep;
            driver->issue(gameTime);
            nav.physicsStep(static_cast<float>(kFixedStep));
        }
    };
    // Two seconds of walking first, so the timed steps see a crowd in motion.
    for (int i = 0; i < 100; ++i) step();
    const std::uint64_t stepsBefore = driver->steps;

    std::vector<double> stepMicros;
    stepMicros.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        step();
        stepMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    // Checked over the warm-up and the timed steps together, so a short first run counts too.
    const std::uint64_t steps = driver->steps - stepsBefore;
    int moved = 0;
    for (std::size_t i = 0; i < driver->agents.size(); ++i) {
        if (glm::distance(driver->agents[i]->transform().position(), before[i]) > 0.5f) ++moved;
    }
    // A frame of 0.02 s runs one physics step (now and then none or two, as the clock rounds).
    const auto iterations = static_cast<std::uint64_t>(state.iterations());
    if (steps + 2 < iterations || steps > iterations + 2 || driver->paths < driver->steps * kAgents / 30 ||
        moved < kAgents * 9 / 10) {
        state.SkipWithError("the agents did not get paths every step or did not walk");
        return;
    }
    std::sort(stepMicros.begin(), stepMicros.end());
    state.counters["median_step_us"] = stepMicros[stepMicros.size() / 2];
    state.counters["p99_step_us"] = stepMicros[stepMicros.size() * 99 / 100];
    state.counters["paths_per_step"] = static_cast<double>(driver->paths) / static_cast<double>(driver->steps);
    state.counters["refused_per_step"] = static_cast<double>(driver->refused) / static_cast<double>(driver->steps);
}
BENCHMARK(BM_Crowd200AgentsRepathingEveryHalfSecond)
    ->ArgName("whole_frame")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
