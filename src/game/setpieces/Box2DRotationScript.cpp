/*
 * Ties the shared tile behaviour to this panel's solved counter and the log tag "1".
 */
#include "game/setpieces/Box2DRotationScript.h"

#include "game/mission/MyGameConstants.h"

namespace sr::game {

Box2DRotationScript::Box2DRotationScript() : RotatingTile(MyGameConstants::CounterAssembling2, "1") {}

void Box2DRotationScript::reflect(Reflection<Box2DRotationScript>& r) { r.base<RotatingTile>(); }

}  // namespace sr::game
