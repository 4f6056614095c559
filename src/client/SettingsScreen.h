#pragma once

#include <glm/vec2.hpp>

#include "client/ClientParts.h"

namespace sr::client {

// Where the settings screen puts things, in reference pixels (1280x720, origin bottom-left), so
// the drawing and the clicks agree.
struct SettingsLayout {
    static constexpr float kLeft = 340, kWidth = 600, kRowHeight = 24, kTop = 650;
    static constexpr float kButtonY = 60, kButtonWidth = 180, kButtonHeight = 36;
    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
        bool contains(const glm::vec2& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    };
    static Box actionRow(int i) {
        return {kLeft, kTop - static_cast<float>(i + 1) * kRowHeight, kWidth, kRowHeight - 2};
    }
    static Box sensitivityMinus(int actions) { return {kLeft + 400, actionRow(actions).y - 14, 40, kRowHeight}; }
    static Box sensitivityPlus(int actions) { return {kLeft + 450, actionRow(actions).y - 14, 40, kRowHeight}; }
    static Box fullscreenButton() { return {kLeft, kButtonY, kButtonWidth, kButtonHeight}; }
    static Box defaultsButton() { return {kLeft + 210, kButtonY, kButtonWidth, kButtonHeight}; }
    static Box backButton() { return {kLeft + 420, kButtonY, kButtonWidth, kButtonHeight}; }
    // The question asked when the new key already belongs to another action.
    static Box conflictPanel() { return {kLeft - 20, 270, kWidth + 40, 180}; }
    static Box swapButton() { return {kLeft + 90, 284, kButtonWidth, kButtonHeight + 4}; }
    static Box cancelButton() { return {kLeft + 330, 284, kButtonWidth, kButtonHeight + 4}; }
};

}  // namespace sr::client
