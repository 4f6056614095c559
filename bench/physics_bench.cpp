// What the collision world costs, against the budgets a 60 Hz shooter can afford:
//   a 50 m ray through 5,000 static boxes on 100 m x 100 m   under 2 us
//   a physics step of a scene with static geometry only      next to nothing (no simulation)
//   a physics step with 200 dynamic bodies at rest           (asleep, and kept awake)
// Each benchmark checks that the work it claims to time happened (rays hit, the scene holds what
// it should, the bodies really rest) and fails the run otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/engine/Physics.h"

namespace {

constexpr float kStepSeconds = 0.02f;
constexpr int kStaticBoxes = 5000;
constexpr float kFieldM = 100.0f;
constexpr float kRayLengthM = 50.0f;

std::unique_ptr<sr::Engine> makeEngine() {
    auto engine =
        std::make_unique<sr::Engine>(sr::EngineConfig{std::filesystem::temp_directory_path(), std::nullopt, 1});
    engine->log().toStderr = false;
    return engine;
}

// A small fixed generator: the layout is the same on every run and machine.
struct Lcg {
    std::uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float in(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// Boxes of 0.5 to 2 m standing on the ground, scattered over the field, some turned.
void addStaticField(sr::Scene& scene, Lcg& rng) {
    for (int i = 0; i < kStaticBoxes; ++i) {
        sr::GameObject& go = scene.createObject("Box");
        const glm::vec3 size(rng.in(0.5f, 2), rng.in(0.5f, 2), rng.in(0.5f, 2));
        go.transform().setPosition({rng.in(0, kFieldM), size.y * 0.5f, rng.in(0, kFieldM)});
        go.transform().setLocalEulerAngles({0, rng.in(0, 90), 0});
        go.addComponent<sr::BoxCollider>()->size = size;
    }
}

struct Ray {
    glm::vec3 origin, direction;
};

void BM_Raycast50mThrough5000StaticBoxes(benchmark::State& state) {
    auto engine = makeEngine();
    Lcg rng;
    addStaticField(engine->scene(), rng);
    sr::PhysicsWorld& world = sr::physics(engine->scene());
    // Rays from knee to above head height in every direction, a little up or down, as shots and
    // sight tests go; those above the tallest boxes run their whole 50 m.
    std::vector<Ray> rays(1024);
    for (Ray& r : rays) {
        r.origin = {rng.in(0, kFieldM), rng.in(0.3f, 2.6f), rng.in(0, kFieldM)};
        const float a = rng.in(0, 6.2831853f);
        r.direction = {std::cos(a), rng.in(-0.02f, 0.02f), std::sin(a)};
    }
    // Each ray once, untimed: the field must stop some and let others through, and the timed
    // loop must find the same.
    std::vector<bool> expected;
    std::uint64_t expectedHits = 0;
    double hitDistance = 0;
    sr::RaycastHit hit;
    for (const Ray& r : rays) {
        expected.push_back(world.raycast(r.origin, r.direction, hit, kRayLengthM));
        if (expected.back()) {
            ++expectedHits;
            hitDistance += hit.distance;
        }
    }
    if (world.stats().staticColliders != static_cast<std::size_t>(kStaticBoxes) || expectedHits == 0 ||
        expectedHits == rays.size()) {
        state.SkipWithError("the rays do not run through the field of boxes");
        return;
    }
    std::uint64_t hits = 0, due = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (rays.size() - 1);
        hits += world.raycast(rays[k].origin, rays[k].direction, hit, kRayLengthM) ? 1 : 0;
        due += expected[k] ? 1 : 0;
    }
    if (hits != due) state.SkipWithError("the timed rays did not hit what they hit before");
    state.counters["hit_fraction"] = static_cast<double>(expectedHits) / static_cast<double>(rays.size());
    state.counters["mean_hit_m"] = hitDistance / static_cast<double>(expectedHits);
}
BENCHMARK(BM_Raycast50mThrough5000StaticBoxes);

void BM_StepStaticGeometryOnly(benchmark::State& state) {
    auto engine = makeEngine();
    Lcg rng;
    addStaticField(engine->scene(), rng);
    sr::PhysicsWorld& world = sr::physics(engine->scene());
    engine->step(kStepSeconds);
    const auto refreshes = world.stats().poseRefreshes;
    for (auto _ : state) world.physicsStep(kStepSeconds);
    const auto s = world.stats();
    if (s.staticColliders != static_cast<std::size_t>(kStaticBoxes) || s.simulatedSteps != 0 ||
        s.poseRefreshes != refreshes) {
        state.SkipWithError("the static scene was simulated or re-placed");
    }
}
BENCHMARK(BM_StepStaticGeometryOnly);

// 200 crates in a 20 x 10 grid, resting on a floor after 6 s.
sr::PhysicsWorld& restingCrates(sr::Engine& engine, std::vector<sr::Rigidbody*>& crates) {
    sr::Scene& scene = engine.scene();
    sr::GameObject& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<sr::BoxCollider>()->size = {100, 1, 100};
    for (int i = 0; i < 200; ++i) {
        sr::GameObject& go = scene.createObject("Crate");
        go.transform().setPosition({static_cast<float>(i % 20) * 1.5f, 0.5f, static_cast<float>(i / 20) * 1.5f});
        go.addComponent<sr::BoxCollider>();
        crates.push_back(go.addComponent<sr::Rigidbody>());
    }
    for (int i = 0; i < 300; ++i) engine.step(kStepSeconds);
    return sr::physics(scene);
}

void BM_Step200SleepingBodies(benchmark::State& state) {
    auto engine = makeEngine();
    std::vector<sr::Rigidbody*> crates;
    sr::PhysicsWorld& world = restingCrates(*engine, crates);
    for (const sr::Rigidbody* rb : crates) {
        if (!rb->isSleeping()) {
            state.SkipWithError("the crates did not come to rest");
            return;
        }
    }
    for (auto _ : state) world.physicsStep(kStepSeconds);
    if (world.stats().bodies != crates.size()) state.SkipWithError("the crates left the world");
}
BENCHMARK(BM_Step200SleepingBodies);

void BM_Step200AwakeRestingBodies(benchmark::State& state) {
    auto engine = makeEngine();
    std::vector<sr::Rigidbody*> crates;
    sr::PhysicsWorld& world = restingCrates(*engine, crates);
    const auto before = world.stats().simulatedSteps;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        for (sr::Rigidbody* rb : crates) rb->wakeUp();
        world.physicsStep(kStepSeconds);
        ++steps;
    }
    float worst = 0;
    for (const sr::Rigidbody* rb : crates) worst = std::max(worst, std::fabs(rb->transform().position().y - 0.5f));
    if (world.stats().simulatedSteps - before != steps || worst > 0.02f) {
        state.SkipWithError("the crates were not simulated, or did not stay at rest");
    }
}
BENCHMARK(BM_Step200AwakeRestingBodies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
