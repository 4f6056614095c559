#pragma once

#include "platform/engine.h"

namespace sr::game {

// Clip-event receiver of the locker cut scene: the safe opens, the hand takes the key, and the
// keys give way to the briefcase.
class openLockerDoor final : public Component {
public:
    static void reflect(Reflection<openLockerDoor>& r);

    void openSafe();    // clip event
    void pickUpItem();  // clip event
    void hideKeys();    // clip event

    Ref<GameObject> safe;
    Ref<GameObject> keys;
    Ref<GameObject> BriefCaseInHand;
};

}  // namespace sr::game
