#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace sr {

class Scene;

// A half-line from `origin` along `direction` (unit length when made by a camera).
struct Ray {
    glm::vec3 origin{0, 0, 0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 pointAt(float distance) const { return origin + direction * distance; }
};

// A perspective view from the object's transform, looking along its forward axis (+Z) with +Y up.
// Screen points are pixels of the engine's Screen from the bottom-left corner; their z is the
// distance in front of the camera along its forward axis, in metres.
class Camera final : public Component {
public:
    static void reflect(Reflection<Camera>& r);

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The enabled camera on an active object tagged "MainCamera" (the first in scene order), or
    // null.
    static Camera* main(const Scene& scene);

    // Width over height of the screen.
    float aspect() const;
    // From the camera's position through the screen point.
    Ray screenPointToRay(const glm::vec2& screenPx) const;
    // (x, y) in pixels and z the depth in front of the camera; points behind it get a negative z.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // The world point at depth z (metres in front of the camera) behind the pixel (x, y); at z = 0
    // that is the camera's own position.
    glm::vec3 screenToWorldPoint(const glm::vec3& screenPoint) const;

    // For the renderer: world to camera space (x right, y up, z forward) and camera space to clip
    // space (OpenGL's -1..1 depth range, with z forward mapped so that near is -1 and far is 1).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
};

}  // namespace sr
