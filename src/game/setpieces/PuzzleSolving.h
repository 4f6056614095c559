#pragma once

#include "game/setpieces/RotatingTile.h"

namespace sr::game {

// A tile of the first rotating-tile panel of a mission; its solved tiles count on
// MyGameConstants.CounterAssembling.
class PuzzleSolving final : public RotatingTile {
public:
    PuzzleSolving();
    static void reflect(Reflection<PuzzleSolving>& r);
};

}  // namespace sr::game
