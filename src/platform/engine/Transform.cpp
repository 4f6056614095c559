/*
 * Turns the local pose of each node into world poses and back, together with the rotation math
 * this rests on. World reads climb the parents on first use and keep the result until something
 * changes. World setters convert their value into the parent's space and end in the local setters,
 * whose changed() drops the kept poses of the subtree and tells the watcher. Parent links and
 * sibling order are altered through the scene's reparent, never directly here.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sr {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Brings an angle into [0, 360): -90 becomes 270 and 725 becomes 5.
float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod can hand back 360 itself for inputs a hair below a multiple of it.
    return d >= 360.0f ? 0.0f : d;
}
}  // namespace

glm::quat angleAxis(float degrees, const glm::vec3& axis) {
    const float len = glm::length(axis);
    // A zero axis has no direction to normalize, so it yields no rotation instead of NaN.
    if (len < 1e-12f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg, axis / len);
}

glm::quat eulerToQuat(const glm::vec3& e) {
    const glm::quat qx = glm::angleAxis(e.x * kDeg, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(e.y * kDeg, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(e.z * kDeg, glm::vec3(0, 0, 1));
    // The rightmost factor acts first on a vector, which gives roll, then pitch, then yaw.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 quatToEuler(const glm::quat& qIn) {
    // R = Ry * Rx * Rz. With m[col][row]: R(1,2) = -sin(x); R(0,2)/R(2,2) give y; R(1,0)/R(1,1)
    // give z. Worked in double: near straight up or down the float form loses a tenth of a degree.
    const glm::dquat q = glm::normalize(glm::dquat(qIn.w, qIn.x, qIn.y, qIn.z));
    const glm::dmat3 m = glm::mat3_cast(q);
    const double r12 = m[2][1];
    constexpr double kDegD = 3.14159265358979323846 / 180.0;
    double x, y, z;
    // Both arguments of each atan2 below shrink with cos(x), so close to the poles they no longer
    // determine an angle.
    if (std::fabs(r12) < 1.0 - 1e-12) {
        x = std::asin(-std::clamp(r12, -1.0, 1.0));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about one axis; put it all in yaw.
        x = r12 < 0 ? 90.0 * kDegD : -90.0 * kDegD;
        // With z fixed at 0, the first column holds cos(y) and -sin(y). Pitch 90, yaw 30, roll 10
        // therefore reads back as about 90, 20, 0: the same rotation, but different angles from
        // those set.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(static_cast<float>(x / kDegD)),
            wrap360(static_cast<float>(y / kDegD)),
            wrap360(static_cast<float>(z / kDegD))};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    // A zero `up` lands here too. For a forward of straight up, the fallback gives right = +X and
    // so up = -Z.
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: any right axis will do; pick one that is stable.
        x = glm::cross(std::fabs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1), z);
        if (glm::length(x) < 1e-6f) x = glm::vec3(1, 0, 0);
    }
    x = glm::normalize(x);
    // z and x are perpendicular unit vectors, so y has unit length already.
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float quatAngle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value, which keeps the result within 0 to
    // 180. The cap at 1 stops rounding from pushing acos into NaN.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) / kDeg;
}

void Transform::reflect(Reflection<Transform>& r) {
    r.property("position", &Transform::position, &Transform::setPosition);
    r.property("localPosition", &Transform::localPosition, &Transform::setLocalPosition);
    r.property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles);
    r.property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles);
    r.property("localScale", &Transform::localScale, &Transform::setLocalScale);
}

// Kept poses are dropped before the watcher is called, so a pose read from inside the notice is
// current. The flag is set first as well, so a further change made during the call does not notify
// again.
void Transform::changed() {
    ++version_;
    forgetWorldPose();
    Scene::noteChange();
    if (watcher_ && !watchNoticed_) {
        watchNoticed_ = true;
        watcher_->transformChanged(*this);
    }
}

// Callers store the value first, then set its bit here. The climb stops at the first marked
// parent, because everything above that one is marked already.
void Transform::keep(KeptPiece piece) const {
    if (cached_ == 0) {
        // Keep the rule that forgetting relies on: whatever holds a cache has every parent marked.
        for (Transform* p = parent_; p && p->cached_ == 0; p = p->parent_) p->cached_ = kCachedBelow;
    }
    cached_ |= piece;
}

// Parents keep their kCachedBelow mark even when nothing below them is cached any more; that costs
// an extra walk later but never leaves a stale pose.
void Transform::forgetWorldPose() {
    if (cached_ == 0) return;  // nothing below holds anything either
    cached_ = 0;
    for (Transform* c : children_) c->forgetWorldPose();
}

glm::vec3 Transform::position() const {
    if (!(cached_ & kCachedPosition)) {
        // transformPoint climbs through local values and caches nothing in the parents, which is
        // why keep() has to mark them.
        worldPosition_ = parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
        keep(kCachedPosition);
    }
    return worldPosition_;
}

glm::quat Transform::rotation() const {
    if (!(cached_ & kCachedRotation)) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        keep(kCachedRotation);
    }
    return worldRotation_;
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate for a rotated
// child under a non-uniformly scaled parent.
glm::vec3 Transform::lossyScale() const {
    if (!(cached_ & kCachedScale)) {
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        keep(kCachedScale);
    }
    return worldScale_;
}

// If a parent has zero scale on an axis, the requested position may be unreachable, and the local
// coordinate becomes 0 there.
void Transform::setPosition(const glm::vec3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void Transform::setRotation(const glm::quat& q) {
    // Since world = parent * local, the parent's rotation is undone on the left.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (!(cached_ & kCachedMatrix)) {
        // Scale applies first, then rotation, then translation, the same order as in
        // transformPoint; the two must stay in step.
        glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1), localScale_);
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        keep(kCachedMatrix);
    }
    return worldMatrix_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    const glm::vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->transformPoint(local) : local;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    // Undoes transformPoint in reverse: outermost parent first, then this node's translation,
    // rotation and scale.
    const glm::vec3 inParent = parent_ ? parent_->inverseTransformPoint(p) : p;
    const glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // A flattened axis cannot be inverted; it gives 0 rather than infinity.
    auto safeDiv = [](float a, float s) { return std::fabs(s) < 1e-12f ? 0.0f : a / s; };
    return {safeDiv(unrotated.x, localScale_.x),
            safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

// Like transformPoint without the translations, so offsets are scaled and rotated but not moved.
glm::vec3 Transform::transformVector(const glm::vec3& v) const {
    const glm::vec3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->transformVector(local) : local;
}

glm::vec3 Transform::inverseTransformVector(const glm::vec3& v) const {
    const glm::vec3 inParent = parent_ ? parent_->inverseTransformVector(v) : v;
    const glm::vec3 unrotated = glm::inverse(localRotation_) * inParent;
    auto safeDiv = [](float a, float s) { return std::fabs(s) < 1e-12f ? 0.0f : a / s; };
    return {safeDiv(unrotated.x, localScale_.x),
            safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // Self turns the delta but does not scale it: one unit stays one world unit even under a
    // parent of scale 2.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& e, Space space) {
    const glm::quat q = eulerToQuat(e);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
    const glm::quat q = angleAxis(degrees, axis);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = angleAxis(degrees, axis);
    // Swings the arm from the point to the object: around the origin, 90 degrees about Y takes (0,
    // 0, 1) to (1, 0, 0). The rotation then turns by the same amount, so the object keeps its
    // facing relative to the point.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-9f) return;  // looking at itself: keep the rotation
    setRotation(lookRotation(dir, worldUp));
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto& roots = gameObject().scene().roots();
    auto it = std::find(roots.begin(), roots.end(), &gameObject());
    // A parentless object that is not among the scene's roots gives -1.
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void Transform::setSiblingIndex(int index) {
    gameObject().scene().reparent(gameObject(), parent_ ? &parent_->gameObject() : nullptr, index);
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Read before reparenting, as afterwards these calls would answer through the new parent.
    const glm::vec3 p = position();
    const glm::quat q = rotation();
    const glm::vec3 s = lossyScale();
    gameObject().scene().reparent(gameObject(), parent ? &parent->gameObject() : nullptr);
    if (worldPositionStays) {
        setPosition(p);
        setRotation(q);
        // `parent_` is the new parent by now. A world scale of 2 under a parent of scale 4 becomes
        // a local 0.5; under a zero-scaled axis the world value is taken as it is.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        setLocalScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
    }
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::find(std::string_view path) const {
    GameObject* go = gameObject().find(path);
    return go ? &go->transform() : nullptr;
}

}  // namespace sr
