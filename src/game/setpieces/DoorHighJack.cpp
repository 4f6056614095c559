/*
 * Draws a panel number on awake, and on the player's first entry hides the timer and sparks and
 * shows the circuit panel of that number.
 */
#include "game/setpieces/DoorHighJack.h"

namespace sr::game {

void DoorHighJack::reflect(Reflection<DoorHighJack>& r) {
    r.field("DoorCircuit", &DoorHighJack::DoorCircuit);
    r.field("OnceEntered", &DoorHighJack::OnceEntered);
    r.field("DoorCircuit2", &DoorHighJack::DoorCircuit2);
    r.field("RoomDoorCircuitNumb", &DoorHighJack::RoomDoorCircuitNumb);
    r.field("Timer", &DoorHighJack::Timer);
    r.field("Sparks", &DoorHighJack::Sparks);
}

void DoorHighJack::awake() { RoomDoorCircuitNumb = random().range(1, 3); }

void DoorHighJack::onTriggerEnter(Collider& other) {
    // OnceEntered is true until the player's first entry; clearing it makes later entries return
    // here.
    if (!OnceEntered || !other.gameObject().compareTag("Player")) return;
    OnceEntered = false;
    if (GameObject* t = Timer.get()) t->setActive(false);
    if (GameObject* s = Sparks.get()) s->setActive(false);
    // 1 shows DoorCircuit and 2 shows DoorCircuit2; with another number no panel appears.
    const Ref<GameObject>& circuit = RoomDoorCircuitNumb == 2 ? DoorCircuit2 : DoorCircuit;
    if (RoomDoorCircuitNumb == 1 || RoomDoorCircuitNumb == 2) {
        if (GameObject* c = circuit.get()) c->setActive(true);
    }
}

}  // namespace sr::game
