#include "platform/engine/Input.h"

namespace sr {

void Input::setButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    Button& b = it->second;
    if (held && !b.held) b.pressPending = true;
    if (!held && b.held) b.releasePending = true;
    b.held = held;
}

void Input::setAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        axes_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

void Input::beginFrame(std::uint64_t frame) {
    frame_ = frame;
    for (auto& [name, b] : buttons_) {
        if (b.pressPending) b.downFrame = frame;
        if (b.releasePending) b.upFrame = frame;
        b.pressPending = b.releasePending = false;
    }
}

void Input::clear() {
    buttons_.clear();
    axes_.clear();
}

bool Input::getButton(std::string_view name) const {
    auto it = buttons_.find(name);
    // A tap that went down and up between two frames still counts as held for that frame.
    return it != buttons_.end() && (it->second.held || it->second.downFrame == frame_);
}

bool Input::getButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && frame_ != 0 && it->second.downFrame == frame_;
}

bool Input::getButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && frame_ != 0 && it->second.upFrame == frame_;
}

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

}  // namespace sr
