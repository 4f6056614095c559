/*
 * Ties the mission components to string names in the engine's registry, and publishes the values
 * that outlive a scene together with the resets that return them to their start state. Both
 * functions only fill the object passed in.
 */
#include "game/GameRegistration.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/TimeScript.h"
#include "game/mission/hostageDamage.h"
#include "game/mission/hostageHandler.h"
#include "game/mission/levelCompleteCaller.h"
#include "game/mission/soundManagerGamePlay.h"
#include "game/mission/startLevel.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

void registerMissionComponents(Registry& registry) {
    registry.add<GameHandler>("GameHandler");
    registry.add<uiHandler>("uiHandler");
    registry.add<soundManagerGamePlay>("soundManagerGamePlay");
    registry.add<TimeScript>("TimeScript");
    registry.add<startLevel>("startLevel");
    registry.add<levelCompleteCaller>("levelCompleteCaller");
    registry.add<hostageHandler>("hostageHandler");
    registry.add<hostageDamage>("hostageDamage");
}

void registerGameRunValues(RunValues& values) {
    MyGameConstants::registerRunValues(values);
    // Scripts read the controller of the loaded gameplay scene through it; a new run has none.
    values.add("GameHandler.GH", &GameHandler::GH);
    // Until something assigns it again, readers such as TimeScript::missionWon() see null and
    // treat the mission as not won.
    values.addReset([] { GameHandler::GH = nullptr; });
    registerConsentRunValues(values);
}

}  // namespace sr::game
