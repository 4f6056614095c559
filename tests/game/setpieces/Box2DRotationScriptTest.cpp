/*
 * Checks that Box2DRotationScript tiles count on CounterAssembling2 and close their panel, leaving
 * the first panel's counter alone.
 */
#include "game/setpieces/Box2DRotationScript.h"

#include "game/setpieces/PuzzleTileScene.h"

namespace sr::test {
namespace {

class PuzzleBox2DTest : public PuzzleTileTest {};

TEST_F(PuzzleBox2DTest, TheSecondPanelCountsOnItsOwnCounter) {
    // A tile is solved at 270 degrees, so TileA at 180 takes one tap and TileB at 90 takes two.
    build("Box2DRotationScript", 180, 90);
    game::MyGameConstants::CounterAssembling = 1;  // the first panel, half solved
    tap("TileA");
    EXPECT_TRUE(solvedLook("TileA"));
    EXPECT_EQ(game::MyGameConstants::CounterAssembling2, 1);
    tap("TileB", 2);
    EXPECT_EQ(game::MyGameConstants::CounterAssembling2, 2);
    EXPECT_EQ(game::MyGameConstants::CounterAssembling, 1);
    EXPECT_TRUE(logged("start 1"));
    stepFrames(8, 0.25f);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(logged("wait 1"));
}

}  // namespace
}  // namespace sr::test
