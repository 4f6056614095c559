#pragma once

#include "platform/engine.h"

namespace sr::game {

// The door circuit: which of two circuit panels the room shows is drawn once per scene load, and
// revealed the first time the player walks in.
class DoorHighJack final : public Component {
public:
    static void reflect(Reflection<DoorHighJack>& r);

    void awake() override;
    void onTriggerEnter(Collider& other) override;

    Ref<GameObject> DoorCircuit;
    bool OnceEntered = true;
    Ref<GameObject> DoorCircuit2;
    int RoomDoorCircuitNumb = 0;
    Ref<GameObject> Timer;
    Ref<GameObject> Sparks;
};

}  // namespace sr::game
