/*
 * Makes the two store components available to the registry under the string names given here.
 */
#include "game/GameRegistration.h"
#include "game/frontend/ShopManager.h"
#include "game/frontend/StoreScript.h"

namespace sr::game {

void registerShopComponents(Registry& registry) {
    registry.add<ShopManager>("ShopManager");
    registry.add<StoreScript>("StoreScript");
}

}  // namespace sr::game
