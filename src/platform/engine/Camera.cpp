/*
 * Converts between screen pixels, world points and clip space for a perspective view. Pixels
 * become a -1..1 position, are scaled by the half extents of the view at unit depth, and are then
 * rotated and offset by the camera's transform; worldToScreenPoint runs the same steps backwards.
 * Screen size and field of view are read on each call and nothing is cached, so a change to either
 * shows in the next conversion. The object's scale plays no part.
 */
#include "platform/engine/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"

namespace sr {

namespace {
struct Viewport {
    float widthPx;
    float heightPx;
};
Viewport viewportOf(const Camera& camera) {
    const Screen& s = camera.engine().service<Screen>();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}
// Half extents of the view at one metre in front of the camera.
glm::vec2 halfExtentsAtUnitDepth(float fieldOfViewDeg, float aspect) {
    // A vertical field of 60 degrees gives tan(30°) = 0.577 for the half height, and a 16:9 screen
    // widens that to about 1.026.
    const float halfHeight = std::tan(glm::radians(fieldOfViewDeg) * 0.5f);
    return {halfHeight * aspect, halfHeight};
}
}  // namespace

void Camera::reflect(Reflection<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView);
    r.field("nearClipPlane", &Camera::nearClipPlane);
    r.field("farClipPlane", &Camera::farClipPlane);
}

Camera* Camera::main(const Scene& scene) {
    // A disabled camera is passed over rather than ending the search, so a later tagged object can
    // still supply the view.
    for (GameObject* go : scene.findObjectsWithTag("MainCamera")) {
        for (Camera* c : go->getComponents<Camera>()) {
            if (c->enabled()) return c;
        }
    }
    return nullptr;
}

float Camera::aspect() const {
    const Viewport v = viewportOf(*this);
    return v.widthPx / v.heightPx;
}

Ray Camera::screenPointToRay(const glm::vec2& screenPx) const {
    const Viewport v = viewportOf(*this);
    const glm::vec2 half = halfExtentsAtUnitDepth(fieldOfView, v.widthPx / v.heightPx);
    const glm::vec2 ndc{screenPx.x / v.widthPx * 2 - 1, screenPx.y / v.heightPx * 2 - 1};
    const glm::vec3 local{ndc.x * half.x, ndc.y * half.y, 1};
    return {transform().position(), glm::normalize(transform().rotation() * local)};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const Viewport v = viewportOf(*this);
    const glm::vec2 half = halfExtentsAtUnitDepth(fieldOfView, v.widthPx / v.heightPx);
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    // A point level with the camera has no projection; the screen centre with depth 0 is returned
    // instead of dividing by zero.
    if (local.z == 0) return {v.widthPx * 0.5f, v.heightPx * 0.5f, 0};
    // Behind the camera z is negative, so the division mirrors x and y; callers must check the
    // returned z before trusting the pixel.
    const glm::vec2 ndc{local.x / (local.z * half.x), local.y / (local.z * half.y)};
    return {(ndc.x + 1) * 0.5f * v.widthPx, (ndc.y + 1) * 0.5f * v.heightPx, local.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screenPoint) const {
    const Viewport v = viewportOf(*this);
    const glm::vec2 half = halfExtentsAtUnitDepth(fieldOfView, v.widthPx / v.heightPx);
    const glm::vec2 ndc{screenPoint.x / v.widthPx * 2 - 1, screenPoint.y / v.heightPx * 2 - 1};
    // The vector is left unnormalized so that z is depth along the forward axis, not distance
    // along the ray: points with equal z lie on one plane facing the camera.
    const glm::vec3 local = glm::vec3(ndc.x * half.x, ndc.y * half.y, 1) * screenPoint.z;
    return transform().position() + transform().rotation() * local;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The camera's transform without scale: a scaled camera object must not squash the view.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    const Viewport v = viewportOf(*this);
    const float f = 1.0f / std::tan(glm::radians(fieldOfView) * 0.5f);
    const float n = nearClipPlane, fa = farClipPlane;
    glm::mat4 m(0.0f);
    m[0][0] = f / (v.widthPx / v.heightPx);
    m[1][1] = f;
    // Camera space looks along +z, so clip w is +z (not -z as in a right-handed view).
    m[2][2] = (fa + n) / (fa - n);
    m[2][3] = 1;
    // At depth n the clip z is ((fa + n) * n - 2 * fa * n) / (fa - n) = -n, which divided by w = n
    // gives -1; at depth fa it gives 1.
    m[3][2] = -2 * fa * n / (fa - n);
    return m;
}

}  // namespace sr
