/*
 * Checks that the vault code's label, its digit list and its number field agree after a draw, that
 * a digit list of the wrong length is reported and made usable, and that two fresh runs draw the
 * same code. The first two tests work on the scene the fixture's constructor has already loaded,
 * while the last creates whole fixtures by hand.
 */
#include "game/setpieces/RandomNumberGenerated.h"

#include "game/setpieces/PuzzleVaultScene.h"

namespace sr::test {
namespace {

TEST_F(PuzzleVaultTest, TheCodeIsAFourDigitNumberShownAndSplitIntoDigits) {
    EXPECT_TRUE(game::RandomNumberGenerated::RNG.sameAs(&code()));
    const std::string text = component<Text>("Code/Label").text;
    ASSERT_EQ(text.size(), 4u);
    const int number = std::stoi(text);
    EXPECT_GE(number, 1000);
    // The upper bound is exclusive, so 9998 is the largest code that passes.
    EXPECT_LT(number, 9999);
    EXPECT_EQ(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), number);
    // The number itself is used up by the split.
    EXPECT_EQ(code().RandomNumber, 0);
}

TEST_F(PuzzleVaultTest, AShortDigitListIsReportedAndStillHoldsTheCode) {
    engine.log().toStderr = false;
    load(R"({"objects": [{"name": "Code", "components": [{"type": "RandomNumberGenerated", "RandomNumArray": [1]}],
                          "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]})");
    stepFrames(1);
    EXPECT_TRUE(engine.log().contains("Code: RandomNumberGenerated.RandomNumArray: needs 4 entries, has 1"));
    // The list has to have grown from one entry to four before digit(3) may index it, hence an
    // assertion that stops the test.
    ASSERT_EQ(code().RandomNumArray.size(), 4u);
    EXPECT_EQ(std::to_string(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3)),
              component<Text>("Code/Label").text);
}

TEST(PuzzleVaultSeed, TheSameSeedDrawsTheSameCode) {
    auto draw = [] {
        // The empty TestBody makes the fixture a concrete type that can be created outside the
        // test runner. Its base constructor loads the scene, so the label can be read at once.
        struct Run : PuzzleVaultTest {
            void TestBody() override {}
            std::string text() { return component<Text>("Code/Label").text; }
        } run;
        return run.text();
    };
    EXPECT_EQ(draw(), draw());
}

}  // namespace
}  // namespace sr::test
