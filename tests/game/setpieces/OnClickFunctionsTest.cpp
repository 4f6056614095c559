#include "game/setpieces/OnClickFunctions.h"

#include "game/setpieces/PuzzleVaultScene.h"

namespace sr::test {
namespace {

TEST_F(PuzzleVaultTest, TheRightCodeLocksEveryWheelAndClosesThePanel) {
    for (int i = 0; i < 4; ++i) {
        // The wheel shows 0 on its first tap, so digit d shows on tap d + 1.
        tap(wheelName(i), digit(i) + 1);
        EXPECT_TRUE(locked(wheelName(i))) << i;
        EXPECT_EQ(shown(wheelName(i)), std::to_string(digit(i)));
    }
    EXPECT_EQ(closing(), 4);
    stepFrames(10, 0.25f);  // 2.5 s
    EXPECT_TRUE(panelShown());
    stepFrames(4, 0.25f);
    EXPECT_FALSE(panelShown());
}

TEST_F(PuzzleVaultTest, AWrongCodeLocksNothingAndLeavesThePanelOpen) {
    // Every wheel stopped one short of its digit.
    for (int i = 0; i < 4; ++i) tap(wheelName(i), digit(i));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(locked(wheelName(i))) << i;
    EXPECT_EQ(closing(), 0);
    stepFrames(20, 0.25f);
    EXPECT_TRUE(panelShown());
}

TEST_F(PuzzleVaultTest, OnlyTheFourthLockedWheelClosesThePanel) {
    for (int i = 0; i < 3; ++i) tap(wheelName(i), digit(i) + 1);
    EXPECT_EQ(closing(), 3);
    stepFrames(20, 0.25f);
    EXPECT_TRUE(panelShown());

    // Another component counting up the controller's counter past 4 does not close it either.
    component<game::GameHandler>("Mission").ClosingCounter = 4;
    tap(wheelName(3), digit(3) + 1);
    EXPECT_EQ(closing(), 5);
    stepFrames(20, 0.25f);
    EXPECT_TRUE(panelShown());
}

TEST_F(PuzzleVaultTest, WheelsCountUpWithoutWrappingAndLockOnlyOnTheirDigit) {
    struct Case {
        const char* wheel;
        int digit;
        int taps;
        bool locked;
        const char* shown;  // the value the last tap showed
        int counter;
    };
    const Case cases[] = {
        {"TextBox2", 0, 1, true, "0", 1},  // a 0 digit locks on the first tap
        {"TextBox1", 4, 4, false, "3", 4},
        {"TextBox1", 4, 5, true, "4", 5},  // the fifth tap shows 4
        {"TextBox4", 9, 10, true, "9", 10},
        {"Spare", 0, 12, false, "11", 12},  // not a digit position: counts past 9, never 0 again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wheel) + " taps " + std::to_string(c.taps));
        build();
        code().RandomNumArray = {c.digit, c.digit, c.digit, c.digit};
        tap(c.wheel, c.taps);
        EXPECT_EQ(locked(c.wheel), c.locked);
        EXPECT_EQ(shown(c.wheel), c.shown);
        EXPECT_EQ(component<game::OnClickFunctions>("Panel/" + std::string(c.wheel)).counter, c.counter);
    }
}

}  // namespace
}  // namespace sr::test
