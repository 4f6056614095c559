#include "game/mission/uiHandler.h"

#include "game/NotBuiltYet.h"

namespace sr::game {

void uiHandler::reflect(Reflection<uiHandler>& r) {
    r.field("ObjectiveDialogue", &uiHandler::ObjectiveDialogue);
    r.field("controls", &uiHandler::controls);
    r.field("loading", &uiHandler::loading);

    r.op("showObjectiveDialogue", &uiHandler::showObjectiveDialogue);
    r.op("showPauseDialogue", &uiHandler::showPauseDialogue);
    r.op("showLevelCompleteDialogue", &uiHandler::showLevelCompleteDialogue);
    r.op("showLevelFailDialogue", &uiHandler::showLevelFailDialogue);
    r.op("showHostageKilledDialogue", &uiHandler::showHostageKilledDialogue);
    r.op("hideControls", &uiHandler::hideControls);
    r.op("showControls", &uiHandler::showControls);
    r.op("TurnOnHealthPackButton", &uiHandler::TurnOnHealthPackButton);
}

void uiHandler::showObjectiveDialogue() { notBuiltYet(*this, "uiHandler.showObjectiveDialogue"); }
void uiHandler::showPauseDialogue() { notBuiltYet(*this, "uiHandler.showPauseDialogue"); }
void uiHandler::showLevelCompleteDialogue() { notBuiltYet(*this, "uiHandler.showLevelCompleteDialogue"); }
void uiHandler::showLevelFailDialogue() { notBuiltYet(*this, "uiHandler.showLevelFailDialogue"); }
void uiHandler::showHostageKilledDialogue() { notBuiltYet(*this, "uiHandler.showHostageKilledDialogue"); }
void uiHandler::hideControls() { notBuiltYet(*this, "uiHandler.hideControls"); }
void uiHandler::showControls() { notBuiltYet(*this, "uiHandler.showControls"); }
void uiHandler::TurnOnHealthPackButton() { notBuiltYet(*this, "uiHandler.TurnOnHealthPackButton"); }

}  // namespace sr::game
