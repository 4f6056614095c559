// What a battle costs: one 60 Hz frame of a scene in which 1,000 NPCs of two factions engage each
// other (goal: the whole frame under 4 ms).
//   BM_Frame1000NpcsEngaging/search_every:1
//                              two lines of 500 NPCs, 24 m apart and facing each other, each with
//                              a capsule and a navigation agent; every frame each one runs the
//                              registry's closest-target search, casts its sight ray at the eyes
//                              of what it found, and walks towards it (a new destination every
//                              half second, spread over the NPCs); the frame includes the
//                              collision world's step, the crowd and every update
//   .../search_every:60        the same with each NPC searching once a second (spread over the
//                              frames), as the game's robbers do, for where the rest of the
//                              frame stands
// The run checks that the work happened: the searches ran as often as asked, every NPC aimed at a
// hostile one and cast its sight ray every frame, and the lines closed in; otherwise it fails
// instead of looking fast.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/engine/Collider.h"
#include "platform/engine/NavMeshAgent.h"
#include "platform/engine/Navigation.h"
#include "platform/engine/Physics.h"
#include "platform/kit/KitRegistration.h"
#include "platform/kit/NpcRecord.h"
#include "platform/kit/NpcRegistry.h"

namespace {

constexpr int kPerFaction = 500;
constexpr int kColumns = 25;
constexpr float kSpacingM = 2.0f;
constexpr float kLineGapM = 24.0f;  // between the two front rows
constexpr float kFloorSizeM = 120.0f;
constexpr float kSearchRadiusM = 80.0f;
constexpr float kEyeHeightM = 1.6f;
constexpr int kNpcLayer = 13;
constexpr int kRepathFrames = 30;  // half a second at 60 Hz
constexpr double kFrameSeconds = 1.0 / 60;

// The work the NPCs did, counted in plain globals so that counting touches no NPC.
struct Tally {
    std::uint64_t searches = 0, hostileTargets = 0, rays = 0, rayHits = 0, paths = 0;
};
Tally gTally;

class EngagingNpc final : public sr::kit::NpcRecord {
public:
    sr::Ref<sr::kit::NpcRegistry> registry;
    sr::NavMeshAgent* agent = nullptr;
    int index = 0;
    int searchEvery = 1;  // frames

    void update() override {
        const std::uint64_t frame = time().frameCount();
        if ((frame + static_cast<std::uint64_t>(index)) % static_cast<std::uint64_t>(searchEvery) == 0 || !target) {
            ++gTally.searches;
            registry.get()->findClosestTarget(*this, kSearchRadiusM, factionNum);
        }
        if (TargetAIComponent && sr::kit::factionsHostile(factionNum, TargetAIComponent->factionNum)) {
            ++gTally.hostileTargets;
        }
        const sr::Transform* t = target.get();
        if (!t) return;
        const glm::vec3 eye = transform().position() + glm::vec3(0, eyeHeight, 0);
        const glm::vec3 aim = t->position() + glm::vec3(0, targetEyeHeight, 0);
        const glm::vec3 toAim = aim - eye;
        ++gTally.rays;
        gTally.rayHits += scene().service<sr::PhysicsWorld>().raycast(eye, toAim, glm::length(toAim)) ? 1 : 0;
        if ((frame + static_cast<std::uint64_t>(index)) % kRepathFrames == 0) {
            gTally.paths += agent->setDestination(t->position()) ? 1 : 0;
        }
    }
};

struct Battle {
    std::unique_ptr<sr::Engine> engine;
    std::vector<EngagingNpc*> npcs;
};

Battle makeBattle(int searchEvery) {
    Battle b;
    b.engine = std::make_unique<sr::Engine>(sr::EngineConfig{std::filesystem::temp_directory_path(), std::nullopt, 1});
    b.engine->log().toStderr = false;
    sr::kit::registerKitComponents(b.engine->registry());
    sr::Scene& scene = b.engine->scene();

    sr::GameObject& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    auto* box = floor.addComponent<sr::BoxCollider>();
    box->size = {kFloorSizeM, 1, kFloorSizeM};
    box->walkable = true;
    scene.service<sr::NavigationMesh>();

    auto* registry = scene.createObject("NPC Manager").addComponent<sr::kit::NpcRegistry>();
    for (int faction = 1; faction <= 2; ++faction) {
        const float side = faction == 1 ? -1.0f : 1.0f;
        sr::GameObject& holder = scene.createObject(faction == 1 ? "West" : "East");
        for (int i = 0; i < kPerFaction; ++i) {
            const int row = i / kColumns;
            const int column = i % kColumns;
            sr::GameObject& go = scene.createObject("Npc", &holder);
            go.setLayer(kNpcLayer);
            go.transform().setPosition({(static_cast<float>(column) - (kColumns - 1) / 2.0f) * kSpacingM,
                                        0,
                                        side * (kLineGapM / 2 + static_cast<float>(row) * kSpacingM)});
            go.transform().setEulerAngles({0, faction == 1 ? 0.0f : 180.0f, 0});
            auto* capsule = go.addComponent<sr::CapsuleCollider>();
            capsule->radius = 0.3f;
            capsule->height = 1.8f;
            capsule->center = {0, 0.9f, 0};
            auto* agent = go.addComponent<sr::NavMeshAgent>();
            agent->radius = 0.3f;
            agent->speed = 1.5f;
            auto* npc = go.addComponent<EngagingNpc>();
            npc->factionNum = faction;
            npc->eyeHeight = kEyeHeightM;
            npc->registry = registry;
            npc->agent = agent;
            npc->index = static_cast<int>(b.npcs.size());
            npc->searchEvery = searchEvery;
            registry->Register(npc);
            b.npcs.push_back(npc);
        }
    }
    for (int i = 0; i < 3; ++i) b.engine->step(kFrameSeconds);
    return b;
}

float frontGapM(const Battle& b) {
    float west = -1e9f, east = 1e9f;
    for (const EngagingNpc* n : b.npcs) {
        const float z = n->transform().position().z;
        if (n->factionNum == 1) west = std::max(west, z);
        else east = std::min(east, z);
    }
    return east - west;
}

void BM_Frame1000NpcsEngaging(benchmark::State& state) {
    const int searchEvery = static_cast<int>(state.range(0));
    Battle b = makeBattle(searchEvery);
    int onMesh = 0;
    for (const EngagingNpc* n : b.npcs) onMesh += n->agent->isOnNavMesh() ? 1 : 0;
    if (onMesh != 2 * kPerFaction) {
        state.SkipWithError("not every NPC stands on the navigation mesh");
        return;
    }
    const float gapBefore = frontGapM(b);
    gTally = {};
    std::uint64_t frames = 0;
    for (auto _ : state) {
        b.engine->step(kFrameSeconds);
        ++frames;
    }
    const std::uint64_t expected = frames * 2 * kPerFaction;
    // Each frame, the NPCs whose turn it is: at least the whole share of every frame.
    const std::uint64_t searchesAtLeast = frames * (2 * kPerFaction / static_cast<std::uint64_t>(searchEvery));
    if (gTally.searches < searchesAtLeast || gTally.hostileTargets != expected || gTally.rays != expected) {
        state.SkipWithError("not every NPC searched, aimed at a hostile one and cast its ray every frame");
        return;
    }
    if (frames > 2 * kRepathFrames && (gTally.paths == 0 || frontGapM(b) >= gapBefore)) {
        state.SkipWithError("the lines never walked towards each other");
        return;
    }
    state.counters["ray_hit_share"] = static_cast<double>(gTally.rayHits) / static_cast<double>(gTally.rays);
    state.counters["us_per_npc"] =
        benchmark::Counter(static_cast<double>(2 * kPerFaction),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame1000NpcsEngaging)->ArgName("search_every")->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
