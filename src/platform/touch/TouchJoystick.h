#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/engine.h"

namespace sr::touch {

// The stick value of a finger `offset` reference pixels from the stick's centre: the offset over
// the radius, clamped to the unit circle, and (0, 0) inside the radial dead zone (a fraction of
// the radius). A radius of 0 or less gives (0, 0).
glm::vec2 stickValue(const glm::vec2& offset, float radius, float deadZone);

// The on-screen movement stick. A finger that lands on its area owns it until it lifts; the
// finger's place relative to the area's centre gives `horizontal` and `vertical` (-1..1, right
// and up positive) and the handle (a child image) follows it within the radius.
//
// `released` is set when the finger lifts and cleared when it lands or drags. The stick values
// keep what they were when the finger lifted, so readers test `released`; the HUD sets it itself
// to stop the player while a finger is still down, and the next drag clears it again. The
// engine's virtual axes `horizontalAxis` / `verticalAxis` carry the same values, 0 while
// released, for code that reads axes instead of the component.
class TouchJoystick final : public Component, public PointerHandler {
public:
    static constexpr float kDefaultRadiusRefPx = 100;
    static constexpr float kDefaultDeadZone = 0.1f;

    static void reflect(Reflection<TouchJoystick>& r);

    float horizontal = 0;
    float vertical = 0;
    bool released = true;
    float radius = kDefaultRadiusRefPx;  // reference pixels of the canvas
    float deadZone = kDefaultDeadZone;   // fraction of the radius
    Ref<RectTransform> handle;           // none: the first child with a RectTransform
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    int fingerId() const { return finger_; }

    void awake() override;
    void update() override;
    void onDisable() override;

    void handlePointerDown(int fingerId, const glm::vec2& screenPx) override;
    void handlePointerDrag(int fingerId, const glm::vec2& screenPx) override;
    void handlePointerUp(int fingerId, const glm::vec2& screenPx) override;

private:
    void follow(const glm::vec2& screenPx);
    void lift();
    void publishAxes();
    void placeHandle(const glm::vec2& offsetRefPx);

    static constexpr int kNoFinger = -1;
    int finger_ = kNoFinger;
    glm::vec2 handleRest_{0, 0};
    glm::vec2 published_{0, 0};
    bool publishedOnce_ = false;
};

}  // namespace sr::touch
