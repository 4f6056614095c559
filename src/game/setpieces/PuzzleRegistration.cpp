/*
 * Registers the puzzle set pieces, from the vault code and its wheels to the rotating tiles. Of
 * the tiles only the two concrete classes, PuzzleSolving and Box2DRotationScript, are added; what
 * they inherit from RotatingTile is described through r.base in their own reflect functions.
 */
#include "game/GameRegistration.h"
#include "game/setpieces/Box2DRotationScript.h"
#include "game/setpieces/LetterTyping.h"
#include "game/setpieces/OnClickFunctions.h"
#include "game/setpieces/PuzzleSolving.h"
#include "game/setpieces/RandomNumberGenerated.h"
#include "game/setpieces/VoltCodeArea.h"
#include "game/setpieces/animEnder.h"
#include "game/setpieces/characterAnim.h"
#include "game/setpieces/endAnimation.h"
#include "game/setpieces/rotation.h"

namespace sr::game {

void registerPuzzleComponents(Registry& registry) {
    registry.add<RandomNumberGenerated>("RandomNumberGenerated");
    registry.add<OnClickFunctions>("OnClickFunctions");
    registry.add<PuzzleSolving>("PuzzleSolving");
    registry.add<Box2DRotationScript>("Box2DRotationScript");
    registry.add<VoltCodeArea>("VoltCodeArea");
    registry.add<LetterTyping>("LetterTyping");
    registry.add<endAnimation>("endAnimation");
    registry.add<animEnder>("animEnder");
    registry.add<characterAnim>("characterAnim");
    registry.add<rotation>("rotation");
}

}  // namespace sr::game
