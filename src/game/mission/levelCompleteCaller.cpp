/*
 * Ends a mission on request: the operation marks the linked controller complete and then runs its
 * completion handler, unless the link is unset or the mission has already failed.
 */
#include "game/mission/levelCompleteCaller.h"

#include "game/mission/GameHandler.h"

namespace sr::game {

void levelCompleteCaller::reflect(Reflection<levelCompleteCaller>& r) {
    r.field("gameHandlerScript", &levelCompleteCaller::gameHandlerScript);
    r.op("callLevelComplete", &levelCompleteCaller::callLevelComplete);
}

void levelCompleteCaller::callLevelComplete() {
    GameHandler* gh = gameHandlerScript.get();
    if (!gh) {
        engineLog().error(gameObject().path() + ": levelCompleteCaller.gameHandlerScript is not set");
        return;
    }
    // A failed mission stays failed: the goal reached afterwards changes nothing.
    if (gh->isLevelFailed) return;
    // Set before the call, so the flag is already true while the handler runs.
    gh->isLevelComplete = true;
    gh->levelCompleteHandler();
}

}  // namespace sr::game
