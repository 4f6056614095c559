#pragma once

#include "platform/engine.h"

namespace sr::kit {

// The positioning, zoom, sway and bob values a weapon holds for the aim controller, head bob and
// weapon sway, and what the desktop crosshair shows of the weapon's aim. The game's weapon
// component extends this record; the kit and the client only read it. Positions are metres in
// the weapon holder's local space.
class WeaponPoseRecord : public Component {
public:
    static void reflect(Reflection<WeaponPoseRecord>& r);

    float weaponUnzoomXPosition = -0.02f;
    float weaponUnzoomYPosition = 0.0127f;
    float weaponUnzoomZPosition = 0;
    float weaponZoomXPosition = -0.07f;
    float weaponZoomYPosition = 0.032f;
    float weaponZoomZPosition = 0;
    float weaponSprintXPosition = 0.075f;
    float weaponSprintYPosition = 0.0075f;
    float weaponSprintZPosition = 0;
    bool canZoom = true;
    float zoomFOV = 55;            // degrees of vertical field of view while aiming
    float zoomSensitivity = 0.3f;  // look sensitivity factor while aiming
    float swayAmountUnzoomed = 1;
    float swayAmountZoomed = 1;
    bool PistolSprintAnim = false;
    float sprintBobAmountX = 1;
    float sprintBobAmountY = 1;
    float walkBobAmountX = 1;
    float walkBobAmountY = 1;
    float proneBobAmountX = 1;
    float proneBobAmountY = 1;
    float kickBackAmtUnzoom = -0.025f;  // backward kick of a shot, hip fire
    float kickBackAmtZoom = -0.0175f;   // backward kick of a shot, aiming
    // The widest deviation (tangent, per axis) the next shot's ray may take as the player stands,
    // aims and fires now; the weapon refreshes it every frame for the crosshair to open by.
    float aimSpread = 0;
};

}  // namespace sr::kit
