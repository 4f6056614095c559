// What the player's body costs per fixed step (goal: the movement controller's own step under
// 5 us), one player walking on a floor:
//   BM_MovementFixedUpdate   the controller's fixed update alone (input, ground probe, stance,
//                            sprint, velocity, wall probe, lean, water), no physics step
//   BM_PhysicsStepWalking    the collision world's step with that walking body, nothing else
//   BM_WalkingFixedFrame     a whole frame of 0.02 s: one fixed step (controller + world) plus
//                            the rig's frame updates (mouse look, aim, bob, sway)
// Each checks that the player really walked on the floor and fails the run otherwise.
#include <filesystem>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/kit/InputRecord.h"
#include "platform/kit/KitRegistration.h"
#include "platform/kit/MovementController.h"

namespace {

constexpr double kStepSeconds = 0.02;  // one fixed step per frame

constexpr const char* kScene = R"({"objects": [
    {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Wall", "transform": {"position": [30, 2, 0]},
     "components": [{"type": "BoxCollider", "size": [1, 4, 10]}]},
    {"name": "Player", "transform": {"position": [0, 0.02, 0]},
     "components": [{"type": "InputRecord", "moveY": 1},
                    {"type": "MovementController", "cameraObj": {"ref": "Player/CameraRig"}},
                    {"type": "AimController", "gunObj": {"ref": "Player/CameraRig/Camera/Holder"},
                     "weapon": {"ref": "Player/CameraRig/Camera/Holder/Gun"}}],
     "children": [{"name": "CameraRig", "transform": {"position": [0, 1.6, 0]}, "components": [{"type": "MouseLook"}],
                   "children": [{"name": "Camera", "tag": "MainCamera",
                                 "components": [{"type": "Camera"}, {"type": "HeadBob"}],
                                 "children": [{"name": "Holder", "components": [{"type": "WeaponSway"}],
                                               "children": [{"name": "Gun",
                                                             "components": [{"type": "WeaponPoseRecord"}]}]}]}]}]}]})";

struct Walk {
    std::unique_ptr<sr::Engine> engine;
    sr::kit::MovementController* mover = nullptr;
    sr::kit::InputRecord* input = nullptr;
};

Walk makeWalk(benchmark::State& state) {
    Walk w;
    w.engine = std::make_unique<sr::Engine>(sr::EngineConfig{std::filesystem::temp_directory_path(), std::nullopt, 1});
    w.engine->log().toStderr = false;
    sr::kit::registerKitComponents(w.engine->registry());
    const auto errors = w.engine->loadSceneFromJson("Walk", nlohmann::json::parse(kScene), "scenes/Walk.json");
    if (!errors.empty()) {
        state.SkipWithError(errors.front().c_str());
        return w;
    }
    sr::GameObject* player = w.engine->scene().find("Player");
    w.mover = player->getComponent<sr::kit::MovementController>();
    w.input = player->getComponent<sr::kit::InputRecord>();
    for (int i = 0; i < 50; ++i) w.engine->step(kStepSeconds);  // up to walking speed
    return w;
}

// Walks in a wide circle, so a long run never leaves the floor.
void turn(Walk& w) { w.input->lookX = 0.1f; }

bool walked(const Walk& w) { return w.mover->grounded && w.mover->moving && w.mover->horizontalSpeed() > 3.5f; }

void BM_MovementFixedUpdate(benchmark::State& state) {
    Walk w = makeWalk(state);
    if (!w.mover) return;
    // Inside a fixed step, as the engine calls it.
    for (auto _ : state) {
        w.mover->fixedUpdate();
        benchmark::DoNotOptimize(w.mover->grounded);
    }
    if (!walked(w)) state.SkipWithError("the player was not walking on the floor");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovementFixedUpdate);

void BM_PhysicsStepWalking(benchmark::State& state) {
    Walk w = makeWalk(state);
    if (!w.mover) return;
    sr::PhysicsWorld& world = sr::physics(w.engine->scene());
    const glm::vec3 start = w.mover->transform().position();
    std::int64_t steps = 0;
    for (auto _ : state) {
        world.physicsStep(static_cast<float>(kStepSeconds));
        if (++steps % 1000 == 0) {
            state.PauseTiming();
            w.mover->transform().setPosition(start);  // stay on the floor
            state.ResumeTiming();
        }
    }
    if (w.mover->horizontalSpeed() < 3.5f) state.SkipWithError("the body was not moving");
}
BENCHMARK(BM_PhysicsStepWalking);

void BM_WalkingFixedFrame(benchmark::State& state) {
    Walk w = makeWalk(state);
    if (!w.mover) return;
    turn(w);
    for (auto _ : state) w.engine->step(kStepSeconds);
    if (!walked(w)) state.SkipWithError("the player was not walking on the floor");
}
BENCHMARK(BM_WalkingFixedFrame);

}  // namespace

BENCHMARK_MAIN();
