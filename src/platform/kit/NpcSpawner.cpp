/*
 * Makes NPCs from a template, either one per SpawnOne() call or repeatedly from a routine that
 * waits, checks the limits and calls SpawnOne() itself. Both ways share spawnedTotal, the list of
 * live NPCs and templateBroken_, which ends the loop once the template proves unusable. A new NPC
 * is built under an inactive holder, given its spawn settings, recorded, and only then released
 * into the scene.
 */
#include "platform/kit/NpcSpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/WaypointGroup.h"

namespace sr::kit {

void NpcSpawner::reflect(Reflection<NpcSpawner>& r) {
    r.field("npcTemplate", &NpcSpawner::npcTemplate);
    r.field("spawnPoints", &NpcSpawner::spawnPoints);
    r.field("waypointGroup", &NpcSpawner::waypointGroup);
    r.field("firstWaypoint", &NpcSpawner::firstWaypoint);
    r.field("walkOnPatrol", &NpcSpawner::walkOnPatrol);
    r.field("huntPlayer", &NpcSpawner::huntPlayer);
    r.field("spawnCount", &NpcSpawner::spawnCount);
    r.field("spawnDelay", &NpcSpawner::spawnDelay);
    r.field("maxAlive", &NpcSpawner::maxAlive);
    r.field("spawnOnStart", &NpcSpawner::spawnOnStart);
    r.field("spawnedNpcs", &NpcSpawner::spawnedNpcs);
    r.field("spawnedTotal", &NpcSpawner::spawnedTotal);
    r.readOnly("spawning", [](const NpcSpawner& s) { return s.spawning; });
    r.op("StartSpawning", &NpcSpawner::StartSpawning);
    r.op("StopSpawning", &NpcSpawner::StopSpawning);
    r.op("SpawnOne", &NpcSpawner::SpawnOne);
    r.op("Unregister", &NpcSpawner::Unregister);
}

void NpcSpawner::start() {
    if (spawnOnStart) StartSpawning();
}

void NpcSpawner::onDisable() { spawning = false; }

void NpcSpawner::StartSpawning() {
    if (spawning) return;
    spawning = true;
    // The flag has to be set before this, because the loop tests it on entry and would end at
    // once.
    startRoutineNamed("spawnLoop", spawnLoop());
}

void NpcSpawner::StopSpawning() {
    spawning = false;
    stopRoutine("spawnLoop");
}

void NpcSpawner::Unregister(Ref<NpcRecord> npc) { std::erase(spawnedNpcs, npc); }

// Drops entries whose NPC has gone before counting, so an NPC that vanished without calling
// Unregister does not hold a place.
int NpcSpawner::aliveCount() {
    std::erase_if(spawnedNpcs, [](const Ref<NpcRecord>& n) { return !n; });
    return static_cast<int>(spawnedNpcs.size());
}

// Zero or less switches either limit off. With maxAlive 3 and three entries of which one is gone,
// aliveCount() gives 2 and there is room again.
bool NpcSpawner::limitsReached() {
    if (spawnCount > 0 && spawnedTotal >= spawnCount) return true;
    return maxAlive > 0 && aliveCount() >= maxAlive;
}

Routine NpcSpawner::spawnLoop() {
    while (spawning && !templateBroken_ && (spawnCount <= 0 || spawnedTotal < spawnCount)) {
        // A zero delay still waits a frame: a loop that never waits would hang the frame.
        if (spawnDelay > 0) co_await waitSeconds(spawnDelay);
        else co_await nextFrame();
        // A full maxAlive only skips this turn and the loop keeps waiting for room; reaching
        // spawnCount ends it.
        if (!limitsReached()) SpawnOne();
    }
    // Lets StartSpawning run again after the loop ends by itself.
    spawning = false;
}

GameObject& NpcSpawner::holding() {
    if (!holding_) {
        GameObject& go = scene().createObject("Spawning", &gameObject());
        go.setActive(false);
        holding_ = &go;
    }
    return *holding_;
}

NpcRecord* NpcSpawner::SpawnOne() {
    const std::string who = gameObject().path() + " (NpcSpawner)";
    if (!npcTemplate || templateBroken_) {
        if (!npcTemplate) engineLog().warning(who + ": no npcTemplate to spawn from");
        return nullptr;
    }
    if (limitsReached()) return nullptr;

    Transform* point = &transform();
    if (!spawnPoints.empty()) {
        // Points are taken in turn: with three of them, counts 3, 4 and 5 give indexes 0, 1 and 2.
        // The count moves on even if this attempt fails, so one bad point does not block the
        // others.
        const std::size_t i = nextPoint_++ % spawnPoints.size();
        point = spawnPoints[i].get();
        if (!point) {
            engineLog().warning(who + ": spawnPoints[" + std::to_string(i) + "] is empty");
            return nullptr;
        }
    }
    glm::vec3 position = point->position();
    const auto onMesh = scene().service<NavigationMesh>().sampleNearest(position, NavigationMesh::kPlaceVerticalM);
    // Distance over the ground only, height left out: a mesh point 3 m off in x and 4 m in z is 5
    // m sideways.
    const float sideways = onMesh ? glm::length(glm::vec2(onMesh->x - position.x, onMesh->z - position.z)) : 0;
    if (!onMesh || sideways > kSnapToMeshM) {
        engineLog().warning(who + ": spawn point " + point->gameObject().path() +
                            " is not on the navigation mesh; no NPC made there");
        return nullptr;
    }
    // The height stays that of the spawn point; only x and z move onto the mesh.
    position.x = onMesh->x;
    position.z = onMesh->z;

    // Made under an inactive object, so the NPC wakes only once it knows it was spawned: its
    // own enable step would otherwise start a second spawn routine.
    GameObject* go = engine().instantiate(npcTemplate, position, point->rotation(), &holding());
    if (!go) {
        templateBroken_ = true;  // the engine logged why; every further try would fail alike
        return nullptr;
    }
    NpcRecord* npc = go->getComponent<NpcRecord>();
    if (!npc) {
        engineLog().error(who + ": template \"" + npcTemplate.name + "\" has no NPC component; spawning stops");
        scene().destroy(go);
        templateBroken_ = true;
        return nullptr;
    }
    npc->spawned = true;
    npc->NPCSpawnerComponent = this;
    npc->waypointGroup = waypointGroup;
    npc->firstWaypoint = firstWaypoint;
    npc->walkOnPatrol = walkOnPatrol;
    npc->huntPlayer = huntPlayer;
    // Kept as a handle because the object can be gone after setParent below; ref then tests false
    // and the caller gets null.
    const Ref<NpcRecord> ref(npc);
    spawnedNpcs.push_back(ref);
    // Counted before waking, so an NPC that disappears while waking still uses up one of
    // spawnCount, whereas the failed attempts that returned earlier use none.
    ++spawnedTotal;
    go->transform().setParent(nullptr);
    // Waking may have destroyed it (a spawn chance that failed), so look again.
    if (ref && npc->typeInfo().findRoutine("SpawnNPC")) npc->startRoutine("SpawnNPC");
    return ref.get();
}

}  // namespace sr::kit
