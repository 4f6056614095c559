/*
 * Ties each menu component class to a string key in the Registry that the caller passes in. The
 * string is written by hand and not derived from the type, so renaming a class leaves its key as
 * it was.
 */
#include "game/GameRegistration.h"
#include "game/frontend/Menus_Script_Handler.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/SplashVideo.h"
#include "game/frontend/UIHandler.h"
#include "game/frontend/levelSelectionHandler.h"
#include "game/frontend/mainMenuHandler.h"
#include "game/frontend/mmAnimHandler.h"

namespace sr::game {

void registerMenuComponents(Registry& registry) {
    registry.add<SplashVideo>("SplashVideo");
    registry.add<mainMenuHandler>("mainMenuHandler");
    registry.add<mmAnimHandler>("mmAnimHandler");
    registry.add<SoundManager>("SoundManager");
    registry.add<UIHandler>("UIHandler");
    registry.add<levelSelectionHandler>("levelSelectionHandler");
    registry.add<Menus_Script_Handler>("Menus_Script_Handler");
}

}  // namespace sr::game
