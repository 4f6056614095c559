#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace sr {

enum class ColliderShape { Box, Sphere, Capsule };

// A collision volume on an object. Without a Rigidbody on the object (or a parent) it is static
// geometry; code that moves its object moves it.
class Collider : public Component {
public:
    static void reflect(Reflection<Collider>& r);
    virtual ColliderShape shape() const = 0;

    glm::vec3 center{0, 0, 0};  // in the object's local space
    bool isTrigger = false;
    // Static geometry the navigation mesh may walk on. Every other static, solid collider still
    // blocks the mesh as an obstacle.
    bool walkable = false;
};

class BoxCollider final : public Collider {
public:
    static void reflect(Reflection<BoxCollider>& r);
    ColliderShape shape() const override { return ColliderShape::Box; }
    glm::vec3 size{1, 1, 1};  // full extents, local space
};

class SphereCollider final : public Collider {
public:
    static void reflect(Reflection<SphereCollider>& r);
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    static void reflect(Reflection<CapsuleCollider>& r);
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis of the capsule: 0 X, 1 Y, 2 Z
};

}  // namespace sr
