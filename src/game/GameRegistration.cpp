/*
 * Fills one registry with the game's components by calling each folder's own function in turn; a
 * new folder's components are included only once its function is called here too.
 */
#include "game/GameRegistration.h"

namespace sr::game {

void registerGameComponents(Registry& registry) {
    registerMissionComponents(registry);
    registerControlsComponents(registry);
    registerPlayerComponents(registry);
    registerWeaponComponents(registry);
    registerEnemyComponents(registry);
    registerEnemyCombatComponents(registry);
    registerDoorComponents(registry);
    registerAlarmComponents(registry);
    registerPuzzleComponents(registry);
    registerMenuComponents(registry);
    registerShopComponents(registry);
    registerConsentComponents(registry);
}

}  // namespace sr::game
