#include "client/FocusRules.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Image.h"

namespace sr::client {

namespace {

// How much a step off to the side counts against a button, per pixel, beside one straight on.
constexpr float kSidewaysWeight = 2.0f;
// Centres closer than this along the move are side by side, not one beyond the other.
constexpr float kAheadPx = 1.0f;

glm::vec2 directionOf(FocusMove move) {
    switch (move) {
        case FocusMove::Up: return {0, 1};
        case FocusMove::Down: return {0, -1};
        case FocusMove::Left: return {-1, 0};
        case FocusMove::Right: return {1, 0};
    }
    return {0, 0};
}

// The gap between two spans of one axis; 0 when they overlap.
float spanGap(float aMin, float aMax, float bMin, float bMax) { return std::max({0.0f, bMin - aMax, aMin - bMax}); }

}  // namespace

int moveFocus(const std::vector<FocusTarget>& targets, int from, FocusMove move) {
    if (from < 0 || from >= static_cast<int>(targets.size())) return -1;
    const Rect& here = targets[static_cast<std::size_t>(from)].rect;
    const glm::vec2 d = directionOf(move);
    const bool vertical = d.x == 0;
    int best = -1;
    float bestScore = 0, bestOffset = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        const Rect& there = targets[i].rect;
        const glm::vec2 v = there.center() - here.center();
        const float ahead = v.x * d.x + v.y * d.y;
        if (ahead < kAheadPx) continue;
        // Edge to edge along the move (0 when they overlap), and across it.
        const float along = vertical ? spanGap(here.min.y, here.max.y, there.min.y, there.max.y)
                                     : spanGap(here.min.x, here.max.x, there.min.x, there.max.x);
        const float across = vertical ? spanGap(here.min.x, here.max.x, there.min.x, there.max.x)
                                      : spanGap(here.min.y, here.max.y, there.min.y, there.max.y);
        const float score = along + kSidewaysWeight * across;
        const float offset = std::abs(vertical ? v.x : v.y);
        // Ties go to the centre nearer the line of the move, then to the earlier button.
        if (best < 0 || score < bestScore || (score == bestScore && offset < bestOffset)) {
            best = static_cast<int>(i);
            bestScore = score;
            bestOffset = offset;
        }
    }
    return best;
}

int topmostWith(const std::vector<FocusTarget>& targets, DesktopAction action) {
    for (std::size_t i = targets.size(); i-- > 0;) {
        if (targets[i].action == action) return static_cast<int>(i);
    }
    return -1;
}

int firstFocus(const std::vector<FocusTarget>& targets) {
    if (int i = topmostWith(targets, DesktopAction::Submit); i >= 0) return i;
    if (int i = topmostWith(targets, DesktopAction::Cancel); i >= 0) return i;
    int best = -1;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const glm::vec2 c = targets[i].rect.center();
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const glm::vec2 b = targets[static_cast<std::size_t>(best)].rect.center();
        // A button whose centre lies inside the best one's height is on its row.
        const Rect& row = targets[static_cast<std::size_t>(best)].rect;
        const bool sameRow = c.y >= row.min.y && c.y < row.max.y;
        if (sameRow ? c.x < b.x : c.y > b.y) best = static_cast<int>(i);
    }
    return best;
}

bool screenCovered(const std::vector<UiDrawItem>& items, int widthPx, int heightPx) {
    for (const UiDrawItem& item : items) {
        const Rect& r = item.screenRect;
        if (item.image && item.image->color.a > 0 && item.image->fillAmount >= 1 && r.min.x <= 0 && r.min.y <= 0 &&
            r.max.x >= static_cast<float>(widthPx) && r.max.y >= static_cast<float>(heightPx)) {
            return true;
        }
    }
    return false;
}

}  // namespace sr::client
