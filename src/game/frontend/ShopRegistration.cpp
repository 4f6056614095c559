#include "game/GameRegistration.h"

namespace sr::game {

void registerShopComponents(Registry& registry) {
    (void)registry;
}

}  // namespace sr::game
