#pragma once

#include "platform/engine.h"

namespace sr::game {

class AI;

// A trigger volume under an NPC that lets alarms spread: another NPC inside it that is already
// alarmed (or is simply alive enough to carry CharacterDamage below 200 hit points) raises the
// alarm of the volume's own NPC. The player carries neither, so only NPCs set it off.
class AlertPlayer final : public Component {
public:
    static void reflect(Reflection<AlertPlayer>& r);

    void onTriggerStay(Collider& other) override;

private:
    AI* owner();

    Ref<AI> owner_;  // the AI in the volume's parent chain, found on first use
};

}  // namespace sr::game
