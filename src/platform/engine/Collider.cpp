#include "platform/engine/Collider.h"

#include "platform/engine/Reflection.h"

namespace sr {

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
