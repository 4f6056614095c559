// What one shot of the player's weapon costs, from the start of its shot routine to the end of
// its hit resolution: the shot sound, the camera kick, the spread, the ray through a level with
// props and robbers, and the hit on a robber's body (sight gate, ranges, damage, the blood burst
// of the first flesh hit):
//   one rifle shot into a robber                              under 5 us
//   one eight-pellet shotgun blast into a robber              shown for comparison
// The benchmark checks that every timed shot hit the robber (its hit points went down by the
// damage of every ray) and fails the run otherwise.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "game/GameRegistration.h"
#include "game/enemies/CharacterDamage.h"
#include "game/player/WeaponBehavior.h"
#include "platform/engine.h"
#include "platform/kit/KitRegistration.h"

namespace {

constexpr int kProps = 200;  // static boxes around the range, as a level has
// Whole hit points stay exact in a float up to 2^24; no timed run spends them all, so the robber
// never dies and every shot is the same work.
constexpr float kRobberHitPoints = 16000000;
constexpr int kDamage = 1;

// The player's rig cut down to what a shot touches: the camera with the weapon holder (impact
// effects, two sound sources) and the weapon; a robber 12 m down the range; boxes around it.
std::string rangeJson(int projectiles) {
    std::string props;
    for (int i = 0; i < kProps; ++i) {
        const float x = static_cast<float>(i % 20) * 3 - 30;
        const float z = static_cast<float>(i / 20) * 4 + 2;
        props += R"(, {"name": "Crate", "transform": {"position": [)" + std::to_string(x < 0 ? x - 2 : x + 2) +
                 ", 0.5, " + std::to_string(z) + R"(]}, "components": [{"type": "BoxCollider"}]})";
    }
    return R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 20]}, "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
        {"name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 1.6, 0]}, "components": [{"type": "Camera"}],
         "children": [{"name": "Weapons",
            "components": [{"type": "WeaponEffects"}, {"type": "AudioSource"}, {"type": "AudioSource"}],
            "children": [{"name": "Gun", "components": [{"type": "WeaponBehavior",
                "weaponObj": {"ref": "MainCamera/Weapons"}, "bulletsPerClip": 1000000000, "bulletsToReload": 1000000000,
                "bulletsLeft": 1000000000, "maxAmmo": 1000000000, "damage": )" +
           std::to_string(kDamage) + R"(, "projectileCount": )" + std::to_string(projectiles) +
           R"(, "shotSpread": 0.01, "kickUp": 0, "kickSide": 0, "range": 100, "bulletMask": 4294967291}]}]}]},
        {"name": "Robber", "layer": 13, "tag": "Flesh", "transform": {"position": [0, 1.6, 12]},
         "components": [{"type": "BoxCollider", "size": [1, 2, 0.5]}, {"type": "AI"},
                        {"type": "CharacterDamage", "hitPoints": )" +
           std::to_string(static_cast<int>(kRobberHitPoints)) + "}]}" + props + "]}";
}

void runShots(benchmark::State& state, int projectiles) {
    auto engine =
        std::make_unique<sr::Engine>(sr::EngineConfig{std::filesystem::temp_directory_path(), std::nullopt, 1});
    engine->log().toStderr = false;
    sr::kit::registerKitComponents(engine->registry());
    sr::game::registerGameComponents(engine->registry());
    const auto errors = engine->loadSceneFromJson("ShotRange", nlohmann::json::parse(rangeJson(projectiles)), "bench");
    if (!errors.empty()) {
        state.SkipWithError(errors.front().c_str());
        return;
    }
    engine->step(1.0 / 60);  // started, colliders in the world

    sr::Scene& scene = engine->scene();
    auto* weapon = scene.find("MainCamera/Weapons/Gun")->getComponent<sr::game::WeaponBehavior>();
    auto* robber = scene.find("Robber")->getComponent<sr::game::CharacterDamage>();

    const double before = robber->hitPoints;
    std::int64_t shots = 0;
    for (auto _ : state) {
        weapon->startRoutine("FireOneShot");
        ++shots;
    }
    const double lost = before - robber->hitPoints;
    const double expected = static_cast<double>(shots) * projectiles * kDamage;
    if (lost != expected) state.SkipWithError("not every ray hit the robber");
    state.counters["rays"] = projectiles;
}

void BM_RifleShotIntoRobber(benchmark::State& state) { runShots(state, 1); }
BENCHMARK(BM_RifleShotIntoRobber)->Unit(benchmark::kMicrosecond);

void BM_ShotgunBlastIntoRobber(benchmark::State& state) { runShots(state, 8); }
BENCHMARK(BM_ShotgunBlastIntoRobber)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
