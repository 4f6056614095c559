/*
 * Puts the player components into the registry under text names that equal their class names; the
 * included headers supply the class types which the add calls are instantiated with.
 */
#include "game/GameRegistration.h"
#include "game/player/CameraKick.h"
#include "game/player/EdgeClimbTriggerActivate.h"
#include "game/player/FPSPlayer.h"
#include "game/player/HealthPickup.h"
#include "game/player/PlayerWeapons.h"

namespace sr::game {

void registerPlayerComponents(Registry& registry) {
    registry.add<FPSPlayer>("FPSPlayer");
    registry.add<HealthPickup>("HealthPickup");
    registry.add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
    registry.add<CameraKick>("CameraKick");
    registry.add<PlayerWeapons>("PlayerWeapons");
}

}  // namespace sr::game
