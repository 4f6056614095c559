#include "game/enemies/AlertPlayer.h"

#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"

namespace sr::game {

namespace {

// Any NPC body below this many hit points counts as a robber that sets off the alarm; with the
// usual 100 that is every one of them.
constexpr float kAlarmHitPoints = 200;

}  // namespace

void AlertPlayer::reflect(Reflection<AlertPlayer>& /*r*/) {}

AI* AlertPlayer::owner() {
    if (!owner_) owner_ = getComponentInParent<AI>();
    return owner_.get();
}

void AlertPlayer::onTriggerStay(Collider& other) {
    AI* npc = owner();
    if (!npc || npc->startShooting) return;
    const GameObject& go = other.gameObject();
    const CharacterDamage* health = go.getComponentInParent<CharacterDamage>();
    const AI* neighbour = go.getComponentInParent<AI>();
    if ((health && health->hitPoints < kAlarmHitPoints) || (neighbour && neighbour->startShooting)) {
        npc->startShooting = true;
    }
}

}  // namespace sr::game
