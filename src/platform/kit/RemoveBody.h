#pragma once

#include "platform/engine.h"

namespace sr::kit {

// Clears a corpse (or any leftover) away: after bodyStayTime it is removed, optionally sinking
// into the floor first, with its colliders off so nothing stands on a body that is going.
class RemoveBody final : public Component {
public:
    static void reflect(Reflection<RemoveBody>& r);

    float bodyStayTime = 10;  // s of game time before removal starts
    bool sinkBody = false;
    float sinkSpeed = 0.3f;     // m/s
    float sinkTime = 3;         // s of sinking before it goes
    bool removeParent = false;  // remove the parent object instead (a model under its rig)
    bool startOnEnable = true;  // count down from the first frame, and again after a reactivation

    void start() override;
    void onEnable() override;
    // Starts the countdown now (once).
    void StartRemoval();

private:
    Routine removal();
    RoutineHandle countdown_;
    bool started_ = false;  // start() ran: fields set in code after adding are in by then
};

}  // namespace sr::kit
