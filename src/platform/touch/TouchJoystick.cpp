/*
 * Turns one finger's position on the screen into a stick value, a handle position and two engine
 * axes. Pointer down claims the stick, and down and drag both go through follow(), which divides
 * out the canvas scale before calling stickValue(). Pointer up and disabling go through lift(),
 * which gives the finger up. Both paths end in publishAxes(), and update() calls it too, so a
 * `released` flag changed elsewhere reaches the axes.
 */
#include "platform/touch/TouchJoystick.h"

#include <glm/geometric.hpp>

namespace sr::touch {

glm::vec2 stickValue(const glm::vec2& offset, float radius, float deadZone) {
    if (radius <= 0) return {0, 0};
    // With radius 100, (300, 400) becomes (3, 4), has length 5 and is cut to (0.6, 0.8). Values
    // past the dead zone are not rescaled, so the output starts at about the dead zone's size, not
    // at 0.
    glm::vec2 v = offset / radius;
    const float length = glm::length(v);
    if (length < deadZone || length == 0) return {0, 0};
    if (length > 1) v /= length;
    return v;
}

void TouchJoystick::reflect(Reflection<TouchJoystick>& r) {
    r.field("horizontal", &TouchJoystick::horizontal);
    r.field("vertical", &TouchJoystick::vertical);
    r.field("released", &TouchJoystick::released);
    r.field("radius", &TouchJoystick::radius);
    r.field("deadZone", &TouchJoystick::deadZone);
    r.field("handle", &TouchJoystick::handle);
    r.field("horizontalAxis", &TouchJoystick::horizontalAxis);
    r.field("verticalAxis", &TouchJoystick::verticalAxis);
    r.readOnly("fingerId", &TouchJoystick::fingerId);
}

void TouchJoystick::awake() {
    if (!handle) {
        for (Transform* child : transform().children()) {
            if (auto* rt = child->gameObject().getComponent<RectTransform>()) {
                handle = rt;
                break;
            }
        }
    }
    // Read once, so placeHandle() adds every offset to the same resting place and drags do not add
    // up.
    if (handle) handleRest_ = handle->anchoredPosition;
}

void TouchJoystick::update() {
    // The HUD may have set `released` since the last finger event.
    publishAxes();
}

void TouchJoystick::onDisable() {
    // A hidden stick loses its finger: the lift will not reach it, and the player must stop.
    if (finger_ != kNoFinger) lift();
}

void TouchJoystick::handlePointerDown(int fingerId, const glm::vec2& screenPx) {
    if (finger_ != kNoFinger) return;  // a second finger on the stick does nothing
    finger_ = fingerId;
    follow(screenPx);
}

void TouchJoystick::handlePointerDrag(int fingerId, const glm::vec2& screenPx) {
    if (fingerId == finger_) follow(screenPx);
}

void TouchJoystick::handlePointerUp(int fingerId, const glm::vec2& /*screenPx*/) {
    if (fingerId == finger_) lift();
}

void TouchJoystick::follow(const glm::vec2& screenPx) {
    UiSystem& ui = scene().service<UiSystem>();
    const std::optional<Rect> area = ui.elementRectOnScreen(gameObject());
    const float scale = ui.canvasScaleOf(gameObject());
    // Without a rectangle or a usable scale the old values stay; the finger remains the owner, so
    // a later drag can still succeed.
    if (!area || scale <= 0) return;
    const glm::vec2 offset = (screenPx - area->center()) / scale;
    const glm::vec2 v = stickValue(offset, radius, deadZone);
    horizontal = v.x;
    vertical = v.y;
    released = false;
    const float length = glm::length(offset);
    // The handle stops at the rim: with radius 100, (300, 400) is scaled by 100/500 to (60, 80).
    placeHandle(radius > 0 && length > radius ? offset * (radius / length) : offset);
    publishAxes();
}

void TouchJoystick::lift() {
    finger_ = kNoFinger;
    released = true;
    placeHandle({0, 0});
    publishAxes();
}

void TouchJoystick::placeHandle(const glm::vec2& offsetRefPx) {
    if (handle) handle->anchoredPosition = handleRest_ + offsetRefPx;
}

void TouchJoystick::publishAxes() {
    const glm::vec2 now = released ? glm::vec2(0, 0) : glm::vec2(horizontal, vertical);
    // Written only on a change, so a script or a device may drive the same axes meanwhile.
    if (publishedOnce_ && now == published_) return;
    Input& input = engine().input();
    if (!horizontalAxis.empty()) input.setAxis(horizontalAxis, now.x);
    if (!verticalAxis.empty()) input.setAxis(verticalAxis, now.y);
    published_ = now;
    publishedOnce_ = true;
}

}  // namespace sr::touch
