/*
 * Keeps the player's health and turns input into pausing, bullet time, aiming, crosshair and
 * pick-up state. Links are filled at creation and again at start, which also resets health and
 * creates the crosshair. A hit lowers the health and its fraction, which the frame update copies
 * to the health bar; health below 1 leads by message to the death handling, which reports the
 * failed level. The physics step runs aiming, then crosshair, then the use ray, because each reads
 * state the one before it has just written.
 */
#include "game/player/FPSPlayer.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "game/controls/InputControl.h"
#include "game/mission/GameHandler.h"
#include "game/mission/uiHandler.h"
#include "game/player/HealthPickup.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehavior.h"
#include "platform/kit/AimController.h"
#include "platform/kit/AmmoPickup.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/MedkitPickup.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/PainFlash.h"
#include "platform/kit/ScreenFade.h"
#include "platform/kit/WeaponEffects.h"
#include "platform/kit/WeaponPickup.h"

namespace sr::game {

namespace {

constexpr float kStartHitPoints = 200;
constexpr float kHealthPackButtonBelow = 100;  // at or below this the HUD offers a health pack
constexpr float kBigHitDamage = 30;
constexpr float kBigHitHealthBelow = 40;
constexpr float kPainSoundGapMinS = 0.5f;
constexpr float kPainSoundGapMaxS = 0.75f;
constexpr float kPainFlashSeconds = 0.1f;
constexpr float kPainKickMaxBlend = 0.15f;
constexpr float kFadeSeconds = 2;
constexpr float kBulletTimeRatePerS = 3;  // time-scale units per second of frame time
constexpr float kCrosshairReturnDelayS = 0.2f;
constexpr float kUseAfterSprintS = 0.4f;
constexpr float kAimingReticleAlpha = 0.25f;
constexpr float kPickupReticleAlpha = 0.5f;

// The game frozen behind a dialog, and paused: scales only the dialogs and the pause key own.
constexpr float kFrozenTimeScale = 0.00001f;

// Layer pairs that never collide: the player's body, its carried objects, falling props and
// NPC bodies keep out of each other's way (the layers come from the scene's set-up).
constexpr int kIgnoredLayerPairs[][2] = {
    {11, 12}, {12, 12}, {11, 9}, {9, 13}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}, {8, 9}};

// The result is the hold length stepZoom compares against. In mode 2, at normal speed, letting go
// after 0.3 s keeps the aim and after 0.5 s ends it. An unknown mode keeps the delay already in
// use.
float zoomDelayForMode(int zoomMode, float current) {
    switch (zoomMode) {
        case 0: return 0;     // aim only while held
        case 1: return 999;   // every press toggles
        case 2: return 0.4f;  // a tap toggles, a longer hold aims until release
        default: return current;
    }
}

}  // namespace

// Pushes small draws out to 50 degrees so a hit's kick is noticeable: 30 becomes 50, -7 becomes
// -50, while 72 passes unchanged and 0 stays 0.
int painKickAngle(int drawn) {
    if (drawn >= 1 && drawn <= 49) return 50;
    if (drawn <= -1 && drawn >= -49) return -50;
    return drawn;
}

// Gives the share of the way the view turns towards the kicked angle. With painScreenKickAmt at
// 10, 6 damage gives 0.06, or 0.02 while zoomed, and 30 damage gives 0.3, which is cut to 0.15.
float painKickBlend(float damage, float painScreenKickAmt, bool zoomed) {
    float t = damage / (painScreenKickAmt * 10);
    if (zoomed) t /= 3;
    return std::clamp(t, 0.0f, kPainKickMaxBlend);
}

void FPSPlayer::reflect(Reflection<FPSPlayer>& r) {
    r.field("fxVoulme", &FPSPlayer::fxVoulme);
    r.field("IronsightsComponent", &FPSPlayer::IronsightsComponent);
    r.field("InputComponent", &FPSPlayer::InputComponent);
    r.field("FPSWalkerComponent", &FPSPlayer::FPSWalkerComponent);
    r.field("PlayerWeaponsComponent", &FPSPlayer::PlayerWeaponsComponent);
    r.field("WeaponBehaviorComponent", &FPSPlayer::WeaponBehaviorComponent);
    r.field("MouseLookComponent", &FPSPlayer::MouseLookComponent);
    r.field("WeaponEffectsComponent", &FPSPlayer::WeaponEffectsComponent);
    r.field("weaponObj", &FPSPlayer::weaponObj);
    r.field("painFadeObj", &FPSPlayer::painFadeObj);
    r.field("levelLoadFadeObj", &FPSPlayer::levelLoadFadeObj);
    r.field("CrosshairGuiObj", &FPSPlayer::CrosshairGuiObj);
    r.field("CrosshairGuiObjInstance", &FPSPlayer::CrosshairGuiObjInstance);
    r.field("mainCamTransform", &FPSPlayer::mainCamTransform);
    r.field("removePrefabRoot", &FPSPlayer::removePrefabRoot);
    r.field("hitPoints", &FPSPlayer::hitPoints);
    r.field("maximumHitPoints", &FPSPlayer::maximumHitPoints);
    r.field("godMode", &FPSPlayer::godMode);
    r.field("regenerateHealth", &FPSPlayer::regenerateHealth);
    r.field("maxRegenHealth", &FPSPlayer::maxRegenHealth);
    r.field("healthRegenDelay", &FPSPlayer::healthRegenDelay);
    r.field("healthRegenRate", &FPSPlayer::healthRegenRate);
    r.field("timeLastDamaged", &FPSPlayer::timeLastDamaged);
    r.field("allowBulletTime", &FPSPlayer::allowBulletTime);
    r.field("gotHitTimer", &FPSPlayer::gotHitTimer);
    r.field("PainColor", &FPSPlayer::PainColor);
    r.field("painTexture", &FPSPlayer::painTexture);
    r.field("painFadeColor", &FPSPlayer::painFadeColor);
    r.field("painScreenKickAmt", &FPSPlayer::painScreenKickAmt);
    r.field("bulletTimeSpeed", &FPSPlayer::bulletTimeSpeed);
    r.field("pausedTime", &FPSPlayer::pausedTime);
    r.field("bulletTimeActive", &FPSPlayer::bulletTimeActive);
    r.field("zoomBtnState", &FPSPlayer::zoomBtnState);
    r.field("zoomStopTime", &FPSPlayer::zoomStopTime);
    r.field("zoomed", &FPSPlayer::zoomed);
    r.field("zoomStart", &FPSPlayer::zoomStart);
    r.field("zoomStartState", &FPSPlayer::zoomStartState);
    r.field("zoomEnd", &FPSPlayer::zoomEnd);
    r.field("zoomEndState", &FPSPlayer::zoomEndState);
    r.field("zoomDelay", &FPSPlayer::zoomDelay);
    r.field("crosshairEnabled", &FPSPlayer::crosshairEnabled);
    r.field("crosshairVisibleState", &FPSPlayer::crosshairVisibleState);
    r.field("crosshairTextureState", &FPSPlayer::crosshairTextureState);
    r.field("useSwapReticle", &FPSPlayer::useSwapReticle);
    r.field("aimingReticle", &FPSPlayer::aimingReticle);
    r.field("enemyAimingReticle", &FPSPlayer::enemyAimingReticle);
    r.field("pickupReticle", &FPSPlayer::pickupReticle);
    r.field("swapReticle", &FPSPlayer::swapReticle);
    r.field("noPickupReticle", &FPSPlayer::noPickupReticle);
    r.field("pickupTex", &FPSPlayer::pickupTex);
    r.field("pickupReticleColor", &FPSPlayer::pickupReticleColor);
    r.field("reticleColor", &FPSPlayer::reticleColor);
    r.field("rayMask", &FPSPlayer::rayMask);
    r.field("reachDistance", &FPSPlayer::reachDistance);
    r.field("pickUpBtnState", &FPSPlayer::pickUpBtnState);
    r.field("restarting", &FPSPlayer::restarting);
    r.field("painLittle", &FPSPlayer::painLittle);
    r.field("painBig", &FPSPlayer::painBig);
    r.field("painDrown", &FPSPlayer::painDrown);
    r.field("die", &FPSPlayer::die);
    r.field("dieDrown", &FPSPlayer::dieDrown);
    r.field("enterBulletTimeFx", &FPSPlayer::enterBulletTimeFx);
    r.field("exitBulletTimeFx", &FPSPlayer::exitBulletTimeFx);
    r.field("aSources", &FPSPlayer::aSources);
    r.field("otherfx", &FPSPlayer::otherfx);
    r.field("gameHandlerScript", &FPSPlayer::gameHandlerScript);
    r.field("healthBarImage", &FPSPlayer::healthBarImage);
    r.field("healthLeft", &FPSPlayer::healthLeft);
    r.field("totalHitPoints", &FPSPlayer::totalHitPoints);
    r.field("uiHanlerScript", &FPSPlayer::uiHanlerScript);
    r.field("counter", &FPSPlayer::counter);

    // Messages find these by name; ApplyDamage sends "Die" that way, so a renamed op needs its
    // senders changed too.
    r.op("ApplyDamage", &FPSPlayer::ApplyDamage);
    r.op("HealPlayer", &FPSPlayer::HealPlayer);
    r.op("giveAnotherChance", &FPSPlayer::giveAnotherChance);
    r.op("ChangeCrossHair", &FPSPlayer::ChangeCrossHair);
    r.op("healthBarHandler", &FPSPlayer::healthBarHandler);
    r.op("UpdateReticle", &FPSPlayer::UpdateReticle);
    r.op("UpdateHunger", &FPSPlayer::UpdateHunger);
    r.op("UpdateThirst", &FPSPlayer::UpdateThirst);
    r.op("Die", &FPSPlayer::Die);
}

// Set-up ------------------------------------------------------------------------------------------

// At creation, so the weapons that link themselves through the player when they are first
// enabled find everything in place, whatever the scene order of their starts.
void FPSPlayer::awake() {
    fxVoulme = prefs().getFloat("FXValue", 0.8f);
    findLinks();
}

// Fills only links that are still empty, so references set in the scene win and a second call does
// no harm. The camera must be found before the mouse look, which is searched for on the camera's
// parent.
void FPSPlayer::findLinks() {
    if (!IronsightsComponent) IronsightsComponent = getComponent<kit::AimController>();
    if (!InputComponent) InputComponent = getComponent<InputControl>();
    if (!FPSWalkerComponent) FPSWalkerComponent = getComponent<kit::MovementController>();
    if (!mainCamTransform) {
        if (GameObject* cam = scene().mainCamera()) mainCamTransform = &cam->transform();
    }
    if (!MouseLookComponent && mainCamTransform && mainCamTransform->parent()) {
        MouseLookComponent = mainCamTransform->parent()->gameObject().getComponent<kit::MouseLook>();
    }
    if (GameObject* holder = weaponObj.get()) {
        if (!PlayerWeaponsComponent) PlayerWeaponsComponent = holder->getComponent<PlayerWeapons>();
        if (!WeaponEffectsComponent) WeaponEffectsComponent = holder->getComponent<kit::WeaponEffects>();
    }
    if (aSources.empty()) {
        for (AudioSource* s : gameObject().getComponents<AudioSource>()) aSources.emplace_back(s);
    }
    // This is the one source playFx uses; unless the scene names another, it is the first on the
    // player.
    if (!otherfx && !aSources.empty()) otherfx = aSources.front();
}

void FPSPlayer::start() {
    fxVoulme = prefs().getFloat("FXValue", 0.8f);
    // Replaces whatever health the scene stored. The same 200 goes into totalHitPoints below and
    // is the divisor for every health fraction.
    hitPoints = kStartHitPoints;
    healthLeft = 1;
    if (healthBarImage) healthBarImage->fillAmount = 1;
    totalHitPoints = hitPoints;

    // The player ships inside a holder object; it must become a top-level object so the camera
    // rig follows the body alone.
    if (removePrefabRoot) {
        // Each detached child shortens the list, so taking child 0 until none are left moves the
        // player and all its siblings out.
        if (Transform* root = transform().parent()) {
            while (root->childCount() > 0) root->child(0)->setParent(nullptr, true);
            // The holder goes only after the loop has emptied it, so the player is no longer under
            // it.
            scene().destroy(&root->gameObject());
        }
    }

    // Second pass for whatever was not there yet in awake.
    findLinks();

    PhysicsWorld& world = physics(*this);
    for (const auto& pair : kIgnoredLayerPairs) world.ignoreLayerCollision(pair[0], pair[1]);

    makeScreenFade(true);

    if (CrosshairGuiObj) {
        CrosshairGuiObjInstance = engine().instantiate(CrosshairGuiObj, {0.5f, 0.5f, 0}, transform().rotation());
    }
    if (kit::Crosshair* c = crosshair()) c->texture = aimingReticle;
    pickupReticleColor.a = kPickupReticleAlpha;
    if (crosshairEnabled) {
        reticleColor.a = kAimingReticleAlpha;
    } else {
        // Stealth levels: no aiming crosshair from the very first frame.
        reticleColor.a = 0;
        if (kit::Crosshair* c = crosshair()) c->color = reticleColor;
    }
}

// Null when no crosshair prefab is set or its instance is gone, so callers check the result before
// writing to it.
kit::Crosshair* FPSPlayer::crosshair() const {
    GameObject* go = CrosshairGuiObjInstance.get();
    return go ? go->getComponentInChildren<kit::Crosshair>(true) : nullptr;
}

// There is a single source, so a new effect takes the place of the previous clip. An unset clip
// leaves the source alone.
void FPSPlayer::playFx(const SoundRef& clip) {
    AudioSource* fx = otherfx.get();
    if (!fx || !clip) return;
    fx->clip = clip;
    fx->volume = fxVoulme;
    fx->play();
}

// The kit's level fade: made like the original's, but it must neither cover the view nor load
// anything, so it runs with drawing off.
void FPSPlayer::makeScreenFade(bool fadeIn) {
    if (!levelLoadFadeObj) return;
    GameObject* go = engine().instantiate(levelLoadFadeObj, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    kit::ScreenFade* fade = go ? go->getComponentInChildren<kit::ScreenFade>(true) : nullptr;
    if (!fade) return;
    fade->draw = false;
    if (fadeIn) {
        fade->FadeIn(Color::black(), kFadeSeconds);
    } else {
        fade->FadeOut(Color::black(), kFadeSeconds);
    }
}

// Damage, healing, death ----------------------------------------------------------------------------

void FPSPlayer::ApplyDamage(float damage) {
    // A dead player takes no further damage, so Die is not sent a second time until
    // giveAnotherChance has lifted the health to 1 or more.
    if (hitPoints < 1 || godMode) return;
    const float now = time().time();
    // Restarts the wait before health regenerates in update.
    timeLastDamaged = now;
    hitPoints -= damage;
    // A fraction of the starting health, not of maximumHitPoints: 50 points left of 200 gives
    // 0.25.
    healthLeft = hitPoints / totalHitPoints;
    if (hitPoints <= kHealthPackButtonBelow && uiHanlerScript) uiHanlerScript->TurnOnHealthPackButton();

    painFadeColor = PainColor;
    // The flash grows with the hit: 1 damage gives an alpha of 0.2, and 5 damage already gives 1.
    painFadeColor.a = damage / 5;
    if (painFadeObj) {
        GameObject* go = engine().instantiate(painFadeObj, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        if (kit::PainFlash* flash = go ? go->getComponentInChildren<kit::PainFlash>(true) : nullptr) {
            flash->FadeIn(painFadeColor, painTexture, kPainFlashSeconds);
        }
    }

    const kit::MovementController* walker = FPSWalkerComponent.get();
    bool played = false;
    // Under water only the drowning clip is considered; without it the hit is silent and does not
    // fall back to the ordinary pain clips.
    if (walker && walker->belowWater) {
        if (now > gotHitTimer && painDrown) {
            playFx(painDrown);
            played = true;
        }
    } else if (now > gotHitTimer && painBig && painLittle) {
        // Either a heavy hit or low remaining health picks the big clip: 20 damage that takes the
        // player from 55 to 35 plays it, though the hit itself is below 30.
        playFx(damage > kBigHitDamage || hitPoints < kBigHitHealthBelow ? painBig : painLittle);
        played = true;
    }
    // The next gap is drawn only when a sound was due. Hits inside the gap still hurt, flash and
    // kick, but they neither sound nor lengthen it.
    if (played) gotHitTimer = now + random().range(kPainSoundGapMinS, kPainSoundGapMaxS);

    kickCamera(damage);

    if (hitPoints < 1) gameObject().sendMessage("Die");
}

void FPSPlayer::kickCamera(float damage) {
    Transform* cam = mainCamTransform.get();
    if (!cam) return;
    const int a = painKickAngle(random().range(-100, 101));
    const int b = painKickAngle(random().range(-100, 101));
    // Only pitch and yaw are offset; the roll stays as it is.
    const glm::vec3 target = cam->localEulerAngles() - glm::vec3(static_cast<float>(a), static_cast<float>(b), 0);
    const float t = painKickBlend(damage, painScreenKickAmt, zoomed);
    // The view goes just part of the way to the target: a pitch offset of 50 degrees with no yaw
    // and a blend of 0.1 turns it by 5 degrees.
    cam->setLocalRotation(glm::slerp(cam->localRotation(), eulerToQuat(target), t));
}

// Shared by both healing entries and has no check for death. The cap is maximumHitPoints, while
// the fraction for the bar still divides by the starting health.
void FPSPlayer::heal(float healAmt) {
    hitPoints = std::min(hitPoints + healAmt, maximumHitPoints);
    healthLeft = hitPoints / totalHitPoints;
}

// Ordinary healing cannot revive: below 1 point it does nothing, which also stops regeneration
// after death.
void FPSPlayer::HealPlayer(float healAmt) {
    if (hitPoints < 1) return;
    heal(healAmt);
}

// Skips the death check so a dead player can go on. It adds to what is left: from -20, a heal of
// 100 gives 80, if the maximum allows it.
void FPSPlayer::giveAnotherChance(float healAmt) { heal(healAmt); }

void FPSPlayer::Die() {
    if (gameHandlerScript) gameHandlerScript->levelFailHandler(1);
    // The first death drops the weapon through the inventory; later ones only holster it.
    if (counter > 0 && PlayerWeaponsComponent) PlayerWeaponsComponent->haveWeaponAgain(0);
    // With bullet time off, stepPauseAndBulletTime can ease the time scale back to 1.
    bulletTimeActive = false;
    // Raised only after the check above, so the first death still sees 0 there.
    ++counter;
    const kit::MovementController* walker = FPSWalkerComponent.get();
    playFx(walker && walker->drowning ? dieDrown : die);
    if (kit::MovementController* w = FPSWalkerComponent.get()) {
        // Clears the last movement input so the body does not keep walking on it after death.
        w->inputX = 0;
        w->inputY = 0;
        w->cancelSprint = true;
    }
    makeScreenFade(false);
}

// Crosshair -----------------------------------------------------------------------------------------

void FPSPlayer::ChangeCrossHair(bool isEnemy) {
    // Changes the texture only; the colour and crosshairTextureState stay as they are. While a
    // usable object is in view, the next use-ray step puts the pick-up icon back.
    if (kit::Crosshair* c = crosshair()) c->texture = isEnemy ? enemyAimingReticle : aimingReticle;
}

// Runs every frame, so code that changes health only has to keep healthLeft up to date.
void FPSPlayer::healthBarHandler() {
    if (healthBarImage) healthBarImage->fillAmount = healthLeft;
}

// Type 0 shows the pick-up icon and any other value the aiming crosshair. The flag is set even
// without a crosshair object; while it is true, stepCrosshair leaves the colour alone.
void FPSPlayer::UpdateReticle(int reticleType) {
    kit::Crosshair* c = crosshair();
    if (reticleType == 0) {
        if (c) {
            c->texture = pickupTex;
            c->color = pickupReticleColor;
        }
        crosshairTextureState = true;
    } else {
        if (c) {
            c->texture = aimingReticle;
            c->color = reticleColor;
        }
        crosshairTextureState = false;
    }
}

// Hunger and thirst have no effect on this player; the two ops accept their message and ignore the
// amount.
void FPSPlayer::UpdateHunger(float /*hungerAmt*/) {}
void FPSPlayer::UpdateThirst(float /*thirstAmt*/) {}

// Each frame ------------------------------------------------------------------------------------------

void FPSPlayer::update() {
    healthBarHandler();
    stepPauseAndBulletTime();
    // Read each frame, so a changed zoom mode takes effect during play.
    if (const kit::AimController* aim = IronsightsComponent.get())
        zoomDelay = zoomDelayForMode(aim->zoomMode, zoomDelay);
    // Regeneration waits out healthRegenDelay after the last hit and then adds by frame time: at
    // 10 points per second, a 0.02 s frame gives 0.2. maxRegenHealth only decides whether to start
    // a step, so the last one may end slightly above it.
    if (regenerateHealth && hitPoints < maxRegenHealth && time().time() > timeLastDamaged + healthRegenDelay) {
        HealPlayer(healthRegenRate * time().deltaTime());
    }
}

void FPSPlayer::stepPauseAndBulletTime() {
    Time& t = time();
    const InputControl* in = InputComponent.get();
    if (in && in->pausePress) {
        // The key toggles between 0 and the scale it found, so a pause in slow motion returns to
        // slow motion. A dialog's frozen scale counts as running here, and pausing over it comes
        // back to that same scale.
        if (t.timeScale() > 0) {
            pausedTime = t.timeScale();
            t.setTimeScale(0);
        } else {
            t.setTimeScale(pausedTime);
        }
    }
    if (!allowBulletTime) return;
    if (in && in->bulletTimePress) {
        bulletTimeActive = !bulletTimeActive;
        playFx(bulletTimeActive ? enterBulletTimeFx : exitBulletTimeFx);
    }
    // Effects slow down and deepen together with the game.
    if (AudioSource* fx = otherfx.get()) fx->pitch = t.timeScale();

    // Bullet time steers the scale only while it is its own to steer: normal play at 1, or the
    // value bullet time itself last set. A dialog's freeze, the pause key and the last kill's slow
    // motion set other values, and bullet time must never thaw a frozen dialog or end a pause.
    // Switched off, it eases the scale back to 1 at the rate it took it down.
    const float scale = t.timeScale();
    const bool ownScale = scale > kFrozenTimeScale && (scale == 1 || scale == bulletTimeScale_);
    if (!ownScale) return;
    const float target = bulletTimeActive ? bulletTimeSpeed : 1.0f;
    if (scale == target) return;
    // A 0.02 s frame moves the scale by at most 0.06, so entering bullet time goes from 1 to 0.94
    // in its first step. moveTowards stops at the target, which lets the equality test above end
    // the easing.
    const float next = mathf::moveTowards(scale, target, kBulletTimeRatePerS * t.deltaTime());
    t.setTimeScale(next);
    // Read back from the clock, not copied from next, because the ownership test compares for
    // exact equality in the next frame.
    bulletTimeScale_ = t.timeScale();
}

// Each physics step ------------------------------------------------------------------------------------

void FPSPlayer::fixedUpdate() {
    if (InputComponent && InputComponent->exitHold) engine().service<Application>().quit();
    if (InputComponent && InputComponent->restartHold) stepRestart();

    const kit::AimController* aim = IronsightsComponent.get();
    const kit::MovementController* walker = FPSWalkerComponent.get();
    const bool reloading = aim && aim->reloading;
    const bool proneMove = walker && walker->proneMove;
    const WeaponBehavior* weapon =
        PlayerWeaponsComponent ? PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.get() : nullptr;

    // The order matters: stepCrosshair reads zoomed and zoomStopTime from stepZoom, and stepUseRay
    // may apply the reticle colour that stepCrosshair has just set.
    stepZoom(proneMove, reloading, weapon);
    stepCrosshair(reloading, weapon);
    stepUseRay(reloading, weapon);
    // Set last, so stepUseRay still sees the button's state from the previous step. True there
    // together with a held button means a fresh press, and holding on does not pick up again.
    pickUpBtnState = !(InputComponent && InputComponent->useHold);
}

void FPSPlayer::stepRestart() {
    // Restarting is possible while time is slowed, so the scale goes back to normal before the
    // scene loads.
    time().setTimeScale(1);
    makeScreenFade(false);
    engine().loadScene(scene().name());
    restarting = true;
    if (kit::MovementController* w = FPSWalkerComponent.get()) {
        w->inputX = 0;
        w->inputY = 0;
        w->cancelSprint = true;
    }
    if (PlayerWeaponsComponent) {
        // The trigger is released along with the movement input, so the weapon does not go on
        // firing during the restart.
        if (WeaponBehavior* weapon = PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.get())
            weapon->shooting = false;
    }
}

void FPSPlayer::stepZoom(bool proneMove, bool reloading, const WeaponBehavior* weapon) {
    const float now = time().time();
    // The clock runs with the time scale, so the delay is scaled too and stays the same for the
    // player's finger: at half speed, 0.4 s becomes 0.2 s of game time.
    const float scale = time().timeScale();
    const kit::MovementController* walker = FPSWalkerComponent.get();
    // Losing any of these conditions counts as letting go of the button. A reload that starts
    // during a long hold therefore ends the aim just as a release would.
    const bool held = InputComponent && InputComponent->zoomHold && weapon && weapon->canZoom && !reloading &&
                      !proneMove && !(walker && walker->hideWeapon);
    // The two state flags act as a latch, so each branch runs once per press or release and not on
    // every step of a hold.
    if (held && !zoomStartState) {
        zoomStart = now;
        zoomStartState = true;
        zoomEndState = false;
        // The last release lies in the past, so every press toggles.
        if (zoomEnd - now < zoomDelay * scale) zoomed = !zoomed;
    } else if (!held && !zoomEndState) {
        zoomEnd = now;
        zoomEndState = true;
        zoomStartState = false;
        // Let go after a long hold: the hold was the aim, so it ends here.
        if (now - zoomStart > zoomDelay * scale) zoomed = false;
    }

    // Crawling drops the aim and resets the latch to released. If the button is still held when
    // the crawl stops, that counts as a new press and the aim comes back.
    if (proneMove) {
        zoomed = false;
        zoomStartState = false;
        zoomEndState = true;
    }
    if (zoomed) {
        zoomBtnState = false;
    } else if (!zoomBtnState) {
        // Noted once, on the first step without aim; stepCrosshair counts its return delay from
        // here.
        zoomStopTime = now;
        zoomBtnState = true;
    }
}

void FPSPlayer::stepCrosshair(bool reloading, const WeaponBehavior* weapon) {
    const float now = time().time();
    kit::Crosshair* c = crosshair();
    if (!reloading && !zoomed) {
        // A shell-by-shell reload shows its crosshair again only once the last shell is in.
        const bool ready = !weapon || weapon->bulletsPerClip == weapon->bulletsToReload ||
                           now > weapon->reloadLastStartTime + weapon->reloadLastTime;
        // If the aim ends at 10.0 s, the crosshair returns on the first step after 10.2 s,
        // provided the reload is done as well.
        if (!crosshairVisibleState && now > zoomStopTime + kCrosshairReturnDelayS && ready) {
            if (c) c->visible = true;
            crosshairVisibleState = true;
        }
    } else if (weapon && weapon->meleeSwingDelay == 0 && !weapon->unarmed) {
        // Firearms aim through the sights; a blade or bare hands keep their crosshair.
        if (crosshairVisibleState) {
            if (c) c->visible = false;
            crosshairVisibleState = false;
        }
    }

    // The colour hides the crosshair separately from its visible flag: a level or weapon without
    // an aiming crosshair gets alpha 0 even while the flag is on.
    reticleColor.a = crosshairEnabled && weapon && weapon->showAimingCrosshair ? kAimingReticleAlpha : 0.0f;
    // While the pick-up icon is up it keeps its own colour; UpdateReticle(1) applies this one when
    // the icon goes.
    if (c && !crosshairTextureState) c->color = reticleColor;
}

// Returns true only when a usable object is in reach and its icon was set. Reloading, switching
// weapons, carrying something, running or a sprint that has only just ended all stop it before the
// ray is cast.
bool FPSPlayer::stepUseRay(bool reloading, const WeaponBehavior* weapon) {
    const float now = time().time();
    const kit::MovementController* walker = FPSWalkerComponent.get();
    const PlayerWeapons* inventory = PlayerWeaponsComponent.get();
    if (reloading || (weapon && weapon->lastReload) || (inventory && inventory->switching)) return false;
    if (walker && (walker->holdingObject || (walker->canRun && walker->inputY != 0))) return false;
    if (walker && !(now - walker->sprintStopTime > kUseAfterSprintS)) return false;
    const Transform* cam = mainCamTransform.get();
    if (!cam) return false;

    // The player's height change is added to the reach, so the ray's length follows it.
    const float reach = reachDistance + (walker ? walker->playerHeightMod : 0.0f);
    RaycastHit hit;
    const bool found = physics(*this).raycast(cam->position(), cam->forward(), hit, reach, rayMask);
    // Held as a Ref and not a raw pointer, because the messages below may remove the object and
    // the later checks must notice that.
    Ref<GameObject> usable = found ? hit.gameObject : Ref<GameObject>();
    if (!usable || !usable->compareTag("Usable")) {
        // Only when leaving the pick-up icon. Doing it on every step would overwrite the enemy
        // texture set by ChangeCrossHair.
        if (crosshairTextureState) UpdateReticle(1);
        return false;
    }

    const bool useHeld = InputComponent && InputComponent->useHold;
    if (pickUpBtnState && useHeld) {
        // Sent upwards because the collider that was hit may be a child of the pick-up; the player
        // goes along as the one taking it.
        usable->sendMessageUpwards("PickUpItem", Value(Ref<Object>(&gameObject())), false);
        // Taking it may have removed it (at the end of the frame) or deactivated it.
        if (usable) usable->sendMessageUpwards("ActivateObject", Value(), false);
        // Cleared at once, so the icon lookup below is skipped for an object that has just been
        // used.
        pickUpBtnState = false;
        if (kit::MovementController* w = FPSWalkerComponent.get()) w->cancelSprint = true;
    }
    if (pickUpBtnState && usable) pickupTex = pickupTextureFor(*usable);
    UpdateReticle(0);
    return true;
}

// Picks the icon by the first kind of pick-up found on the object or its parents: weapon, health,
// medkit, then ammo. One that names no icon of its own gets the general pickupReticle.
std::string FPSPlayer::pickupTextureFor(GameObject& usable) const {
    auto orDefault = [this](const std::string& own) { return own.empty() ? pickupReticle : own; };

    if (const auto* pickup = usable.getComponentInParent<kit::WeaponPickup>()) {
        const PlayerWeapons* inventory = PlayerWeaponsComponent.get();
        const WeaponBehavior* offered = nullptr;
        // The number indexes weaponOrder, so a negative or too large one leaves offered null and
        // the pick-up shows its own icon.
        if (inventory && pickup->weaponNumber >= 0 &&
            pickup->weaponNumber < static_cast<int>(inventory->weaponOrder.size())) {
            if (GameObject* w = inventory->weaponOrder[static_cast<std::size_t>(pickup->weaponNumber)].get()) {
                offered = w->getComponent<WeaponBehavior>();
            }
        }
        // A weapon is only found through the inventory, so past this line inventory cannot be
        // null.
        if (!offered) return orDefault(pickup->weaponPickupReticle);
        const bool owned = offered->haveWeapon || offered->dropWillDupe;
        const bool full = inventory->totalWeapons == inventory->maxWeapons;
        // An owned weapon whose pick-up stays in the world shows the refusal icon; one that is
        // removed on use goes on to the checks below.
        if (owned && !pickup->removeOnUse) return noPickupReticle;
        // With 5 weapons of 5, a new one that counts towards the total shows the swap icon, but
        // one already held or one that does not count keeps its own.
        if (full && offered->addsToTotalWeaps && !offered->haveWeapon && useSwapReticle) return swapReticle;
        return orDefault(pickup->weaponPickupReticle);
    }
    if (const auto* health = usable.getComponentInParent<HealthPickup>()) return orDefault(health->healthPickupReticle);
    if (const auto* medkit = usable.getComponentInParent<kit::MedkitPickup>()) {
        return orDefault(medkit->healthPickupReticle);
    }
    if (const auto* ammo = usable.getComponentInParent<kit::AmmoPickup>()) return orDefault(ammo->ammoPickupReticle);
    // Usable objects that are none of these pick-ups get the general icon.
    return pickupReticle;
}

}  // namespace sr::game
