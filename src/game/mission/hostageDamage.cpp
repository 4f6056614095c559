/*
 * Exposes the marker's one field, its link to the mission controller, by name.
 */
#include "game/mission/hostageDamage.h"

#include "game/mission/GameHandler.h"

namespace sr::game {

void hostageDamage::reflect(Reflection<hostageDamage>& r) {
    r.field("gameHandlerScript", &hostageDamage::gameHandlerScript);
}

}  // namespace sr::game
