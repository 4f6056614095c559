// Where the arrows take the focus, where it starts and which button a key presses, on
// rectangles laid out as the game's dialogs lay out their buttons.
#include <gtest/gtest.h>

#include <vector>

#include "client/FocusRules.h"

namespace sr::client {
namespace {

// A button of w x h screen pixels centred on (x, y).
FocusTarget at(float x, float y, float w = 200, float h = 80, DesktopAction a = DesktopAction::None) {
    return {Rect{{x - w / 2, y - h / 2}, {x + w / 2, y + h / 2}}, a};
}

// The pause dialog: Resume above a row of three.
std::vector<FocusTarget> pauseDialog() {
    return {at(640, 396, 260, 90, DesktopAction::Cancel),
            at(384, 216, 220, 90),
            at(640, 216, 220, 90),
            at(896, 216, 220, 90)};
}

TEST(FocusRules, ArrowsGoToTheNearestButtonThatWayAndStopAtTheEdge) {
    const auto pause = pauseDialog();
    // A grid of four with one button off to the side of the second row.
    const std::vector<FocusTarget> grid = {at(100, 600), at(400, 600), at(100, 300), at(400, 300), at(900, 330)};
    // A wide button over two narrow ones that both lie under it: the one under its middle.
    const std::vector<FocusTarget> wide = {at(640, 500, 700, 80), at(300, 300, 100, 80), at(660, 300, 100, 80)};
    struct Case {
        const char* what;
        const std::vector<FocusTarget>* targets;
        int from;
        FocusMove move;
        int expected;
    } cases[] = {
        {"Resume down: the middle of the row under it", &pause, 0, FocusMove::Down, 2},
        {"left along the row", &pause, 2, FocusMove::Left, 1},
        {"right along the row", &pause, 2, FocusMove::Right, 3},
        {"up from the row's end: Resume", &pause, 3, FocusMove::Up, 0},
        {"nothing further left: stays", &pause, 1, FocusMove::Left, -1},
        {"nothing above Resume", &pause, 0, FocusMove::Up, -1},
        {"down the column", &grid, 0, FocusMove::Down, 2},
        {"right along the row first, not the far one", &grid, 2, FocusMove::Right, 3},
        {"right again: the one off to the side", &grid, 3, FocusMove::Right, 4},
        {"left from it back into the row in line", &grid, 4, FocusMove::Left, 3},
        {"up from it: the nearer of the row above", &grid, 4, FocusMove::Up, 1},
        {"of two under a wide one, the one under its middle", &wide, 0, FocusMove::Down, 2},
        {"no focus yet: no move", &pause, -1, FocusMove::Down, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(moveFocus(*c.targets, c.from, c.move), c.expected);
    }
}

TEST(FocusRules, FocusStartsOnTheSubmitButtonThenCancelThenTheTopLeft) {
    const auto pause = pauseDialog();
    // The objective: Skip and, once typed, OK above it in drawing order.
    const std::vector<FocusTarget> objective = {at(1088, 180, 160, 90, DesktopAction::Submit),
                                                at(640, 180, 200, 90, DesktopAction::Submit)};
    const std::vector<FocusTarget> typing = {objective[0]};
    // The level-complete dialog: Next over Restart and Home, Next marked.
    const std::vector<FocusTarget> complete = {at(640, 288, 240, 90, DesktopAction::Submit),
                                               at(384, 144),
                                               at(896, 144)};
    // Nothing marked: the top row first, its leftmost button.
    const std::vector<FocusTarget> plain = {at(900, 300), at(700, 500), at(300, 510), at(100, 100)};
    struct Case {
        const char* what;
        const std::vector<FocusTarget>* targets;
        int expected;
    } cases[] = {
        {"a cancel button when nothing is submit: Resume", &pause, 0},
        {"the topmost submit: OK over Skip", &objective, 1},
        {"Skip while OK is not up", &typing, 0},
        {"submit wherever it lies", &complete, 0},
        {"reading order", &plain, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstFocus(*c.targets), c.expected);
    }
    EXPECT_EQ(firstFocus({}), -1);
}

TEST(FocusRules, AKeyPressesTheTopmostButtonWithItsAction) {
    const std::vector<FocusTarget> targets = {at(100, 100, 80, 80, DesktopAction::Submit),
                                              at(300, 100),
                                              at(500, 100, 80, 80, DesktopAction::Cancel),
                                              at(700, 100, 80, 80, DesktopAction::Submit)};
    EXPECT_EQ(topmostWith(targets, DesktopAction::Submit), 3);
    EXPECT_EQ(topmostWith(targets, DesktopAction::Cancel), 2);
    EXPECT_EQ(topmostWith({at(100, 100)}, DesktopAction::Submit), -1);
}

}  // namespace
}  // namespace sr::client
