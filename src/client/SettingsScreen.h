#pragma once

#include <glm/vec2.hpp>

#include "client/ClientParts.h"

namespace sr::client {

// Where the settings screen puts things, in reference pixels (1280x720, origin bottom-left), so
// the drawing and the clicks agree. A section is a column of rows under the section tabs; a row
// has its name on the left and its control on the right.
struct SettingsLayout {
    static constexpr float kLeft = 300, kWidth = 680, kRowHeight = 22, kTop = 604;
    static constexpr float kTabY = 622, kTabWidth = 160, kTabHeight = 32, kTabGap = 10;
    static constexpr float kButtonY = 56, kButtonWidth = 180, kButtonHeight = 34;
    // The Controls section: sensitivity, invert Y, the column heads, then one row per action.
    static constexpr int kSensitivityRow = 0, kInvertYRow = 1, kFirstActionRow = 3;

    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
        bool contains(const glm::vec2& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
        glm::vec2 centre() const { return {x + w / 2, y + h / 2}; }
    };
    static Box tab(int section) {
        return {kLeft + static_cast<float>(section) * (kTabWidth + kTabGap), kTabY, kTabWidth, kTabHeight};
    }
    static Box row(int i) { return {kLeft, kTop - static_cast<float>(i + 1) * kRowHeight, kWidth, kRowHeight - 2}; }
    // A choice or a slider: a step down, the value (a slider's bar), a step up.
    static Box stepDown(int i) { return {kLeft + 330, row(i).y, 28, kRowHeight - 2}; }
    static Box stepUp(int i) { return {kLeft + kWidth - 34, row(i).y, 28, kRowHeight - 2}; }
    static Box bar(int i) { return {kLeft + 368, row(i).y + 6, kWidth - 412, kRowHeight - 14}; }
    // An action's row: its keyboard or mouse key, then its pad button.
    static Box actionRow(int action) { return row(kFirstActionRow + action); }
    static Box keyCell(int action) { return {kLeft + 250, actionRow(action).y, 210, kRowHeight - 2}; }
    static Box padCell(int action) { return {kLeft + 466, actionRow(action).y, kWidth - 466, kRowHeight - 2}; }
    static Box defaultsButton() {
        return {kLeft + kWidth - 2 * kButtonWidth - 20, kButtonY, kButtonWidth, kButtonHeight};
    }
    static Box backButton() { return {kLeft + kWidth - kButtonWidth, kButtonY, kButtonWidth, kButtonHeight}; }
    // The question asked when the new key already belongs to another action.
    static Box conflictPanel() { return {kLeft + 20, 270, kWidth - 40, 180}; }
    static Box swapButton() { return {kLeft + 110, 284, kButtonWidth, kButtonHeight + 6}; }
    static Box cancelButton() { return {kLeft + 390, 284, kButtonWidth, kButtonHeight + 6}; }
};

}  // namespace sr::client
