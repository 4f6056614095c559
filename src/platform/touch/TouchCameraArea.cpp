#include "platform/touch/TouchCameraArea.h"

namespace sr::touch {

void TouchCameraArea::reflect(Reflection<TouchCameraArea>& r) {
    r.field("sensitivity", &TouchCameraArea::sensitivity);
    r.field("horizontalAxis", &TouchCameraArea::horizontalAxis);
    r.field("verticalAxis", &TouchCameraArea::verticalAxis);
    r.readOnly("fingerId", &TouchCameraArea::fingerId);
    r.readOnly("horizontal", [](const TouchCameraArea& a) { return a.value().x; });
    r.readOnly("vertical", [](const TouchCameraArea& a) { return a.value().y; });
}

void TouchCameraArea::lateUpdate() {
    moved_ = {0, 0};
    publish();
}

void TouchCameraArea::onDisable() {
    finger_ = kNoFinger;
    moved_ = {0, 0};
    publish();
}

void TouchCameraArea::handlePointerDown(int fingerId, const glm::vec2& screenPx) {
    if (finger_ != kNoFinger) return;  // one finger turns the camera; others rest on the area
    finger_ = fingerId;
    last_ = screenPx;
}

void TouchCameraArea::handlePointerDrag(int fingerId, const glm::vec2& screenPx) {
    if (fingerId != finger_) return;
    const float scale = scene().service<UiSystem>().canvasScaleOf(gameObject());
    if (scale > 0) moved_ += (screenPx - last_) / scale;
    last_ = screenPx;
    publish();
}

void TouchCameraArea::handlePointerUp(int fingerId, const glm::vec2& screenPx) {
    if (fingerId != finger_) return;
    handlePointerDrag(fingerId, screenPx);  // the last stretch before the lift still counts
    finger_ = kNoFinger;
}

void TouchCameraArea::publish() {
    const glm::vec2 v = value();
    const bool nonZero = v != glm::vec2(0, 0);
    // Zeros are written once after a movement, so a script or device may drive the axes too.
    if (!nonZero && !publishedNonZero_) return;
    Input& input = engine().input();
    if (!horizontalAxis.empty()) input.setAxis(horizontalAxis, v.x);
    if (!verticalAxis.empty()) input.setAxis(verticalAxis, v.y);
    publishedNonZero_ = nonZero;
}

}  // namespace sr::touch
