#include "platform/kit/MovementController.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/kit/AimController.h"
#include "platform/kit/InputRecord.h"

namespace sr::kit {

namespace {

constexpr int kPlayerLayer = 11;
constexpr int kLeanLayer = 20;
constexpr int kIgnoreRaycastLayer = 2;
// What the body stands on, bumps into and leans against: everything but itself.
constexpr std::uint32_t kWorldMask =
    kAllLayers & ~((1u << kPlayerLayer) | (1u << kLeanLayer) | (1u << kIgnoreRaycastLayer));

// The body feels around with rays, not sphere casts: a cast starting inside the player's own
// capsule costs a penetration solve against it every time, rays skip it for nothing. Five rays
// through the capsule (its axis and four around it) stand for its footprint.
constexpr float kFootprintFactor = 0.7f;  // of the radius, for the four outer rays
constexpr int kFootprintRays = 5;
constexpr float kWallSkinM = 0.05f;
constexpr float kCeilingMarginM = 0.02f;
constexpr float kKneeM = 0.45f;
constexpr float kLeanProbeRadiusM = 0.15f;  // half the head's width
constexpr float kLeanWallMarginM = 0.05f;
constexpr float kLeanColliderRadiusM = 0.2f;
// Right after take-off the feet are still within reach of the ground probe.
constexpr float kTakeoffSeconds = 0.12f;
constexpr float kInputDeadM = 0.1f;
constexpr float kMovingSpeedMps = 0.1f;
constexpr float kSprintForwardInput = 0.1f;
constexpr float kFallingSpeedMps = 0.05f;
// Resting contact leaves a few millimetres either way; pulling the feet down over that would
// press the capsule into a slope and creep down it.
constexpr float kSnapGapM = 0.005f;

glm::vec3 flat(const glm::vec3& v) { return {v.x, 0, v.z}; }

glm::vec3 flatUnit(const glm::vec3& v) {
    const glm::vec3 f = flat(v);
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : glm::vec3(0, 0, 1);
}

// Whether a world point lies inside a trigger volume, from its shape: queries never see triggers.
bool contains(const Collider& c, const glm::vec3& point) {
    const Transform& t = c.transform();
    const glm::vec3 local = t.inverseTransformPoint(point) - c.center;
    switch (c.shape()) {
        case ColliderShape::Box: {
            const glm::vec3 half = static_cast<const BoxCollider&>(c).size * 0.5f;
            return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
        }
        case ColliderShape::Sphere: return glm::length(local) <= static_cast<const SphereCollider&>(c).radius;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int axis = std::clamp(cap.direction, 0, 2);
            const float half = std::max(0.0f, cap.height * 0.5f - cap.radius);
            glm::vec3 nearest = local;
            nearest[axis] = std::clamp(local[axis], -half, half);
            return glm::length(local - nearest) <= cap.radius;
        }
    }
    assert(false && "unknown collider shape");
    return false;
}

}  // namespace

void MovementController::reflect(Reflection<MovementController>& r) {
    using M = MovementController;
    r.field("inputComponent", &M::inputComponent);
    r.field("cameraObj", &M::cameraObj);
    r.field("body", &M::body);
    r.field("capsule", &M::capsule);
    r.field("leanObj", &M::leanObj);
    r.field("leanCol", &M::leanCol);

    r.field("walkSpeed", &M::walkSpeed);
    r.field("sprintSpeed", &M::sprintSpeed);
    r.field("crouchSpeed", &M::crouchSpeed);
    r.field("proneSpeed", &M::proneSpeed);
    r.field("backwardSpeedFactor", &M::backwardSpeedFactor);
    r.field("zoomSpeedFactor", &M::zoomSpeedFactor);
    r.field("groundAcceleration", &M::groundAcceleration);
    r.field("airAcceleration", &M::airAcceleration);
    r.field("jumpSpeed", &M::jumpSpeed);
    r.field("standingHeight", &M::standingHeight);
    r.field("crouchHeight", &M::crouchHeight);
    r.field("proneHeight", &M::proneHeight);
    r.field("capsuleRadius", &M::capsuleRadius);
    r.field("crouchCameraHeight", &M::crouchCameraHeight);
    r.field("proneCameraHeight", &M::proneCameraHeight);
    r.field("cameraEaseRate", &M::cameraEaseRate);
    r.field("groundCheckDistance", &M::groundCheckDistance);
    r.field("maxSlopeAngle", &M::maxSlopeAngle);
    r.field("leanDistance", &M::leanDistance);
    r.field("leanSpeed", &M::leanSpeed);
    r.field("breathTime", &M::breathTime);

    r.field("inputX", &M::inputX);
    r.field("inputY", &M::inputY);
    r.field("grounded", &M::grounded);
    r.field("jumping", &M::jumping);
    r.field("falling", &M::falling);
    r.field("fallingDistance", &M::fallingDistance);
    r.field("crouched", &M::crouched);
    r.field("prone", &M::prone);
    r.field("proneMove", &M::proneMove);
    r.field("moving", &M::moving);
    r.field("sprintActive", &M::sprintActive);
    r.field("sprintStopTime", &M::sprintStopTime);
    r.field("cancelSprint", &M::cancelSprint);
    r.field("canRun", &M::canRun);
    r.field("hideWeapon", &M::hideWeapon);
    r.field("lowerGunForClimb", &M::lowerGunForClimb);
    r.field("lowerGunForSwim", &M::lowerGunForSwim);
    r.field("holdingObject", &M::holdingObject);
    r.field("belowWater", &M::belowWater);
    r.field("drowning", &M::drowning);
    r.field("playerHeightMod", &M::playerHeightMod);
    r.field("leanAmt", &M::leanAmt);
    r.field("leanPos", &M::leanPos);
    r.field("cameraHeight", &M::cameraHeight);
    r.field("standingCameraHeight", &M::standingCameraHeight);
}

void MovementController::awake() {
    GameObject& self = gameObject();
    self.setLayer(kPlayerLayer);
    if (!inputComponent) inputComponent = getComponent<InputRecord>();
    if (!body) body = getComponent<Rigidbody>();
    if (!body) body = self.addComponent<Rigidbody>();
    body->freezeRotation = true;
    if (!capsule) capsule = getComponent<CapsuleCollider>();
    if (!capsule) {
        capsule = self.addComponent<CapsuleCollider>();
        capsule->radius = capsuleRadius;
    }
    capsule->direction = 1;
    capsule->height = heightOf(Stance::Standing);
    capsule->center = {0, capsule->height * 0.5f, 0};

    // The lean collider is a separate kinematic body: under the player's own body it would be
    // one more shape of the capsule's compound and push the player around.
    if (!leanObj && leanCol) leanObj = &leanCol->gameObject();
    if (!leanObj) leanObj = &scene().createObject("LeanObj", &self);
    leanObj->setLayer(kLeanLayer);
    Rigidbody* leanBody = leanObj->getComponent<Rigidbody>();
    if (!leanBody) leanBody = leanObj->addComponent<Rigidbody>();
    leanBody->isKinematic = true;
    leanBody->useGravity = false;
    if (!leanCol) leanCol = leanObj->getComponent<Collider>();
    if (!leanCol) {
        auto* sphere = leanObj->addComponent<SphereCollider>();
        sphere->radius = kLeanColliderRadiusM;
        leanCol = sphere;
    }
    physics(*this).ignoreLayerCollision(kPlayerLayer, kLeanLayer);
    cameraHeight = cameraHeightOf(Stance::Standing);
    placeLean();
}

void MovementController::start() {
    aim_ = getComponent<AimController>();
    water_.clear();
    for (GameObject* go : scene().findObjectsWithTag("Water")) {
        for (Collider* c : go->getComponents<Collider>()) {
            if (c->isTrigger) water_.emplace_back(c);
        }
    }
}

float MovementController::heightOf(Stance s) const {
    switch (s) {
        case Stance::Standing: return standingHeight + playerHeightMod;
        case Stance::Crouched: return crouchHeight;
        case Stance::Prone: return proneHeight;
    }
    assert(false && "unknown stance");
    return standingHeight;
}

float MovementController::cameraHeightOf(Stance s) const {
    switch (s) {
        case Stance::Standing: return standingCameraHeight + playerHeightMod;
        case Stance::Crouched: return crouchCameraHeight;
        case Stance::Prone: return proneCameraHeight;
    }
    assert(false && "unknown stance");
    return standingCameraHeight;
}

float MovementController::stanceHeight() const { return heightOf(stance_); }
float MovementController::stanceCameraHeight() const { return cameraHeightOf(stance_); }

float MovementController::horizontalSpeed() const { return body ? glm::length(flat(body->velocity)) : 0.0f; }

bool MovementController::aimingNow() const { return aim_ && aim_->zoomed; }

void MovementController::update() {
    // Presses last one frame, and a frame may hold no fixed step: keep them for the next one.
    if (InputRecord* in = inputComponent.get()) {
        if (in->jumpPress) jumpQueued_ = true;
        if (in->proneHold && !proneHeldBefore_) proneToggleQueued_ = true;
        proneHeldBefore_ = in->proneHold;
    }
    // The camera reads the fall every frame; the body moved in the physics step since.
    if (!grounded) fallingDistance = std::max(0.0f, takeoffY_ - transform().position().y);
    const float dt = time().deltaTime();
    const float target = stanceCameraHeight();
    cameraHeight += (target - cameraHeight) * std::min(1.0f, cameraEaseRate * dt);
    if (std::fabs(target - cameraHeight) < 1e-4f) cameraHeight = target;
    placeLean();
}

void MovementController::fixedUpdate() {
    if (!body || !capsule) return;
    const float dt = time().deltaTime();
    if (!(dt > 0)) return;
    readInput();
    probeGround();
    updateStance();
    const bool aiming = aimingNow();
    updateSprint(aiming);
    move(dt, aiming);
    updateLean(dt);
    updateWater();
    proneMove = prone && moving;
    lowerGunForSwim = belowWater;
    hideWeapon = lowerGunForClimb || lowerGunForSwim;
    canRun = sprintActive && grounded && moving;
}

void MovementController::readInput() {
    const InputRecord* in = inputComponent.get();
    if (!in) return;  // inputX / inputY stay as others wrote them
    inputX = mathf::clamp(in->moveX, -1, 1);
    inputY = mathf::clamp(in->moveY, -1, 1);
}

glm::vec3 MovementController::footprint(int i) const {
    const float o = capsule->radius * kFootprintFactor;
    switch (i) {
        case 0: return {0, 0, 0};
        case 1: return {o, 0, 0};
        case 2: return {-o, 0, 0};
        case 3: return {0, 0, o};
        case 4: return {0, 0, -o};
        default: break;
    }
    assert(false && "footprint has five rays");
    return {0, 0, 0};
}

void MovementController::probeGround() {
    const glm::vec3 feet = transform().position();
    const float r = capsule->radius;
    const glm::vec3 lowCentre = feet + glm::vec3(0, r, 0);  // centre of the capsule's lower cap
    const bool wasGrounded = grounded;
    const bool takingOff = jumping && (time().time() - jumpStartTime_ < kTakeoffSeconds || body->velocity.y > 0.5f);

    bool onGround = false;
    if (!takingOff) {
        PhysicsWorld& world = physics(*this);
        const float minUp = std::cos(maxSlopeAngle * mathf::kDeg2Rad);
        const float reach = r + groundCheckDistance + r;  // the outer rays meet the cap higher up
        float bestGap = mathf::kInfinity;
        RaycastHit hit;
        for (int i = 0; i < kFootprintRays; ++i) {
            if (!world.raycast(lowCentre + footprint(i), {0, -1, 0}, hit, reach, kWorldMask)) continue;
            if (hit.normal.y < minUp) continue;
            // The cap's lowest point over that surface, taken as a plane: exact on slopes, where
            // the cap rests on a point off its axis.
            const float gap = (glm::dot(lowCentre - hit.point, hit.normal) - r) / hit.normal.y;
            if (gap < bestGap) {
                bestGap = gap;
                groundNormal_ = hit.normal;
            }
        }
        if (bestGap <= groundCheckDistance) {
            onGround = true;
            groundGap_ = bestGap;
        }
    }
    grounded = onGround;
    if (grounded) {
        if (!wasGrounded) jumping = false;  // landed
        fallingDistance = 0;
        lastGroundY_ = feet.y;
        groundNormal_ = glm::normalize(groundNormal_);
    } else {
        // Walked off an edge: the rounded feet slip a little over it before the probe loses the
        // ground, so the fall counts from where they last stood.
        if (wasGrounded && !jumping) takeoffY_ = lastGroundY_;
        fallingDistance = std::max(0.0f, takeoffY_ - feet.y);
        groundNormal_ = {0, 1, 0};
        groundGap_ = 0;
    }
    falling = !grounded && body->velocity.y < -kFallingSpeedMps;
}

bool MovementController::roomAbove(float height) const {
    const float r = capsule->radius;
    const glm::vec3 lowCentre = transform().position() + glm::vec3(0, r, 0);
    PhysicsWorld& world = physics(*this);
    for (int i = 0; i < kFootprintRays; ++i) {
        const glm::vec3 at = footprint(i);
        // Up to where the grown capsule's top would be over this ray.
        const float top = height - 2 * r + std::sqrt(std::max(0.0f, r * r - glm::dot(at, at))) + kCeilingMarginM;
        if (top > 0 && world.raycast(lowCentre + at, {0, 1, 0}, top, kWorldMask)) return false;
    }
    return true;
}

void MovementController::updateStance() {
    const InputRecord* in = inputComponent.get();
    if (proneToggleQueued_) {
        proneToggleQueued_ = false;
        // Lying down needs the floor; getting up is always asked for.
        if (wantProne_ || grounded) wantProne_ = !wantProne_;
    }
    if (jumpQueued_ && wantProne_) {
        wantProne_ = false;  // jump gets up instead of jumping
        jumpQueued_ = false;
    }
    Stance wanted = Stance::Standing;
    if (wantProne_) {
        wanted = Stance::Prone;
    } else if (in && in->crouchHold) {
        wanted = Stance::Crouched;
    }
    if (heightOf(wanted) > capsule->height + 1e-4f && !roomAbove(heightOf(wanted))) {
        // Under something low: rise as far as there is room for, else stay down.
        if (wanted == Stance::Standing && stance_ == Stance::Prone && roomAbove(heightOf(Stance::Crouched))) {
            wanted = Stance::Crouched;
        } else {
            wanted = stance_;
        }
    }
    stance_ = wanted;
    crouched = stance_ == Stance::Crouched;
    prone = stance_ == Stance::Prone;
    const float h = heightOf(stance_);
    if (capsule->height != h) {
        capsule->height = h;
        capsule->center = {0, h * 0.5f, 0};
    }
}

void MovementController::updateSprint(bool aiming) {
    const InputRecord* in = inputComponent.get();
    const bool sprintHeld = in && in->sprintHold;
    if (cancelSprint && !sprintHeld) cancelSprint = false;  // released: the next press sprints again
    const bool wanted = sprintHeld && inputY > kSprintForwardInput && stance_ == Stance::Standing && !aiming &&
                        !cancelSprint && (grounded || sprintActive);
    if (sprintActive && !wanted) sprintStopTime = time().time();
    sprintActive = wanted;
}

void MovementController::move(float dt, bool aiming) {
    const Transform& t = transform();
    const glm::vec3 forward = flatUnit(t.forward());
    const glm::vec3 right = flatUnit(t.right());
    glm::vec2 in(inputX, inputY);
    if (std::fabs(in.x) < kInputDeadM && std::fabs(in.y) < kInputDeadM) in = {0, 0};
    if (glm::length(in) > 1) in = glm::normalize(in);

    float speed = walkSpeed;
    switch (stance_) {
        case Stance::Prone: speed = proneSpeed; break;
        case Stance::Crouched: speed = crouchSpeed; break;
        case Stance::Standing: speed = sprintActive ? sprintSpeed : walkSpeed; break;
    }
    if (aiming && !sprintActive) speed *= zoomSpeedFactor;
    if (in.y < 0) speed *= backwardSpeedFactor;
    glm::vec3 wish = (right * in.x + forward * in.y) * speed;
    glm::vec3 v = body->velocity;

    // Sliding along walls: what pushes into a wall is dropped, so the contact never presses the
    // capsule against it (friction would hold a jumping player on the wall).
    const glm::vec3 heading = glm::length(wish) > 1e-4f ? wish : flat(v);
    const float headingLen = glm::length(heading);
    if (headingLen > 1e-4f) {
        const float r = capsule->radius;
        const glm::vec3 dir = heading / headingLen;
        const float reach = r + kWallSkinM + headingLen * dt;
        // Knee and chest height: low walls and overhangs both count.
        const float heights[2] = {std::min(kKneeM, capsule->height * 0.5f), std::max(r, capsule->height - r)};
        PhysicsWorld& world = physics(*this);
        for (float h : heights) {
            RaycastHit hit;
            if (!world.raycast(t.position() + glm::vec3(0, h, 0), dir, hit, reach, kWorldMask) ||
                hit.normal.y >= std::cos(maxSlopeAngle * mathf::kDeg2Rad)) {
                continue;
            }
            const glm::vec3 n = flatUnit(hit.normal);
            const float intoWish = glm::dot(wish, n);
            if (intoWish < 0) wish -= n * intoWish;
            const float intoV = glm::dot(flat(v), n);
            if (intoV < 0) v -= n * intoV;
        }
    }

    if (grounded) {
        body->useGravity = false;
        const glm::vec3 n = groundNormal_;
        glm::vec3 target = wish - n * glm::dot(wish, n);  // along the slope, at full speed
        const float targetLen = glm::length(target);
        if (targetLen > 1e-6f) target *= glm::length(wish) / targetLen;
        const glm::vec3 current = v - n * glm::dot(v, n);
        v = mathf::moveTowards(current, target, groundAcceleration * dt);
        // Keep the feet on the ground down slopes and small steps instead of floating off.
        if (groundGap_ > kSnapGapM) v.y -= groundGap_ / dt;
        if (jumpQueued_ && stance_ == Stance::Standing) {
            v.y = jumpSpeed;
            jumping = true;
            grounded = false;
            jumpStartTime_ = time().time();
            takeoffY_ = t.position().y;
            body->useGravity = true;
        }
    } else {
        body->useGravity = true;
        if (glm::length(wish) > 1e-4f) {
            const glm::vec3 h = mathf::moveTowards(flat(v), wish, airAcceleration * dt);
            v.x = h.x;
            v.z = h.z;
        }
    }
    jumpQueued_ = false;
    body->velocity = v;
    if (!grounded || glm::length(v) > 0) body->wakeUp();
    moving = (in.x != 0 || in.y != 0) && glm::length(flat(v)) > kMovingSpeedMps;
}

void MovementController::updateLean(float dt) {
    const InputRecord* in = inputComponent.get();
    float target = 0;
    if (in && !sprintActive && !prone) target = (in->leanRightHold ? 1.0f : 0.0f) - (in->leanLeftHold ? 1.0f : 0.0f);
    leanAmt = mathf::moveTowards(leanAmt, target, leanSpeed * dt);
    if (leanAmt != 0 && leanDistance > 0) {
        // The head stops short of a wall beside it.
        const float side = mathf::sign(leanAmt);
        const glm::vec3 head = transform().position() + glm::vec3(0, cameraHeight, 0);
        RaycastHit hit;
        if (physics(*this).raycast(
                head, flatUnit(transform().right()) * side, hit, leanDistance + kLeanProbeRadiusM, kWorldMask)) {
            const float room = std::max(0.0f, hit.distance - kLeanProbeRadiusM - kLeanWallMarginM) / leanDistance;
            if (std::fabs(leanAmt) > room) leanAmt = side * room;
        }
    }
    leanPos = leanAmt * leanDistance;
}

void MovementController::updateWater() {
    bool under = false;
    if (!water_.empty()) {
        const glm::vec3 head = transform().position() + glm::vec3(0, cameraHeight, 0);
        for (const Ref<Collider>& w : water_) {
            if (w && w->isActiveAndEnabled() && contains(*w, head)) {
                under = true;
                break;
            }
        }
    }
    belowWater = under;
    const float now = time().time();
    if (!belowWater) {
        underwaterSince_ = -1;
        drowning = false;
        return;
    }
    if (underwaterSince_ < 0) underwaterSince_ = now;
    drowning = now - underwaterSince_ > breathTime;
}

void MovementController::placeLean() {
    const glm::vec3 at(leanPos, cameraHeight, 0);
    if (GameObject* lean = leanObj.get()) {
        if (lean->transform().localPosition() != at) lean->transform().setLocalPosition(at);
    }
    if (GameObject* cam = cameraObj.get()) {
        if (cam->transform().localPosition() != at) cam->transform().setLocalPosition(at);
    }
}

}  // namespace sr::kit
