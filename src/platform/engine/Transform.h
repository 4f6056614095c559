#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/engine/Component.h"

namespace sr {

// Axis conventions, used everywhere: Y is up, Z is forward, X is right, left-handed. A positive
// angle about Y turns forward (Z) towards right (X); a positive angle about X turns forward
// down. Euler angles are in degrees and are applied Z first, then X, then Y (roll, pitch, yaw),
// so q = yaw * pitch * roll. Euler angles read back in [0, 360).
glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be. A zero
// forward gives the identity.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
// Rotation by `degrees` about `axis` (right-hand rule in this left-handed frame, as above).
glm::quat angleAxis(float degrees, const glm::vec3& axis);
float quatAngle(const glm::quat& a, const glm::quat& b);  // degrees between two rotations

enum class Space { Self, World };

class Transform;

// A system that mirrors world poses (the collision world) and wants to hear when one of them may
// have moved. It watches the transforms it mirrors and every parent above them, since moving a
// parent moves everything below it.
class TransformWatcher {
public:
    // The first pose or parent change of `t` since the watcher last re-armed it. Called from
    // inside the change, so it must only take note and do the work later.
    virtual void transformChanged(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

// Position, rotation and scale of an object, and its place in the hierarchy. Every object has
// exactly one, created with it.
class Transform final : public Component {
public:
    static void reflect(Reflection<Transform>& r);
    // Local pose (relative to the parent) ---------------------------------------------------
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        changed();
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        changed();
    }
    glm::vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& e) { setLocalRotation(eulerToQuat(e)); }

    // World pose ----------------------------------------------------------------------------
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const glm::vec3& e) { setRotation(eulerToQuat(e)); }
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void setForward(const glm::vec3& f) { setRotation(lookRotation(f)); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    // Motion --------------------------------------------------------------------------------
    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void lookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0}) { lookAt(target.position(), worldUp); }

    // Conversions ---------------------------------------------------------------------------
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    glm::vec3 transformVector(const glm::vec3& v) const;
    glm::vec3 inverseTransformVector(const glm::vec3& v) const;

    // Hierarchy -----------------------------------------------------------------------------
    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as dragging an object under another would.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform& other) const;  // itself counts, as a parent of itself
    Transform* root();
    Transform* find(std::string_view path) const;

    // Bumped on every pose change of this transform (not of its parents); colliders use it to
    // know when to move.
    std::uint64_t version() const { return version_; }

    // One watcher at most (the collision world of the scene). A change tells it once; later
    // changes stay quiet until it calls rearmWatcher(), so a transform moved many times between
    // two physics steps costs one notice.
    TransformWatcher* watcher() const { return watcher_; }
    void setWatcher(TransformWatcher* w) {
        watcher_ = w;
        watchNoticed_ = false;
    }
    void rearmWatcher() { watchNoticed_ = false; }

private:
    friend class GameObject;
    friend class Scene;
    void changed();

    // The world pose is asked for far more often than it changes (searches, sight rays and the
    // collision world read it many times a frame), so each piece is kept once worked out, by the
    // very formula that works it out afresh: a kept value is bit for bit the fresh one. A change
    // forgets what this transform and everything below it kept.
    enum KeptPiece : std::uint8_t {
        kCachedPosition = 1,
        kCachedRotation = 2,
        kCachedScale = 4,
        kCachedMatrix = 8,
        // Holds nothing itself, but something below it does: a transform with nothing cached has
        // nothing cached below it either, which lets forgetting stop there.
        kCachedBelow = 16,
    };
    void keep(KeptPiece piece) const;
    void forgetWorldPose();

    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t version_ = 0;
    TransformWatcher* watcher_ = nullptr;
    bool watchNoticed_ = false;
    mutable std::uint8_t cached_ = 0;  // KeptPiece bits
    mutable glm::vec3 worldPosition_{0, 0, 0};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::vec3 worldScale_{1, 1, 1};
    mutable glm::mat4 worldMatrix_{1};
};

}  // namespace sr
