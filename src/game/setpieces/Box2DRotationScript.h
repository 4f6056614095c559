#pragma once

#include "game/setpieces/RotatingTile.h"

namespace sr::game {

// A tile of the second rotating-tile panel of a mission; its solved tiles count on
// MyGameConstants.CounterAssembling2.
class Box2DRotationScript final : public RotatingTile {
public:
    Box2DRotationScript();
    static void reflect(Reflection<Box2DRotationScript>& r);
};

}  // namespace sr::game
