#pragma once

#include <glm/vec2.hpp>

#include "platform/engine.h"
#include "platform/kit/InputRecord.h"

namespace sr::touch {
class TouchJoystick;
}

namespace sr::game {

class FPSPlayer;
class RotateCamera;

// The stick vector after a radial dead zone: (0, 0) inside `deadzone`, otherwise its direction
// scaled so the usable range starts again at 0 just outside the zone and reaches 1 at full tilt.
glm::vec2 radialDeadZone(const glm::vec2& stick, float deadzone);

// The look stick's contribution this frame: a·|a| (fine aim near the centre, fast turns at the
// rim), scaled so the same tilt turns the view as fast at any frame rate as at 60 frames/s.
float accelerateLook(float a, float smoothDeltaTime);

// The player's one input state record. Everything that acts on input (the vitals, the weapons,
// the inventory, the kit's movement controller and mouse look) reads these fields; nothing reads
// a device or an on-screen control directly.
//
// Hold fields are true for every frame the input is held, press fields only in the frame it went
// down, and a latched field (reloadPress) stays true until a reader takes it. On-screen buttons
// write through the touch operations below, between frames. The frame update rewrites most
// fields from the devices, so it runs after every default-order reader's update: a touch press
// is seen by the physics steps and updates of the next frame, then replaced.
class InputControl final : public kit::InputRecord {
public:
    // Late in the update pass (see above). Readers must keep the default order or an earlier one.
    static constexpr int kExecutionOrder = 1000;

    static void reflect(Reflection<InputControl>& r);

    void start() override;
    void update() override;

    // Player link ---------------------------------------------------------------------------
    Ref<FPSPlayer> FPSPlayerComponent;

    // Actions (the record's own fields sit between these, in the same order) ------------------
    bool fireHold = false;
    bool reloadPress = false;
    bool fireModePress = false;
    bool useHold = false;
    bool holsterPress = false;
    bool dropPress = false;
    bool bulletTimePress = false;
    bool helpPress = false;
    bool pausePress = false;
    bool restartHold = false;
    bool exitHold = false;
    bool selectNextPress = false;
    bool selectPrevPress = false;
    bool selectWeap1Press = false;
    bool selectWeap2Press = false;
    bool selectWeap3Press = false;
    bool selectWeap4Press = false;
    bool selectWeap5Press = false;
    bool selectWeap6Press = false;
    bool selectWeap7Press = false;
    bool selectWeap8Press = false;
    bool selectWeap9Press = false;
    bool selectWeap0Press = false;

    // Analogue ------------------------------------------------------------------------------
    float mouseWheel = 0;
    bool leftHold = false;
    bool rightHold = false;
    bool forwardHold = false;
    bool backHold = false;
    float moveXButton = 0;
    float moveYButton = 0;
    float deadzone = 0.25f;
    glm::vec2 moveInput{0, 0};
    glm::vec2 lookInput{0, 0};

    // Game-controller D-pad -------------------------------------------------------------------
    bool xboxDpadLeftHold = false;
    bool xboxDpadRightHold = false;
    bool xboxDpadUpHold = false;
    bool xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false;
    bool xboxDpadRightPress = false;
    bool xboxDpadUpPress = false;
    bool xboxDpadDownPress = false;
    bool xbdpLstate = false;
    bool xbdpRstate = false;
    bool xbdpUstate = false;
    bool xbdpDstate = false;

    // Touch-control state -------------------------------------------------------------------
    bool zooming_now = false;
    bool change_weapon_now = false;
    bool axe_equipt = false;
    bool sprint_now = false;
    bool fire_gun_now = false;
    Ref<touch::TouchJoystick> joystickValue;
    Ref<RotateCamera> rc;
    Ref<GameObject> sniperEnabled;

    // Touch operations ----------------------------------------------------------------------
    void left_button_Down();
    void left_button_Up();
    void right_button_Down();
    void right_button_Up();
    void forward_button_Down();
    void forward_button_Up();
    void back_button_Down();
    void back_button_Up();
    void sprintButton_Down();
    void sprintButton_Up();
    void fireNow();
    void firestop();
    void fire_gun_down();
    void fire_gun_up();
    void reload_gun();
    void zoom_toggle_Pressed();
    void crouch_Button_Down();
    void crouch_Button_Up();
    void holster_weapon();
    void change_weapon();
    void get_weapon(int n);

    Routine reload_done();
    Routine delayed_call_guards();

private:
    bool* selectPress(int n);
    void readJoystick();
    void readDpad();
    void readButtons();
};

}  // namespace sr::game
