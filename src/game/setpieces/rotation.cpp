/*
 * Turns the object about local Y by speed times frame time, independent of frame rate.
 */
#include "game/setpieces/rotation.h"

namespace sr::game {

void rotation::reflect(Reflection<rotation>& r) { r.field("speed", &rotation::speed); }

void rotation::update() { transform().rotate(glm::vec3(0, 1, 0), speed * time().deltaTime(), Space::Self); }

}  // namespace sr::game
