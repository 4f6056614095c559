#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/engine.h"

namespace sr::app::autoplay {

class MissionMemory;

// What the bot does with the game: it steps the loop, touches the screen where a player's finger
// would land, and moves the sticks and the mouse. Nothing else reaches the game from the bot.
class BotHands {
public:
    BotHands(Engine& engine, double fps) : engine_(engine), fps_(fps) {}

    Engine& engine() { return engine_; }
    Scene& scene() { return engine_.scene(); }
    double fps() const { return fps_; }
    long framesFor(double seconds) const { return static_cast<long>(seconds * fps_ + 0.5); }

    void step(long frames = 1);
    // Real seconds of frames, which also pass behind a frozen dialog.
    void wait(double seconds) { step(framesFor(seconds)); }
    long frames() const { return frames_; }
    // Sampled after every frame stepped, while set (the memory report); null for none.
    void watchMemory(MissionMemory* memory) { memory_ = memory; }

    // Whether a finger at the centre of `element` would land on it (it is shown, on screen, on
    // top, and interactable when it is a control).
    bool canTap(const GameObject& element);
    // A finger down and up at the element's centre in one frame; false when it would miss.
    bool tap(const GameObject& element);
    // A finger held on a control over frames (the fire button: down, frames, up).
    bool press(const GameObject& element);
    void releaseAll();

    // The movement stick as the scripts' "Joystick Move" axes, -1..1 each; kept until changed.
    void setMove(float x, float y);
    // One frame of mouse motion worth `yawDeg` right and `pitchDeg` up at the given sensitivity.
    void look(float yawDeg, float pitchDeg, float sensitivityX, float sensitivityY);

private:
    Engine& engine_;
    double fps_;
    long frames_ = 0;
    MissionMemory* memory_ = nullptr;
    bool fingerDown_ = false;
    glm::vec2 fingerAt_{0, 0};
};

}  // namespace sr::app::autoplay
