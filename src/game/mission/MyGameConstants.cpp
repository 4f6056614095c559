/*
 * Puts the run-wide mission values back to their start state and registers each under its own name
 * with that same reset attached, so whoever holds the registry needs no knowledge of the
 * individual values.
 */
#include "game/mission/MyGameConstants.h"

#include "platform/engine.h"

namespace sr::game {

void MyGameConstants::reset() {
    currentLevel = 1;
    CounterAssembling = 0;
    CounterAssembling2 = 0;
    takeToWeaponSelection = 0;
}

void MyGameConstants::registerRunValues(RunValues& values) {
    values.add("MyGameConstants.currentLevel", &currentLevel);
    values.add("MyGameConstants.CounterAssembling", &CounterAssembling);
    values.add("MyGameConstants.CounterAssembling2", &CounterAssembling2);
    values.add("MyGameConstants.takeToWeaponSelection", &takeToWeaponSelection);
    values.addReset(&MyGameConstants::reset);
}

}  // namespace sr::game
