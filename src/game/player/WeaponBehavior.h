#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine.h"
#include "platform/kit/WeaponPoseRecord.h"

namespace sr::kit {
class AimController;
class AmmoText;
class MouseLook;
class MovementController;
class WeaponEffects;
}  // namespace sr::kit

namespace sr::game {

class FPSPlayer;
class GameHandler;
class InputControl;
class PlayerWeapons;

// Spread of one shot, before the random draw: the base from the weapon's `shotSpread` by aiming
// and fire mode, then the crouch reduction. `aimedFirearm` is true while aiming a firearm.
float baseShotSpread(float shotSpread, bool aimedFirearm, bool fireModeSelectable, bool semiAuto, bool crouched);

// How much a long string of fire widens the spread (exponent divisor `increase`) or lifts the
// view: 1.2 for the opening shots, then (shots past the threshold + 1)^(1.2 / increase). A
// divisor that is not above 0 gives no growth.
float recoilGrowth(int bulletsJustFired, int shotsBeforeRecoil, float increase);

// One weapon the player carries (firearm, melee weapon or the empty hands), under the weapon
// holder: the trigger, fire modes and readiness, each shot's rays with spread, the camera kick
// and view climb, and what a hit does to what it hits. The magazine and reload, the sprint pose,
// the muzzle flash and the shells work on the same fields.
//
// A firearm has meleeSwingDelay 0 and unarmed false; a melee weapon has meleeSwingDelay > 0 (the
// seconds from the start of the swing to its hit test); the empty hands are unarmed and never
// fire. The pose, sway and bob values the kit reads come first, from the record.
class WeaponBehavior final : public kit::WeaponPoseRecord {
public:
    static void reflect(Reflection<WeaponBehavior>& r);

    void onEnable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    // Operations ----------------------------------------------------------------------------
    // The shot gate: starts FireOneShot when every readiness, ammunition and timing rule holds.
    void Fire();
    // One shot or swing: sound, animation, kick, one ray (or sweep) per projectile, hits.
    Routine FireOneShot();
    // The direction of one ray with spread, in world space (not unit length).
    glm::vec3 SprayDirection();
    // The camera kick of a firearm shot, and the view climb into the mouse look.
    void WeaponKick();
    // What one ray hit: pushes a falling rigid body, then acts by the hit object's layer and tag.
    void HitObject(const RaycastHit& hit, glm::vec3 direction);
    void MuzzFlash();
    Routine SpawnShell();
    Routine Reload();
    void bulletsHandler();

    // Layers the hit resolution tells apart by number.
    static constexpr int kBreakableLayer = 1;     // breakable props
    static constexpr int kFallingLayer = 9;       // falling props (the apple)
    static constexpr int kShotStopperLayer = 10;  // stops shots, nothing more
    static constexpr int kNpcLayer = 13;          // NPC bodies
    static constexpr int kLiquidLayer = 18;       // the water surface the under-water ray ignores
    static constexpr int kPropLayer = 19;         // breakable, explosive and mine props
    static constexpr int kHostageLayer = 26;      // hostages
    static constexpr int kNpcPartLayer = 27;      // NPC hit zones that only take damage

    // Links and animation -------------------------------------------------------------------
    float fxVoulme = 0.8f;
    Ref<GameObject> playerObj;
    Ref<GameObject> weaponObj;
    TemplateRef weaponDropObj;
    Ref<GameObject> weaponMesh;
    Ref<Animation> AnimationComponent;
    Ref<Animation> WeaponAnimationComponent;
    Ref<Animation> CameraAnimationComponent;

    // Identity and inventory ----------------------------------------------------------------
    bool haveWeapon = false;
    int weaponNumber = 0;

    // Ammunition ----------------------------------------------------------------------------
    int ammo = 150;
    int bulletsPerClip = 30;
    int bulletsToReload = 50;
    int maxAmmo = 999;

    // Shot ----------------------------------------------------------------------------------
    int damage = 10;
    int force = 200;
    float range = 100;        // m
    float fireRate = 0.097f;  // s between shots
    int projectileCount = 1;
    int hitCount = 0;  // flesh hits of the current shot

    // Fire modes ----------------------------------------------------------------------------
    bool fireModeSelectable = false;
    bool fireModeState = false;
    bool semiAuto = false;
    bool semiState = false;
    bool burstFire = false;
    bool burstAndAuto = false;
    int burstShots = 3;
    bool burstState = false;
    int burstShotsFired = 0;
    bool burstHold = false;
    bool silentShots = false;
    bool fireableUnderwater = true;
    bool waterFireState = false;
    bool unarmed = false;
    float meleeSwingDelay = 0;  // s
    bool swingSide = false;
    float shootStartTime = -16;  // game time of the last shot

    // HUD links -----------------------------------------------------------------------------
    Ref<GameObject> ammoGuiObj;
    Ref<kit::AmmoText> AmmoText1;
    Ref<kit::AmmoText> AmmoText2;

    // Component links (taken from the player's vitals) --------------------------------------
    Ref<Transform> myTransform;
    Ref<Transform> mainCamTransform;
    Ref<kit::MovementController> FPSWalkerComponent;
    Ref<PlayerWeapons> PlayerWeaponsComponent;
    Ref<kit::AimController> IronsightsComponent;
    Ref<FPSPlayer> FPSPlayerComponent;
    Ref<InputControl> InputComponent;
    Ref<kit::MouseLook> MouseLookComponent;
    Ref<kit::WeaponEffects> WeaponEffectsComponent;

    // Inventory flags -----------------------------------------------------------------------
    bool showAimingCrosshair = true;
    bool droppable = true;
    bool addsToTotalWeaps = true;
    bool dropWillDupe = false;

    // Motion state (Euler degrees) ----------------------------------------------------------
    glm::vec3 gunAnglesTarget{0, 0, 0};
    glm::vec3 gunAngles{0, 0, 0};
    glm::vec3 gunAngleVel{0, 0, 0};

    // Readiness -----------------------------------------------------------------------------
    bool canShoot = true;
    bool shooting = false;
    bool sprintAnimState = false;
    bool sprintState = false;
    float recoveryTime = 0;  // game time the weapon was last raised
    float horizontal = 0;
    float vertical = 0;
    float fireAnimSpeed = 1;

    // Masks ---------------------------------------------------------------------------------
    std::uint32_t bulletMask = kDefaultRaycastLayers;
    std::uint32_t liquidMask = kDefaultRaycastLayers;

    // Reload state --------------------------------------------------------------------------
    int bulletsNeeded = 0;
    int bulletsLeft = 0;
    int bulletsReloaded = 0;
    float reloadTime = 1.75f;
    float reloadStartTime = 0;
    bool sprintReloadState = false;
    float reloadEndTime = 0;
    float reloadAnimSpeed = 1.15f;
    float shellRldAnimSpeed = 0.7f;
    float readyAnimSpeed = 1;
    float readyTime = 0.6f;
    float recoveryTimeAmt = 0;
    float startTime = 0;
    float reloadLastTime = 1.2f;
    float reloadLastStartTime = -16;  // long past: a fresh weapon is not closing its action
    bool lastReload = false;
    bool cantFireState = false;

    // Muzzle flash and light ----------------------------------------------------------------
    Ref<Transform> muzzleFlash;
    float muzzleFlashReduction = 6.5f;  // alpha per second
    Color muzzleFlashColor{1, 1, 1, 0};
    Ref<GameObject> muzzleLightObj;
    float muzzleLightDelay = 0.1f;            // s
    float muzzleLightReduction = 100;         // intensity per second
    Ref<GameObject> muzzleRendererComponent;  // the flash model's object; shown while it is active
    Ref<GameObject> muzzleLightComponent;     // the light's object; lit while it is active
    float muzzleLightIntensity = 0;           // the light's current intensity

    // Barrel smoke and tracers --------------------------------------------------------------
    bool useBarrelSmoke = true;
    int barrelSmokeShots = 0;
    Ref<Transform> barrelSmokePos;
    bool emitBarrelSmoke = false;
    float barrelSmokeTime = 0;
    Color muzzleSmokeColor = Color::white();
    float muzzleSmokeAlpha = 0.25f;
    bool useTracers = true;
    int bulletsJustFired = 0;  // shots of the current string of fire

    // Spread and recoil ---------------------------------------------------------------------
    float shotSpread = 0;  // tangent of the deviation
    float shotSpreadAmt = 0;
    glm::quat kickRotation{1, 0, 0, 0};
    float kickUp = 7;    // degrees
    float kickSide = 2;  // degrees
    float kickUpAmt = 0;
    float kickSideAmt = 0;
    bool useViewClimb = false;
    float viewClimbUp = 1;
    float viewClimbSide = 1;
    float viewClimbRight = 0.75f;
    bool useRecoilIncrease = false;
    int shotsBeforeRecoil = 4;
    float viewKickIncrease = 1.75f;
    float aimDirRecoilIncrease = 2;

    // Shell ejection ------------------------------------------------------------------------
    TemplateRef shellPrefabRB;
    TemplateRef shellPrefabMesh;
    Ref<GameObject> shell;
    Ref<GameObject> shell2;
    glm::vec3 shellEjectDirection{0, 0, 0};
    Ref<Transform> shellEjectPosition;
    Ref<Transform> shellEjectPositionZoom;
    Ref<Transform> shellEjectPos;
    glm::vec3 shellScale{1, 1, 1};
    float shellEjectDelay = 0;  // s
    float shellForce = 0.2f;
    float shellUp = 0.75f;
    float shellSide = 1;
    float shellForward = 0.1f;
    float shellRotateUp = 0.25f;
    float shellRotateSide = 0.25f;
    float shellDuration = 5;  // s

    // Sound ---------------------------------------------------------------------------------
    std::vector<Ref<AudioSource>> aSources;
    Ref<AudioSource> firefx;
    Ref<AudioSource> otherfx;
    SoundRef fireSnd;
    SoundRef reloadSnd;
    SoundRef reloadLastSnd;
    SoundRef noammoSnd;
    SoundRef readySnd;

    // Others --------------------------------------------------------------------------------
    Ref<CapsuleCollider> capsule;
    Ref<GameHandler> gameHandlerScript;
    bool once = false;  // this weapon has already reported a shot hostage
    Ref<Text> countMagzineBullets;

private:
    bool isMelee() const { return meleeSwingDelay > 0; }
    bool isFirearm() const { return meleeSwingDelay == 0 && !unarmed; }
    bool magazineWeapon() const { return bulletsPerClip == bulletsToReload; }
    bool aimReloading() const;
    bool switching() const;
    bool zoomed() const;
    bool playerAlive() const;
    float sprintClipTime(bool pistolWhenSet) const;
    void link();
    void setUp();
    void stepTrigger();
    void stepReadiness();
    void stepDryFire();
    void stepFireModes();
    void playDryClick();
    void setClipSpeed(Animation* anim, const char* clip, float speed);
    void draw();
    void feedAmmoText();
    void stepReloadInput();
    void stepReloadInterrupt();
    void stepSprintPose();
    void stepClimbOffset();
    void stepMuzzleFade();
    void stepRestRotation();
    void fillMagazine();
    void traceRay(const glm::vec3& origin, const glm::vec3& direction);
    void hitEnemy(GameObject& hitObject, const RaycastHit& hit, const glm::vec3& direction, bool alertAndAnimate);
    void hitHostage(GameObject& hitObject);
    void showEffects(const RaycastHit& hit);

    bool setUpDone_ = false;
    bool risingFromProne_ = false;  // standing up from prone, the camera not yet at standing height
};

}  // namespace sr::game
