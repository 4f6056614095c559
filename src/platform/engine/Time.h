#pragma once

#include <cstdint>
#include <functional>

namespace sr {

// Game time as the game's code reads it. The loop owns the writes; everything else reads, except
// `timeScale`, which dialogs and slow motion set.
//
// Time is accumulated in double precision: at a time scale of 0.00001 (the freeze behind a
// dialog) a 60 Hz frame adds about 1.7e-7 s, which a float clock stops counting after a few
// minutes of play. The float accessors are what gameplay code compares against.
// A wait or delayed operation due within this much of the clock counts as reached: frame steps
// such as 0.05 s are not exact in binary, and their sum may fall a hair short of a due time that
// is a whole number of steps away, which would push the wake-up a frame late.
inline constexpr double kDueSlackSeconds = 1e-9;

class Time {
public:
    static constexpr double kMaxFrameSeconds = 0.3333;  // a hitch never becomes a huge step
    static constexpr double kDefaultFixedDeltaTime = 0.02;

    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    double timeExact() const { return inFixedStep_ ? fixedTime_ : time_; }
    float deltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDeltaTime_ : deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeExact() const { return unscaledTime_; }
    float smoothDeltaTime() const { return static_cast<float>(smoothDeltaTime_); }
    float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float timeSinceLevelLoad() const { return static_cast<float>(timeExact() - levelLoadTime_); }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    float timeScale() const { return static_cast<float>(timeScale_); }
    // Negative scales are a programmer mistake; they are clamped to 0 rather than running time
    // backwards through every timer in the game.
    void setTimeScale(float scale) {
        const double next = scale < 0 ? 0.0 : scale;
        if (next == timeScale_) return;
        timeScale_ = next;
        if (onTimeScaleChanged) onTimeScaleChanged(static_cast<float>(next));
    }
    // The trace listens here.
    std::function<void(float)> onTimeScaleChanged;
    void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : kDefaultFixedDeltaTime; }

    // Loop side -------------------------------------------------------------------------------
    void beginFrame(double realSeconds);
    // True while another fixed step is due; advances the fixed clock by one step when it is.
    bool nextFixedStep();
    void endFixedSteps() { inFixedStep_ = false; }
    void markLevelLoad() { levelLoadTime_ = time_; }
    void reset() {
        auto observer = std::move(onTimeScaleChanged);
        *this = Time();
        onTimeScaleChanged = std::move(observer);
    }

private:
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double unscaledTime_ = 0;
    double smoothDeltaTime_ = 0;
    double fixedDeltaTime_ = kDefaultFixedDeltaTime;
    double fixedTime_ = 0;
    double levelLoadTime_ = 0;
    double timeScale_ = 1;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace sr
