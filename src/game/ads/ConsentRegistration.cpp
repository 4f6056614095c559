#include "game/GameRegistration.h"

namespace sr::game {

void registerConsentComponents(Registry& registry) {
    (void)registry;
}

}  // namespace sr::game
