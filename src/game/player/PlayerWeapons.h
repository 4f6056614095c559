#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::kit {
class AimController;
class MovementController;
}  // namespace sr::kit

namespace sr::game {

class CameraKick;
class FPSPlayer;
class InputControl;
class WeaponBehavior;

// The weapon inventory on the weapon holder: the ordered weapon list, which one is active, the
// switch (lower the old weapon, wait, raise the new one) and the drops, the one at death too.
//
// Index 0 is the fallback of every selection: the holster input selects it, it never counts
// towards `totalWeapons`, and choosing any other weapon takes it out of the cycle. Indices 1 to 3
// are the shop's guns; their ownership comes from the saved "Gun1" to "Gun3" keys at start, so
// the scene can neither hand out an unbought gun nor withhold a bought one.
class PlayerWeapons final : public Component {
public:
    static void reflect(Reflection<PlayerWeapons>& r);

    // A switch counts as running for this long after it starts, and selection waits this long
    // after the sprint pose changes.
    static constexpr float kSwitchSeconds = 0.87f;
    static constexpr float kSprintSwitchSeconds = 0.44f;
    // No selection input is read, and switches are silent and immediate, this early in a scene.
    static constexpr float kSettleSeconds = 2.0f;
    // Shop guns at indices 1..kShopGuns, owned by the saved keys "Gun1".."Gun3".
    static constexpr int kShopGuns = 3;

    void start() override;
    void update() override;
    void lateUpdate() override;

    Routine SelectWeapon(int index);
    void haveWeaponAgain();           // the revive: selects `firstWeapon`
    void haveWeaponAgain(int index);  // a later death: selects `index`
    void DropWeapon(int weapon);
    void UpdateTotalWeapons();

    float fxVoulme = 0.8f;
    Ref<InputControl> InputComponent;
    Ref<kit::MovementController> FPSWalkerComponent;
    Ref<FPSPlayer> FPSPlayerComponent;
    Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
    Ref<kit::AimController> IronsightsComponent;
    Ref<CameraKick> CameraKickComponent;
    Ref<Animation> WeaponMeshAnimationComponent;
    Ref<Animation> WeaponObjAnimationComponent;
    Ref<Animation> CurWeaponObjAnimationComponent;
    Ref<Animation> CameraAnimationComponent;
    int firstWeapon = 0;
    int backupWeapon = 1;
    int maxWeapons = 10;
    int totalWeapons = 0;
    int currentWeapon = 0;
    std::vector<Ref<GameObject>> weaponOrder;
    Ref<GameObject> playerObj;
    TemplateRef ammoGuiObj;
    Ref<GameObject> ammoGuiObjInstance;
    Ref<Transform> myTransform;
    Ref<Transform> mainCamTransform;
    Color waterMuzzleFlashColor = Color::white();
    float switchTime = 0;
    float sprintSwitchTime = 0;
    bool switching = false;
    bool sprintSwitching = false;
    bool dropWeapon = false;
    bool deadDropped = false;
    SoundRef changesnd;
    bool audioPaused = false;
    std::vector<Ref<AudioSource>> aSources;
    Ref<AudioSource> aSource;

private:
    WeaponBehavior* weaponAt(int index) const;
    bool owned(int index) const;
    void link();
    void applyShopOwnership();
    void stepSelection();
    int previousWeapon() const;
    int nextWeapon() const;
    int directSelection() const;
    void stepWeaponSoundPause();
    void select(int index);
    void throwDrop(WeaponBehavior& weapon, float throwFactor);

    void traceCall(const char* op, int index) const;

    bool setUpDone_ = false;
    bool switchStamped_ = false;  // a switch has begun in this scene; before that none runs
};

}  // namespace sr::game
