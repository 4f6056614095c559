#include "platform/engine/Time.h"

#include <algorithm>

namespace sr {

void Time::beginFrame(double realSeconds) {
    realSeconds = std::clamp(realSeconds, 0.0, kMaxFrameSeconds);
    ++frameCount_;
    unscaledDeltaTime_ = realSeconds;
    unscaledTime_ += realSeconds;
    deltaTime_ = realSeconds * timeScale_;
    time_ += deltaTime_;
    // An exponential average, so a single hitch barely moves it.
    smoothDeltaTime_ = frameCount_ == 1 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2;
}

bool Time::nextFixedStep() {
    // Fixed steps catch the fixed clock up with game time; with a scale of 0 game time stands
    // still, so none run. A tiny tolerance keeps 0.02 + 0.02 + ... from losing a step to rounding.
    if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-9) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    return true;
}

}  // namespace sr
