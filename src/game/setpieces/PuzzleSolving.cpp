/*
 * Gives the shared tile behaviour its own solved-tile counter and the log tag "2".
 */
#include "game/setpieces/PuzzleSolving.h"

#include "game/mission/MyGameConstants.h"

namespace sr::game {

PuzzleSolving::PuzzleSolving() : RotatingTile(MyGameConstants::CounterAssembling, "2") {}

void PuzzleSolving::reflect(Reflection<PuzzleSolving>& r) { r.base<RotatingTile>(); }

}  // namespace sr::game
