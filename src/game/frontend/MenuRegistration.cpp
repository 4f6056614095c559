#include "game/GameRegistration.h"

namespace sr::game {

void registerMenuComponents(Registry& registry) {
    (void)registry;
}

}  // namespace sr::game
