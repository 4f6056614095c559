#include "game/player/PlayerWeapons.h"

#include "game/NotBuiltYet.h"
#include "game/controls/InputControl.h"
#include "game/player/CameraKick.h"
#include "game/player/FPSPlayer.h"
#include "game/player/WeaponBehavior.h"
#include "platform/kit/AimController.h"
#include "platform/kit/MovementController.h"

namespace sr::game {

namespace {

// `haveWeaponAgain` is called both bare (the revive) and with an index (a later death), so its
// one operation takes an optional argument.
OpInfo haveWeaponAgainOp() {
    OpInfo o;
    o.name = "haveWeaponAgain";
    o.arity = 1;
    o.call = [](Component& c, const std::vector<Value>& args, std::string& err) {
        auto& self = static_cast<PlayerWeapons&>(c);
        if (args.empty() || args[0].isNone()) {
            self.haveWeaponAgain();
            return true;
        }
        if (args.size() > 1) {
            err = "takes at most 1 argument, got " + std::to_string(args.size());
            return false;
        }
        int index = 0;
        if (!args[0].toInt(index)) {
            err = "argument 1: expected a whole number, got " + args[0].describe();
            return false;
        }
        self.haveWeaponAgain(index);
        return true;
    };
    return o;
}

}  // namespace

void PlayerWeapons::reflect(Reflection<PlayerWeapons>& r) {
    r.field("fxVoulme", &PlayerWeapons::fxVoulme);
    r.field("InputComponent", &PlayerWeapons::InputComponent);
    r.field("FPSWalkerComponent", &PlayerWeapons::FPSWalkerComponent);
    r.field("FPSPlayerComponent", &PlayerWeapons::FPSPlayerComponent);
    r.field("CurrentWeaponBehaviorComponent", &PlayerWeapons::CurrentWeaponBehaviorComponent);
    r.field("IronsightsComponent", &PlayerWeapons::IronsightsComponent);
    r.field("CameraKickComponent", &PlayerWeapons::CameraKickComponent);
    r.field("WeaponMeshAnimationComponent", &PlayerWeapons::WeaponMeshAnimationComponent);
    r.field("WeaponObjAnimationComponent", &PlayerWeapons::WeaponObjAnimationComponent);
    r.field("CurWeaponObjAnimationComponent", &PlayerWeapons::CurWeaponObjAnimationComponent);
    r.field("CameraAnimationComponent", &PlayerWeapons::CameraAnimationComponent);
    r.field("firstWeapon", &PlayerWeapons::firstWeapon);
    r.field("backupWeapon", &PlayerWeapons::backupWeapon);
    r.field("maxWeapons", &PlayerWeapons::maxWeapons);
    r.field("totalWeapons", &PlayerWeapons::totalWeapons);
    r.field("currentWeapon", &PlayerWeapons::currentWeapon);
    r.field("weaponOrder", &PlayerWeapons::weaponOrder);
    r.field("playerObj", &PlayerWeapons::playerObj);
    r.field("ammoGuiObj", &PlayerWeapons::ammoGuiObj);
    r.field("ammoGuiObjInstance", &PlayerWeapons::ammoGuiObjInstance);
    r.field("myTransform", &PlayerWeapons::myTransform);
    r.field("mainCamTransform", &PlayerWeapons::mainCamTransform);
    r.field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor);
    r.field("switchTime", &PlayerWeapons::switchTime);
    r.field("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime);
    r.field("switching", &PlayerWeapons::switching);
    r.field("sprintSwitching", &PlayerWeapons::sprintSwitching);
    r.field("dropWeapon", &PlayerWeapons::dropWeapon);
    r.field("deadDropped", &PlayerWeapons::deadDropped);
    r.field("changesnd", &PlayerWeapons::changesnd);
    r.field("audioPaused", &PlayerWeapons::audioPaused);
    r.field("aSources", &PlayerWeapons::aSources);
    r.field("aSource", &PlayerWeapons::aSource);

    r.routine("SelectWeapon", &PlayerWeapons::SelectWeapon);
    r.typeInfo().ops.push_back(haveWeaponAgainOp());
    r.op("DropWeapon", &PlayerWeapons::DropWeapon);
    r.op("UpdateTotalWeapons", &PlayerWeapons::UpdateTotalWeapons);
}

Routine PlayerWeapons::SelectWeapon(int /*index*/) {
    notBuiltYet(*this, "PlayerWeapons.SelectWeapon");
    co_return;
}

void PlayerWeapons::haveWeaponAgain() { notBuiltYet(*this, "PlayerWeapons.haveWeaponAgain"); }

void PlayerWeapons::haveWeaponAgain(int /*index*/) { notBuiltYet(*this, "PlayerWeapons.haveWeaponAgain"); }

void PlayerWeapons::DropWeapon(int /*weapon*/) { notBuiltYet(*this, "PlayerWeapons.DropWeapon"); }

void PlayerWeapons::UpdateTotalWeapons() { notBuiltYet(*this, "PlayerWeapons.UpdateTotalWeapons"); }

}  // namespace sr::game
