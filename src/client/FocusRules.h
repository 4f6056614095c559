#pragma once

#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/UiSystem.h"

namespace sr::client {

// Which buttons the keyboard and the pad reach, worked out from where the buttons are on screen
// alone, so the rules can be tried on rectangles without a scene.

enum class FocusMove { Up, Down, Left, Right };

// One button the keys may press, as the screen shows it now.
struct FocusTarget {
    Rect rect;  // screen pixels from the bottom-left corner
    DesktopAction action = DesktopAction::None;
};

// In all three, `targets` are in drawing order (a later one lies on top) and the answer is an
// index into them, or -1 for none.

// Where an arrow goes from `from`: the nearest button on that side, edge to edge, where a gap
// sideways counts twice a gap ahead, so a row or a column is followed the way the eye reads it;
// of two equally near, the one whose centre lies nearer the line of the move. Nothing on that
// side: -1, and the focus stays.
int moveFocus(const std::vector<FocusTarget>& targets, int from, FocusMove move);

// Where the focus starts on a screen: the topmost submit button, else the topmost cancel button
// (a pause's Resume), else the first in reading order (top row first, then left to right).
int firstFocus(const std::vector<FocusTarget>& targets);

// The topmost button with that action: what a key presses while play goes on and nothing has
// the focus (the Use key on a takedown prompt, Escape on a dialog's Close).
int topmostWith(const std::vector<FocusTarget>& targets, DesktopAction action);

// Whether a picture with any colour at all lies over every pixel of the screen: a dialog's
// backdrop, the loading screen, a countdown's sheet. While one is up there is no play to aim or
// walk in, and the arrows and the pad move the focus instead. (A clear touch area, or a
// picture only partly filled, does not count.)
bool screenCovered(const std::vector<UiDrawItem>& items, int widthPx, int heightPx);

}  // namespace sr::client
