/*
 * Adds the player's movement, view, aiming and crosshair components to the registry it is given,
 * each under a string equal to its class name. Nothing is added until registerPlayerRigComponents
 * is called with that registry.
 */
#include "platform/kit/AimController.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/HeadBob.h"
#include "platform/kit/KitRegistration.h"
#include "platform/kit/LeanColliderReceiver.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponSway.h"

namespace sr::kit {

void registerPlayerRigComponents(Registry& registry) {
    registry.add<MovementController>("MovementController");
    registry.add<MouseLook>("MouseLook");
    registry.add<AimController>("AimController");
    registry.add<HeadBob>("HeadBob");
    registry.add<WeaponSway>("WeaponSway");
    registry.add<Crosshair>("Crosshair");
    registry.add<LeanColliderReceiver>("LeanColliderReceiver");
}

}  // namespace sr::kit
