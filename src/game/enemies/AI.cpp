/*
 * Runs one non-player character: it senses a target, walks or patrols, turns, shoots and plays
 * footsteps. onEnable gathers the references and starts SpawnNPC, which picks one of three
 * behaviours: attack at once, patrol or stand watch. The last two wake once a second and, on
 * detecting something, suspend while AttackTarget runs on physics steps. AttackTarget in turn
 * waits for Shoot but lets RotateTowards run beside it. The routines cooperate through shared
 * fields: target, lastVisibleTargetPosition, timeout, the startShooting alarm and attackFinished,
 * which blocks movement orders during a shot.
 */
#include "game/enemies/AI.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "game/enemies/CharacterDamage.h"
#include "game/enemies/NPCAttack.h"
#include "game/player/CameraKick.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehavior.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/WaypointGroup.h"

namespace sr::game {

namespace {

// Without a movement controller (or its capsule), aim as if at a standing player this tall.
constexpr float kDefaultPlayerHeightM = 2.0f;
// The player is aimed at a quarter of its capsule up from the feet.
constexpr float kPlayerAimHeightFactor = 0.25f;

// Unsigned angle in degrees between two vectors; 0 when either is (nearly) zero, so a target
// straight above the eye counts as faced rather than producing NaN.
float angleBetween(const glm::vec3& a, const glm::vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    // Rounding can push the cosine of two parallel vectors just past 1, where acos returns NaN.
    const float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

// Returns the first match in visiting order, or null. The callback cannot end the walk, so without
// the !found test the last match would win.
GameObject* findObjectNamed(const Scene& scene, std::string_view name) {
    GameObject* found = nullptr;
    scene.forEachObject([&](GameObject& go) {
        if (!found && go.name() == name) found = &go;
    });
    return found;
}

}  // namespace

void AI::reflect(Reflection<AI>& r) {
    r.base<kit::NpcRecord>();
    r.field("fxVoulme", &AI::fxVoulme);
    r.field("playerObj", &AI::playerObj);
    r.field("playerTransform", &AI::playerTransform);
    r.field("NPCMgrObj", &AI::NPCMgrObj);
    r.field("weaponObj", &AI::weaponObj);
    r.field("FPSWalker", &AI::FPSWalker);
    r.field("NPCAttackComponent", &AI::NPCAttackComponent);
    r.field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent);
    r.field("WeaponBehaviorComponent", &AI::WeaponBehaviorComponent);
    r.field("TargetCharacterDamageComponent", &AI::TargetCharacterDamageComponent);
    r.field("NPCRegistryComponent", &AI::NPCRegistryComponent);
    r.field("agent", &AI::agent);
    r.field("capsule", &AI::capsule);
    r.field("AnimationComponent", &AI::AnimationComponent);
    r.field("AnimatorComponent", &AI::AnimatorComponent);
    r.field("animSpeed", &AI::animSpeed);
    r.field("useMecanim", &AI::useMecanim);
    r.field("objectWithAnims", &AI::objectWithAnims);
    r.field("randomSpawnChance", &AI::randomSpawnChance);
    r.field("runSpeed", &AI::runSpeed);
    r.field("walkSpeed", &AI::walkSpeed);
    r.field("walkAnimSpeed", &AI::walkAnimSpeed);
    r.field("runAnimSpeed", &AI::runAnimSpeed);
    r.field("speedAmt", &AI::speedAmt);
    r.field("rotationSpeed", &AI::rotationSpeed);
    r.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
    r.field("playerAttacked", &AI::playerAttacked);
    r.field("attackedTime", &AI::attackedTime);
    r.field("myTransform", &AI::myTransform);
    r.field("patrolOnce", &AI::patrolOnce);
    r.field("curWayPoint", &AI::curWayPoint);
    r.field("countBackwards", &AI::countBackwards);
    r.field("pickNextWaypointDistance", &AI::pickNextWaypointDistance);
    r.field("startPosition", &AI::startPosition);
    r.field("footStepsFx", &AI::footStepsFx);
    r.field("footSteps", &AI::footSteps);
    r.field("walkStepTime", &AI::walkStepTime);
    r.field("runStepTime", &AI::runStepTime);
    r.field("stepInterval", &AI::stepInterval);
    r.field("stepTime", &AI::stepTime);
    r.field("shootRange", &AI::shootRange);
    r.field("attackRange", &AI::attackRange);
    r.field("listenRange", &AI::listenRange);
    r.field("shotDuration", &AI::shotDuration);
    r.field("shootAnimSpeed", &AI::shootAnimSpeed);
    r.field("attackRangeAmt", &AI::attackRangeAmt);
    r.field("shootAngle", &AI::shootAngle);
    r.field("delayShootTime", &AI::delayShootTime);
    r.field("drawDebugGizmos", &AI::drawDebugGizmos);
    r.field("targetCol", &AI::targetCol);
    r.field("targetRadius", &AI::targetRadius);
    r.field("attackTime", &AI::attackTime);
    r.field("attackFinished", &AI::attackFinished);
    r.field("turning", &AI::turning);
    r.field("targetDistance", &AI::targetDistance);
    r.field("targetDirection", &AI::targetDirection);
    // A working store nothing decides on: scripts see how many records it holds.
    r.readOnly("hits", [](const AI& ai) { return static_cast<int>(ai.hits.size()); });
    r.field("sightBlocked", &AI::sightBlocked);
    r.field("pursueTarget", &AI::pursueTarget);
    r.field("timeout", &AI::timeout);
    r.field("damaged", &AI::damaged);
    r.field("damagedState", &AI::damagedState);
    r.field("once", &AI::once);
    r.field("onceAgain", &AI::onceAgain);
    r.field("searchMask", &AI::searchMask);
    r.field("startShooting", &AI::startShooting);
    r.field("playerDistance", &AI::playerDistance);

    r.op("CanSeeTarget", &AI::CanSeeTarget);
    // The startRoutine calls below name the routines by these strings, so renaming one means
    // changing both places.
    r.routine("SpawnNPC", &AI::SpawnNPC);
    r.routine("StandWatch", &AI::StandWatch);
    r.routine("Patrol", &AI::Patrol);
    r.routine("AttackTarget", &AI::AttackTarget);
    r.routine("Shoot", &AI::Shoot);
    r.routine("RotateTowards", &AI::RotateTowards);
    r.routine("PlayFootSteps", &AI::PlayFootSteps);
    r.op("MoveTowards", &AI::MoveTowards);
    r.op("SetSpeed", &AI::SetSpeed);
    r.op("SearchTarget", &AI::SearchTarget);
    r.op("PickNextWaypoint", &AI::PickNextWaypoint);
}

// Set-up -------------------------------------------------------------------------------------

void AI::awake() { fxVoulme = prefs().getFloat("FXValue", 0.8f); }

// Runs at each activation, so the home position becomes wherever the NPC stands at that moment.
void AI::onEnable() {
    myTransform = &transform();
    startPosition = transform().position();
    timeout = 0;

    capsule = getComponent<CapsuleCollider>();

    // The gun takes the object's first audio source, so the footstep player goes after it. Made
    // once: an NPC that is deactivated and activated again keeps the one it has.
    if (!footStepsFx) {
        AudioSource* steps = gameObject().addComponent<AudioSource>();
        steps->spatialBlend = 1;
        steps->volume = 1;
        steps->pitch = 1;
        steps->maxDistance = 10;
        steps->rolloffMode = AudioRolloff::Linear;
        footStepsFx = steps;
    }

    searchMask = kSearchMask;

    // Without an assigned object the animation component is looked up on the NPC itself.
    if (!objectWithAnims) objectWithAnims = &transform();
    GameObject& animated = objectWithAnims->gameObject();
    if (useMecanim) {
        AnimatorComponent = animated.getComponent<Animator>();
    } else {
        AnimationComponent = animated.getComponent<Animation>();
        if (Animation* anim = AnimationComponent.get()) {
            anim->wrapMode = WrapMode::Loop;
            // The shot plays once over the locomotion clips, which sit on a lower layer so that
            // a cross-fade to "Idle" during a shot leaves "Fire" alone.
            anim->state("Fire").setWrapMode(WrapMode::Once);
            anim->state("Idle").setLayer(-1);
            anim->state("Walk").setLayer(-1);
            anim->state("Run").setLayer(-1);
            anim->state("Walk").setSpeed(walkAnimSpeed);
            anim->state("Fire").setSpeed(shootAnimSpeed);
            anim->state("Run").setSpeed(runAnimSpeed);
            anim->stop();
        }
    }

    // The player and its weapons are reached through the main camera's CameraKick. If a link in
    // that chain is missing, the fields behind it keep the values they had.
    if (GameObject* cam = scene().mainCamera()) {
        if (CameraKick* kick = cam->getComponent<CameraKick>()) {
            playerObj = kick->playerObj;
            if (GameObject* weapons = kick->weaponObj.get()) {
                PlayerWeaponsComponent = weapons->getComponentInChildren<PlayerWeapons>(true);
            }
        }
    }
    if (GameObject* player = playerObj.get()) {
        playerTransform = &player->transform();
        FPSWalker = player->getComponent<kit::MovementController>();
    }
    NPCAttackComponent = getComponent<NPCAttack>();

    agent = getComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent.get()) {
        a->speed = runSpeed;
        a->acceleration = 60;
        // Needs the capsule fetched above; without one the agent keeps its own radius.
        if (capsule) a->radius = capsule->radius;
    }

    // attackRange is the base value and attackRangeAmt the working radius that the searches and
    // CanSeeTarget use; updateSearchRadius recomputes it later.
    attackRangeAmt = attackRange;
    // Arrival tolerance grows with body size: a capsule 2 high counts as arrived within 2.5.
    // StandWatch uses the same distance to decide whether the NPC is at home.
    if (capsule) pickNextWaypointDistance = capsule->height * 1.25f;

    // Has to follow the animation lookup above, since it acts on whichever component was found
    // there.
    idlePose();

    // An NPC with spawned set gets no behaviour from this class until other code starts SpawnNPC.
    if (!spawned) startRoutine("SpawnNPC");
}

void AI::start() {
    GameObject* mgr = findObjectNamed(scene(), "NPC Manager");
    NPCMgrObj = mgr;
    NPCRegistryComponent = mgr ? mgr->getComponent<kit::NpcRegistry>() : nullptr;

    // The chance is that of staying: with 0.3, a roll of 0.25 keeps the NPC and a roll of 0.7
    // destroys it. The roll comes before registration, so a removed NPC never enters the registry.
    if (random().value() > randomSpawnChance) {
        scene().destroy(&gameObject());
        return;
    }
    if (kit::NpcRegistry* registry = NPCRegistryComponent.get()) registry->Register(this);
}

// Perception ---------------------------------------------------------------------------------

float AI::playerAimHeight() const {
    // Reads the capsule at each call, so a change in its height moves the aim point: 1.8 gives
    // 0.45 above the feet, and the default of 2 gives 0.5.
    const kit::MovementController* walker = FPSWalker.get();
    const CapsuleCollider* body = walker ? walker->capsule.get() : nullptr;
    return kPlayerAimHeightFactor * (body ? body->height : kDefaultPlayerHeightM);
}

// Both fields must change together, because targetPoint adds the height to whatever target is set.
// With no known player this clears the target.
void AI::targetPlayer() {
    target = playerTransform;
    targetEyeHeight = playerAimHeight();
}

glm::vec3 AI::eyePoint() const {
    const Transform& t = transform();
    return t.position() + t.up() * eyeHeight;
}

// Falls back to the last known position when there is no target, so callers still get a point to
// search or face.
glm::vec3 AI::targetPoint() const {
    const Transform* t = target.get();
    if (!t) return lastVisibleTargetPosition;
    return t->position() + t->up() * targetEyeHeight;
}

// The first test keeps a missing target from matching a missing player, as two nulls would compare
// equal.
bool AI::targetIsPlayer() const { return target && target == playerTransform; }

Transform* AI::leanTransform() const {
    const kit::MovementController* walker = FPSWalker.get();
    GameObject* lean = walker ? walker->leanObj.get() : nullptr;
    return lean ? &lean->transform() : nullptr;
}

bool AI::targetIsLeanObject() const {
    const Transform* lean = leanTransform();
    return lean && target.get() == lean;
}

// Answers a question but also changes state: it can switch the target, raise the alarm and rewrite
// the distance, direction and pursuit fields. Calling it more or less often therefore alters
// behaviour.
bool AI::CanSeeTarget() {
    const float now = time().time();
    const glm::vec3 eye = eyePoint();

    // Faction 1 fights other NPCs and pays the player no mind until the player has hurt it.
    if (factionNum != 1 || playerAttacked) {
        if (const Transform* player = playerTransform.get()) {
            const glm::vec3 playerPoint = player->position() + player->up() * playerAimHeight();
            // Measured from the NPC's eye to the player's aim point, not between their feet.
            playerDistance = glm::distance(eye, playerPoint);

            // Hearing: a shot of an unsuppressed gun within the last 2 s inside the listening
            // radius gives the player away, seen or not.
            if (!heardPlayer && !huntPlayer && playerDistance < listenRange && (!target || targetIsPlayer())) {
                // An NPC busy with another target ignores gunfire, and one that has already heard
                // the player does not listen again until AttackTarget clears heardPlayer.
                PlayerWeapons* weapons = PlayerWeaponsComponent.get();
                if (WeaponBehavior* weapon = weapons ? weapons->CurrentWeaponBehaviorComponent.get() : nullptr) {
                    WeaponBehaviorComponent = weapon;
                    if (now < weapon->shootStartTime + 2 && !weapon->silentShots) {
                        targetPlayer();
                        heardPlayer = true;
                        // Returning here skips the distance test, so targetDistance,
                        // targetDirection and sightBlocked keep the values of an earlier call.
                        timeout = now + 6;
                        return true;
                    }
                }
            }

            // A hunter is put back on the player at each call, whatever target it had. This comes
            // before the lean step, which may then swap in the lean object within the same call.
            if (huntPlayer) targetPlayer();

            // A leaning player shows its head past the cover: aim at the lean object until the
            // player straightens up or comes close.
            if (playerDistance < attackRangeAmt) {
                const kit::MovementController* walker = FPSWalker.get();
                const float lean = walker ? std::abs(walker->leanAmt) : 0.0f;
                Transform* leanObj = leanTransform();
                // With a lean of 0.3 the NPC aims at the lean object from 5 away and returns to
                // the body at 1.5. Exactly on a threshold neither test fires on its account, so
                // the current target stays.
                if (leanObj && lean > 0.1f && playerDistance > 2 && targetIsPlayer()) {
                    // The lean object is itself the point to aim at, so no height is added;
                    // targetPlayer puts the height back.
                    targetEyeHeight = 0;
                    target = leanObj;
                }
                if ((lean < 0.1f || playerDistance < 2) && targetIsLeanObject()) targetPlayer();
            }
        }
    }

    // The target can still be null here, for example when a hunter has no player transform to lock
    // on to.
    if (!target) return false;
    targetCol = target->gameObject().getComponent<Collider>();

    const glm::vec3 point = targetPoint();
    const glm::vec3 toTarget = point - eye;
    targetDistance = glm::length(toTarget);
    // A target exactly at the eye gets a zero direction instead of a division by zero.
    targetDirection = targetDistance > 0 ? toTarget / targetDistance : glm::vec3(0, 0, 0);

    // A target exactly on the radius still counts as inside. sightBlocked therefore means out of
    // range, not hidden behind something.
    if (targetDistance > attackRangeAmt) {
        sightBlocked = true;
        return false;
    }
    // No view cone and no occlusion: inside the radius the target counts as in sight.
    sightBlocked = false;

    // playerDistance may be stale here (faction 1 skips the block above); the alarm still reads it.
    if (playerDistance < listenRange) startShooting = true;

    // With onceAgain false the answer is no, yet the distances and the alarm above have already
    // been written.
    if (!onceAgain) return false;

    // True while the aim is on the lean object. AttackTarget and RotateTowards read it to choose
    // which position to follow.
    pursueTarget = targetIsLeanObject();
    return true;
}

// Behaviour helpers --------------------------------------------------------------------------

void AI::updateSearchRadius() {
    // A hunter keeps the radius it was given in onEnable.
    if (huntPlayer) return;
    // attackedTime is 0 until the first hit; without the first test a robber that was never hit
    // would search three times as far during the first 6 s of a level.
    const bool recentlyHit = attackedTime > 0 && attackedTime + 6 > time().time();
    // With a range of 20, a hit at 30 s widens the search to 60 until 36 s. StandWatch and Patrol
    // make this call but AttackTarget does not, so a widened radius lasts through an attack that
    // began with it.
    attackRangeAmt = recentlyHit ? 3 * attackRange : attackRange;
}

bool AI::detects() {
    // The order matters: CanSeeTarget may raise startShooting and still return false, and reading
    // the alarm afterwards makes that count in the same call.
    const bool detected = (target && CanSeeTarget()) || heardPlayer || startShooting;
    // An alarm raised by a neighbour can come before the NPC has anything to aim at; without a
    // search here its attack would end at once, every second, and it would never find one.
    if (detected && !target) searchClosestTarget();
    return detected;
}

// Without a registry nothing is searched and the target stays as it was.
void AI::searchClosestTarget() {
    if (kit::NpcRegistry* registry = NPCRegistryComponent.get()) {
        registry->findClosestTarget(*this, attackRangeAmt, factionNum);
    }
}

// Sets the idle flag unconditionally, whereas SetSpeed(0) holds it back around a shot. It leaves
// the footstep interval alone.
void AI::idlePose() {
    if (useMecanim) {
        if (Animator* animator = AnimatorComponent.get()) {
            animator->setBool("Idle", true);
            animator->setBool("Walk", false);
            animator->setBool("Run", false);
        }
    } else if (Animation* anim = AnimationComponent.get()) {
        anim->crossFade("Idle", 0.3f);
    }
}

// The agent stays stopped until MoveTowards resumes it.
void AI::stopAgent() {
    if (NavMeshAgent* a = agent.get()) a->stop();
}

// Routines -----------------------------------------------------------------------------------

Routine AI::SpawnNPC() {
    co_await waitSeconds(1);

    NavMeshAgent* a = agent.get();
    // An NPC that is off the nav mesh after the first second ends here: it gets no footsteps,
    // watch or patrol.
    if (!a || !a->isOnNavMesh()) {
        log("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC "
            "closer to navmesh.");
        co_return;
    }

    // Runs beside the behaviour routines and falls silent through stepInterval, so it needs no
    // restart when they change.
    startRoutine("PlayFootSteps");

    if (huntPlayer) {
        // CanSeeTarget passes over the player for an unprovoked faction 1, so a hunter has to
        // belong to another faction.
        factionNum = 2;
        targetPlayer();
        lastVisibleTargetPosition = targetPoint();
        attackRange = 10;
        startRoutine("AttackTarget");
        // MoveTowards hands speedAmt to the agent, so the speed is set before the call.
        speedAmt = runSpeed;
        if (const Transform* t = target.get()) MoveTowards(t->position());
        co_return;
    }

    kit::WaypointGroup* group = waypointGroup.get();
    // A missing group or waypoint is no error: the NPC falls through to standing watch where it
    // was activated.
    if (Transform* first = group ? group->waypoint(firstWaypoint) : nullptr) {
        curWayPoint = first;
        speedAmt = runSpeed;
        startPosition = first->position();
        MoveTowards(first->position());
        startRoutine("Patrol");
        co_return;
    }

    MoveTowards(startPosition);
    startRoutine("StandWatch");
}

Routine AI::StandWatch() {
    for (;;) {
        updateSearchRadius();
        if (detects()) {
            if (once) {
                co_await waitFor(startRoutine("AttackTarget"));
            }
            // The first detection only puts the NPC on guard; the next one attacks.
            once = true;
        } else {
            // A target found now is judged on the next pass. From a fresh start, a find at 0 s
            // puts the NPC on guard at 1 s and leads to an attack at 2 s, if the target stays in
            // range.
            searchClosestTarget();
        }

        const float now = time().time();
        // Shoot sets attackTime 2 s past each shot, so the NPC holds its place that long before
        // walking home or idling.
        if (attackTime < now) {
            if (glm::distance(startPosition, transform().position()) > pickNextWaypointDistance) {
                speedAmt = walkSpeed;
                MoveTowards(startPosition);
            } else {
                speedAmt = 0;
                SetSpeed(0);
                idlePose();
            }
        }
        co_await waitSeconds(1);
    }
}

Routine AI::Patrol() {
    for (;;) {
        kit::WaypointGroup* group = waypointGroup.get();
        Transform* waypoint = curWayPoint.get();
        // Losing the group or the waypoint turns the patrol into a standing watch. Each such
        // hand-over ends this routine, so the two loops do not both steer the NPC.
        if (!group || !waypoint) {
            startRoutine("StandWatch");
            co_return;
        }

        const glm::vec3 p = waypoint->position();
        const float d = glm::distance(p, transform().position());
        const int i = group->indexOf(waypoint);
        const int n = group->count();

        // On the last leg of a one-way patrol this branch is taken even before arrival, so no
        // further waypoint is picked. On arrival that point becomes the home StandWatch returns
        // to.
        if (patrolOnce && i == n - 1) {
            if (d < pickNextWaypointDistance) {
                speedAmt = 0;
                startPosition = p;
                startRoutine("StandWatch");
                co_return;
            }
        } else if (d < pickNextWaypointDistance) {
            // A lone waypoint has no neighbour, and PickNextWaypoint would return null for it.
            if (n == 1) {
                speedAmt = 0;
                startPosition = p;
                startRoutine("StandWatch");
                co_return;
            }
            curWayPoint = PickNextWaypoint(curWayPoint, i);
            // A spawned NPC can run to its first waypoint, then walks once it has reached one.
            if (spawned) walkOnPatrol = true;
        }

        updateSearchRadius();
        if (detects()) {
            // The patrol sleeps until the attack ends. curWayPoint is untouched meanwhile, so the
            // NPC then resumes towards the same waypoint.
            co_await waitFor(startRoutine("AttackTarget"));
            co_await waitSeconds(1);
            continue;
        }

        searchClosestTarget();
        if (attackTime < time().time()) {
            speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
            // Still the waypoint read above: on the step of arrival the NPC stays sent to the one
            // it reached and heads for the next a second later.
            MoveTowards(p);
        }
        co_await waitSeconds(1);
    }
}

// Goes back and forth along the route: four waypoints are visited as 0, 1, 2, 3, 2, 1, 0, 1.
// countBackwards holds the direction between calls and flips at either end.
Ref<Transform> AI::PickNextWaypoint(Ref<Transform> /*currentWaypoint*/, int curWaypointNumber) {
    const kit::WaypointGroup* group = waypointGroup.get();
    if (!group) return nullptr;
    const int n = group->count();
    const int i = curWaypointNumber;
    int next;
    if (countBackwards) {
        if (i != 0) {
            next = i - 1;
        } else {
            next = 1;
            countBackwards = false;
        }
    } else if (i < n - 1) {
        next = i + 1;
    } else {
        next = i - 1;
        countBackwards = true;
    }
    // Catches a route too short to turn round on: with one waypoint the step gives 1 or -1, and
    // the null result makes Patrol fall back to StandWatch.
    if (next < 0 || next >= n) return nullptr;
    return group->wayPoints[static_cast<std::size_t>(next)];
}

// Loops until the target is gone. A hunter never gives up by distance or time, while others can
// lose the target both ways unless alarmed.
Routine AI::AttackTarget() {
    for (;;) {
        if (huntPlayer) {
            speedAmt = runSpeed;
            // Sent again at each step so the path follows a moving target; during a shot
            // MoveTowards ignores it.
            if (const Transform* t = target.get()) MoveTowards(t->position());
        } else if (!target) {
            // detects() counts heardPlayer as a detection, so leaving it set would restart the
            // attack at the next watch step.
            heardPlayer = false;
            timeout = 0;
            co_return;
        }
        // A hunter whose player has gone has nothing left to chase.
        if (!target) co_return;

        // Measured between the two transforms, unlike the eye-to-aim distance in CanSeeTarget. It
        // is kept for the whole step, even if that call switches the target.
        const float d = glm::distance(transform().position(), target->position());

        if (d > attackRangeAmt && !huntPlayer && !startShooting) {
            target = nullptr;
            speedAmt = walkSpeed;
        }

        if (pursueTarget) {
            if (const Transform* lean = leanTransform()) lastVisibleTargetPosition = lean->position();
        } else {
            // Reached with no target when the range test above has just dropped it, which ends the
            // attack.
            if (!target) co_return;
            lastVisibleTargetPosition = targetPoint();
        }

        if (!huntPlayer && heardPlayer && targetIsPlayer() && d > shootRange) {
            speedAmt = runSpeed;
            SearchTarget(lastVisibleTargetPosition);
        }

        // CanSeeTarget stands first so that it still updates the target and aim once the alarm is
        // on; swapping the operands would skip it.
        if (CanSeeTarget() || startShooting) {
            // Every step with contact renews a grace period of 6 s: a target last sensed at 40 s
            // is still looked for until 46 s.
            timeout = time().time() + 6;
            if (d > shootRange) {
                if (startShooting) startRoutine("RotateTowards", Value(lastVisibleTargetPosition));
                if (!huntPlayer) SearchTarget(lastVisibleTargetPosition);
            } else {
                // In range: stand and turn to face it. An alarmed NPC starts a new turn every
                // step; the turns overlap and each pulls the same way.
                if (!turning || startShooting) startRoutine("RotateTowards", Value(lastVisibleTargetPosition));
                speedAmt = 0;
                SetSpeed(0);
                if (NavMeshAgent* a = agent.get()) a->speed = 0;
            }
            speedAmt = runSpeed;

            glm::vec3 flat = lastVisibleTargetPosition - eyePoint();
            // Height is dropped so that only the heading counts: a target 3 ahead and 3 above
            // gives an angle of 0, not 45, for a level NPC.
            flat.y = 0;
            const float a = angleBetween(transform().forward(), flat);

            // The angle is unsigned, so a shootAngle of 20 allows 20 degrees to either side. The
            // alarm overrides both the range and the angle.
            if ((d < shootRange && a < shootAngle) || startShooting) {
                startShooting = true;  // alarmed for good
                if (attackFinished) {
                    co_await waitFor(startRoutine("Shoot"));
                } else {
                    speedAmt = 0;
                    SetSpeed(0);
                    stopAgent();
                }
            }
        } else if (!huntPlayer && attackFinished) {
            if (timeout > time().time()) {
                speedAmt = runSpeed;
                SetSpeed(runSpeed);
                SearchTarget(lastVisibleTargetPosition);
            } else {
                // Lost it: stop, forget, and let the routine that waits for this one take over.
                speedAmt = 0;
                heardPlayer = false;
                SetSpeed(0);
                stopAgent();
                // With the target cleared, the next step takes the exit at the top of the loop,
                // and the waiting StandWatch or Patrol continues.
                target = nullptr;
                targetCol = nullptr;
            }
        }
        co_await nextFixedStep();
    }
}

void AI::SearchTarget(glm::vec3 /*position*/) {
    // Keeps the zero speed that Shoot has set until the shot is over. Destinations are given by
    // MoveTowards; this touches only speedAmt and timeout.
    if (!attackFinished) return;
    if (target) {
        if (!huntPlayer) speedAmt = runSpeed;
    } else {
        timeout = 0;
    }
}

Routine AI::Shoot() {
    // Blocks MoveTowards and SearchTarget until the last line sets it again. An exit in between
    // that skipped that line would leave the NPC rooted.
    attackFinished = false;
    float fireLength = 0;
    if (useMecanim) {
        if (Animator* animator = AnimatorComponent.get()) {
            // The blend takes a tenth of the clip, so a clip of 1.5 s fades in over 0.15 s.
            animator->crossFade("Attack", 0.1f * animator->stateLength("Attack"));
        }
    } else if (Animation* anim = AnimationComponent.get()) {
        anim->crossFade("Fire", 0.3f);
        // A missing "Fire" clip leaves the length at 0, which merely shortens the pause after the
        // shot.
        if (const AnimationState* fire = anim->findState("Fire")) fireLength = fire->length();
    }
    speedAmt = 0;
    SetSpeed(0);
    stopAgent();

    co_await waitSeconds(delayShootTime);

    if (NPCAttack* gun = NPCAttackComponent.get()) gun->Fire();
    attackTime = time().time() + 2;

    const float rest = random().range(shotDuration, shotDuration + 0.75f);
    // With a shotDuration of 1, a delay of 0.5 and a clip of 0.6, this pause lasts 2.1 to 2.85 s,
    // making the whole sequence 2.6 to 3.35 s. The Animator path leaves the clip length out,
    // giving a pause of 1.5 to 2.25 s.
    co_await waitSeconds(useMecanim ? delayShootTime + rest : fireLength + delayShootTime + rest);

    attackFinished = true;
}

Routine AI::RotateTowards(glm::vec3 position) {
    const float startTime = time().time();
    SetSpeed(0);
    stopAgent();

    // Runs for the full 4 s even once the NPC faces its target, so it keeps tracking one that
    // moves.
    while (time().time() - startTime < 4) {
        turning = true;
        glm::vec3 aim;
        if (pursueTarget) {
            // Keeps the fallback position current in case the pursuit ends with no target; the aim
            // itself comes from the position AttackTarget refreshes.
            if (const Transform* lean = leanTransform()) position = lean->position();
            aim = lastVisibleTargetPosition;
        } else {
            aim = target ? targetPoint() : position;
            lastVisibleTargetPosition = aim;
        }

        Transform& t = transform();
        glm::vec3 flat = aim - t.position();
        flat.y = 0;
        // A target straight above or below has no heading to turn to, so the NPC keeps the one it
        // has.
        if (glm::dot(flat, flat) > 1e-12f) {
            // The fraction of the remaining turn made this frame: a speed of 5 at 0.02 s gives
            // 0.4, taking 90 degrees down to 54. The clamp keeps a long frame from overshooting.
            const float step = std::clamp(rotationSpeed * time().deltaTime() * 4, 0.0f, 1.0f);
            const glm::quat turned = glm::slerp(t.rotation(), lookRotation(flat), step);
            // Keeps just the yaw, so the body stays upright whatever the blend produced.
            t.setEulerAngles({0, quatToEuler(turned).y, 0});
        }
        co_await nextFrame();
    }
    // When turns overlap, the first to finish clears the flag and a remaining one sets it again on
    // its next frame.
    turning = false;
}

Routine AI::PlayFootSteps() {
    for (;;) {
        const float now = time().time();
        // A stepInterval of -1 means standing still and mutes the steps. At 0.5, a step at 10 s is
        // followed by the next on the first frame after 10.5 s.
        if (stepInterval > 0 && now > stepTime + stepInterval && !footSteps.empty()) {
            if (AudioSource* source = footStepsFx.get()) {
                // Relies on the range leaving out its upper bound: four clips give an index from 0
                // to 3.
                source->clip =
                    footSteps[static_cast<std::size_t>(random().range(0, static_cast<int>(footSteps.size())))];
                source->volume = fxVoulme;
                source->play();
            }
            stepTime = now;
        }
        co_await nextFrame();
    }
}

// Plain operations ---------------------------------------------------------------------------

void AI::MoveTowards(glm::vec3 position) {
    // A shot sequence holds the NPC where it stands.
    if (!attackFinished) return;
    if (NavMeshAgent* a = agent.get()) {
        a->setDestination(position);
        // Undoes an earlier stopAgent, without which the new destination would not set the NPC
        // moving.
        a->resume();
        a->speed = speedAmt;
    }
    SetSpeed(speedAmt);
}

// Picks the animation and the footstep interval for a speed; the agent's own speed is set by the
// callers. With a walkSpeed of 2, the Animator path idles at 0, walks at 2 and runs at 3.5.
void AI::SetSpeed(float speed) {
    if (useMecanim) {
        Animator* animator = AnimatorComponent.get();
        if (speed > walkSpeed) {
            if (animator) {
                animator->setBool("Run", true);
                animator->setBool("Walk", false);
                animator->setBool("Idle", false);
            }
            stepInterval = runStepTime;
        } else if (speed <= 0) {
            if (animator) {
                // During a shot and until attackTime has passed, all three flags stay off, so the
                // idle pose does not cut into the attack.
                animator->setBool("Idle", attackFinished && attackTime < time().time());
                animator->setBool("Walk", false);
                animator->setBool("Run", false);
            }
            stepInterval = -1;
        } else {
            if (animator) {
                animator->setBool("Walk", true);
                animator->setBool("Idle", false);
                animator->setBool("Run", false);
            }
            stepInterval = walkStepTime;
        }
        return;
    }

    Animation* anim = AnimationComponent.get();
    // This path has two gaits: any positive speed plays "Walk" at the walking step interval.
    if (speed <= 0) {
        if (anim) anim->crossFade("Idle", 0.3f);
        stepInterval = -1;
    } else {
        // A dying body must not start walking again.
        const CharacterDamage* health = getComponent<CharacterDamage>();
        // An NPC without a CharacterDamage component counts as alive.
        if (anim && (!health || health->hitPoints > 0)) anim->crossFade("Walk", 0.3f);
        stepInterval = walkStepTime;
    }
}

}  // namespace sr::game
