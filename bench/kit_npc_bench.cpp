// What the NPC registry's closest-target search costs, against the budget of an idle NPC that
// runs it once a second in a crowded level:
//   one search over 1,000 registered NPCs                    under 50 us
//   the same when something in the scene moved since the search before, so that the registry
//   works out its view of the NPCs again first (the first search of every frame in a level
//   where anything moves)                                  under 50 us
// The benchmark checks that the searches found what an untimed pass found (NPCs and the player
// both get picked) and fails the run otherwise.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/kit/KitRegistration.h"
#include "platform/kit/NpcRecord.h"
#include "platform/kit/NpcRegistry.h"

namespace {

constexpr int kNpcs = 1000;
constexpr float kFieldM = 200.0f;
constexpr int kGuardsNearPlayer = 30;  // faction 2, within 6 m of the player: they pick the player
constexpr float kSearchRadiusM = 30.0f;
constexpr int kFloors = 10;  // NPCs sit under floor objects, as they do in the levels

// Stands in for the movement controller: the search reads these two flags by name.
class BenchWalker : public sr::Component {
public:
    static void reflect(sr::Reflection<BenchWalker>& r) {
        r.field("crouched", &BenchWalker::crouched);
        r.field("prone", &BenchWalker::prone);
    }
    bool crouched = true;
    bool prone = false;
};

struct Lcg {
    std::uint32_t s = 4242;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float in(float lo, float hi) { return lo + (hi - lo) * next(); }
};

void BM_ClosestTargetSearch1000Npcs(benchmark::State& state) {
    const bool movedBefore = state.range(0) != 0;
    auto engine =
        std::make_unique<sr::Engine>(sr::EngineConfig{std::filesystem::temp_directory_path(), std::nullopt, 1});
    engine->log().toStderr = false;
    sr::kit::registerKitComponents(engine->registry());
    sr::Scene& scene = engine->scene();
    Lcg rng;

    auto* registry = scene.createObject("NPC Manager").addComponent<sr::kit::NpcRegistry>();
    sr::GameObject& player = scene.createObject("Player");
    player.setTag("Player");
    player.addComponent<BenchWalker>();
    player.addComponent<sr::CapsuleCollider>()->height = 1.8f;
    player.transform().setPosition({kFieldM / 2, 0, kFieldM / 2});

    std::vector<sr::GameObject*> floors;
    sr::GameObject& level = scene.createObject("Level");
    for (int f = 0; f < kFloors; ++f) floors.push_back(&scene.createObject("Floor", &level));
    std::vector<sr::kit::NpcRecord*> npcs;
    for (int i = 0; i < kNpcs; ++i) {
        sr::GameObject& go = scene.createObject("Robber", floors[static_cast<std::size_t>(i % kFloors)]);
        const bool guard = i < kGuardsNearPlayer;
        const glm::vec3 around = player.transform().position() + glm::vec3(rng.in(-4, 4), 0, rng.in(-4, 4));
        go.transform().setPosition(guard ? around : glm::vec3(rng.in(0, kFieldM), 0, rng.in(0, kFieldM)));
        go.transform().setLocalEulerAngles({0, rng.in(0, 360), 0});
        auto* npc = go.addComponent<sr::kit::NpcRecord>();
        npc->factionNum = guard ? 2 : 1 + static_cast<int>(rng.next() * 3) % 3;
        npc->eyeHeight = 1.6f;
        npcs.push_back(npc);
        registry->Register(npc);
    }
    // Put back where it stands before each search: a change that moves nothing the search sees.
    sr::GameObject& door = scene.createObject("Door", &level);
    door.transform().setPosition({1, 0, 1});
    engine->step(1.0 / 60);

    // Untimed: every asker once, noting what it picked.
    using Choice = sr::kit::NpcRegistry::Choice;
    std::vector<Choice> expected;
    std::uint64_t picksNpc = 0, picksPlayer = 0;
    for (auto* npc : npcs) {
        expected.push_back(registry->findClosestTarget(*npc, kSearchRadiusM, npc->factionNum));
        picksNpc += expected.back() == Choice::Npc;
        picksPlayer += expected.back() == Choice::Player;
    }
    if (registry->Npcs.size() != static_cast<std::size_t>(kNpcs) || picksNpc == 0 || picksPlayer == 0) {
        state.SkipWithError("the field does not give both NPC and player targets");
        return;
    }
    std::uint64_t same = 0, runs = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % npcs.size();
        if (movedBefore) door.transform().setPosition({1, 0, 1});
        same += registry->findClosestTarget(*npcs[k], kSearchRadiusM, npcs[k]->factionNum) == expected[k];
        ++runs;
    }
    if (same != runs) state.SkipWithError("the timed searches chose differently from the untimed pass");
    state.counters["npc_share"] = static_cast<double>(picksNpc) / kNpcs;
    state.counters["player_share"] = static_cast<double>(picksPlayer) / kNpcs;
}
BENCHMARK(BM_ClosestTargetSearch1000Npcs)->ArgName("moved_before")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
