#pragma once

#include <glm/vec3.hpp>

#include "platform/engine.h"

namespace sr::kit {
class MovementController;
class WeaponEffects;
}  // namespace sr::kit

namespace sr::game {

class AI;
class FPSPlayer;
class GameHandler;

// An armed robber's gun. AI calls Fire() once per shot sequence; the gun finishes the burst on
// its own, one shot per frame, each a single ray from the NPC's eye towards what it aims at. It
// hurts the player and the props it hits (never other NPCs or hostages), plays the gun sound and
// flickers the muzzle flash. On the stealth levels any shot means the player was spotted, which
// fails the mission. While the player is dead or the mission has failed the gun stays silent.
class NPCAttack final : public Component {
public:
    static void reflect(Reflection<NPCAttack>& r);

    void awake() override;
    void onEnable() override;
    void update() override;
    void lateUpdate() override;

    // One shot, unless the gun is silenced.
    void Fire();
    void enableMuzzle();
    Routine muzzlecontroller();

    float fxVoulme = 0.8f;
    Ref<AI> AIComponent;
    Ref<kit::WeaponEffects> WeaponEffectsComponent;
    Ref<kit::MovementController> FPSWalker;
    Ref<GameObject> playerObj;
    Ref<Transform> myTransform;
    glm::vec3 targetPos{0, 0, 0};
    float range = 10;         // m
    float inaccuracy = 0.5f;  // m per axis, at NPC targets only
    float fireRate = 0.097f;  // s
    int burstShots = 0;
    int randomShots = 0;
    float force = 20;
    float damage = 10;
    float damageAmt = 0;
    int bulletsPerClip = 50;
    int ammo = 150;
    float reloadTime = 1.75f;
    bool doneShooting = true;
    int shotsFired = 0;
    bool randBurstState = false;
    int randShotsAmt = 0;
    bool shooting = false;
    bool reloading = false;
    bool mFlashState = false;
    glm::vec3 rayOrigin{0, 0, 0};
    glm::vec3 targetDir{0, 0, 0};
    // The flash mesh, shown and hidden by its object's active flag; optional.
    Ref<GameObject> muzzleFlash;
    SoundRef firesnd;
    float fireFxRandPitch = 0.86f;
    float shootStartTime = 0;
    int counter = 0;
    Ref<GameHandler> gameHandlerScript;
    bool once = false;
    bool once2 = false;

private:
    void linkPlayer();
    void fireShot();
    glm::vec3 aimPoint();
    void applyHit(const RaycastHit& hit);
    void damagePlayer(GameObject& hitObject);
    void silence(bool restartIdle);
    Animation* clipAnimation() const;
    float playerHitPoints() const;

    Ref<FPSPlayer> player_;  // the vitals of playerObj
};

}  // namespace sr::game
