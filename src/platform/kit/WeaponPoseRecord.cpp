/*
 * Binds a weapon's pose, zoom, sway, bob and kick values to names, so that code holding only a
 * reflected component can reach them by string.
 */
#include "platform/kit/WeaponPoseRecord.h"

namespace sr::kit {

// The strings repeat the members' spelling exactly, down to the capital P of PistolSprintAnim, and
// a member added to the record stays unknown to reflection until it gets a line here.
void WeaponPoseRecord::reflect(Reflection<WeaponPoseRecord>& r) {
    using W = WeaponPoseRecord;
    r.field("weaponUnzoomXPosition", &W::weaponUnzoomXPosition);
    r.field("weaponUnzoomYPosition", &W::weaponUnzoomYPosition);
    r.field("weaponUnzoomZPosition", &W::weaponUnzoomZPosition);
    r.field("weaponZoomXPosition", &W::weaponZoomXPosition);
    r.field("weaponZoomYPosition", &W::weaponZoomYPosition);
    r.field("weaponZoomZPosition", &W::weaponZoomZPosition);
    r.field("weaponSprintXPosition", &W::weaponSprintXPosition);
    r.field("weaponSprintYPosition", &W::weaponSprintYPosition);
    r.field("weaponSprintZPosition", &W::weaponSprintZPosition);
    r.field("canZoom", &W::canZoom);
    r.field("zoomFOV", &W::zoomFOV);
    r.field("zoomSensitivity", &W::zoomSensitivity);
    r.field("swayAmountUnzoomed", &W::swayAmountUnzoomed);
    r.field("swayAmountZoomed", &W::swayAmountZoomed);
    r.field("PistolSprintAnim", &W::PistolSprintAnim);
    r.field("sprintBobAmountX", &W::sprintBobAmountX);
    r.field("sprintBobAmountY", &W::sprintBobAmountY);
    r.field("walkBobAmountX", &W::walkBobAmountX);
    r.field("walkBobAmountY", &W::walkBobAmountY);
    r.field("proneBobAmountX", &W::proneBobAmountX);
    r.field("proneBobAmountY", &W::proneBobAmountY);
    r.field("kickBackAmtUnzoom", &W::kickBackAmtUnzoom);
    r.field("kickBackAmtZoom", &W::kickBackAmtZoom);
    // Unlike the tuning values above, this one changes during play: the weapon refreshes it, so a
    // value set by name does not last.
    r.field("aimSpread", &W::aimSpread);
}

}  // namespace sr::kit
