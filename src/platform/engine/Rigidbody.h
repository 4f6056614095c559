#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"

namespace sr {

class PhysicsWorld;
namespace physics_detail {
struct BodyEntry;
struct WorldData;
}  // namespace physics_detail

// How a push is measured: a force or an acceleration acts over the coming physics step; an impulse
// or a velocity change acts at once (at the start of that step). Force and impulse are divided by
// the mass; acceleration and velocity change are not.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Axis locks for Rigidbody::constraints, as bits that combine (world axes).
struct RigidbodyConstraints {
    static constexpr int kNone = 0;
    static constexpr int kFreezePositionX = 1 << 1;
    static constexpr int kFreezePositionY = 1 << 2;
    static constexpr int kFreezePositionZ = 1 << 3;
    static constexpr int kFreezeRotationX = 1 << 4;
    static constexpr int kFreezeRotationY = 1 << 5;
    static constexpr int kFreezeRotationZ = 1 << 6;
    static constexpr int kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
    static constexpr int kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
    static constexpr int kFreezeAll = kFreezePosition | kFreezeRotation;
};

// Makes its object (and the colliders on it and below it) a moving body of the collision world.
// Dynamic bodies are moved by the simulation, which writes the object's world pose after every
// physics step; kinematic bodies follow their transform (or movePosition / moveRotation) and push
// dynamic ones without being pushed back.
//
// The fields are plain data that content, scripts and code may write at any time: the world reads
// them before every physics step, so a change takes effect before anything moves again. `velocity`
// and `angularVelocity` are written back after every step the body moves in.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;
    static void reflect(Reflection<Rigidbody>& r);

    void onEnable() override;
    void onDisable() override;

    float mass = 1.0f;          // kg, above 0
    float drag = 0.0f;          // 1/s: each step the velocity is divided by (1 + drag * step)
    float angularDrag = 0.05f;  // 1/s, the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    glm::vec3 velocity{0, 0, 0};         // m/s, world space
    glm::vec3 angularVelocity{0, 0, 0};  // rad/s, world space
    int constraints = RigidbodyConstraints::kNone;
    bool freezeRotation = false;  // locks all three rotation axes, whatever `constraints` says

    // Pushes, applied at the next physics step; a kinematic body ignores them.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // The push at a world point also turns the body about its centre (the object's origin).
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Where the body should be after the next physics step: a kinematic body travels there during
    // the step (pushing what is in the way), a dynamic one is put there.
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);

    void wakeUp();
    // A dynamic body that has come to rest is left out of the simulation until something touches,
    // pushes or moves it.
    bool isSleeping() const;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldData;
    struct Pending {
        glm::vec3 force{0}, impulse{0};                              // N, N*s
        glm::vec3 torque{0}, torqueImpulse{0};                       // N*m, N*m*s
        glm::vec3 angularAcceleration{0}, angularVelocityChange{0};  // rad/s^2, rad/s
        bool any = false;
        bool wake = false;
        bool hasPosition = false, hasRotation = false;
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };

    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyEntry* entry_ = nullptr;
    Pending pending_;
};

}  // namespace sr
