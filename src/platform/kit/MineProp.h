#pragma once

#include "platform/kit/ExplosiveProp.h"

namespace sr::kit {

// An explosive that also goes off when someone steps on it: a solid collider of the player (an
// object tagged "Player", or below one) or of an NPC entering the mine's trigger volume sets it
// off, as does enough damage. Props, shells and other loose bodies rolling in do not.
class MineProp final : public ExplosiveProp {
public:
    static void reflect(Reflection<MineProp>& r);

    bool triggeredByPlayer = true;
    bool triggeredByNpcs = true;

    void onTriggerEnter(Collider& other) override;
};

}  // namespace sr::kit
