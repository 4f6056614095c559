#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/engine.h"

namespace sr::touch {

// The part of the screen that turns the camera. A finger that lands on it owns it until it lifts;
// its movement during a frame, in reference pixels of the canvas times `sensitivity`, is the
// value of the virtual axes `horizontalAxis` / `verticalAxis` for that frame (right and up
// positive). They read 0 in a frame where the finger stands still, and once it is up.
//
// The movement of the pointer events that arrive before a frame is seen by every reader of that
// frame, physics steps included, and cleared after its late updates.
class TouchCameraArea final : public Component, public PointerHandler {
public:
    static constexpr float kDefaultSensitivity = 1;

    static void reflect(Reflection<TouchCameraArea>& r);

    float sensitivity = kDefaultSensitivity;  // axis units per reference pixel
    std::string horizontalAxis = "Horizontal_Touch";
    std::string verticalAxis = "Vertical_Touch";

    int fingerId() const { return finger_; }
    // This frame's axis values.
    glm::vec2 value() const { return moved_ * sensitivity; }

    void lateUpdate() override;
    void onDisable() override;

    void handlePointerDown(int fingerId, const glm::vec2& screenPx) override;
    void handlePointerDrag(int fingerId, const glm::vec2& screenPx) override;
    void handlePointerUp(int fingerId, const glm::vec2& screenPx) override;

private:
    void publish();

    static constexpr int kNoFinger = -1;
    int finger_ = kNoFinger;
    glm::vec2 last_{0, 0};   // screen pixels
    glm::vec2 moved_{0, 0};  // reference pixels since the frame's end
    bool publishedNonZero_ = false;
};

}  // namespace sr::touch
