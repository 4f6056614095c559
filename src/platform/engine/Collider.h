#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace sr {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
struct WorldData;
}  // namespace physics_detail

enum class ColliderShape { Box, Sphere, Capsule };

// A collision volume on an object. Without a Rigidbody on the object (or a parent) it is static
// geometry; code that moves its object moves it. It takes part in the scene's collision world
// while it is enabled and its object is active.
//
// The fields are read when the collider joins the world and again whenever its object moves;
// colliders of a rigid body and trigger volumes are re-read every physics step, so a crouching
// capsule can change its height from code.
class Collider : public Component {
public:
    ~Collider() override;
    static void reflect(Reflection<Collider>& r);
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

    // The body this collider moves with, or null for static geometry and for a collider that is
    // not in the world (disabled, or on an inactive object).
    Rigidbody* attachedRigidbody() const;

    glm::vec3 center{0, 0, 0};  // in the object's local space
    bool isTrigger = false;
    // Static geometry the navigation mesh may walk on. Every other static, solid collider still
    // blocks the mesh as an obstacle.
    bool walkable = false;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldData;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderEntry* entry_ = nullptr;
    std::uint64_t order_ = 0;  // first registration in its world: ties between hits go by it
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
