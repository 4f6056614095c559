/*
 * Hands one cut-scene stage to the next: the dummy goes off, scene3 comes on, and the component's
 * own object is switched off last.
 */
#include "game/setpieces/characterAnim.h"

namespace sr::game {

void characterAnim::reflect(Reflection<characterAnim>& r) {
    r.field("scene3", &characterAnim::scene3);
    r.field("dummy", &characterAnim::dummy);
    r.op("stopAnim", &characterAnim::stopAnim);
}

void characterAnim::stopAnim() {
    if (GameObject* d = dummy.get()) d->setActive(false);
    if (GameObject* s = scene3.get()) s->setActive(true);
    gameObject().setActive(false);
}

}  // namespace sr::game
