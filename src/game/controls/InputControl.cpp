/*
 * Turns touch controls, gamepad, keyboard and mouse into one set of input fields. Each frame
 * update goes through them in order: the joystick sets the direction holds, these become move
 * values, the analogue sticks are added, and then zoom, D-pad, reload and the named buttons are
 * read. The touch operations write to the same fields outside that pass, so what they set lasts
 * until update next assigns the field. Weapon choice runs separately, through get_weapon and the
 * three-step cycle in change_weapon.
 */
#include "game/controls/InputControl.h"

#include <cmath>

#include "game/controls/RotateCamera.h"
#include "game/player/FPSPlayer.h"
#include "platform/touch/TouchJoystick.h"

namespace sr::game {

namespace {

// Joystick thresholds: a light push steers, only a near-full forward push arms sprinting.
constexpr float kJoystickSideThreshold = 0.2f;
constexpr float kJoystickForwardThreshold = 0.3f;
// Negative because it is compared with the signed vertical value: -0.4 counts as back, -0.2 does
// not.
constexpr float kJoystickBackThreshold = -0.3f;
constexpr float kJoystickSprintThreshold = 0.8f;
// Keeps a trigger that rests slightly above zero from zooming: 0.05 is ignored, 0.15 zooms.
constexpr float kTriggerZoomThreshold = 0.1f;

// The weapon slots the weapon change button cycles through, written on the first run so the
// cycle has values even before any menu stores others.
constexpr int kPrimaryWeaponSlot = 7;
constexpr int kSecondaryWeaponSlot = 2;

// Slot 7 is the primary weapon of the change button's cycle: picking any other slot by touch
// leaves its press alone, so a pending primary selection is not cancelled by the others.
constexpr int kSlotLeftAlone = 7;

// One D-pad axis to a pair of holds, one-frame presses and their edge memories.
void dpadAxis(float value, bool& posHold, bool& negHold, bool& posPress, bool& negPress, bool& posState,
              bool& negState) {
    // The state flag remembers that this direction was already down, so a press lasts one call.
    // Values of 0, 1, 1, 0 give a positive press of false, true, false, false, while the hold
    // stays true for both middle calls. A jump straight from 1 to -1 clears the positive side and
    // gives a negative press at once.
    if (value > 0) {
        posHold = true;
        negHold = false;
        negState = false;
        negPress = false;
        posPress = !posState;
        posState = true;
    } else if (value < 0) {
        negHold = true;
        posHold = false;
        posState = false;
        posPress = false;
        negPress = !negState;
        negState = true;
    } else {
        // The centre position also clears both memories; without that, a second push in the same
        // direction would never count as a new press.
        posHold = negHold = posPress = negPress = posState = negState = false;
    }
}

}  // namespace

// Works on the length of the stick vector, not on each axis, so the direction is kept. What lies
// beyond the dead zone is stretched to start at 0, which avoids a jump at its edge: with a
// deadzone of 0.25, a stick at (0.625, 0) gives (0.625 - 0.25) / 0.75 = 0.5.
glm::vec2 radialDeadZone(const glm::vec2& stick, float deadzone) {
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    // The test for a zero length matters when deadzone is 0: a centred stick would otherwise be
    // divided by zero below.
    if (length < deadzone || length <= 0) return {0, 0};
    const float range = 1 - deadzone;
    // A deadzone of 1 or more leaves no usable range, so the result is zero instead of a division
    // by zero or a flipped direction.
    if (range <= 0) return {0, 0};
    return stick / length * ((length - deadzone) / range);
}

// The factors 0.25 and 4 cancel out, leaving a * |a| * time * 60: a squared response that keeps
// its sign, for fine aim near the centre. With a frame time of 1/60 s, 0.5 gives 0.25, -0.5 gives
// -0.25 and 1 stays 1.
float accelerateLook(float a, float smoothDeltaTime) { return a * 0.25f * (std::fabs(a) * 4) * smoothDeltaTime * 60; }

// The strings are registered separately from the C++ names: renaming a member leaves its string as
// it was, while editing a string changes the name it is registered under.
void InputControl::reflect(Reflection<InputControl>& r) {
    r.base<kit::InputRecord>();
    r.executionOrder(kExecutionOrder);

    r.field("FPSPlayerComponent", &InputControl::FPSPlayerComponent);

    r.field("fireHold", &InputControl::fireHold);
    r.field("reloadPress", &InputControl::reloadPress);
    r.field("fireModePress", &InputControl::fireModePress);
    r.field("useHold", &InputControl::useHold);
    r.field("holsterPress", &InputControl::holsterPress);
    r.field("dropPress", &InputControl::dropPress);
    r.field("bulletTimePress", &InputControl::bulletTimePress);
    r.field("helpPress", &InputControl::helpPress);
    r.field("pausePress", &InputControl::pausePress);
    r.field("restartHold", &InputControl::restartHold);
    r.field("exitHold", &InputControl::exitHold);
    r.field("selectNextPress", &InputControl::selectNextPress);
    r.field("selectPrevPress", &InputControl::selectPrevPress);
    r.field("selectWeap1Press", &InputControl::selectWeap1Press);
    r.field("selectWeap2Press", &InputControl::selectWeap2Press);
    r.field("selectWeap3Press", &InputControl::selectWeap3Press);
    r.field("selectWeap4Press", &InputControl::selectWeap4Press);
    r.field("selectWeap5Press", &InputControl::selectWeap5Press);
    r.field("selectWeap6Press", &InputControl::selectWeap6Press);
    r.field("selectWeap7Press", &InputControl::selectWeap7Press);
    r.field("selectWeap8Press", &InputControl::selectWeap8Press);
    r.field("selectWeap9Press", &InputControl::selectWeap9Press);
    r.field("selectWeap0Press", &InputControl::selectWeap0Press);

    r.field("mouseWheel", &InputControl::mouseWheel);
    r.field("leftHold", &InputControl::leftHold);
    r.field("rightHold", &InputControl::rightHold);
    r.field("forwardHold", &InputControl::forwardHold);
    r.field("backHold", &InputControl::backHold);
    r.field("moveXButton", &InputControl::moveXButton);
    r.field("moveYButton", &InputControl::moveYButton);
    r.field("deadzone", &InputControl::deadzone);
    r.field("moveInput", &InputControl::moveInput);
    r.field("lookInput", &InputControl::lookInput);

    r.field("xboxDpadLeftHold", &InputControl::xboxDpadLeftHold);
    r.field("xboxDpadRightHold", &InputControl::xboxDpadRightHold);
    r.field("xboxDpadUpHold", &InputControl::xboxDpadUpHold);
    r.field("xboxDpadDownHold", &InputControl::xboxDpadDownHold);
    r.field("xboxDpadLeftPress", &InputControl::xboxDpadLeftPress);
    r.field("xboxDpadRightPress", &InputControl::xboxDpadRightPress);
    r.field("xboxDpadUpPress", &InputControl::xboxDpadUpPress);
    r.field("xboxDpadDownPress", &InputControl::xboxDpadDownPress);
    r.field("xbdpLstate", &InputControl::xbdpLstate);
    r.field("xbdpRstate", &InputControl::xbdpRstate);
    r.field("xbdpUstate", &InputControl::xbdpUstate);
    r.field("xbdpDstate", &InputControl::xbdpDstate);

    r.field("zooming_now", &InputControl::zooming_now);
    r.field("change_weapon_now", &InputControl::change_weapon_now);
    r.field("axe_equipt", &InputControl::axe_equipt);
    r.field("sprint_now", &InputControl::sprint_now);
    r.field("fire_gun_now", &InputControl::fire_gun_now);
    r.field("joystickValue", &InputControl::joystickValue);
    r.field("rc", &InputControl::rc);
    r.field("sniperEnabled", &InputControl::sniperEnabled);

    r.op("left_button_Down", &InputControl::left_button_Down);
    r.op("left_button_Up", &InputControl::left_button_Up);
    r.op("right_button_Down", &InputControl::right_button_Down);
    r.op("right_button_Up", &InputControl::right_button_Up);
    r.op("forward_button_Down", &InputControl::forward_button_Down);
    r.op("forward_button_Up", &InputControl::forward_button_Up);
    r.op("back_button_Down", &InputControl::back_button_Down);
    r.op("back_button_Up", &InputControl::back_button_Up);
    r.op("sprintButton_Down", &InputControl::sprintButton_Down);
    r.op("sprintButton_Up", &InputControl::sprintButton_Up);
    r.op("fireNow", &InputControl::fireNow);
    r.op("firestop", &InputControl::firestop);
    r.op("fire_gun_down", &InputControl::fire_gun_down);
    r.op("fire_gun_up", &InputControl::fire_gun_up);
    r.op("reload_gun", &InputControl::reload_gun);
    r.op("zoom_toggle_Pressed", &InputControl::zoom_toggle_Pressed);
    r.op("crouch_Button_Down", &InputControl::crouch_Button_Down);
    r.op("crouch_Button_Up", &InputControl::crouch_Button_Up);
    r.op("holster_weapon", &InputControl::holster_weapon);
    r.op("change_weapon", &InputControl::change_weapon);
    r.op("get_weapon", &InputControl::get_weapon);
    r.routine("reload_done", &InputControl::reload_done);
    r.routine("delayed_call_guards", &InputControl::delayed_call_guards);
}

void InputControl::start() {
    // A player already assigned is kept; otherwise one is looked for through this component. If
    // none is found, update returns early and reads no input.
    if (!FPSPlayerComponent) FPSPlayerComponent = getComponent<FPSPlayer>();
    prefs().setInt("Primary_Weapon", kPrimaryWeaponSlot);
    prefs().setInt("Secondary_Weapon", kSecondaryWeaponSlot);
}

void InputControl::update() {
    // While the scene reloads after a restart nothing may act on input, and a held trigger must
    // not keep firing into the fade.
    if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
        fireHold = false;
        return;
    }
    const Input& in = engine().input();

    // Must come before the move values below, which are computed from the holds it sets.
    readJoystick();

    // Opposite holds cancel out: left and right together give 0, not whichever was pressed last.
    moveXButton = (leftHold && !rightHold) ? -1.0f : (rightHold && !leftHold) ? 1.0f : 0.0f;
    moveYButton = (forwardHold && !backHold) ? 1.0f : (backHold && !forwardHold) ? -1.0f : 0.0f;

    moveInput = radialDeadZone({in.getAxis("Joystick Move X"), in.getAxis("Joystick Move Y")}, deadzone);
    lookInput = radialDeadZone({in.getAxis("Joystick Look X"), in.getAxis("Joystick Look Y")}, deadzone);

    // Digital and analogue movement are added, so a held forward button (1) and a stick pulled
    // fully back (-1) give 0.
    moveX = moveXButton + moveInput.x;
    moveY = moveYButton + moveInput.y;

    const float smoothDt = time().smoothDeltaTime();
    // The mouse value is added as it is, while the stick, which reports a position, is scaled by
    // frame time so that the turning speed does not depend on the frame rate.
    lookX = in.getAxisRaw("Mouse X") + accelerateLook(lookInput.x, smoothDt);
    lookY = in.getAxisRaw("Mouse Y") + accelerateLook(lookInput.y, smoothDt);

    // Any one source is enough. The trigger and button count only while held, but zooming_now
    // stays set until the touch toggle is pressed again.
    zoomHold = in.getAxisRaw("Xbox L Trigger") > kTriggerZoomThreshold || in.getButton("Zoom") || zooming_now;

    readDpad();

    mouseWheel = in.getAxis("Mouse Scroll Wheel");

    // Latched: a request from the touch button survives until a weapon takes it.
    if (!reloadPress) reloadPress = in.getButtonDown("Reload");

    readButtons();
}

void InputControl::readJoystick() {
    touch::TouchJoystick* stick = joystickValue.get();
    // Without a joystick the direction holds are left untouched, so values set by the touch
    // direction buttons survive.
    if (!stick) return;
    // The stick keeps its last displacement after the finger lifts: only `released` says the
    // player let go.
    const float h = stick->horizontal;
    const float v = stick->vertical;
    const bool held = !stick->released;
    // The side threshold is lower than the forward one, so a slight diagonal steers before it
    // walks: a held stick at h 0.25, v 0.25 sets rightHold but not forwardHold. Once released, all
    // four directions become false whatever the stick still reports.
    leftHold = h < -kJoystickSideThreshold && held;
    rightHold = h > kJoystickSideThreshold && held;
    forwardHold = v > kJoystickForwardThreshold && held;
    if (sprint_now) sprintHold = forwardHold;
    sprint_now = v > kJoystickSprintThreshold && held;
    backHold = v < kJoystickBackThreshold && held;
}

void InputControl::readDpad() {
    const Input& in = engine().input();
    // The positive side of the X axis is right and that of the Y axis is up; the argument order
    // must keep each hold, press and state with its own direction.
    dpadAxis(in.getAxisRaw("Xbox Dpad X"),
             xboxDpadRightHold,
             xboxDpadLeftHold,
             xboxDpadRightPress,
             xboxDpadLeftPress,
             xbdpRstate,
             xbdpLstate);
    dpadAxis(in.getAxisRaw("Xbox Dpad Y"),
             xboxDpadUpHold,
             xboxDpadDownHold,
             xboxDpadUpPress,
             xboxDpadDownPress,
             xbdpUstate,
             xbdpDstate);
}

// A press is true only on the frame the button goes down, a hold for as long as it stays down.
// Each field is assigned outright, false included. Neither reloadPress nor fireHold is assigned
// here, since a plain read would wipe a waiting reload request or a touch trigger still held.
void InputControl::readButtons() {
    const Input& in = engine().input();
    auto press = [&in](const char* name) { return in.getButtonDown(name); };
    auto hold = [&in](const char* name) { return in.getButton(name); };
    fireModePress = press("Fire Mode");
    jumpHold = hold("Jump");
    jumpPress = press("Jump");
    crouchHold = hold("Crouch");
    proneHold = hold("Prone");
    sprintHold = hold("Sprint");
    leanLeftHold = hold("Lean Left");
    leanRightHold = hold("Lean Right");
    useHold = hold("Use");
    holsterPress = press("Holster Weapon");
    dropPress = press("Drop Weapon");
    bulletTimePress = press("Bullet Time");
    moveHold = hold("Move Object");
    movePress = press("Move Object");
    throwHold = hold("Throw Object");
    helpPress = press("Help");
    pausePress = press("Pause");
    restartHold = hold("Restart");
    exitHold = hold("Exit");
    selectNextPress = press("Select Next Weapon");
    selectPrevPress = press("Select Previous Weapon");
    selectWeap1Press = press("Select Weapon 1");
    selectWeap2Press = press("Select Weapon 2");
    selectWeap3Press = press("Select Weapon 3");
    selectWeap4Press = press("Select Weapon 4");
    selectWeap5Press = press("Select Weapon 5");
    selectWeap6Press = press("Select Weapon 6");
    selectWeap7Press = press("Select Weapon 7");
    selectWeap8Press = press("Select Weapon 8");
    selectWeap9Press = press("Select Weapon 9");
    selectWeap0Press = press("Select Weapon 0");
}

// Touch operations -------------------------------------------------------------------------------

void InputControl::left_button_Down() { leftHold = true; }
void InputControl::left_button_Up() { leftHold = false; }
void InputControl::right_button_Down() { rightHold = true; }
void InputControl::right_button_Up() { rightHold = false; }

void InputControl::forward_button_Down() {
    forwardHold = true;
    if (sprint_now) sprintHold = true;
}

void InputControl::forward_button_Up() {
    forwardHold = false;
    if (sprint_now) sprintHold = false;
}

void InputControl::back_button_Down() { backHold = true; }
void InputControl::back_button_Up() { backHold = false; }
void InputControl::sprintButton_Down() { sprintHold = true; }
void InputControl::sprintButton_Up() { sprintHold = false; }
// No button is polled for fireHold in update, so firing continues across frames until firestop is
// called or a restart clears it.
void InputControl::fireNow() { fireHold = true; }
void InputControl::firestop() { fireHold = false; }
void InputControl::fire_gun_down() { fire_gun_now = true; }
void InputControl::fire_gun_up() { fire_gun_now = false; }
void InputControl::reload_gun() { reloadPress = true; }

void InputControl::zoom_toggle_Pressed() {
    // The sniper scope turns the view slower while zoomed, so the touch area aims finely.
    if (sniperEnabled && sniperEnabled->activeInHierarchy() && rc) rc->RotationSpeed = zooming_now ? 4.0f : 2.0f;
    // Flipped last because the speed above is chosen from the old state: false means the zoom is
    // about to begin and picks 2, true means it is about to end and picks 4.
    zooming_now = !zooming_now;
}

void InputControl::crouch_Button_Down() { crouchHold = true; }
void InputControl::crouch_Button_Up() { crouchHold = false; }
void InputControl::holster_weapon() { holsterPress = !holsterPress; }

// Maps a slot number to its press field in this object, or null outside 1 to 9. The loops in
// get_weapon and change_weapon use the result unchecked, so every slot they visit needs its case
// here.
bool* InputControl::selectPress(int n) {
    switch (n) {
        case 1: return &selectWeap1Press;
        case 2: return &selectWeap2Press;
        case 3: return &selectWeap3Press;
        case 4: return &selectWeap4Press;
        case 5: return &selectWeap5Press;
        case 6: return &selectWeap6Press;
        case 7: return &selectWeap7Press;
        case 8: return &selectWeap8Press;
        case 9: return &selectWeap9Press;
        default: return nullptr;
    }
}

void InputControl::get_weapon(int n) {
    bool* chosen = selectPress(n);
    // An unknown slot returns before anything is cleared, so earlier selections stay as they were.
    if (!chosen) return;
    for (int i = 1; i <= 9; ++i) {
        // Picking slot 2 clears 1, 3 to 6, 8 and 9 but leaves 7; picking 7 clears all the other
        // eight.
        if (i == n || (i == kSlotLeftAlone && n != kSlotLeftAlone)) continue;
        *selectPress(i) = false;
    }
    *chosen = true;
}

// Two flags hold the place in a cycle of three. From false/false the secondary slot is picked and
// both become true; the next call picks slot 8 and clears axe_equipt; the third picks the primary
// slot and clears change_weapon_now. With the slots stored by start, repeated calls select 2, 8, 7
// and then 2 again.
void InputControl::change_weapon() {
    if (!change_weapon_now && !axe_equipt) {
        get_weapon(prefs().getInt("Secondary_Weapon"));
        axe_equipt = true;
        change_weapon_now = true;
    } else if (change_weapon_now && axe_equipt) {
        // Slot 8 is set by hand, and the clearing covers 9 and 1 to 6, so slot 7 is left alone
        // here just as in get_weapon.
        selectWeap8Press = true;
        selectWeap9Press = false;
        for (int i = 1; i <= 6; ++i) *selectPress(i) = false;
        axe_equipt = false;
    } else if (change_weapon_now) {
        get_weapon(prefs().getInt("Primary_Weapon"));
        change_weapon_now = false;
    }
}

// The request is raised before the wait, so the reload is not delayed; the second that follows
// only keeps the routine running.
Routine InputControl::reload_done() {
    reloadPress = true;
    co_await waitSeconds(1);
}

// A plain two-second delay that changes no field.
Routine InputControl::delayed_call_guards() { co_await waitSeconds(2); }

}  // namespace sr::game
