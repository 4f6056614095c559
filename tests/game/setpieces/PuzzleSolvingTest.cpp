#include "game/setpieces/PuzzleSolving.h"

#include "game/setpieces/PuzzleTileScene.h"

namespace sr::test {
namespace {

class PuzzleSolvingTest : public PuzzleTileTest {};

TEST_F(PuzzleSolvingTest, TwoSolvedTilesCloseTheirPanel) {
    build("PuzzleSolving");
    tap("TileA", 3);
    EXPECT_TRUE(solvedLook("TileA"));
    EXPECT_TRUE(locked("TileA"));
    EXPECT_EQ(game::MyGameConstants::CounterAssembling, 1);
    EXPECT_EQ(game::MyGameConstants::CounterAssembling2, 0);
    stepFrames(8, 0.25f);
    EXPECT_TRUE(panelShown());

    tap("TileB", 3);
    EXPECT_EQ(game::MyGameConstants::CounterAssembling, 2);
    EXPECT_TRUE(logged("start 2"));
    stepFrames(4, 0.25f);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(logged("wait 2"));
    stepFrames(4, 0.25f);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(logged("wait 2"));
}

TEST_F(PuzzleSolvingTest, AReplayInTheSameRunSolvesThePanelAgain) {
    build("PuzzleSolving");
    tap("TileA", 3);
    tap("TileB", 3);
    stepFrames(8, 0.25f);
    ASSERT_FALSE(panelShown());

    // The mission is loaded again: the controller's start puts the counter back to 0, so the
    // second tile of the replay (not the first) closes the panel.
    build("PuzzleSolving");
    EXPECT_EQ(game::MyGameConstants::CounterAssembling, 0);
    tap("TileA", 3);
    stepFrames(8, 0.25f);
    EXPECT_TRUE(panelShown());
    tap("TileB", 3);
    EXPECT_EQ(game::MyGameConstants::CounterAssembling, 2);
    stepFrames(8, 0.25f);
    EXPECT_FALSE(panelShown());
}

TEST_F(PuzzleSolvingTest, ATileLocksOnTheTapThatBringsItToThreeQuarters) {
    struct Case {
        float placed;  // z degrees in the scene
        int taps;      // taps to solve
    };
    // 269.9 and 90.02 are angles read back from a rectangle rotated in steps, not exact quarters.
    const Case cases[] = {{0, 3}, {90, 2}, {180, 1}, {270, 4}, {-90, 4}, {269.9f, 4}, {90.02f, 2}, {-0.01f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed);
        build("PuzzleSolving", c.placed, 0);
        tap("TileA", c.taps - 1);
        EXPECT_FALSE(locked("TileA"));
        EXPECT_FALSE(solvedLook("TileA"));
        tap("TileA");
        EXPECT_TRUE(locked("TileA"));
        EXPECT_TRUE(solvedLook("TileA"));
        EXPECT_NEAR(std::fmod(angle("TileA") + 360.0f, 360.0f), 270.0f, 1e-3f);
        EXPECT_EQ(game::MyGameConstants::CounterAssembling, 1);
    }
}

TEST_F(PuzzleSolvingTest, ManyTurnsDoNotDriftOffTheSolvedPosition) {
    build("PuzzleSolving");
    // Thirty-nine full turns, then three quarters: an angle summed in floats would be long off 270.
    for (int i = 0; i < 39 * 4; ++i) {
        object("Tiles/TileA").transform().rotate(glm::vec3(0, 0, 1), 90.0f);
    }
    tap("TileA", 3);
    EXPECT_TRUE(locked("TileA"));
}

}  // namespace
}  // namespace sr::test
