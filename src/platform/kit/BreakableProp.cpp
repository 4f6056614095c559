/*
 * Counts damage down to a single break, guarded by the broken flag that both operations test
 * first. Break plays the sound, then swaps the prop for its broken form, or hides it when there is
 * none to show.
 */
#include "platform/kit/BreakableProp.h"

#include "platform/kit/HitRecord.h"
#include "platform/kit/PositionalSoundPlayer.h"

namespace sr::kit {

void BreakableProp::reflect(Reflection<BreakableProp>& r) {
    r.field("hitPoints", &BreakableProp::hitPoints);
    r.field("brokenTemplate", &BreakableProp::brokenTemplate);
    r.field("breakSound", &BreakableProp::breakSound);
    r.field("breakVolume", &BreakableProp::breakVolume);
    r.field("broken", &BreakableProp::broken);
    r.op("ApplyDamage", &BreakableProp::ApplyDamage);
    r.op("Break", &BreakableProp::Break);
}

void BreakableProp::ApplyDamage(float damage) {
    if (broken) return;
    hitPoints -= damage;
    // With 20 points, two hits of 12 leave 8 and then -4, which is stored as 0.
    if (hitPoints <= 0) {
        hitPoints = 0;
        Break();
    }
}

void BreakableProp::Break() {
    if (broken) return;
    broken = true;
    Transform& t = transform();
    PositionalSoundPlayer::playClipAt(scene(), breakSound, t.position(), breakVolume);
    if (brokenTemplate) {
        GameObject* parent = gameObject().parent();
        if (GameObject* pieces = engine().instantiate(brokenTemplate, t.position(), t.rotation(), parent)) {
            // The instantiate call passes only position and rotation, so the scale is copied
            // separately; both objects have the same parent, so the local value carries over.
            pieces->transform().setLocalScale(t.localScale());
            scene().destroy(&gameObject());
            return;
        }
    }
    // No broken form (or one that failed to load, which the engine logged): the prop vanishes.
    gameObject().setActive(false);
}

}  // namespace sr::kit
