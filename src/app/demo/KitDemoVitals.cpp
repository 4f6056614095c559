/*
 * Keeps hit points for the demo player and changes them through two operations reflected by name.
 * Below 1 hit point both operations do nothing, so healing cannot bring the player back.
 */
#include "app/demo/KitDemoVitals.h"

#include <algorithm>

namespace sr::app {

void KitDemoVitals::reflect(Reflection<KitDemoVitals>& r) {
    r.field("hitPoints", &KitDemoVitals::hitPoints);
    r.field("maximumHitPoints", &KitDemoVitals::maximumHitPoints);
    r.field("zoomed", &KitDemoVitals::zoomed);
    r.field("heals", &KitDemoVitals::heals);
    r.op("HealPlayer", &KitDemoVitals::HealPlayer);
    r.op("ApplyDamage", &KitDemoVitals::ApplyDamage);
}

void KitDemoVitals::HealPlayer(float healAmt) {
    if (hitPoints < 1) return;
    // Capped at the maximum: 60 plus 50 gives 100.
    hitPoints = std::min(hitPoints + healAmt, maximumHitPoints);
    ++heals;
    log("player: healed to " + Value(hitPoints).describe());
}

void KitDemoVitals::ApplyDamage(float damage) {
    if (hitPoints < 1) return;
    // There is no floor at zero: 60 minus 80 leaves -20, and later hits are then ignored.
    hitPoints -= damage;
    log("player: hurt, " + Value(hitPoints).describe() + " left");
}

}  // namespace sr::app
