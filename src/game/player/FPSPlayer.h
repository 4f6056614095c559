#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::kit {
class AimController;
class Crosshair;
class MouseLook;
class MovementController;
class WeaponEffects;
}  // namespace sr::kit

namespace sr::game {

class GameHandler;
class InputControl;
class PlayerWeapons;
class WeaponBehavior;
class uiHandler;

// One component of the random view jolt of a hit (degrees, drawn from -100..100): small values
// are pushed out to 50 so that every hit visibly jolts the view.
int painKickAngle(int drawn);
// How far a hit turns the view towards its jolt: damage / (painScreenKickAmt * 10), a third of
// that while aiming, never more than 0.15 of the way.
float painKickBlend(float damage, float painScreenKickAmt, bool zoomed);

// The player's health and what happens when the player is hurt, healed, killed or revived; the
// health bar, the pause key and bullet time (each frame); the aim toggle, the crosshair and the
// use action on "Usable" objects, and the restart and exit keys (each physics step). Sits on the
// player's body beside the input record and the kit's movement and aim controllers, and holds
// the links the weapons take.
class FPSPlayer final : public Component {
public:
    static void reflect(Reflection<FPSPlayer>& r);

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    // Operations ----------------------------------------------------------------------------
    void ApplyDamage(float damage);
    void HealPlayer(float healAmt);
    void giveAnotherChance(float healAmt);
    void ChangeCrossHair(bool isEnemy);
    void healthBarHandler();
    void UpdateReticle(int reticleType);
    void UpdateHunger(float hungerAmt);
    void UpdateThirst(float thirstAmt);
    void Die();

    // Links ---------------------------------------------------------------------------------
    float fxVoulme = 0.8f;
    Ref<kit::AimController> IronsightsComponent;
    Ref<InputControl> InputComponent;
    Ref<kit::MovementController> FPSWalkerComponent;
    Ref<PlayerWeapons> PlayerWeaponsComponent;
    Ref<WeaponBehavior> WeaponBehaviorComponent;
    Ref<kit::MouseLook> MouseLookComponent;
    Ref<kit::WeaponEffects> WeaponEffectsComponent;
    Ref<GameObject> weaponObj;
    TemplateRef painFadeObj;
    TemplateRef levelLoadFadeObj;
    TemplateRef CrosshairGuiObj;
    Ref<GameObject> CrosshairGuiObjInstance;
    Ref<Transform> mainCamTransform;
    bool removePrefabRoot = true;

    // Health --------------------------------------------------------------------------------
    float hitPoints = 100;  // the player is dead below 1; damage is never clamped at 0
    float maximumHitPoints = 200;
    bool godMode = false;
    bool regenerateHealth = false;
    float maxRegenHealth = 100;
    float healthRegenDelay = 7;  // s after the last damage
    float healthRegenRate = 25;  // points per second
    float timeLastDamaged = 0;
    bool allowBulletTime = true;
    float gotHitTimer = -1;
    Color PainColor{0.221f, 0, 0, 0.44f};
    std::string painTexture;
    Color painFadeColor = Color::clear();
    float painScreenKickAmt = 0.016f;
    float bulletTimeSpeed = 0.35f;
    float pausedTime = 0;
    bool bulletTimeActive = false;

    // Aim (zoom) toggle ---------------------------------------------------------------------
    bool zoomBtnState = true;
    float zoomStopTime = 0;
    bool zoomed = false;
    float zoomStart = -2;
    bool zoomStartState = false;
    float zoomEnd = 0;
    bool zoomEndState = false;
    float zoomDelay = 0.4f;

    // Crosshair -----------------------------------------------------------------------------
    bool crosshairEnabled = true;
    bool crosshairVisibleState = true;
    bool crosshairTextureState = false;
    bool useSwapReticle = true;
    std::string aimingReticle;
    std::string enemyAimingReticle;
    std::string pickupReticle;
    std::string swapReticle;
    std::string noPickupReticle;
    std::string pickupTex;
    Color pickupReticleColor = Color::white();
    Color reticleColor = Color::white();

    // Use action ----------------------------------------------------------------------------
    std::uint32_t rayMask = kDefaultRaycastLayers;
    float reachDistance = 2.1f;
    bool pickUpBtnState = true;
    bool restarting = false;

    // Sounds --------------------------------------------------------------------------------
    SoundRef painLittle, painBig, painDrown;
    SoundRef die, dieDrown;
    SoundRef enterBulletTimeFx, exitBulletTimeFx;
    std::vector<Ref<AudioSource>> aSources;
    Ref<AudioSource> otherfx;

    // Mission links -------------------------------------------------------------------------
    Ref<GameHandler> gameHandlerScript;
    Ref<Image> healthBarImage;
    float healthLeft = 1;
    float totalHitPoints = 200;
    Ref<uiHandler> uiHanlerScript;
    int counter = 0;

private:
    void findLinks();
    void playFx(const SoundRef& clip);
    void makeScreenFade(bool fadeIn);
    void kickCamera(float damage);
    void heal(float healAmt);
    void stepPauseAndBulletTime();
    void stepRestart();
    void stepZoom(bool prone, bool reloading, const WeaponBehavior* weapon);
    void stepCrosshair(bool reloading, const WeaponBehavior* weapon);
    // True when the use ray found a usable object (the step ends after the button edge).
    bool stepUseRay(bool reloading, const WeaponBehavior* weapon);
    std::string pickupTextureFor(GameObject& usable) const;
    kit::Crosshair* crosshair() const;

    // The time scale bullet time itself last set: the only value besides 1 it may move on from.
    float bulletTimeScale_ = 1;
};

}  // namespace sr::game
