// What a fight costs: one 60 Hz frame of a scene in which 50 robbers engage the player (goal:
// the whole frame under 1 ms; the reported time is one frame).
//   BM_FrameFiftyRobbersEngaging   50 alarmed robbers on a ring 4 m around the player, each with
//                                  its navigation agent, capsule and clip animation, in their
//                                  attack routine (a sight test every physics step, turning and
//                                  shot sequences); the frame includes physics, navigation,
//                                  routines and animation
//   BM_FrameFiftyRobbersWatching   the same robbers before the player is near: standing watch,
//                                  one detection and registry search a second each
// Each checks that the robbers really did what it claims (fired, or watched without a target)
// and fails the run otherwise.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "game/GameRegistration.h"
#include "game/enemies/AI.h"
#include "platform/engine.h"
#include "platform/kit/KitRegistration.h"

namespace {

using json = nlohmann::json;

constexpr int kRobbers = 50;
constexpr double kFrameSeconds = 1.0 / 60;

// The robbers' clips, written once into a scratch content folder.
std::filesystem::path contentDir() {
    const auto dir = std::filesystem::temp_directory_path() / "strongroom_game_npc_bench";
    std::filesystem::create_directories(dir / "clips");
    const json clips = {{"Idle", {{"length", 1.0}, {"wrapMode", "loop"}}},
                        {"Walk", {{"length", 1.0}, {"wrapMode", "loop"}}},
                        {"Run", {{"length", 0.6}, {"wrapMode", "loop"}}},
                        {"Fire", {{"length", 1.0}, {"wrapMode", "once"}}}};
    for (auto it = clips.begin(); it != clips.end(); ++it) {
        std::ofstream(dir / "clips" / (it.key() + ".json")) << it.value().dump();
    }
    return dir;
}

json scene(float ringRadius, bool alarmed) {
    json objects = json::array({
        {{"name", "Floor"},
         {"transform", {{"position", {0, -0.5, 0}}}},
         {"components", json::array({{{"type", "BoxCollider"}, {"size", {80, 1, 80}}, {"walkable", true}}})}},
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"components", json::array({{{"type", "CameraKick"}, {"playerObj", {{"ref", "Player"}}}}})}},
        {{"name", "Player"},
         {"tag", "Player"},
         {"components",
          json::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                       {{"type", "MovementController"}}})}},
        {{"name", "NPC Manager"},
         {"components", json::array({{{"type", "NpcRegistry"}, {"playerObj", {{"ref", "Player"}}}}})}},
    });
    for (int i = 0; i < kRobbers; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kRobbers;
        const float yaw = glm::degrees(std::atan2(-std::sin(a), -std::cos(a)));  // facing the player
        objects.push_back(
            {{"name", "Robber" + std::to_string(i)},
             {"layer", 13},
             {"transform",
              {{"position", {ringRadius * std::sin(a), 0, ringRadius * std::cos(a)}}, {"rotation", {0, yaw, 0}}}},
             {"components",
              json::array(
                  {{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
                   {{"type", "NavMeshAgent"}, {"radius", 0.3}},
                   {{"type", "Animation"},
                    {"playAutomatically", false},
                    {"clips",
                     json::array({{{"clip", "Idle"}}, {{"clip", "Walk"}}, {{"clip", "Run"}}, {{"clip", "Fire"}}})}},
                   {{"type", "AI"},
                    {"factionNum", 2},
                    {"onceAgain", true},
                    {"once", true},
                    {"startShooting", alarmed}}})}});
    }
    return {{"objects", objects}};
}

struct Fight {
    std::unique_ptr<sr::Engine> engine;
};

Fight makeFight(benchmark::State& state, float ringRadius, bool alarmed) {
    Fight f;
    f.engine = std::make_unique<sr::Engine>(sr::EngineConfig{contentDir(), std::nullopt, 1});
    f.engine->log().toStderr = false;
    sr::kit::registerKitComponents(f.engine->registry());
    sr::game::registerGameComponents(f.engine->registry());
    const auto errors = f.engine->loadSceneFromJson("Fight", scene(ringRadius, alarmed), "scenes/Fight.json");
    if (!errors.empty()) {
        state.SkipWithError(errors.front().c_str());
        f.engine.reset();
        return f;
    }
    for (int i = 0; i < 5 * 60; ++i) f.engine->step(kFrameSeconds);  // spawned, and into the routine
    return f;
}

std::vector<sr::game::AI*> robbers(sr::Engine& engine) {
    std::vector<sr::game::AI*> out;
    for (int i = 0; i < kRobbers; ++i) {
        if (sr::GameObject* go = engine.scene().find("Robber" + std::to_string(i))) {
            if (auto* ai = go->getComponent<sr::game::AI>()) out.push_back(ai);
        }
    }
    return out;
}

void BM_FrameFiftyRobbersEngaging(benchmark::State& state) {
    Fight f = makeFight(state, 4, true);
    if (!f.engine) return;
    const auto npcs = robbers(*f.engine);
    for (auto _ : state) f.engine->step(kFrameSeconds);

    int firing = 0;
    for (const sr::game::AI* ai : npcs) {
        firing += ai->startShooting && ai->target && ai->attackTime > f.engine->time().time() - 3 ? 1 : 0;
    }
    if (firing != kRobbers) state.SkipWithError("not every robber was shooting at the player");
    state.counters["routines"] = static_cast<double>(f.engine->scene().routines().count());
}
BENCHMARK(BM_FrameFiftyRobbersEngaging)->Unit(benchmark::kMicrosecond);

void BM_FrameFiftyRobbersWatching(benchmark::State& state) {
    // A 30 m ring: outside every robber's 10 m search, so each watches and searches once a second.
    Fight f = makeFight(state, 30, false);
    if (!f.engine) return;
    const auto npcs = robbers(*f.engine);
    for (auto _ : state) f.engine->step(kFrameSeconds);

    int idle = 0;
    for (const sr::game::AI* ai : npcs) idle += !ai->target && !ai->startShooting ? 1 : 0;
    if (idle != kRobbers || static_cast<int>(npcs.size()) != kRobbers) {
        state.SkipWithError("the robbers did not stand watch untroubled");
    }
}
BENCHMARK(BM_FrameFiftyRobbersWatching)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
