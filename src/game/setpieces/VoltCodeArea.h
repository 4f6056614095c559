#pragma once

#include "platform/engine.h"

namespace sr::game {

// The vault room: its robbers stay deaf and blind until the player has been in the code area;
// the first entry opens the code panel and takes the door away.
class VoltCodeArea final : public Component {
public:
    static void reflect(Reflection<VoltCodeArea>& r);

    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    Ref<GameObject> VoltCode;
    Ref<GameObject> RoomEnemy;
    Ref<GameObject> VaultEnemy;
    Ref<GameObject> Door;
    bool OnceEntered = true;
};

}  // namespace sr::game
