#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Service.h"

namespace sr {

class ClipPlayer;
class Scene;

// The clock of every clip player of a scene: in the animation step of each frame it advances the
// players of active, enabled components by the scaled frame time (a freeze or slow motion
// stretches the clips), fires their events and writes their poses.
class AnimationService : public SceneService {
public:
    explicit AnimationService(Scene& scene);

    void animationStep(float deltaTime) override;

    // Players join while their component is enabled and active.
    void add(ClipPlayer& player);
    void remove(ClipPlayer& player);

    // Counts animation steps; a clip started during a step (by an event, or from the queue) has
    // the current number and first moves in the next step, so every clip started in a frame
    // moves the same way whatever the order of the players.
    std::uint64_t stepNumber() const { return stepNumber_; }
    bool inStep() const { return inStep_; }
    std::size_t playerCount() const;

private:
    Scene& scene_;
    std::vector<ClipPlayer*> players_;
    std::vector<ClipPlayer*> joining_;  // added while the players were being stepped
    std::uint64_t stepNumber_ = 0;
    bool inStep_ = false;
    bool holes_ = false;
};

}  // namespace sr
