#pragma once

#include "platform/engine.h"

namespace sr::game {

// Level 1's search-light switch: near it the player gets a button; pressing it opens the way,
// starts the timer and puts the light out for the robbers (the mission controller's sequence,
// run as our own routine so it ends with this object).
class SearchLightOn final : public Component {
public:
    static void reflect(Reflection<SearchLightOn>& r);

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void ButtonClickSearchLight();  // the button's tap

    Ref<GameObject> SearchLightButton;
    Ref<GameObject> Timer;
    Ref<GameObject> DummyBloackage;
};

}  // namespace sr::game
