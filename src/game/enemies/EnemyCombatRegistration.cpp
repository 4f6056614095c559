#include "game/GameRegistration.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/NPCAttack.h"

namespace sr::game {

// MultiDimensionalInt is a record, not a component: it is reflected through its field codec
// wherever a component holds one, so there is nothing to register for it here.
void registerEnemyCombatComponents(Registry& registry) {
    registry.add<CharacterDamage>("CharacterDamage");
    registry.add<NPCAttack>("NPCAttack");
}

}  // namespace sr::game
