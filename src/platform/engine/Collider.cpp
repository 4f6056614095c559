#include "platform/engine/Collider.h"

#include "platform/engine/Physics.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sr {

Collider::~Collider() {
    // Normally onDisable has taken it out already; a scene torn down without the disable pass
    // (engine shutdown) leaves it to the destructor, which must not touch other objects.
    if (world_) world_->forgetCollider(*this);
}

void Collider::onEnable() { scene().service<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return world_ ? world_->attachedBody(*this) : nullptr; }

void Collider::reflect(Reflection<Collider>& r) {
    r.field("center", &Collider::center);
    r.field("isTrigger", &Collider::isTrigger);
    r.field("walkable", &Collider::walkable);
}

void BoxCollider::reflect(Reflection<BoxCollider>& r) {
    r.base<Collider>();
    r.field("size", &BoxCollider::size);
}

void SphereCollider::reflect(Reflection<SphereCollider>& r) {
    r.base<Collider>();
    r.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::reflect(Reflection<CapsuleCollider>& r) {
    r.base<Collider>();
    r.field("radius", &CapsuleCollider::radius);
    r.field("height", &CapsuleCollider::height);
    r.field("direction", &CapsuleCollider::direction);
}

}  // namespace sr
