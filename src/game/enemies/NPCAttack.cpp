#include "game/enemies/NPCAttack.h"

#include <glm/glm.hpp>

#include "game/enemies/AI.h"
#include "game/mission/GameHandler.h"
#include "game/player/CameraKick.h"
#include "game/player/FPSPlayer.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/HitRecord.h"
#include "platform/kit/LeanColliderReceiver.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponEffects.h"

namespace sr::game {

namespace {

constexpr int kPlayerLayer = 11;
constexpr int kPropLayer = 19;
constexpr int kLeanColliderLayer = 20;
constexpr int kStealthLevelCount = 2;  // levels 0 and 1 fail on the first shot

// At another NPC closer than this the robber cannot miss; further off it sprays.
constexpr float kExactAimDistanceM = 2.5f;
// A revived player must be clearly alive again before the guns wake up.
constexpr float kReviveHitPoints = 2;

}  // namespace

void NPCAttack::reflect(Reflection<NPCAttack>& r) {
    r.field("fxVoulme", &NPCAttack::fxVoulme);
    r.field("AIComponent", &NPCAttack::AIComponent);
    r.field("WeaponEffectsComponent", &NPCAttack::WeaponEffectsComponent);
    r.field("FPSWalker", &NPCAttack::FPSWalker);
    r.field("playerObj", &NPCAttack::playerObj);
    r.field("myTransform", &NPCAttack::myTransform);
    r.field("targetPos", &NPCAttack::targetPos);
    r.field("range", &NPCAttack::range);
    r.field("inaccuracy", &NPCAttack::inaccuracy);
    r.field("fireRate", &NPCAttack::fireRate);
    r.field("burstShots", &NPCAttack::burstShots);
    r.field("randomShots", &NPCAttack::randomShots);
    r.field("force", &NPCAttack::force);
    r.field("damage", &NPCAttack::damage);
    r.field("damageAmt", &NPCAttack::damageAmt);
    r.field("bulletsPerClip", &NPCAttack::bulletsPerClip);
    r.field("ammo", &NPCAttack::ammo);
    r.field("reloadTime", &NPCAttack::reloadTime);
    r.field("doneShooting", &NPCAttack::doneShooting);
    r.field("shotsFired", &NPCAttack::shotsFired);
    r.field("randBurstState", &NPCAttack::randBurstState);
    r.field("randShotsAmt", &NPCAttack::randShotsAmt);
    r.field("shooting", &NPCAttack::shooting);
    r.field("reloading", &NPCAttack::reloading);
    r.field("mFlashState", &NPCAttack::mFlashState);
    r.field("rayOrigin", &NPCAttack::rayOrigin);
    r.field("targetDir", &NPCAttack::targetDir);
    r.field("muzzleFlash", &NPCAttack::muzzleFlash);
    r.field("firesnd", &NPCAttack::firesnd);
    r.field("fireFxRandPitch", &NPCAttack::fireFxRandPitch);
    r.field("shootStartTime", &NPCAttack::shootStartTime);
    r.field("counter", &NPCAttack::counter);
    r.field("gameHandlerScript", &NPCAttack::gameHandlerScript);
    r.field("once", &NPCAttack::once);
    r.field("once2", &NPCAttack::once2);
    r.op("Fire", &NPCAttack::Fire);
    r.op("enableMuzzle", &NPCAttack::enableMuzzle);
    r.routine("muzzlecontroller", &NPCAttack::muzzlecontroller);
}

void NPCAttack::awake() { fxVoulme = prefs().getFloat("FXValue", 0.8f); }

void NPCAttack::onEnable() {
    myTransform = &transform();
    AIComponent = getComponent<AI>();
    linkPlayer();
    shootStartTime = -2 * fireRate;
}

void NPCAttack::linkPlayer() {
    CameraKick* kick = nullptr;
    if (GameObject* cam = scene().mainCamera()) kick = cam->getComponent<CameraKick>();
    if (kick) playerObj = kick->playerObj;
    // The AI took the same player in its own enable step; whichever is known serves.
    GameObject* player = AIComponent && AIComponent->playerObj ? AIComponent->playerObj.get() : playerObj.get();
    if (!playerObj) playerObj = player;
    if (!player) return;
    player_ = player->getComponent<FPSPlayer>();
    FPSWalker = player->getComponent<kit::MovementController>();
    GameObject* weapons = nullptr;
    if (FPSPlayer* fps = player_.get()) weapons = fps->weaponObj.get();
    if (!weapons && kick) weapons = kick->weaponObj.get();
    WeaponEffectsComponent = weapons ? weapons->getComponent<kit::WeaponEffects>() : nullptr;
}

float NPCAttack::playerHitPoints() const {
    const FPSPlayer* fps = player_.get();
    // No player vitals: nobody to be dead, the gun keeps working.
    return fps ? fps->hitPoints : 100.0f;
}

Animation* NPCAttack::clipAnimation() const {
    if (Animation* anim = getComponent<Animation>()) return anim;
    return AIComponent ? AIComponent->AnimationComponent.get() : nullptr;
}

void NPCAttack::silence(bool restartIdle) {
    once = true;
    Animation* anim = clipAnimation();
    if (!anim) return;
    // While the mission stays failed this runs every frame; restarting "Idle" each time would
    // hold the robber on its first pose, so it is only put back when something else took over.
    const AnimationState* idle = anim->findState("Idle");
    if (!restartIdle && idle && idle->enabled()) return;
    anim->stop();
    anim->playQueued("Idle");
}

void NPCAttack::update() {
    const GameHandler* gh = gameHandlerScript.get();
    const bool playerDown = !once && playerHitPoints() < 1;
    if (playerDown || (gh && gh->isLevelFailed)) {
        silence(playerDown);
    } else if (once && playerHitPoints() > kReviveHitPoints) {
        once = false;  // revived: the guns wake up
    }

    if (!doneShooting && shotsFired < burstShots + randShotsAmt) {
        Fire();
        if (!randBurstState) {
            randShotsAmt = randomShots > 0 ? random().range(0, randomShots) : 0;
            randBurstState = true;
        }
    } else {
        shotsFired = 0;
        doneShooting = true;
        randBurstState = false;
    }
}

void NPCAttack::Fire() {
    if (once) return;
    // A player made after this robber woke (a spawned rig, a late camera) is picked up here.
    if (!playerObj || !WeaponEffectsComponent) linkPlayer();
    fireShot();
    shootStartTime = time().time();
    doneShooting = false;
}

glm::vec3 NPCAttack::aimPoint() {
    AI* ai = AIComponent.get();
    const glm::vec3 seen = ai->lastVisibleTargetPosition;
    if (ai->TargetAIComponent) {
        if (glm::distance(transform().position(), seen) <= kExactAimDistanceM) return seen;
        Random& rng = random();
        const float x = rng.range(-inaccuracy, inaccuracy);
        const float y = rng.range(-inaccuracy, inaccuracy);
        const float z = rng.range(-inaccuracy, inaccuracy);
        return seen + glm::vec3(x, y, z);
    }
    // The player: no spread. A low player is aimed at where it was last seen; a standing one
    // higher up the body.
    if (FPSWalker && (FPSWalker->crouched || FPSWalker->prone)) return seen;
    const glm::vec3 up = playerObj ? playerObj->transform().up() : glm::vec3(0, 1, 0);
    return seen + up * ai->targetEyeHeight;
}

void NPCAttack::fireShot() {
    GameHandler* gh = gameHandlerScript.get();
    if (!gh) {
        engineLog().error(gameObject().path() + ": NPCAttack.gameHandlerScript is not set");
    } else if (gh->currentLevel < kStealthLevelCount) {
        // On a stealth level a shot means the player was spotted: the guard shouts once, and the
        // first such shot of the mission fails it (the controller takes only its first failure).
        if (!once2) {
            once2 = true;
            gh->playStopSound();
        }
        gh->seen = true;
        gh->levelFailHandler(1);
    }

    if (AI* ai = AIComponent.get()) {
        targetPos = aimPoint();
        rayOrigin = transform().position() + glm::vec3(0, ai->eyeHeight, 0);
        const glm::vec3 toTarget = targetPos - rayOrigin;
        const float length = glm::length(toTarget);
        targetDir = length > 0 ? toTarget / length : glm::vec3(0, 0, 0);
        RaycastHit hit;
        if (length > 0 && physics(*this).raycast(rayOrigin, targetDir, hit, range, ai->searchMask)) applyHit(hit);
    } else {
        engineLog().error(gameObject().path() + ": NPCAttack has no AI beside it to aim with");
    }

    if (AudioSource* source = getComponent<AudioSource>()) {
        source->clip = firesnd;
        source->pitch = random().range(fireFxRandPitch, 1.0f);
        source->playOneShot(firesnd, fxVoulme);
    }

    mFlashState = true;
    shotsFired += 1;
    setEnabled(true);
}

void NPCAttack::applyHit(const RaycastHit& hit) {
    if (Rigidbody* body = hit.rigidbody.get()) {
        body->addForceAtPosition(targetDir * force / (time().fixedDeltaTime() * 100), hit.point);
    }
    GameObject* hitObject = hit.gameObject.get();
    if (!hitObject) return;
    const int layer = hitObject->layer();

    if (layer != kPlayerLayer && layer != kLeanColliderLayer) {
        if (WeaponEffectsComponent) WeaponEffectsComponent->ImpactEffects(kit::HitRecord::fromRaycast(hit), true);
    }

    damageAmt = random().range(damage, 2 * damage);

    switch (layer) {
        case kPlayerLayer: {
            const GameHandler* gh = gameHandlerScript.get();
            if (!(gh && gh->isLevelFailed)) damagePlayer(*hitObject);
            break;
        }
        case kLeanColliderLayer: damagePlayer(*hitObject); break;
        case kPropLayer:
            // Mines are explosives too: the explosive receiver serves both.
            if (auto* breakable = hitObject->getComponent<kit::BreakableProp>()) {
                breakable->ApplyDamage(damageAmt);
            } else if (auto* explosive = hitObject->getComponent<kit::ExplosiveProp>()) {
                explosive->ApplyDamage(damageAmt);
            }
            break;
        default:
            // Shot stoppers, NPC bodies and hostages only stop the bullet: robbers never hurt
            // each other or the hostages.
            break;
    }
}

void NPCAttack::damagePlayer(GameObject& hitObject) {
    if (auto* fps = hitObject.getComponent<FPSPlayer>()) fps->ApplyDamage(damageAmt);
    if (auto* lean = hitObject.getComponent<kit::LeanColliderReceiver>()) lean->ApplyDamage(damageAmt);
}

void NPCAttack::lateUpdate() {
    if (!muzzleFlash) return;
    const float elapsed = time().time() - shootStartTime;
    if (elapsed < fireRate / 3) {
        if (mFlashState) enableMuzzle();
    } else if (!mFlashState) {
        muzzleFlash->setActive(false);
    }
}

void NPCAttack::enableMuzzle() {
    if (counter <= 2) {
        if (muzzleFlash) muzzleFlash->setActive(true);
        startRoutine("muzzlecontroller");
    } else {
        counter = 0;
        mFlashState = false;
    }
}

Routine NPCAttack::muzzlecontroller() {
    co_await waitSeconds(0);  // the next frame
    if (muzzleFlash) muzzleFlash->setActive(false);
    co_await waitSeconds(0);
    counter += 1;
    enableMuzzle();
}

}  // namespace sr::game
