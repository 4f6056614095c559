// What the game's own content costs, read off the real "gamePlay" scene:
//   BM_LoadGamePlayWithNavMesh      the scene from its file to a woken scene with its navigation
//                                   mesh baked (a fresh engine each time)   under 300 ms
//   BM_FrameLevel16RobbersEngaging  one 60 Hz frame of mission 16 in progress: the objective
//                                   answered, then every robber of the level made a hunter that
//                                   engages the player (sight tests, turning, shots, navigation),
//                                   the player kept alive by god mode so the fight goes on
//                                   under 1/50 of a 16.7 ms frame (0.334 ms)
// Each checks that it timed what it claims: a mesh with polygons, and robbers that were firing at
// the player while the mission ran at full speed.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "app/App.h"
#include "app/autoplay/BotEyes.h"
#include "app/autoplay/BotHands.h"
#include "game/GameRegistration.h"
#include "game/enemies/AI.h"
#include "game/player/FPSPlayer.h"
#include "platform/engine.h"
#include "platform/engine/NavMeshAgent.h"
#include "platform/engine/Navigation.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kLevel = 16;
constexpr int kTimedFrames = 120;
constexpr double kObjectiveWaitSeconds = 30;
constexpr double kEngageSeconds = 2;

std::unique_ptr<sr::Engine> makeEngine() {
    auto engine = std::make_unique<sr::Engine>(sr::EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 7});
    engine->log().toStderr = false;
    sr::app::registerAll(engine->registry());
    sr::game::registerGameRunValues(engine->runValues());
    return engine;
}

bool setLevel(sr::Engine& engine, int level) {
    const sr::RunValues::Entry* entry = engine.runValues().find("MyGameConstants.currentLevel");
    std::string err;
    return entry && entry->set(sr::Value(level), err);
}

void BM_LoadGamePlayWithNavMesh(benchmark::State& state) {
    int polygons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = makeEngine();
        setLevel(*engine, kLevel);
        state.ResumeTiming();
        const auto errors = engine->loadSceneNow("gamePlay");
        const bool mesh = engine->scene().service<sr::NavigationMesh>().hasMesh();
        state.PauseTiming();
        if (!errors.empty() || !mesh) {
            state.SkipWithError(errors.empty() ? "gamePlay baked no navigation mesh" : errors.front().c_str());
            break;
        }
        polygons = engine->scene().service<sr::NavigationMesh>().buildInfo().polygons;
        engine.reset();  // the teardown is not part of the load
        state.ResumeTiming();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_LoadGamePlayWithNavMesh)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Mission 16 running, the objective answered and the robbers alarmed; null (with the reason) when
// the scene would not get there.
std::unique_ptr<sr::Engine> missionInProgress(std::string& why) {
    auto engine = makeEngine();
    if (!setLevel(*engine, kLevel) || !engine->loadSceneNow("gamePlay").empty()) {
        why = "gamePlay does not load at level 16";
        return nullptr;
    }
    sr::app::autoplay::BotHands hands(*engine, 1 / kFrameSeconds);
    sr::app::autoplay::MissionView view = sr::app::autoplay::lookAtMission(engine->scene());
    bool answered = false;
    for (long waited = 0; waited < hands.framesFor(kObjectiveWaitSeconds) && !answered; ++waited) {
        answered = view.okButton && hands.tap(*view.okButton);
        hands.step();
    }
    if (!answered || !view.player) {
        why = "the objective of mission 16 never came up";
        return nullptr;
    }
    view.player->godMode = true;
    // Every robber of the level is alarmed and stands a few metres from the player, on the
    // level's own mesh, so the whole level's fight happens at once.
    const glm::vec3 at = view.player->transform().position();
    auto& nav = engine->scene().service<sr::NavigationMesh>();
    const auto robbers = sr::app::autoplay::liveRobbers(engine->scene());
    for (std::size_t i = 0; i < robbers.size(); ++i) {
        sr::game::AI* ai = robbers[i];
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(robbers.size());
        const std::optional<glm::vec3> spot = nav.sampleNearest(at + glm::vec3(5 * std::sin(a), 0, 5 * std::cos(a)), 4);
        if (sr::NavMeshAgent* agent = ai->agent.get(); agent && spot) agent->warp(*spot);
        ai->startShooting = true;
    }
    hands.wait(kEngageSeconds);
    return engine;
}

void BM_FrameLevel16RobbersEngaging(benchmark::State& state) {
    std::string why;
    std::unique_ptr<sr::Engine> engine = missionInProgress(why);
    if (!engine) {
        state.SkipWithError(why.c_str());
        return;
    }
    double nanos = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kTimedFrames; ++i) engine->step(kFrameSeconds);
        nanos += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        frames += kTimedFrames;
        state.PauseTiming();
        // The fight must still be on: robbers firing, the game at full speed.
        int firing = 0;
        const auto robbers = sr::app::autoplay::liveRobbers(engine->scene());
        for (const sr::game::AI* ai : robbers) {
            firing += ai->target && ai->attackTime > engine->time().time() - 3 ? 1 : 0;
        }
        if (firing == 0 || engine->time().timeScale() != 1) {
            state.SkipWithError("no robber of mission 16 was firing at the player at full speed");
            break;
        }
        state.counters["robbers"] = static_cast<double>(robbers.size());
        state.counters["firing"] = firing;
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = frames ? nanos / static_cast<double>(frames) / 1e6 : 0;
    state.counters["routines"] = static_cast<double>(engine->scene().routines().count());
}
BENCHMARK(BM_FrameLevel16RobbersEngaging)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
