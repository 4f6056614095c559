/*
 * Deals the player fatal damage and plays the squish at his position on first contact, then sets
 * fxPlayed so that later contacts do nothing.
 */
#include "game/setpieces/ElevatorCrushCollider.h"

#include "game/player/FPSPlayer.h"
#include "platform/kit/PositionalSoundPlayer.h"

namespace sr::game {

namespace {
constexpr float kSquishVolume = 0.75f;
}  // namespace

void ElevatorCrushCollider::reflect(Reflection<ElevatorCrushCollider>& r) {
    r.field("squishSnd", &ElevatorCrushCollider::squishSnd);
    r.field("fxPlayed", &ElevatorCrushCollider::fxPlayed);
    r.op("Reset", &ElevatorCrushCollider::Reset);
}

void ElevatorCrushCollider::onTriggerEnter(Collider& other) {
    if (fxPlayed) return;
    GameObject& body = other.gameObject();
    if (!body.compareTag("Player")) return;
    // The tag alone is not enough: a tagged object without FPSPlayer leaves before fxPlayed is
    // set, so it does not use up the single crush.
    FPSPlayer* player = body.getComponent<FPSPlayer>();
    if (!player) return;
    // One point past the maximum: no health the player can have survives it.
    player->ApplyDamage(player->maximumHitPoints + 1);
    kit::PositionalSoundPlayer::playClipAt(scene(),
                                           squishSnd,
                                           body.transform().position(),
                                           kSquishVolume,
                                           /*spatialBlend=*/1,
                                           /*pitch=*/1);
    fxPlayed = true;
}

void ElevatorCrushCollider::Reset() {
    // A collider of whatever shape is kept as it is, trigger flag included; only an object without
    // one gets the box.
    if (gameObject().getComponent<Collider>()) return;
    if (BoxCollider* box = gameObject().addComponent<BoxCollider>()) box->isTrigger = true;
}

}  // namespace sr::game
