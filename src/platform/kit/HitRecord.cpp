/*
 * Copies a raycast result into a record that can be kept, resolves the object it struck, and
 * spawns effects with an optional removal timer.
 */
#include "platform/kit/HitRecord.h"

namespace sr::kit {

HitRecord HitRecord::fromRaycast(const RaycastHit& hit) {
    HitRecord h;
    h.point = hit.point;
    h.normal = hit.normal;
    h.collider = hit.collider;
    h.object = hit.gameObject;
    return h;
}

GameObject* HitRecord::hitObject() const {
    // The stored object answers only when the collider handle is empty, as in a record filled
    // without a collider.
    if (Collider* c = collider.get()) return &c->gameObject();
    return object.get();
}

GameObject* spawnEffect(Component& owner, const TemplateRef& effect, const glm::vec3& position,
                        const glm::quat& rotation, float lifetimeSeconds, GameObject* parent) {
    if (!effect) return nullptr;
    GameObject* go = owner.engine().instantiate(effect, position, rotation, parent);
    if (go && lifetimeSeconds > 0) owner.scene().destroy(go, lifetimeSeconds);
    return go;
}

}  // namespace sr::kit
