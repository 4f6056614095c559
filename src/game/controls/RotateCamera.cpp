#include "game/controls/RotateCamera.h"

namespace sr::game {

void RotateCamera::reflect(Reflection<RotateCamera>& r) {
    r.field("RotationSpeed", &RotateCamera::RotationSpeed);
    r.field("OriginTransform", &RotateCamera::OriginTransform);
}

void RotateCamera::fixedUpdate() {
    Transform* origin = OriginTransform.get();
    if (!origin) return;
    const Input& in = engine().input();
    const float h = in.getAxis("Horizontal_Touch");
    const float v = in.getAxis("Vertical_Touch");
    const float step = time().deltaTime() * RotationSpeed;
    origin->rotate(glm::vec3(0, 1, 0), h * step, Space::Self);
    // About the left axis: a finger moving up tilts the view up (positive X turns forward down).
    origin->rotate(glm::vec3(-1, 0, 0), v * step, Space::Self);
    const glm::vec3 e = origin->eulerAngles();
    origin->setEulerAngles({e.x, e.y, 0});
}

}  // namespace sr::game
