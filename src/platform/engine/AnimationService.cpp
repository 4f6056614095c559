#include "platform/engine/AnimationService.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Animation.h"

namespace sr {

AnimationService::AnimationService(Scene& scene) : scene_(scene) {}

void AnimationService::add(ClipPlayer& player) {
    if (inStep_) {
        joining_.push_back(&player);
    } else {
        assert(std::find(players_.begin(), players_.end(), &player) == players_.end());
        players_.push_back(&player);
    }
}

void AnimationService::remove(ClipPlayer& player) {
    if (auto j = std::find(joining_.begin(), joining_.end(), &player); j != joining_.end()) joining_.erase(j);
    auto it = std::find(players_.begin(), players_.end(), &player);
    if (it == players_.end()) return;
    if (inStep_) {
        // The list is being walked: leave a hole, swept when the step ends.
        *it = nullptr;
        holes_ = true;
    } else {
        players_.erase(it);
    }
}

std::size_t AnimationService::playerCount() const {
    return static_cast<std::size_t>(std::count_if(players_.begin(), players_.end(), [](ClipPlayer* p) { return p; })) +
           joining_.size();
}

void AnimationService::animationStep(float deltaTime) {
    ++stepNumber_;
    inStep_ = true;
    // Players that join during the step wait for the next one; players that leave leave holes.
    const std::size_t n = players_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (ClipPlayer* p = players_[i]) p->advance(deltaTime, stepNumber_);
    }
    inStep_ = false;
    if (holes_) {
        std::erase(players_, nullptr);
        holes_ = false;
    }
    if (!joining_.empty()) {
        players_.insert(players_.end(), joining_.begin(), joining_.end());
        joining_.clear();
    }
}

}  // namespace sr
