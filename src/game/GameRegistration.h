#pragma once

#include "platform/engine.h"

namespace sr::game {

// Every game component under its content name.
void registerGameComponents(Registry& registry);

// The run-wide values (they live for the whole run and survive scene loads) by "Class.member",
// each with its reset to the start-of-run value.
void registerGameRunValues(RunValues& values);

// One function per folder, defined beside its components.
void registerMissionComponents(Registry& registry);
void registerControlsComponents(Registry& registry);
void registerPlayerComponents(Registry& registry);       // player vitals, pick-ups, inventory
void registerWeaponComponents(Registry& registry);       // the weapon
void registerEnemyComponents(Registry& registry);        // NPC behaviour and perception
void registerEnemyCombatComponents(Registry& registry);  // NPC health and gun
void registerDoorComponents(Registry& registry);         // takedowns, doors, lockers
void registerAlarmComponents(Registry& registry);        // alarms, search light, crush, zones
void registerPuzzleComponents(Registry& registry);       // code puzzles and cut-scene handlers
void registerMenuComponents(Registry& registry);         // splash, main menu, level selection, menu audio
void registerShopComponents(Registry& registry);         // gun shop and health-pack store
void registerConsentComponents(Registry& registry);      // consent gate and rate-us prompt
void registerConsentRunValues(RunValues& values);        // the consent gate's first-run flag

}  // namespace sr::game
