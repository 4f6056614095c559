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
// switch and the drops. Selection and switching arrive with the inventory work; until then its
// operations only report that they were asked for, and content sets the active weapon
// (`CurrentWeaponBehaviorComponent`) directly.
class PlayerWeapons final : public Component {
public:
    static void reflect(Reflection<PlayerWeapons>& r);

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
};

}  // namespace sr::game
