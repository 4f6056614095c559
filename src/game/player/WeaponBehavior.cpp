#include "game/player/WeaponBehavior.h"

#include <algorithm>
#include <cmath>

#include "game/controls/InputControl.h"
#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/mission/GameHandler.h"
#include "game/mission/Levels.h"
#include "game/mission/MyGameConstants.h"
#include "game/player/CameraKick.h"
#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "platform/kit/AimController.h"
#include "platform/kit/AmmoText.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/HitRecord.h"
#include "platform/kit/MineProp.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/ShellMotion.h"
#include "platform/kit/WeaponEffects.h"

namespace sr::game {

namespace {

// A sprint clip past this share of its length has the weapon too far down to fire, switch mode
// or click.
constexpr float kSprintClipRaisedLimit = 0.35f;

Animation* animationOf(const Ref<Animation>& ref) { return ref.get(); }

// Clip tuning tolerates content without the clip: not every weapon model has every clip.
AnimationState* clipState(Animation* anim, const char* clip) { return anim ? anim->findState(clip) : nullptr; }

// Rewinds before fading, so a shot or reload that follows quickly starts its clip from the first
// frame instead of joining the one still running. A model without the clip is left as it is.
void restartClip(Animation* anim, const char* clip, float speed, float fade) {
    AnimationState* s = clipState(anim, clip);
    if (!s) return;
    anim->rewind(clip);
    s->setSpeed(speed);
    anim->crossFade(clip, fade);
}

}  // namespace

// Half-angle factor for SprayDirection before recoil growth. With a shotSpread of 3: hip fire
// gives 3, hip fire in single-shot mode 1.5, aimed fire 1 and aimed single shots 0.6. Crouching
// takes a further quarter off whichever case applied, so aimed and crouched gives 0.75.
float baseShotSpread(float shotSpread, bool aimedFirearm, bool fireModeSelectable, bool semiAuto, bool crouched) {
    // A selectable weapon switched to single shots is the marksman's setting: it groups tighter.
    const bool marksman = fireModeSelectable && semiAuto;
    float spread;
    if (aimedFirearm) {
        spread = marksman ? shotSpread / 5 : shotSpread / 3;
    } else {
        spread = marksman ? shotSpread * 0.5f : shotSpread;
    }
    return crouched ? spread * 0.75f : spread;
}

// Factor by which a running string of shots widens spread and view climb. Up to
// `shotsBeforeRecoil` it stays at 1.2; past that it is a power of the excess, and a larger
// `increase` makes the growth slower, not faster.
float recoilGrowth(int bulletsJustFired, int shotsBeforeRecoil, float increase) {
    // A divisor of 0 from content would send the spread to infinity and the ray nowhere.
    if (bulletsJustFired <= shotsBeforeRecoil || !(increase > 0)) return 1.2f;
    // The added 1 makes the first shot past the limit count as 2, since a base of 1 would give 1
    // for every exponent. With 4 free shots and an increase of 1.2 the exponent is 1, so shot 5
    // gives 2 and shot 6 gives 3.
    return std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / increase);
}

// Binds members to the names that content uses, odd spellings included. A name changed here no
// longer matches content saved under the old one, so the strings must stay even when a member is
// renamed.
void WeaponBehavior::reflect(Reflection<WeaponBehavior>& r) {
    r.base<kit::WeaponPoseRecord>();

    r.field("fxVoulme", &WeaponBehavior::fxVoulme);
    r.field("playerObj", &WeaponBehavior::playerObj);
    r.field("weaponObj", &WeaponBehavior::weaponObj);
    r.field("weaponDropObj", &WeaponBehavior::weaponDropObj);
    r.field("weaponMesh", &WeaponBehavior::weaponMesh);
    r.field("AnimationComponent", &WeaponBehavior::AnimationComponent);
    r.field("WeaponAnimationComponent", &WeaponBehavior::WeaponAnimationComponent);
    r.field("CameraAnimationComponent", &WeaponBehavior::CameraAnimationComponent);

    r.field("haveWeapon", &WeaponBehavior::haveWeapon);
    r.field("weaponNumber", &WeaponBehavior::weaponNumber);

    r.field("ammo", &WeaponBehavior::ammo);
    r.field("bulletsPerClip", &WeaponBehavior::bulletsPerClip);
    r.field("bulletsToReload", &WeaponBehavior::bulletsToReload);
    r.field("maxAmmo", &WeaponBehavior::maxAmmo);

    r.field("damage", &WeaponBehavior::damage);
    r.field("force", &WeaponBehavior::force);
    r.field("range", &WeaponBehavior::range);
    r.field("fireRate", &WeaponBehavior::fireRate);
    r.field("projectileCount", &WeaponBehavior::projectileCount);
    r.field("hitCount", &WeaponBehavior::hitCount);

    r.field("fireModeSelectable", &WeaponBehavior::fireModeSelectable);
    r.field("fireModeState", &WeaponBehavior::fireModeState);
    r.field("semiAuto", &WeaponBehavior::semiAuto);
    r.field("semiState", &WeaponBehavior::semiState);
    r.field("burstFire", &WeaponBehavior::burstFire);
    r.field("burstAndAuto", &WeaponBehavior::burstAndAuto);
    r.field("burstShots", &WeaponBehavior::burstShots);
    r.field("burstState", &WeaponBehavior::burstState);
    r.field("burstShotsFired", &WeaponBehavior::burstShotsFired);
    r.field("burstHold", &WeaponBehavior::burstHold);
    r.field("silentShots", &WeaponBehavior::silentShots);
    r.field("fireableUnderwater", &WeaponBehavior::fireableUnderwater);
    r.field("waterFireState", &WeaponBehavior::waterFireState);
    r.field("unarmed", &WeaponBehavior::unarmed);
    r.field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay);
    r.field("swingSide", &WeaponBehavior::swingSide);
    r.field("shootStartTime", &WeaponBehavior::shootStartTime);

    r.field("ammoGuiObj", &WeaponBehavior::ammoGuiObj);
    r.field("AmmoText1", &WeaponBehavior::AmmoText1);
    r.field("AmmoText2", &WeaponBehavior::AmmoText2);

    r.field("myTransform", &WeaponBehavior::myTransform);
    r.field("mainCamTransform", &WeaponBehavior::mainCamTransform);
    r.field("FPSWalkerComponent", &WeaponBehavior::FPSWalkerComponent);
    r.field("PlayerWeaponsComponent", &WeaponBehavior::PlayerWeaponsComponent);
    r.field("IronsightsComponent", &WeaponBehavior::IronsightsComponent);
    r.field("FPSPlayerComponent", &WeaponBehavior::FPSPlayerComponent);
    r.field("InputComponent", &WeaponBehavior::InputComponent);
    r.field("MouseLookComponent", &WeaponBehavior::MouseLookComponent);
    r.field("WeaponEffectsComponent", &WeaponBehavior::WeaponEffectsComponent);

    r.field("showAimingCrosshair", &WeaponBehavior::showAimingCrosshair);
    r.field("droppable", &WeaponBehavior::droppable);
    r.field("addsToTotalWeaps", &WeaponBehavior::addsToTotalWeaps);
    r.field("dropWillDupe", &WeaponBehavior::dropWillDupe);

    r.field("gunAnglesTarget", &WeaponBehavior::gunAnglesTarget);
    r.field("gunAngles", &WeaponBehavior::gunAngles);
    r.field("gunAngleVel", &WeaponBehavior::gunAngleVel);

    r.field("canShoot", &WeaponBehavior::canShoot);
    r.field("shooting", &WeaponBehavior::shooting);
    r.field("sprintAnimState", &WeaponBehavior::sprintAnimState);
    r.field("sprintState", &WeaponBehavior::sprintState);
    r.field("recoveryTime", &WeaponBehavior::recoveryTime);
    r.field("horizontal", &WeaponBehavior::horizontal);
    r.field("vertical", &WeaponBehavior::vertical);
    r.field("fireAnimSpeed", &WeaponBehavior::fireAnimSpeed);

    r.field("bulletMask", &WeaponBehavior::bulletMask);
    r.field("liquidMask", &WeaponBehavior::liquidMask);

    r.field("bulletsNeeded", &WeaponBehavior::bulletsNeeded);
    r.field("bulletsLeft", &WeaponBehavior::bulletsLeft);
    r.field("bulletsReloaded", &WeaponBehavior::bulletsReloaded);
    r.field("reloadTime", &WeaponBehavior::reloadTime);
    r.field("reloadStartTime", &WeaponBehavior::reloadStartTime);
    r.field("sprintReloadState", &WeaponBehavior::sprintReloadState);
    r.field("reloadEndTime", &WeaponBehavior::reloadEndTime);
    r.field("reloadAnimSpeed", &WeaponBehavior::reloadAnimSpeed);
    r.field("shellRldAnimSpeed", &WeaponBehavior::shellRldAnimSpeed);
    r.field("readyAnimSpeed", &WeaponBehavior::readyAnimSpeed);
    r.field("readyTime", &WeaponBehavior::readyTime);
    r.field("recoveryTimeAmt", &WeaponBehavior::recoveryTimeAmt);
    r.field("startTime", &WeaponBehavior::startTime);
    r.field("reloadLastTime", &WeaponBehavior::reloadLastTime);
    r.field("reloadLastStartTime", &WeaponBehavior::reloadLastStartTime);
    r.field("lastReload", &WeaponBehavior::lastReload);
    r.field("cantFireState", &WeaponBehavior::cantFireState);

    r.field("muzzleFlash", &WeaponBehavior::muzzleFlash);
    r.field("muzzleFlashReduction", &WeaponBehavior::muzzleFlashReduction);
    r.field("muzzleFlashColor", &WeaponBehavior::muzzleFlashColor);
    r.field("muzzleLightObj", &WeaponBehavior::muzzleLightObj);
    r.field("muzzleLightDelay", &WeaponBehavior::muzzleLightDelay);
    r.field("muzzleLightReduction", &WeaponBehavior::muzzleLightReduction);
    r.field("muzzleRendererComponent", &WeaponBehavior::muzzleRendererComponent);
    r.field("muzzleLightComponent", &WeaponBehavior::muzzleLightComponent);
    r.field("muzzleLightIntensity", &WeaponBehavior::muzzleLightIntensity);

    r.field("useBarrelSmoke", &WeaponBehavior::useBarrelSmoke);
    r.field("barrelSmokeShots", &WeaponBehavior::barrelSmokeShots);
    r.field("barrelSmokePos", &WeaponBehavior::barrelSmokePos);
    r.field("emitBarrelSmoke", &WeaponBehavior::emitBarrelSmoke);
    r.field("barrelSmokeTime", &WeaponBehavior::barrelSmokeTime);
    r.field("muzzleSmokeColor", &WeaponBehavior::muzzleSmokeColor);
    r.field("muzzleSmokeAlpha", &WeaponBehavior::muzzleSmokeAlpha);
    r.field("useTracers", &WeaponBehavior::useTracers);
    r.field("bulletsJustFired", &WeaponBehavior::bulletsJustFired);

    r.field("shotSpread", &WeaponBehavior::shotSpread);
    r.field("shotSpreadAmt", &WeaponBehavior::shotSpreadAmt);
    r.field("kickRotation", &WeaponBehavior::kickRotation);
    r.field("kickUp", &WeaponBehavior::kickUp);
    r.field("kickSide", &WeaponBehavior::kickSide);
    r.field("kickUpAmt", &WeaponBehavior::kickUpAmt);
    r.field("kickSideAmt", &WeaponBehavior::kickSideAmt);
    r.field("useViewClimb", &WeaponBehavior::useViewClimb);
    r.field("viewClimbUp", &WeaponBehavior::viewClimbUp);
    r.field("viewClimbSide", &WeaponBehavior::viewClimbSide);
    r.field("viewClimbRight", &WeaponBehavior::viewClimbRight);
    r.field("useRecoilIncrease", &WeaponBehavior::useRecoilIncrease);
    r.field("shotsBeforeRecoil", &WeaponBehavior::shotsBeforeRecoil);
    r.field("viewKickIncrease", &WeaponBehavior::viewKickIncrease);
    r.field("aimDirRecoilIncrease", &WeaponBehavior::aimDirRecoilIncrease);

    r.field("shellPrefabRB", &WeaponBehavior::shellPrefabRB);
    r.field("shellPrefabMesh", &WeaponBehavior::shellPrefabMesh);
    r.field("shell", &WeaponBehavior::shell);
    r.field("shell2", &WeaponBehavior::shell2);
    r.field("shellEjectDirection", &WeaponBehavior::shellEjectDirection);
    r.field("shellEjectPosition", &WeaponBehavior::shellEjectPosition);
    r.field("shellEjectPositionZoom", &WeaponBehavior::shellEjectPositionZoom);
    r.field("shellEjectPos", &WeaponBehavior::shellEjectPos);
    r.field("shellScale", &WeaponBehavior::shellScale);
    r.field("shellEjectDelay", &WeaponBehavior::shellEjectDelay);
    r.field("shellForce", &WeaponBehavior::shellForce);
    r.field("shellUp", &WeaponBehavior::shellUp);
    r.field("shellSide", &WeaponBehavior::shellSide);
    r.field("shellForward", &WeaponBehavior::shellForward);
    r.field("shellRotateUp", &WeaponBehavior::shellRotateUp);
    r.field("shellRotateSide", &WeaponBehavior::shellRotateSide);
    r.field("shellDuration", &WeaponBehavior::shellDuration);

    r.field("aSources", &WeaponBehavior::aSources);
    r.field("firefx", &WeaponBehavior::firefx);
    r.field("otherfx", &WeaponBehavior::otherfx);
    r.field("fireSnd", &WeaponBehavior::fireSnd);
    r.field("reloadSnd", &WeaponBehavior::reloadSnd);
    r.field("reloadLastSnd", &WeaponBehavior::reloadLastSnd);
    r.field("noammoSnd", &WeaponBehavior::noammoSnd);
    r.field("readySnd", &WeaponBehavior::readySnd);

    r.field("capsule", &WeaponBehavior::capsule);
    r.field("gameHandlerScript", &WeaponBehavior::gameHandlerScript);
    r.field("once", &WeaponBehavior::once);
    r.field("countMagzineBullets", &WeaponBehavior::countMagzineBullets);

    r.op("Fire", &WeaponBehavior::Fire);
    // Routines are started and stopped elsewhere in this class by these same strings. A name
    // changed here has to change in each startRoutine and stopRoutine call as well, and the
    // compiler will not catch a mismatch.
    r.routine("FireOneShot", &WeaponBehavior::FireOneShot);
    r.op("SprayDirection", &WeaponBehavior::SprayDirection);
    r.op("WeaponKick", &WeaponBehavior::WeaponKick);
    r.op("MuzzFlash", &WeaponBehavior::MuzzFlash);
    r.routine("SpawnShell", &WeaponBehavior::SpawnShell);
    r.routine("Reload", &WeaponBehavior::Reload);
    r.op("bulletsHandler", &WeaponBehavior::bulletsHandler);
}

// Links ------------------------------------------------------------------------------------------

bool WeaponBehavior::aimReloading() const { return IronsightsComponent && IronsightsComponent->reloading; }
bool WeaponBehavior::switching() const { return PlayerWeaponsComponent && PlayerWeaponsComponent->switching; }
bool WeaponBehavior::zoomed() const { return FPSPlayerComponent && FPSPlayerComponent->zoomed; }
// A weapon without linked vitals counts as held by a living player, so it still works in a scene
// that has no FPSPlayer.
bool WeaponBehavior::playerAlive() const { return !FPSPlayerComponent || FPSPlayerComponent->hitPoints > 0; }

// A missing component or clip reads as 0, which is below the raised limit, so a weapon model
// without a sprint clip is not kept from firing by it.
float WeaponBehavior::sprintClipTime(bool pistolWhenSet) const {
    const char* clip = pistolWhenSet && PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
    AnimationState* s = clipState(animationOf(AnimationComponent), clip);
    return s ? s->normalizedTime() : 0.0f;
}

// Each link is only replaced by one that was found, so content may preset any of them (a test
// rig without a camera kick, a weapon shown in a menu).
void WeaponBehavior::link() {
    myTransform = &transform();
    // The camera comes first because its kick component names the player and the weapon holder,
    // and most links below are looked up on those two objects. Without a camera, only preset
    // values of `playerObj` and `weaponObj` can lead further.
    GameObject* camera = scene().mainCamera();
    if (camera) {
        mainCamTransform = &camera->transform();
        if (auto* kick = camera->getComponent<CameraKick>()) {
            if (kick->playerObj) playerObj = kick->playerObj;
            if (kick->weaponObj) weaponObj = kick->weaponObj;
        }
        if (auto* anim = camera->getComponent<Animation>()) CameraAnimationComponent = anim;
    }
    if (auto* anim = getComponent<Animation>()) AnimationComponent = anim;
    if (GameObject* mesh = weaponMesh.get()) {
        if (auto* anim = mesh->getComponent<Animation>()) WeaponAnimationComponent = anim;
    }

    GameObject* player = playerObj.get();
    if (player) {
        if (auto* vitals = player->getComponent<FPSPlayer>()) FPSPlayerComponent = vitals;
    }
    // The vitals hold the player's links; their own wake-up may not have found them all yet, so
    // the player object and the holder are asked directly for what is still missing.
    if (FPSPlayer* vitals = FPSPlayerComponent.get()) {
        if (vitals->FPSWalkerComponent) FPSWalkerComponent = vitals->FPSWalkerComponent;
        if (vitals->IronsightsComponent) IronsightsComponent = vitals->IronsightsComponent;
        if (vitals->PlayerWeaponsComponent) PlayerWeaponsComponent = vitals->PlayerWeaponsComponent;
        if (vitals->InputComponent) InputComponent = vitals->InputComponent;
        if (vitals->MouseLookComponent) MouseLookComponent = vitals->MouseLookComponent;
        if (vitals->WeaponEffectsComponent) WeaponEffectsComponent = vitals->WeaponEffectsComponent;
    }
    if (player) {
        if (!FPSWalkerComponent) FPSWalkerComponent = player->getComponent<kit::MovementController>();
        if (!IronsightsComponent) IronsightsComponent = player->getComponent<kit::AimController>();
        if (!InputComponent) InputComponent = player->getComponent<InputControl>();
        if (auto* body = player->getComponent<CapsuleCollider>()) capsule = body;
    }
    // The player's own collider wins; the walker's is the fallback. Melee sweeps take their radius
    // from it and use a fixed one when neither exists.
    if (!capsule && FPSWalkerComponent) capsule = FPSWalkerComponent->capsule;
    if (!MouseLookComponent && mainCamTransform && mainCamTransform->parent()) {
        MouseLookComponent = mainCamTransform->parent()->gameObject().getComponent<kit::MouseLook>();
    }

    if (GameObject* holder = weaponObj.get()) {
        if (!PlayerWeaponsComponent) PlayerWeaponsComponent = holder->getComponent<PlayerWeapons>();
        if (!WeaponEffectsComponent) WeaponEffectsComponent = holder->getComponent<kit::WeaponEffects>();
        // Emptied first because this runs again on later enables and would otherwise append the
        // same sources each time. The order of the components on the holder matters: the first
        // plays shots, the second plays reloads, clicks and the draw sound.
        aSources.clear();
        for (AudioSource* s : holder->getComponents<AudioSource>()) aSources.emplace_back(s);
        if (!aSources.empty()) firefx = aSources[0];
        if (aSources.size() > 1) otherfx = aSources[1];
    }
    // The holder's source is shared between weapons, and FireOneShot plays whatever clip it
    // carries. Setting it at each link gives the weapon just enabled its own shot sound rather
    // than that of the one before.
    if (AudioSource* fx = firefx.get()) fx->clip = fireSnd;

    if (PlayerWeapons* inventory = PlayerWeaponsComponent.get()) {
        if (GameObject* gui = inventory->ammoGuiObjInstance.get()) {
            ammoGuiObj = gui;
            const auto texts = gui->getComponentsInChildren<kit::AmmoText>(true);
            // With a single text both links point at it, and feedAmmoText compares them so that it
            // is not written twice. With no text at all the first link keeps its earlier value
            // while the second is cleared.
            if (!texts.empty()) AmmoText1 = texts[0];
            AmmoText2 = texts.size() > 1 ? texts[1] : (texts.empty() ? nullptr : texts[0]);
        }
    }

    if (Transform* flash = muzzleFlash.get()) muzzleRendererComponent = &flash->gameObject();
    if (muzzleLightObj) muzzleLightComponent = muzzleLightObj;
    // The global handler is a fallback only: a preset one stays. Start reads the reserve
    // ammunition from it and the hit code asks it whether the level is already decided.
    if (!gameHandlerScript) gameHandlerScript = GameHandler::GH;
}

// Set-up ----------------------------------------------------------------------------------------

void WeaponBehavior::setUp() {
    if (unarmed) return;
    if (isFirearm()) {
        if (GameObject* flash = muzzleRendererComponent.get()) flash->setActive(false);
        if (GameObject* light = muzzleLightComponent.get()) light->setActive(false);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. A negative clip size from content therefore gives an empty magazine.
        bulletsLeft = std::clamp(bulletsLeft, 0, std::max(bulletsPerClip, 0));
    } else {
        // Fire refuses below one round whatever the weapon is, and a swing takes none away.
        // Filling the count once is what lets a blade pass that check from then on, provided its
        // clip size is at least 1.
        bulletsLeft = bulletsPerClip;
    }
    // Loss of flash alpha per second. MuzzFlash starts the alpha between 0.4 and 0.5, so 6.5 ends
    // the flash in under 0.08 s, 3.5 within about 0.14 s and 2 within 0.25 s.
    muzzleFlashReduction = projectileCount >= 2 ? 2.0f : (semiAuto ? 3.5f : 6.5f);

    // The same layers as the bullet mask with the liquid bit cleared, for the second ray that
    // traceRay casts from a water surface. With the bit still set that ray could stop on the
    // surface it starts from.
    liquidMask = bulletMask & ~(1u << kLiquidLayer);
    // Places the last shot before time zero, so that a fresh weapon neither counts as shooting nor
    // waits out a fire rate of up to a second.
    shootStartTime = -1;
    shotSpreadAmt = shotSpread;
    gunAngles = gunAnglesTarget;
    transform().setLocalEulerAngles(gunAngles);

    Animation* sprint = animationOf(AnimationComponent);
    // Played forwards the sprint clip lowers the weapon, so a negative speed means raising it.
    // StepSprintPose sets its own speeds once the pose changes for the first time.
    setClipSpeed(sprint, "RifleSprinting", -1.5f);
    if (PistolSprintAnim) setClipSpeed(sprint, "PistolSprinting", -1.5f);
    Animation* weapon = animationOf(WeaponAnimationComponent);
    setClipSpeed(weapon, "Fire", fireAnimSpeed);
    setClipSpeed(weapon, "Reload", reloadAnimSpeed);
    setClipSpeed(weapon, "Ready", readyAnimSpeed);
    if (bulletsPerClip != bulletsToReload) setClipSpeed(weapon, "Neutral", 1.5f);

    ammo = std::clamp(ammo, 0, std::max(maxAmmo, 0));
    // A step larger than the magazine is cut to the magazine: 12 into a clip of 8 becomes 8, a
    // full change in one step. The test that follows needs the clamped value.
    bulletsToReload = std::clamp(bulletsToReload, 0, std::max(bulletsPerClip, 0));
    if (isFirearm() && bulletsToReload < 1 && bulletsPerClip > 0) {
        engineLog().warning(gameObject().path() + ": WeaponBehavior.bulletsToReload: " +
                            "loads no cartridge per step; this weapon cannot be reloaded");
    }
}

void WeaponBehavior::setClipSpeed(Animation* anim, const char* clip, float speed) {
    if (AnimationState* s = clipState(anim, clip)) s->setSpeed(speed);
}

void WeaponBehavior::start() {
    fxVoulme = prefs().getFloat("FXValue", 0.8f);
    link();
    // Taken before setUp, which clamps the reserve to the range from 0 to `maxAmmo`. Read
    // afterwards, the handler's number would go in unchecked.
    if (GameHandler* gh = gameHandlerScript.get()) ammo = gh->ammo;
    setUp();
    setUpDone_ = true;
}

void WeaponBehavior::onEnable() {
    // The first enable comes before the scene's other components have woken; start links then.
    if (!setUpDone_) return;
    // Needed at each later enable because another weapon may have used the shared sources in
    // between. Drawing is left to real switches: an enable in the first two seconds of a level, or
    // outside a switch, plays neither sound nor clip.
    link();
    if (!unarmed && time().timeSinceLevelLoad() > 2 && switching()) draw();
}

void WeaponBehavior::draw() {
    // A reload cut off by putting the weapon away never reaches the line that clears `reloading`.
    // The aim controller is found through the player, not on this weapon, so the flag is cleared
    // here or the drawn weapon would seem to be mid-reload.
    stopRoutine("Reload");
    if (kit::AimController* aim = IronsightsComponent.get()) aim->reloading = false;
    if (AudioSource* fx = otherfx.get()) {
        fx->volume = 1;
        fx->clip = readySnd;
        fx->playOneShot(readySnd, fxVoulme);
    }
    // Fire compares strictly with `startTime + readyTime`. Setting the stamp one frame back lets a
    // weapon with a `readyTime` of 0 fire in the very frame it is drawn.
    startTime = time().time() - time().deltaTime();
    gunAngles = gunAnglesTarget;
    transform().setLocalEulerAngles(gunAngles);
    if (AnimationState* ready = clipState(animationOf(WeaponAnimationComponent), "Ready")) {
        ready->setSpeed(readyAnimSpeed);
        WeaponAnimationComponent->crossFade("Ready", 0.35f);
    }
}

// Frame step: trigger --------------------------------------------------------------------------

void WeaponBehavior::update() {
    // For the crosshair: the spread SprayDirection would give a ray fired now.
    const bool crouched = FPSWalkerComponent && FPSWalkerComponent->crouched;
    aimSpread = baseShotSpread(shotSpread, zoomed() && isFirearm(), fireModeSelectable, semiAuto, crouched) *
                (useRecoilIncrease ? recoilGrowth(bulletsJustFired, shotsBeforeRecoil, aimDirRecoilIncrease) : 1.0f);
    bulletsHandler();
    stepMuzzleFade();
    if (time().timeScale() > 0 && !unarmed && playerAlive()) {
        stepReloadInput();
        stepTrigger();
    }
    if (time().time() > shootStartTime + 0.2f) shooting = false;
    stepRestRotation();
}

// Sorts a held trigger by mode. Automatic asks for a shot every frame and leaves the pace to Fire;
// burst only opens a burst, which the second half carries on; single shot asks once per pull.
void WeaponBehavior::stepTrigger() {
    const bool fireHold = InputComponent && InputComponent->fireHold;
    // Fire sets `waterFireState` when it refuses under water. Treating the trigger as released
    // until stepDryFire clears the flag means one held pull gives one click and does not start
    // firing as the player surfaces.
    if (!fireHold || waterFireState) {
        burstHold = false;
        semiState = false;
    } else if (!semiAuto && !burstFire) {
        Fire();
    } else if (!semiAuto) {
        // `burstHold` allows one burst per pull; it is cleared on release. A burst already under
        // way is not opened again, because its shot count is still needed.
        if (!burstState && !burstHold) {
            burstState = true;
            if (burstShotsFired < burstShots) burstHold = true;
        }
    } else if (!semiState) {
        // The order matters: Fire refuses a semi-automatic weapon once `semiState` is set. The
        // flag goes up even when Fire refused, so a pull made too early needs a new pull rather
        // than going off later by itself.
        Fire();
        semiState = true;
    }

    if (!burstState) return;
    const float now = time().time();
    // A burst does not wait for the weapon to become usable again. Lowering it, reloading,
    // switching or drawing resets the count, so the rest of the burst is not fired at some later
    // moment.
    if (!canShoot || aimReloading() || switching() || sprintClipTime(false) > kSprintClipRaisedLimit ||
        now < startTime + readyTime) {
        burstShotsFired = 0;
        burstState = false;
    }
    // The count goes up in FireOneShot, so only shots that passed the gate use up the burst. With
    // `burstShots` at 3 the calls go on until three were fired, even if the trigger is released
    // after the first; the burst then closes once the trigger is up.
    if (burstShotsFired < burstShots) {
        // Also right after abandoning: the gate then refuses on its own rules.
        Fire();
    } else if (!fireHold) {
        burstShotsFired = 0;
        burstState = false;
    }
}

// Physics step: readiness, dry click, fire modes ------------------------------------------------

void WeaponBehavior::fixedUpdate() {
    feedAmmoText();
    const bool alive = !FPSPlayerComponent || FPSPlayerComponent->hitPoints >= 1;
    // Runs before stepReadiness, so its automatic reload sees the `canShoot` of the previous
    // physics step. The sprint pose comes after both because it needs the new value.
    if (alive) stepReloadInterrupt();
    stepReadiness();
    if (!unarmed) {
        stepDryFire();
        stepFireModes();
    }
    // A pause of more than 0.35 s ends the string and recoil starts afresh. A weapon with a fire
    // rate of 0.5 s thus normally fires each shot as the first of its string and does not build up
    // recoil.
    if (time().time() > shootStartTime + 0.35f) bulletsJustFired = 0;
    // A shell in flight is dropped when the player breaks into a run: its ejection would land
    // behind a weapon that is already swinging down.
    if (FPSWalkerComponent && FPSWalkerComponent->canRun) stopRoutine("SpawnShell");
    stepSprintPose();
    if (alive) stepClimbOffset();
}

void WeaponBehavior::stepReadiness() {
    const float now = time().time();
    // The time is stamped only when the weapon goes from lowered to raised. Fire counts its
    // recovery delay from it, so stamping on each step would push the delay ahead forever and no
    // shot would come.
    auto raise = [&] {
        if (!sprintState) {
            recoveryTime = now;
            sprintState = true;
        }
        canShoot = true;
    };

    kit::MovementController* walker = FPSWalkerComponent.get();
    if (!walker) {
        raise();
        return;
    }
    horizontal = walker->inputX;
    vertical = walker->inputY;

    // While the walker hides the weapon the sprint and prone rules below are skipped: climbing
    // lowers it, and other reasons leave it marked as raised.
    if (walker->hideWeapon) {
        if (walker->lowerGunForClimb) {
            canShoot = false;
            sprintState = false;
        } else {
            raise();
        }
        return;
    }

    const bool fireHold = InputComponent && InputComponent->fireHold;
    // Reasons that override sprinting and crawling. A held trigger is one of them, which lets a
    // running player bring the weapon up by firing, but not a crawling one, who has to stop first.
    const bool keepsRaised = aimReloading() || walker->crouched || (zoomed() && isFirearm()) || walker->cancelSprint ||
                             (walker->jumping && !walker->grounded) || walker->fallingDistance > 0.75f ||
                             (fireHold && !walker->prone);
    if ((!walker->sprintActive && !walker->prone) || keepsRaised) {
        raise();
        // Allows stepReloadInterrupt to keep the rounds of a half-finished magazine change again;
        // that branch sets the flag so that one reload is not credited twice.
        sprintReloadState = false;
        return;
    }
    // Sideways input counts only when prone. A sprinting player with a vertical input of 0 and a
    // horizontal one of 1 keeps the weapon up, while the same input when crawling lowers it.
    const bool moveInput = vertical != 0 || (horizontal != 0 && walker->prone);
    if (moveInput) {
        sprintState = false;
        canShoot = false;
    } else {
        raise();
    }
}

void WeaponBehavior::stepDryFire() {
    const bool fireHold = InputComponent && InputComponent->fireHold;
    if (!fireHold) {
        waterFireState = false;
        cantFireState = true;
        return;
    }
    // The click needs both the magazine and the reserve empty; with rounds in reserve,
    // stepReloadInterrupt reloads instead. `cantFireState` goes up again only on release, so a
    // held trigger clicks once.
    if (cantFireState && canShoot && bulletsLeft < 1 && ammo < 1 && sprintClipTime(true) < kSprintClipRaisedLimit) {
        playDryClick();
        cantFireState = false;
        shooting = false;
    }
}

void WeaponBehavior::stepFireModes() {
    InputControl* input = InputComponent.get();
    const bool pressed = input && (input->fireModePress || input->xboxDpadUpPress);
    if (!pressed) {
        fireModeState = true;
        return;
    }
    // One change per press: `fireModeState` drops with each change and returns when the button is
    // up. A press while lowered or reloading does nothing by itself, but if it is still held when
    // the weapon is ready, the change happens then.
    if (!fireModeState || !canShoot || aimReloading() || sprintClipTime(true) >= kSprintClipRaisedLimit) return;

    burstState = false;
    burstShotsFired = 0;
    if (!fireModeSelectable) return;
    // With `burstAndAuto` the presses run from single to burst, from burst to automatic and back
    // to single. Without it the mode alternates between single and whatever `burstFire` makes of a
    // weapon that is not semi-automatic.
    if (semiAuto) {
        semiAuto = false;
        fireModeState = false;
        muzzleFlashReduction = projectileCount >= 2 ? 2.0f : 6.5f;
        playDryClick();
        if (burstAndAuto && !burstFire) burstFire = true;
    } else {
        if (burstAndAuto && burstFire) {
            burstFire = false;
        } else {
            semiAuto = true;
        }
        fireModeState = false;
        muzzleFlashReduction = projectileCount >= 2 ? 2.0f : 3.5f;
        playDryClick();
    }
}

void WeaponBehavior::playDryClick() {
    AudioSource* fx = otherfx.get();
    if (!fx) return;
    fx->volume = 1;
    fx->clip = noammoSnd;
    fx->playOneShot(noammoSnd, fxVoulme);
}

// The shot gate --------------------------------------------------------------------------------

void WeaponBehavior::Fire() {
    const float now = time().time();
    // These refusals are silent, since an automatic weapon asks every frame while the trigger is
    // held. `lastReload` covers the moment in which the final cartridge of a reload is still
    // settling.
    if (bulletsLeft < 1 || (semiAuto && semiState) || lastReload || now < shootStartTime + fireRate) return;

    kit::MovementController* walker = FPSWalkerComponent.get();
    // Clicks once per pull: `cantFireState` falls here and stepDryFire raises it on release. This
    // comes before the reload check, so a pull under water does not break off a reload that is
    // running.
    if (walker && walker->belowWater && (!fireableUnderwater || walker->lowerGunForSwim)) {
        if (cantFireState) {
            playDryClick();
            waterFireState = true;
            cantFireState = false;
        }
        return;
    }

    if (aimReloading()) {
        // A magazine weapon is useless mid-reload; one loaded a cartridge at a time may fire the
        // rounds already in once two steps are in and the last step has settled.
        if (magazineWeapon()) return;
        // The count is of rounds in the weapon, including those left from before the reload. With
        // one cartridge per step, two rounds must be in and `reloadTime` must have passed since
        // the last finished step.
        if (!(bulletsLeft >= 2 * bulletsToReload && now > reloadEndTime + reloadTime)) return;
    }
    if (!canShoot || switching()) return;

    // Seconds between raising the weapon and the first shot, counted from the `recoveryTime` that
    // stepReadiness stamps. It covers the upward sprint movement, which is shorter for weapons
    // using the pistol clip.
    recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
    if (!magazineWeapon()) bulletsReloaded = 0;
    if (!(now > recoveryTime + recoveryTimeAmt && now > startTime + readyTime)) return;

    // The string count includes this shot before its rays are cast: the spread and the view climb
    // of a shot grow with the string it belongs to.
    const bool firearm = isFirearm();
    if (firearm) bulletsJustFired += 1;

    startRoutine("FireOneShot");
    // A stopped routine does not run on to its own clean-up, so `reloading` has to be cleared by
    // hand right after. Left set, it would block the following shots of a magazine weapon.
    stopRoutine("Reload");
    if (kit::AimController* aim = IronsightsComponent.get()) aim->reloading = false;
    if (AudioSource* fx = otherfx.get()) fx->clip = SoundRef{};
    if (firearm) {
        MuzzFlash();
        if (shellPrefabRB && shellPrefabMesh) startRoutine("SpawnShell");
    }
    shooting = true;
    // Stamped a twentieth of a frame early, so a rate that is a whole number of frames keeps its
    // rhythm instead of slipping a frame on rounding.
    shootStartTime = now - time().deltaTime() / 20;
}

// One shot -------------------------------------------------------------------------------------

Routine WeaponBehavior::FireOneShot() {
    if (!canShoot) co_return;

    if (AudioSource* fx = firefx.get()) {
        // The shot's pitch follows the time scale, so it deepens with slow motion.
        fx->pitch = time().timeScale();
        fx->spatialBlend = 0;
        fx->panStereo = 0;
        fx->playOneShot(fx->clip, fxVoulme);
    }
    // Counts flesh hits of this shot only. ShowEffects draws blood on the first, so without the
    // reset no later shot would draw any.
    hitCount = 0;

    if (isMelee()) {
        const bool left = !swingSide;
        swingSide = !swingSide;
        restartClip(animationOf(CameraAnimationComponent),
                    left ? "CameraMeleeSwingLeft" : "CameraMeleeSwingRight",
                    left ? 1.6f : 1.7f,
                    0.35f);
        restartClip(
            animationOf(WeaponAnimationComponent), left ? "MeleeSwingLeft" : "MeleeSwingRight", fireAnimSpeed, 0.1f);
        // The ray waits until the blade is in front of the player. Camera position and direction
        // are read after the wait, so the swing lands where the player looks then, not where they
        // looked when pressing.
        co_await waitSeconds(meleeSwingDelay);
    } else {
        restartClip(animationOf(WeaponAnimationComponent), "Fire", fireAnimSpeed, 0.35f);
        WeaponKick();
        bulletsLeft -= 1;
        // Counted here rather than in stepTrigger, which also calls Fire on frames where it is
        // refused; those must not use up the burst.
        if (burstFire && !semiAuto) burstShotsFired += 1;
    }

    Transform* camera = mainCamTransform.get();
    if (!camera) co_return;
    // Each pellet draws its own direction, but they share one round, one kick and one place in the
    // string. The rays start at the camera, not at the muzzle, so what is hit matches the view.
    for (int i = 0; i < projectileCount; ++i) {
        const glm::vec3 direction = SprayDirection();
        traceRay(camera->position(), direction);
    }
}

void WeaponBehavior::traceRay(const glm::vec3& origin, const glm::vec3& direction) {
    PhysicsWorld& world = physics(*this);
    RaycastHit hit;
    if (isMelee()) {
        // A swing reaches a little further for a taller player; the sweep forgives a swing that
        // passes beside a thin target, the ray catches what the sweep starts inside.
        const float heightMod = FPSWalkerComponent ? FPSWalkerComponent->playerHeightMod : 0.0f;
        const float radius = capsule ? capsule->radius / 3 : 0.1f;
        // The sweep runs first and the plain ray only if it finds nothing, so a swing hits at most
        // one thing. With a range of 2 and a height modifier of 0.5 the sweep reaches 2.5; the ray
        // keeps to 2.
        if (world.sphereCast(origin, radius, direction, hit, range + range * heightMod * 0.5f, bulletMask) ||
            world.raycast(origin, direction, hit, range, bulletMask)) {
            HitObject(hit, direction);
        }
        return;
    }
    if (!world.raycast(origin, direction, hit, range, bulletMask)) return;
    HitObject(hit, direction);
    GameObject* surface = hit.gameObject.get();
    if (surface && surface->compareTag("Water")) {
        // A shot into water goes on below the surface, which the liquid mask leaves out.
        RaycastHit below;
        // The second ray has the full range again, counted from the surface: with a range of 100
        // and water at 40, the shot can reach 140 in all. The water has already had its own hit,
        // and both hits deal full damage.
        if (world.raycast(hit.point, direction, below, range, liquidMask)) HitObject(below, direction);
    }
}

glm::vec3 WeaponBehavior::SprayDirection() {
    const bool crouched = FPSWalkerComponent && FPSWalkerComponent->crouched;
    shotSpreadAmt = baseShotSpread(shotSpread, zoomed() && isFirearm(), fireModeSelectable, semiAuto, crouched);
    // With recoil growth switched on the factor starts at 1.2, so even the first shot spreads a
    // fifth wider than it would without it.
    const float k = useRecoilIncrease ? recoilGrowth(bulletsJustFired, shotsBeforeRecoil, aimDirRecoilIncrease) : 1.0f;
    const float u = random().value();
    const float v = random().value();
    const glm::vec3 local{k * shotSpreadAmt * (1 - 2 * u), k * shotSpreadAmt * (1 - 2 * v), 1};
    return transform().rotation() * local;
}

void WeaponBehavior::WeaponKick() {
    kit::MovementController* walker = FPSWalkerComponent.get();
    const bool prone = walker && walker->prone;
    const bool crouched = walker && walker->crouched;
    // Aiming or lying down gives the plain kick. With a `kickUp` of 4, hip fire gives 7 and
    // crouched fire on the move gives 11; the random upward kick then lies between 1.5 and 2 times
    // that value, while the sideways one can go either way.
    if ((zoomed() || prone) && isFirearm()) {
        kickUpAmt = kickUp;
        kickSideAmt = kickSide;
    } else {
        // Hip fire kicks harder, and hardest when shooting while creeping about.
        const float factor = crouched && (horizontal != 0 || vertical != 0) ? 2.75f : 1.75f;
        kickUpAmt = kickUp * factor;
        kickSideAmt = kickSide * factor;
    }

    Random& rng = random();
    const float side = rng.range(-2 * kickSideAmt, 2 * kickSideAmt);
    const float up = rng.range(1.5f * kickUpAmt, 2 * kickUpAmt);

    if (Transform* camera = mainCamTransform.get()) {
        // The kick is a target rotation, and a single shot moves the camera a tenth of the way
        // there: an upward kick of 10 degrees turns the view by about 1. Subtracting from the
        // pitch is what tips the view upwards.
        kickRotation = eulerToQuat(camera->localEulerAngles() - glm::vec3(up, side, 0));
        camera->setLocalRotation(glm::slerp(camera->localRotation(), kickRotation, 0.1f));
    }

    kit::MouseLook* look = MouseLookComponent.get();
    if (!useViewClimb || !look) return;
    float g = 1;
    // Lying prone replaces the growth with a fixed half, so a long string climbs no faster than a
    // short one.
    if (useRecoilIncrease) g = prone ? 0.5f : recoilGrowth(bulletsJustFired, shotsBeforeRecoil, viewKickIncrease);
    if (viewClimbUp > 0) {
        // With an upward kick of 8 and `viewClimbUp` at 1 the climb is 1. If recoil growth is on
        // and stands at 1.2, a sixth of the product is used, so 0.2 is added. The amounts add up
        // in the mouse look from shot to shot.
        const float climb = up * 0.125f * viewClimbUp;
        look->recoilY += useRecoilIncrease ? climb * g / 6 : climb;
    }
    if (viewClimbSide > 0 || viewClimbRight > 0) {
        // `viewClimbRight` is a steady drift in one direction, while the other term swings either
        // way with this shot's random side kick.
        const float climb = viewClimbRight + side * 0.25f * viewClimbSide;
        look->recoilX += useRecoilIncrease ? climb * g * 0.5f : climb;
    }
}

// Hits ------------------------------------------------------------------------------------------

void WeaponBehavior::HitObject(const RaycastHit& hit, glm::vec3 direction) {
    Rigidbody* body = hit.rigidbody.get();
    if (!body && hit.collider) body = hit.collider->attachedRigidbody();
    if (body && body->useGravity) {
        // Dividing by the physics step keeps the push per shot the same when that step changes. At
        // 0.02 s a force of 10 becomes 5, at 0.01 s it becomes 10, and force times step is 0.1 in
        // both cases.
        body->addForceAtPosition(static_cast<float>(force) * direction / (time().fixedDeltaTime() * 100), hit.point);
    }

    GameObject* target = hit.gameObject.get();
    if (!target) return;
    const float dmg = static_cast<float>(damage);
    switch (target->layer()) {
        case kBreakableLayer:
            if (auto* prop = target->getComponent<kit::BreakableProp>()) prop->ApplyDamage(dmg);
            break;
        case kFallingLayer:
            if (auto* prop = target->getComponent<kit::FallingProp>()) prop->ApplyDamage(dmg);
            break;
        // A hit on the whole-body layer also plays the death clip and rouses the enemy. The part
        // layer further down goes straight to damage.
        case kNpcLayer: hitEnemy(*target, hit, direction, true); break;
        case kPropLayer:
            // The first receiver found takes the damage and the rest are not asked, so an object
            // carrying two of them is damaged once.
            if (auto* breakable = target->getComponent<kit::BreakableProp>()) {
                breakable->ApplyDamage(dmg);
            } else if (auto* explosive = target->getComponent<kit::ExplosiveProp>()) {
                explosive->ApplyDamage(dmg);  // mines are explosives too
            } else if (auto* mine = target->getComponent<kit::MineProp>()) {
                mine->ApplyDamage(dmg);
            }
            break;
        case kHostageLayer: hitHostage(*target); break;
        case kNpcPartLayer: hitEnemy(*target, hit, direction, false); break;
        default: break;
    }

    // The receivers above may have destroyed or deactivated what was hit; effects still go where
    // the shot landed.
    showEffects(hit);
}

void WeaponBehavior::hitEnemy(GameObject& hitObject, const RaycastHit& /*hit*/, const glm::vec3& direction,
                              bool alertAndAnimate) {
    CharacterDamage* enemy = hitObject.getComponent<CharacterDamage>();
    if (!enemy) return;
    // The camera stands for the shooter's position because the rays start there; the weapon's own
    // position is used only when no camera is linked.
    const glm::vec3 attackerPos = mainCamTransform ? mainCamTransform->position() : transform().position();
    const float dmg = static_cast<float>(damage);
    if (!alertAndAnimate) {
        enemy->ApplyDamage(dmg, direction, attackerPos, myTransform, true);
        return;
    }
    // A body already dead takes nothing more from the shot: its death clip is playing.
    if (enemy->hitPoints <= 0) return;

    // The enemy's own AI link is preferred to a lookup, and its animation to that of the
    // replacement body. Each may be missing, and the damage at the end is still applied.
    AI* ai = enemy->AIComponent ? enemy->AIComponent.get() : hitObject.getComponent<AI>();
    Animation* anim = ai ? ai->AnimationComponent.get() : nullptr;
    if (!anim && enemy->deadReplacement) anim = enemy->deadReplacement->gameObject().getComponent<Animation>();
    if (anim) {
        // A queued clip waits for the ones playing to end. Stopping them first lets the death clip
        // begin at once.
        anim->stop();
        if (AnimationState* death = anim->findState("Death_3")) {
            death->setWrapMode(WrapMode::Once);
            death->setSpeed(2);
            anim->playQueued("Death_3");
        }
    }
    if (ai) {
        // The first hit gives the robber sight of the player and ears and reach across the map.
        ai->onceAgain = true;
        ai->attackRange = 1000;
        ai->listenRange = 1000;
        ai->attackRangeAmt = 1000;
        ai->shootRange = 1000;
    }
    GameHandler* gh = gameHandlerScript.get();
    // Once the level has failed, a body hit still animates and rouses the enemy but takes no more
    // health. HitHostage is one place that sets this flag.
    if (gh && gh->isLevelFailed) return;
    enemy->ApplyDamage(dmg, direction, attackerPos, myTransform, true);
}

void WeaponBehavior::hitHostage(GameObject& hitObject) {
    // `once` makes this weapon fail the level a single time however many pellets land. It is
    // checked before the handler, so without a handler the hostage still falls once.
    if (!hitObject.compareTag("Hostage") || once) return;
    GameHandler* gh = gameHandlerScript.get();
    if (gh && gh->isLevelComplete) return;
    // Set before the fail handlers run, so code they lead to already sees a failed level, and so
    // do the remaining pellets of this shot in hitEnemy.
    if (gh) gh->isLevelFailed = true;
    once = true;
    // The animator is switched off first so that it does not go on posing the body while the
    // queued clip plays.
    if (auto* animator = hitObject.getComponentInParent<Animator>()) animator->setEnabled(false);
    if (auto* anim = hitObject.getComponentInParent<Animation>()) anim->playQueued("Headshot_3");
    if (!gh) return;
    if (MyGameConstants::currentLevel == kHostageRescueLevel) gh->hostageKilledAtLevelfifteen();
    gh->levelFailHandler(0);
}

void WeaponBehavior::showEffects(const RaycastHit& hit) {
    kit::WeaponEffects* effects = WeaponEffectsComponent.get();
    GameObject* target = hit.gameObject.get();
    const kit::HitRecord record = kit::HitRecord::fromRaycast(hit);
    // Flesh gets no bullet mark, only the burst. Hits are counted even when no effects component
    // is linked.
    if (target && target->compareTag("Flesh")) {
        // One blood burst per shot however many pellets land: eight at once read as one spray.
        hitCount += 1;
        if (hitCount == 1 && effects) effects->ImpactEffects(record, false);
        return;
    }
    if (!effects) return;
    effects->ImpactEffects(record, false);
    effects->BulletMarks(record);
}

// Ammunition and the HUD --------------------------------------------------------------------------

void WeaponBehavior::bulletsHandler() {
    if (Text* count = countMagzineBullets.get()) {
        count->text = std::to_string(bulletsLeft) + "/" + std::to_string(bulletsPerClip);
    }
}

void WeaponBehavior::feedAmmoText() {
    if (kit::AmmoText* first = AmmoText1.get()) first->SetAmmo(bulletsLeft, ammo);
    if (!isFirearm()) return;
    kit::AmmoText* second = AmmoText2.get();
    // Compared with the first text because link points both at the same one when the HUD has only
    // one.
    if (second && second != AmmoText1.get()) second->SetAmmo(bulletsLeft, ammo);
}

// The magazine topped up from the reserve, as far as the reserve goes.
void WeaponBehavior::fillMagazine() {
    // Rounds move from one count to the other and the sum stays the same. With a clip of 30 and 10
    // left, 20 are needed: a reserve of 12 gives 22 in the magazine and 0 in reserve, a reserve of
    // 50 gives 30 and 30.
    bulletsNeeded = bulletsPerClip - bulletsLeft;
    if (ammo < bulletsNeeded) {
        bulletsLeft += ammo;
        ammo = 0;
    } else {
        ammo -= bulletsNeeded;
        bulletsLeft = bulletsPerClip;
    }
}

// Reloading ----------------------------------------------------------------------------------------

void WeaponBehavior::stepReloadInput() {
    InputControl* input = InputComponent.get();
    if (!input) return;
    // A held trigger blocks the reload because Fire would stop it again in the same frame; the
    // fire rate check lets the last shot finish first.
    if (input->reloadPress && !aimReloading() && ammo > 0 && bulletsLeft < bulletsPerClip &&
        time().time() > shootStartTime + fireRate && !input->fireHold) {
        sprintReloadState = true;
        startRoutine("Reload");
    }
    // Taken whether it led anywhere or not: a press with a full magazine must not fire a reload
    // the moment the first round leaves it.
    input->reloadPress = false;
}

void WeaponBehavior::stepReloadInterrupt() {
    const float now = time().time();
    // Set anew on each physics step. For `reloadLastTime` seconds after the last cartridge Fire
    // refuses, and sprinting alone does not break in.
    lastReload = now < reloadLastStartTime + reloadLastTime;

    kit::MovementController* walker = FPSWalkerComponent.get();
    const bool fireHold = InputComponent && InputComponent->fireHold;
    // Holding the trigger breaks off a cartridge reload once two steps are in. With one cartridge
    // per step, the first two go in undisturbed and then the weapon may fire.
    bool due = fireHold && !magazineWeapon() && bulletsReloaded >= 2 * bulletsToReload;
    if (walker) {
        due = due || walker->hideWeapon ||
              (walker->sprintActive && !fireHold && !lastReload && !walker->cancelSprint && walker->moving);
    }

    Animation* weaponAnim = animationOf(WeaponAnimationComponent);
    if (!due) {
        // The empty hands have no magazine to refill.
        if (!unarmed && bulletsLeft < 1 && now > shootStartTime + fireRate && canShoot && ammo >= 1 &&
            !aimReloading() && !switching() && now > startTime + readyTime) {
            // Reloads by itself when the magazine is empty and the reserve is not. An earlier
            // change that was broken off leaves the Reload clip at a negative speed, so the
            // forward speed is set again afterwards.
            startRoutine("Reload");
            if (magazineWeapon()) setClipSpeed(weaponAnim, "Reload", reloadAnimSpeed);
            setClipSpeed(weaponAnim, "Ready", readyAnimSpeed);
        }
        return;
    }
    kit::AimController* aim = IronsightsComponent.get();
    if (!aim || !aim->reloading) return;

    // Stopping the routine skips its own clean-up, so the flag and the cartridge count are reset
    // here. A count left above zero would make the next reload wait before its first cartridge.
    aim->reloading = false;
    stopRoutine("Reload");
    if (!magazineWeapon()) {
        bulletsReloaded = 0;
        if (AnimationState* neutral = clipState(weaponAnim, "Neutral")) {
            neutral->setSpeed(1.5f);
            weaponAnim->play("Neutral");
        }
    }
    if (Animation* cam = animationOf(CameraAnimationComponent)) {
        // Jumps the camera clips to their end, whichever of them was running, so the view does not
        // go on swaying for a reload that has stopped. Clips the camera lacks are skipped.
        for (const char* clip :
             {"CameraReloadMP5", "CameraReloadAK47", "CameraReloadPistol", "CameraReloadSingle", "CameraSwitch"}) {
            if (AnimationState* s = cam->findState(clip)) s->setNormalizedTime(1);
        }
    }
    // Past half of a magazine change the new magazine is in: the rounds are kept, once per reload.
    if (magazineWeapon() && now > reloadStartTime + reloadTime * 0.5f && !sprintReloadState) {
        // With a reload of 2 s begun at 10 s, an interruption at 11.5 s keeps the rounds, and one
        // at 10.8 s leaves the magazine as it was and plays the change backwards instead.
        fillMagazine();
        sprintReloadState = true;
        return;
    }
    if (AudioSource* fx = otherfx.get()) fx->clip = SoundRef{};
    if (magazineWeapon()) {
        if (AnimationState* reload = clipState(weaponAnim, "Reload")) {
            reload->setSpeed(reloadAnimSpeed * -1.5f);
            weaponAnim->crossFade("Reload", 0.35f);
        }
    }
}

// One call is one step. A magazine weapon waits and fills up in a single step, while a cartridge
// weapon loads `bulletsToReload` rounds and starts the routine again until nothing is needed or
// the reserve is empty. The refusals come first so that none of them leaves `reloading` set.
Routine WeaponBehavior::Reload() {
    kit::MovementController* walker = FPSWalkerComponent.get();
    if (time().timeSinceLevelLoad() < 2) co_return;
    if (walker) {
        const bool hardSprint =
            walker->sprintActive && (std::abs(walker->inputX) > 0.75f || std::abs(walker->inputY) > 0.75f);
        if ((hardSprint && !walker->cancelSprint) || walker->hideWeapon) co_return;
    }
    if (ammo <= 0) co_return;
    // A cartridge weapon set to load nothing per step would start its next step at once, forever.
    if (!magazineWeapon() && bulletsToReload < 1) co_return;

    if (FPSPlayer* player = FPSPlayerComponent.get()) player->zoomed = false;
    Animation* weaponAnim = animationOf(WeaponAnimationComponent);
    Animation* cameraAnim = animationOf(CameraAnimationComponent);
    const bool magazine = magazineWeapon();
    if (magazine) {
        if (AudioSource* fx = otherfx.get()) {
            fx->volume = 1;
            fx->clip = reloadSnd;
            fx->playOneShot(reloadSnd, fxVoulme);
        }
        // The pistol clip takes precedence over the number: weapon 6 uses the AK47 clip unless it
        // is set to sprint like a pistol, and weapon 4 uses the MP5 clip.
        const bool rifle = weaponNumber >= 5 && weaponNumber <= 7;
        const char* cameraClip =
            PistolSprintAnim ? "CameraReloadPistol" : (rifle ? "CameraReloadAK47" : "CameraReloadMP5");
        restartClip(cameraAnim, cameraClip, 1, 0.35f);
        restartClip(weaponAnim, "Reload", reloadAnimSpeed, 0.35f);
    }

    if (kit::AimController* aim = IronsightsComponent.get()) aim->reloading = true;
    reloadStartTime = time().time();
    burstState = false;
    burstShotsFired = 0;

    // The first cartridge goes in as the hand reaches the port; every later one takes its time.
    if (magazine || bulletsReloaded != 0) co_await waitSeconds(reloadTime);

    bulletsNeeded = bulletsPerClip - bulletsLeft;
    if (magazine) {
        if (kit::AimController* aim = IronsightsComponent.get()) aim->reloading = false;
        fillMagazine();
        co_return;
    }

    // Three cases, shown with a clip of 6 and steps of 2. With 5 loaded and 10 in reserve, only
    // the missing 1 is taken, giving 6 and 9. With 2 loaded and 1 in reserve the rest goes in,
    // giving 3 and 0. With 2 loaded and 10 in reserve a full step gives 4 and 8.
    if (bulletsNeeded < bulletsToReload) {
        if (ammo < bulletsNeeded) {
            bulletsLeft += ammo;
            ammo = 0;
        } else {
            ammo -= bulletsNeeded;
            bulletsLeft = bulletsPerClip;
            bulletsReloaded += bulletsToReload;
        }
    } else if (ammo < bulletsToReload) {
        bulletsLeft += ammo;
        ammo = 0;
    } else {
        ammo -= bulletsToReload;
        bulletsLeft += bulletsToReload;
        bulletsReloaded += bulletsToReload;
    }

    // `bulletsNeeded` was taken before this step loaded anything, so 0 means the weapon was
    // already full when the step began. That closing step ends the chain without sound or clip.
    if (bulletsNeeded <= 0) {
        if (kit::AimController* aim = IronsightsComponent.get()) aim->reloading = false;
        bulletsReloaded = 0;
        co_return;
    }

    // Queues the next step while this one still has its sound and clip to set up. If the reserve
    // has just run out, the next call returns at its own check and the branch below ends the
    // reload.
    startRoutine("Reload");

    AudioSource* fx = otherfx.get();
    // Still counted from before this step: with steps of 1, a need of 3 means more will follow,
    // while a need of 1 means this round filled the weapon. An emptied reserve makes this the last
    // step too.
    if (bulletsToReload < bulletsNeeded && ammo > 0) {
        if (fx) fx->clip = reloadSnd;
        setClipSpeed(weaponAnim, "Reload", shellRldAnimSpeed);
    } else {
        if (fx) fx->clip = reloadLastSnd;
        setClipSpeed(weaponAnim, "Reload", 1);
        // Opens the window from which stepReloadInterrupt derives `lastReload`, so the closing
        // movement is not cut short by a shot.
        reloadLastStartTime = time().time();
        if (kit::AimController* aim = IronsightsComponent.get()) aim->reloading = false;
    }
    if (fx) {
        const float scale = time().timeScale();
        fx->volume = 1;
        // A pitch of 95 to 100 percent of the time scale, drawn for each cartridge, keeps a row of
        // them from sounding like one repeated sample.
        fx->pitch = random().range(0.95f * scale, scale);
        fx->playOneShot(fx->clip, fxVoulme);
    }
    if (weaponAnim && weaponAnim->findState("Reload")) {
        weaponAnim->rewind("Reload");
        weaponAnim->crossFade("Reload", 0.35f);
    }
    restartClip(cameraAnim, "CameraReloadSingle", 1, 0.35f);
    // Fire measures from here: `reloadTime` must pass after a finished step before it may break
    // into the reload.
    reloadEndTime = time().time();
}

// Motion ---------------------------------------------------------------------------------------------

void WeaponBehavior::stepRestRotation() {
    const float dt = time().smoothDeltaTime();
    // Smooth damping divides by the time step, so a paused game or a zero step must not reach it.
    if (time().timeScale() <= 0 || !(dt > 0) || unarmed) return;
    for (int i = 0; i < 3; ++i) {
        // Each axis keeps its own velocity between frames in `gunAngleVel`, which makes the return
        // smooth. Damping as an angle takes the short way round, so 350 to 10 is a turn of 20
        // degrees, not 340.
        gunAngles[i] =
            mathf::smoothDampAngle(gunAngles[i], gunAnglesTarget[i], gunAngleVel[i], 0.14f, mathf::kInfinity, dt);
    }
    transform().setLocalEulerAngles(gunAngles);
}

void WeaponBehavior::stepSprintPose() {
    kit::MovementController* walker = FPSWalkerComponent.get();
    if (walker) {
        // Holds the sprint pose back while the player gets up. The flag stays until they crouch or
        // the camera is within 0.01 of standing height, because `prone` itself ends earlier than
        // the movement.
        if (walker->prone) {
            risingFromProne_ = true;
        } else if (walker->crouched || walker->cameraHeight + 0.01f >= walker->standingCameraHeight) {
            risingFromProne_ = false;
        }
    }
    const bool into = walker && !canShoot && !walker->hideWeapon && !walker->crouched && !risingFromProne_ &&
                      !aimReloading() && !walker->cancelSprint && walker->moving;
    // What follows runs only when the pose changes, so the fade is not restarted on each step. The
    // stamp on the inventory marks when the pose last changed, and selecting a weapon waits for it
    // to settle.
    if (into == sprintAnimState) return;

    if (PlayerWeapons* inventory = PlayerWeaponsComponent.get()) inventory->sprintSwitchTime = time().time();
    Animation* anim = animationOf(AnimationComponent);
    const char* clip = PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
    const float speed = PistolSprintAnim ? 4.0f : 2.0f;
    AnimationState* s = clipState(anim, clip);
    if (into) {
        if (s) {
            // A clip that was played backwards may have run on below 0. Starting from there would
            // show nothing until it was back in range, so it is brought to the edge first; raising
            // does the same at 1.
            if (s->normalizedTime() < 0) s->setNormalizedTime(0);
            s->setSpeed(speed);
            anim->crossFade(clip, 0.35f);
        }
        sprintAnimState = true;
        if (switching() && aimReloading()) {
            Animation* weaponAnim = animationOf(WeaponAnimationComponent);
            if (clipState(weaponAnim, "Reload")) weaponAnim->crossFade("Reload", 0.35f);
        }
    } else {
        if (s) {
            if (s->normalizedTime() > 1) s->setNormalizedTime(1);
            s->setSpeed(-speed);
            anim->crossFade(clip, 0.35f);
        }
        sprintAnimState = false;
    }
}

void WeaponBehavior::stepClimbOffset() {
    kit::MovementController* walker = FPSWalkerComponent.get();
    kit::AimController* aim = IronsightsComponent.get();
    if (!walker || !aim) return;
    // When the weapon is hidden for a reason other than climbing, the offset stays as it was.
    if (!walker->hideWeapon) {
        aim->climbOffset = 0;
    } else if (walker->lowerGunForClimb) {
        // A blade is held higher and longer in the frame; it has to go further down to clear a ledge.
        aim->climbOffset = isMelee() ? -1.4f : -0.4f;
    }
}

// Muzzle flash and shells -----------------------------------------------------------------------------

void WeaponBehavior::MuzzFlash() {
    Transform* flash = muzzleFlash.get();
    if (!isFirearm() || !flash) return;
    const bool underWater = FPSWalkerComponent && FPSWalkerComponent->belowWater;
    if (!underWater) {
        // No light is lit below water; the flash itself still shows there, in the inventory's
        // water colour. The intensity set here is what stepMuzzleFade counts down.
        if (GameObject* light = muzzleLightComponent.get()) {
            light->setActive(true);
            muzzleLightIntensity = 8;
        }
    }
    Color tint = Color::white();
    if (underWater && PlayerWeaponsComponent) tint = PlayerWeaponsComponent->waterMuzzleFlashColor;
    // A random starting alpha and a random turn about the barrel keep successive flashes from
    // looking alike. The alpha also sets how long the flash stays on.
    tint.a = random().range(0.4f, 0.5f);
    muzzleFlashColor = tint;
    const float turn = random().range(0.0f, 360.0f);
    flash->setLocalRotation(flash->localRotation() * glm::angleAxis(glm::radians(turn), glm::vec3(0, 0, 1)));
    if (GameObject* renderer = muzzleRendererComponent.get()) renderer->setActive(true);
}

void WeaponBehavior::stepMuzzleFade() {
    const float dt = time().deltaTime();
    if (GameObject* renderer = muzzleRendererComponent.get(); renderer && renderer->activeSelf()) {
        muzzleFlashColor.a -= muzzleFlashReduction * dt;
        if (muzzleFlashColor.a <= 0) renderer->setActive(false);
    }
    GameObject* light = muzzleLightComponent.get();
    if (!light || !light->activeSelf()) return;
    // The light stays at full strength until `muzzleLightDelay` has passed since the shot, then
    // falls steadily: from 8 at a reduction of 100 per second it is out after 0.08 s.
    if (muzzleLightIntensity > 0 && time().time() > shootStartTime + muzzleLightDelay) {
        muzzleLightIntensity = std::max(0.0f, muzzleLightIntensity - muzzleLightReduction * dt);
    }
    if (muzzleLightIntensity <= 0) light->setActive(false);
}

Routine WeaponBehavior::SpawnShell() {
    if (shellEjectDelay > 0) co_await waitSeconds(shellEjectDelay);

    // Chosen after the delay, so it follows the aim at the moment of ejection. A weapon without a
    // separate aiming position uses the hip one.
    shellEjectPos = shellEjectPositionZoom && zoomed() ? shellEjectPositionZoom : shellEjectPosition;
    Transform* at = shellEjectPos.get();
    if (!at) co_return;
    const glm::vec3 position = at->position();
    const glm::quat rotation = at->rotation();
    Engine& eng = engine();
    // A shell is two objects: a body for the physics and a model that is seen. Both start at the
    // same place, and only the model is scaled.
    GameObject* body = eng.instantiate(shellPrefabRB, position, rotation);
    GameObject* model = eng.instantiate(shellPrefabMesh, position, rotation);
    shell = body;
    shell2 = model;
    if (model) model->transform().setLocalScale(shellScale);

    Random& rng = random();
    const float a = rng.value();
    const float b = rng.value();
    const float c = rng.value();
    // The parts vary separately: sideways from 0.7 to 1.1 of its setting, upwards from 0.6 to 1.1
    // and forwards from 0.4 to 0.6. The vector is in the weapon's space and is turned by its
    // rotation before it is applied.
    shellEjectDirection = {shellSide * (0.7f + 0.4f * a),
                           shellUp * (0.6f + 0.5f * b),
                           shellForward * (0.4f + 0.2f * c)};
    Rigidbody* shellBody = body ? body->getComponent<Rigidbody>() : nullptr;
    if (shellBody) shellBody->addForce(transform().rotation() * shellEjectDirection * shellForce, ForceMode::Impulse);

    if (body) {
        if (auto* motion = body->getComponent<kit::ShellMotion>()) {
            GameObject* player = playerObj.get();
            Rigidbody* playerBody = player ? player->getComponent<Rigidbody>() : nullptr;
            motion->FPSPlayerComponent = FPSPlayerComponent.get();
            motion->setUp(player, playerBody, shellBody, model ? &model->transform() : nullptr, &gameObject());
        }
    }
    // Parented last, after both have been placed in the world and given to the shell's motion. The
    // parent is that of the hip position, also when the shell came from the aiming one.
    if (Transform* parent = shellEjectPosition ? shellEjectPosition->parent() : nullptr) {
        if (body) body->transform().setParent(parent);
        if (model) model->transform().setParent(parent);
    }
}

}  // namespace sr::game
