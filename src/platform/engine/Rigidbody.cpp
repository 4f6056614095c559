/*
 * Connects a body component to the scene's physics world and collects pushes, target poses and
 * wake requests for it. The add, move and wake calls change only pending_, so nothing moves at the
 * moment of the call; pushes add up, while a later target pose replaces an earlier one. Disabling
 * and destroying go back through world_, which may be null.
 */
#include "platform/engine/Rigidbody.h"

#include "platform/engine/Physics.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace sr {

Rigidbody::~Rigidbody() {
    if (world_) world_->forgetBody(*this);
}

void Rigidbody::onEnable() { scene().service<PhysicsWorld>().addBody(*this); }

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::reflect(Reflection<Rigidbody>& r) {
    r.field("mass", &Rigidbody::mass);
    r.field("drag", &Rigidbody::drag);
    r.field("angularDrag", &Rigidbody::angularDrag);
    r.field("useGravity", &Rigidbody::useGravity);
    r.field("isKinematic", &Rigidbody::isKinematic);
    r.field("velocity", &Rigidbody::velocity);
    r.field("angularVelocity", &Rigidbody::angularVelocity);
    r.field("constraints", &Rigidbody::constraints);
    r.field("freezeRotation", &Rigidbody::freezeRotation);
    r.op("wakeUp", &Rigidbody::wakeUp);
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.force += force; break;
        // Scaling by mass turns an acceleration into the force that yields it: 3 m/s^2 on a 2 kg
        // body is stored as 6 N, so one sum serves both modes.
        case ForceMode::Acceleration: pending_.force += force * mass; break;
        case ForceMode::Impulse: pending_.impulse += force; break;
        case ForceMode::VelocityChange: pending_.impulse += force * mass; break;
    }
    pending_.any = true;
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    addForce(force, mode);
    // The turning part, as the force it equals would give about the body's centre.
    const glm::vec3 arm = position - transform().position();
    const bool massScaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    // With a 2 kg body, an arm of (1, 0, 0) and an acceleration of (0, 3, 0), the force is (0, 6,
    // 0) and the turn (0, 0, 6).
    const glm::vec3 turn = glm::cross(arm, massScaled ? force * mass : force);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        pending_.torque += turn;
    } else {
        pending_.torqueImpulse += turn;
    }
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.torque += torque; break;
        case ForceMode::Impulse: pending_.torqueImpulse += torque; break;
        // These two modes keep sums of their own, because turning them into torque would take the
        // body's inertia, not just its mass.
        case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
        case ForceMode::VelocityChange: pending_.angularVelocityChange += torque; break;
    }
    pending_.any = true;
}

void Rigidbody::movePosition(const glm::vec3& position) {
    pending_.hasPosition = true;
    pending_.position = position;
}

void Rigidbody::moveRotation(const glm::quat& rotation) {
    pending_.hasRotation = true;
    pending_.rotation = glm::normalize(rotation);
}

void Rigidbody::wakeUp() { pending_.wake = true; }

// A body outside a world counts as awake.
bool Rigidbody::isSleeping() const { return world_ && world_->bodySleeping(*this); }

}  // namespace sr
