#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Service.h"
#include "platform/engine/Transform.h"

namespace sr {

class GameObject;
class Registry;
class Scene;

// Rays and casts test the layers whose bits are set; layer 2 is the one rays leave alone.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << 2);

// What a ray or cast hit. Good for the moment it was made: keep the handles, not the record.
struct RaycastHit {
    glm::vec3 point{0, 0, 0};   // where it touched, world space
    glm::vec3 normal{0, 0, 0};  // of the surface hit, unit length, facing the ray
    float distance = 0;         // from the origin along the direction (the centre's travel for a cast)
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;    // the collider's body; null for static geometry
    Ref<GameObject> gameObject;  // the collider's object
    Ref<Transform> transform;    // the body's transform when there is one, else the collider's
};

// What an overlap query found: one entry per collider. Good for the moment it was made.
struct OverlapHit {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;    // the collider's body; null for static geometry
    Ref<GameObject> gameObject;  // the collider's object
    float distance = 0;          // from the query's centre to the collider's surface; 0 inside it
};

namespace physics_detail {
struct WorldData;
}

// The collision world of one scene, on Bullet: static colliders, rigid bodies, trigger volumes,
// the layer collision matrix and the ray and sphere queries. Made on first use by the scene's
// colliders and bodies; a scene without any costs nothing per physics step.
//
// Game code reaches it through physics(component) and never sees a Bullet type.
class PhysicsWorld final : public SceneService, private TransformWatcher {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Before the agents that move in it.
    int order() const override { return -100; }
    void physicsStep(float fixedDeltaTime) override;

    // m/s^2; the scene setting "gravity" sets it at creation.
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);

    // Layers 0..31. Ignored pairs neither collide nor report each other in trigger volumes;
    // queries still see both.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;

    // Queries. Directions need not be unit length; a zero direction hits nothing. Trigger volumes
    // are never hit, nor is a collider the origin lies inside. A hit exactly at maxDistance counts.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = mathf::kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers);
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = mathf::kInfinity,
                 std::uint32_t layerMask = kDefaultRaycastLayers);
    // One hit per collider, nearest first; equal distances keep the order the colliders first
    // joined the world in.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = mathf::kInfinity,
                                       std::uint32_t layerMask = kDefaultRaycastLayers);
    // A sphere of `radius` swept from `origin`: the first collider it would touch. Colliders the
    // sphere already overlaps at the start are left out. `distance` is how far the centre moved.
    bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance = mathf::kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers);
    // Every solid collider within `radius` of `center` (touching counts), static or on a body, in
    // the order the colliders first joined the world. Trigger volumes are never found. A negative
    // or non-finite radius finds nothing.
    std::vector<OverlapHit> overlapSphere(const glm::vec3& center, float radius,
                                          std::uint32_t layerMask = kDefaultRaycastLayers);

    // Counts, for tests and benchmarks of the "costs nothing" rules.
    struct Stats {
        std::uint64_t simulatedSteps = 0;  // physics steps that ran the Bullet simulation
        std::uint64_t triggerPasses = 0;   // physics steps that tested trigger volumes
        std::uint64_t poseRefreshes = 0;   // colliders re-placed because something moved them
        std::size_t staticColliders = 0, bodies = 0, triggers = 0;
    };
    Stats stats() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend struct physics_detail::WorldData;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void forgetCollider(Collider& c);  // teardown: no callbacks, no look at other objects
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void forgetBody(Rigidbody& rb);
    Rigidbody* attachedBody(const Collider& c) const;
    bool bodySleeping(const Rigidbody& rb) const;

    void transformChanged(Transform& t) override;

    Scene& scene_;
    glm::vec3 gravity_{0, -9.81f, 0};
    std::array<std::uint32_t, 32> ignoreMatrix_{};  // bit b of row a: layers a and b ignore each other
    std::unique_ptr<physics_detail::WorldData> data_;
};

// The collision world of a component's scene (made if the scene has none yet).
PhysicsWorld& physics(const Component& component);
PhysicsWorld& physics(Scene& scene);

// Content names of the collider and rigid body classes.
void registerPhysicsComponents(Registry& registry);

}  // namespace sr
