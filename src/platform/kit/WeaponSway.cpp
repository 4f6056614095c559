#include "platform/kit/WeaponSway.h"

#include <algorithm>

#include "platform/kit/AimController.h"
#include "platform/kit/InputRecord.h"
#include "platform/kit/WeaponPoseRecord.h"

namespace sr::kit {

void WeaponSway::reflect(Reflection<WeaponSway>& r) {
    r.field("aimController", &WeaponSway::aimController);
    r.field("inputComponent", &WeaponSway::inputComponent);
    r.field("holder", &WeaponSway::holder);
    r.field("swayAngles", &WeaponSway::swayAngles);
    r.field("swayOffset", &WeaponSway::swayOffset);
    r.field("swayDegreesPerUnit", &WeaponSway::swayDegreesPerUnit);
    r.field("swayMetresPerUnit", &WeaponSway::swayMetresPerUnit);
    r.field("maxSwayDegrees", &WeaponSway::maxSwayDegrees);
    r.field("smoothRate", &WeaponSway::smoothRate);
}

void WeaponSway::start() {
    if (!aimController) aimController = getComponentInParent<AimController>();
    if (!inputComponent && aimController) inputComponent = aimController->getComponent<InputRecord>();
    if (!holder && aimController) holder = aimController->gunObj;
}

void WeaponSway::update() {
    const float dt = time().deltaTime();
    if (!(dt > 0)) return;
    const AimController* aim = aimController.get();
    const WeaponPoseRecord* w = aim ? aim->weapon.get() : nullptr;
    float amount = 1;
    if (w) amount = aim->zoomed ? w->swayAmountZoomed : w->swayAmountUnzoomed;
    glm::vec2 look(0);
    if (const InputRecord* in = inputComponent.get()) look = {in->lookX, in->lookY};

    // Against the look: the view goes right, the weapon lags left and rolls a touch. Only the
    // roll turns the holder: shots leave along the weapon's forward axis, and a swayed yaw or
    // pitch would send them off the crosshair while the view turns.
    const float yaw = mathf::clamp(-look.x * swayDegreesPerUnit * amount, -maxSwayDegrees, maxSwayDegrees);
    const glm::vec3 targetAngles(0, 0, yaw * 0.5f);
    const glm::vec3 targetOffset(-look.x * swayMetresPerUnit * amount, -look.y * swayMetresPerUnit * amount, 0);
    const float k = std::min(1.0f, smoothRate * dt);
    swayAngles += (targetAngles - swayAngles) * k;
    swayOffset += (targetOffset - swayOffset) * k;

    if (Transform* h = holder.get()) {
        // Only our own share of the rotation: whatever else turned the holder stays.
        const glm::quat rest = h->localRotation() * glm::inverse(eulerToQuat(appliedAngles_));
        h->setLocalRotation(rest * eulerToQuat(swayAngles));
        appliedAngles_ = swayAngles;
    }
}

}  // namespace sr::kit
