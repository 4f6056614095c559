#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine.h"
#include "platform/kit/HitRecord.h"
#include "platform/kit/NpcRecord.h"

namespace sr::kit {
class MovementController;
class NpcRegistry;
}  // namespace sr::kit

namespace sr::game {

class CharacterDamage;
class NPCAttack;
class PlayerWeapons;
class WeaponBehavior;

// An armed robber's mind: what it is after and whether it counts as seen (sight gate, hearing the
// player's gun, following a leaning player, the registry's search for the closest enemy), and
// what it does about it over time (spawn check, standing watch at its post, patrolling a route,
// chasing, turning and shooting, giving up after it loses its target, footsteps).
//
// Sits beside CharacterDamage (health) and NPCAttack (its gun). Its enable step must run before
// NPCAttack's: the gun takes the player from here.
class AI final : public kit::NpcRecord {
public:
    static void reflect(Reflection<AI>& r);

    void awake() override;
    void onEnable() override;
    void start() override;

    // Perception -----------------------------------------------------------------------------
    // True when the NPC may treat its target as seen; also hears the player's shots, follows a
    // leaning player and raises the NPC's alarm (startShooting) inside the listening radius.
    bool CanSeeTarget();

    // Behaviour routines (started by name) -------------------------------------------------
    Routine SpawnNPC();
    Routine StandWatch();
    Routine Patrol();
    Routine AttackTarget();
    Routine Shoot();
    Routine RotateTowards(glm::vec3 position);
    Routine PlayFootSteps();

    // Plain operations ------------------------------------------------------------------------
    void MoveTowards(glm::vec3 position);
    // Animation and footstep rhythm only; the agent keeps its own speed.
    void SetSpeed(float speed);
    void SearchTarget(glm::vec3 position);
    // The next waypoint of a ping-pong route from waypoint index `curWaypointNumber` (0-based).
    Ref<Transform> PickNextWaypoint(Ref<Transform> currentWaypoint, int curWaypointNumber);

    // Fields (after the record's) -----------------------------------------------------------
    float fxVoulme = 0.8f;
    Ref<GameObject> playerObj;
    Ref<Transform> playerTransform;
    Ref<GameObject> NPCMgrObj;
    Ref<GameObject> weaponObj;
    Ref<kit::MovementController> FPSWalker;
    Ref<NPCAttack> NPCAttackComponent;
    Ref<PlayerWeapons> PlayerWeaponsComponent;
    Ref<WeaponBehavior> WeaponBehaviorComponent;
    Ref<CharacterDamage> TargetCharacterDamageComponent;
    Ref<kit::NpcRegistry> NPCRegistryComponent;
    Ref<NavMeshAgent> agent;
    Ref<CapsuleCollider> capsule;
    Ref<Animation> AnimationComponent;
    Ref<Animator> AnimatorComponent;
    float animSpeed = 1;
    bool useMecanim = false;
    Ref<Transform> objectWithAnims;
    float randomSpawnChance = 1;
    float runSpeed = 6;   // m/s
    float walkSpeed = 1;  // m/s
    float walkAnimSpeed = 1;
    float runAnimSpeed = 1;
    float speedAmt = 1;
    float rotationSpeed = 5;
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    float attackedTime = 0;
    Ref<Transform> myTransform;
    bool patrolOnce = false;
    Ref<Transform> curWayPoint;
    bool countBackwards = false;
    float pickNextWaypointDistance = 2;  // m
    glm::vec3 startPosition{0, 0, 0};
    Ref<AudioSource> footStepsFx;
    std::vector<SoundRef> footSteps;
    float walkStepTime = 1;  // s
    float runStepTime = 1;   // s
    float stepInterval = 0;  // s; -1: no steps
    float stepTime = 0;
    float shootRange = 5;    // m
    float attackRange = 10;  // m
    float listenRange = 10;  // m
    float shotDuration = 0;  // s
    float shootAnimSpeed = 1;
    float attackRangeAmt = 30;     // m
    float shootAngle = 3;          // degrees
    float delayShootTime = 0.35f;  // s
    bool drawDebugGizmos = false;
    Ref<Collider> targetCol;
    float targetRadius = 0;
    float attackTime = -16;
    bool attackFinished = true;
    bool turning = false;
    float targetDistance = 0;
    glm::vec3 targetDirection{0, 0, 0};
    std::vector<kit::HitRecord> hits;
    bool sightBlocked = false;
    bool pursueTarget = false;
    float timeout = 0;
    bool damaged = false;
    bool damagedState = false;
    bool once = false;
    bool onceAgain = false;
    std::uint32_t searchMask = 0;
    bool startShooting = false;
    float playerDistance = 0;

    // How far above the player's feet a robber aims: a quarter of the player's capsule, or of a
    // standing player's height when there is none. Also used when a shot turns a robber on the
    // player.
    float playerAimHeight() const;

    // Layers an NPC's shots can hit: 10 shot stoppers, 11 the player, 13 NPC bodies, 19 props,
    // 20 the player's lean collider, 26 hostages.
    static constexpr std::uint32_t kSearchMask =
        (1u << 10) | (1u << 11) | (1u << 13) | (1u << 19) | (1u << 20) | (1u << 26);
    static_assert(kSearchMask == 68692992u);

private:
    void targetPlayer();
    glm::vec3 eyePoint() const;
    glm::vec3 targetPoint() const;
    bool targetIsPlayer() const;
    bool targetIsLeanObject() const;
    Transform* leanTransform() const;
    void updateSearchRadius();
    bool detects();
    void searchClosestTarget();
    void idlePose();
    void stopAgent();
};

}  // namespace sr::game
