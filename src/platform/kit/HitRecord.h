#pragma once

#include <glm/glm.hpp>

#include "platform/engine.h"

namespace sr::kit {

// Where a shot met something: what impact effects, bullet marks and damage receivers are given.
// Keep handles, not the physics record: a ray hit is good only for the step it was made in.
struct HitRecord {
    glm::vec3 point{0, 0, 0};
    glm::vec3 normal{0, 1, 0};  // of the surface, facing the shooter
    Ref<Collider> collider;
    Ref<GameObject> object;  // the collider's object

    static HitRecord fromRaycast(const RaycastHit& hit);
    // The object hit: the collider's object, else `object`.
    GameObject* hitObject() const;
};

// Small helpers the props and effects share.
// Puts a copy of `effect` at the pose and removes it `lifetimeSeconds` of game time later (never,
// for 0 or less). Null when the template is empty or does not load (the engine logs why).
GameObject* spawnEffect(Component& owner, const TemplateRef& effect, const glm::vec3& position,
                        const glm::quat& rotation, float lifetimeSeconds, GameObject* parent = nullptr);

}  // namespace sr::kit
