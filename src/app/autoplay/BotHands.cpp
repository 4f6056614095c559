/*
 * Turns the bot's intentions into engine input and advances the game. Taps and presses go through
 * canTap, so a covered, hidden or off-screen control is refused rather than triggered. Input only
 * takes effect as frames are stepped, and the frame count kept by step is the clock that the bot's
 * timeouts are measured on.
 */
#include "app/autoplay/BotHands.h"

#include "app/autoplay/MissionMemory.h"
#include "platform/engine/Button.h"
#include "platform/engine/Screen.h"
#include "platform/engine/UiSystem.h"

namespace sr::app::autoplay {

namespace {

// Above the desktop mouse's finger 0, as the scripts' fingers are.
constexpr int kTapFinger = 1;
// Separate from the tap finger, so a tap can happen while another control is held.
constexpr int kHoldFinger = 2;

bool isInside(const GameObject* hit, const GameObject& element) {
    for (const GameObject* g = hit; g; g = g->parent()) {
        if (g == &element) return true;
    }
    return false;
}

}  // namespace

void BotHands::step(long frames) {
    for (long i = 0; i < frames; ++i) {
        engine_.step(1.0 / fps_);
        ++frames_;
        if (memory_) memory_->sample();
    }
}

bool BotHands::canTap(const GameObject& element) {
    if (!element.activeInHierarchy()) return false;
    if (const auto* button = element.getComponent<Button>(); button && (!button->interactable || !button->enabled())) {
        return false;
    }
    UiSystem& ui = scene().service<UiSystem>();
    const std::optional<Rect> rect = ui.elementRectOnScreen(element);
    if (!rect) return false;
    const glm::vec2 at = rect->center();
    const Screen& screen = engine_.service<Screen>();
    if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(screen.width()) ||
        at.y >= static_cast<float>(screen.height())) {
        return false;
    }
    // The topmost element hit is often a label or image inside the control, so a hit on any
    // descendant counts.
    return isInside(ui.hitTest(at), element);
}

bool BotHands::tap(const GameObject& element) {
    if (!canTap(element)) return false;
    UiSystem& ui = scene().service<UiSystem>();
    // The rectangle can be dereferenced because canTap has just found it and no frame has passed
    // since.
    const glm::vec2 at = ui.elementRectOnScreen(element)->center();
    ui.pointerDown(at, kTapFinger);
    ui.pointerUp(at, kTapFinger);
    return true;
}

bool BotHands::press(const GameObject& element) {
    if (fingerDown_ || !canTap(element)) return false;
    UiSystem& ui = scene().service<UiSystem>();
    fingerAt_ = ui.elementRectOnScreen(element)->center();
    ui.pointerDown(fingerAt_, kHoldFinger);
    fingerDown_ = true;
    return true;
}

void BotHands::releaseAll() {
    if (!fingerDown_) return;
    // Lifts where the finger went down, even if the control has moved meanwhile.
    scene().service<UiSystem>().pointerUp(fingerAt_, kHoldFinger);
    fingerDown_ = false;
}

void BotHands::setMove(float x, float y) {
    engine_.input().setAxis("Joystick Move X", x);
    engine_.input().setAxis("Joystick Move Y", y);
}

// Divides by the sensitivity the game multiplies by: 20 degrees at sensitivity 5 sets the axis to
// 4. A zero sensitivity gives 0 instead of a division by zero. The caller sets zeros again after
// one frame to end the turn.
void BotHands::look(float yawDeg, float pitchDeg, float sensitivityX, float sensitivityY) {
    engine_.input().setAxis("Mouse X", sensitivityX != 0 ? yawDeg / sensitivityX : 0);
    engine_.input().setAxis("Mouse Y", sensitivityY != 0 ? pitchDeg / sensitivityY : 0);
}

}  // namespace sr::app::autoplay
