/*
 * Exercises InputControl, the per-frame record of holds, presses and axes, both through its free
 * functions and inside a small scene. The scene tests build JSON text, load it, change the
 * on-screen joystick, a device axis or a button, step frames and then read the record's public
 * fields. Touch handlers such as fireNow() write the record at once, while device input shows only
 * after a frame, so where stepFrames() stands in a test decides what is being checked. Values set
 * on the engine's input stay in force until a test sets them again.
 */
#include <cmath>

#include "game/GameFixture.h"
#include "game/controls/InputControl.h"
#include "game/controls/RotateCamera.h"
#include "game/player/FPSPlayer.h"
#include "platform/touch/TouchJoystick.h"

namespace sr::test {
namespace {

using game::InputControl;

// The player with its input record, an on-screen joystick, the camera rig the touch area turns
// and a sniper marker; `extra` adds objects after the player in scene order.
std::string inputScene(const std::string& extra = "", bool withPlayer = true, bool sniperActive = false) {
    // The text is assembled by concatenation, so `extra` must be one or more complete JSON
    // objects, separated by commas, with no comma at either end.
    std::string s = R"({"objects": [
        {"name": "Player", "components": [)";
    // The player component is left out for the tests of a record without a player; the object is
    // still named Player, so in() finds the record either way.
    if (withPlayer) s += R"({"type": "FPSPlayer", "removePrefabRoot": false}, )";
    s += R"({"type": "InputControl", "joystickValue": {"ref": "Stick"}, "rc": {"ref": "Rig"},
             "sniperEnabled": {"ref": "Sniper"}}]},
        {"name": "Stick", "components": [{"type": "TouchJoystick"}]},
        {"name": "Rig", "components": [{"type": "RotateCamera", "RotationSpeed": 3, "OriginTransform": {"ref": "Rig"}}]},
        {"name": "Sniper", "active": )" +
         std::string(sniperActive ? "true" : "false") + "}";
    // The separating comma is added only with an extra object, because a trailing comma would make
    // the array invalid JSON.
    if (!extra.empty()) s += "," + extra;
    return s + "]}";
}

class InputControlTest : public GameTest {
protected:
    // Steps one frame after loading, so the record has been through an update before a test
    // changes anything.
    void loadInput(const std::string& extra = "", bool withPlayer = true, bool sniperActive = false) {
        load(inputScene(extra, withPlayer, sniperActive));
        stepFrames(1);
    }
    InputControl& in() { return component<InputControl>("Player"); }
    touch::TouchJoystick& stick() { return component<touch::TouchJoystick>("Stick"); }
    // Writes the joystick's output fields directly instead of simulating a finger. The record
    // picks them up in the next update, so a step must follow before its fields are read.
    void setStick(float h, float v, bool released = false) {
        stick().horizontal = h;
        stick().vertical = v;
        stick().released = released;
    }
};

// Pure rules ------------------------------------------------------------------------------------

struct DeadZoneCase {
    const char* name;
    glm::vec2 stick;
    glm::vec2 expected;
};
// With a zone of 0.25 the remaining range is stretched back to 0..1: 0.625 gives (0.625 - 0.25) /
// 0.75 = 0.5. The zone applies to the length, not to each axis: (0.375, 0.5) has length 0.625, so
// it becomes 0.5 long along (0.6, 0.8), which is (0.3, 0.4).
constexpr DeadZoneCase kDeadZone[] = {
    {"inside the zone", {0.2f, 0}, {0, 0}},
    {"just inside the zone", {0, -0.2499f}, {0, 0}},
    {"at the zone's edge", {0.25f, 0}, {0, 0}},
    {"halfway through the range", {0.625f, 0}, {0.5f, 0}},
    {"full tilt", {1, 0}, {1, 0}},
    {"full tilt on a diagonal keeps its direction", {0.6f, -0.8f}, {0.6f, -0.8f}},
    {"a short diagonal is rescaled along its direction", {0.375f, 0.5f}, {0.3f, 0.4f}},
};

TEST(InputRules, RadialDeadZoneTable) {
    for (const auto& c : kDeadZone) {
        const glm::vec2 out = game::radialDeadZone(c.stick, 0.25f);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.name;
    }
}

struct LookCase {
    const char* name;
    float stick;
    float smoothDt;
    float expected;
};
// The expected values follow stick * |stick| * smoothDt * 60: half left gives -0.5 * 0.5 * 1 =
// -0.25, keeping the sign, and full right at 1/30 s gives 1 * 1 * 2 = 2.
constexpr LookCase kLook[] = {
    {"half left at 60 frames/s", -0.5f, 1.0f / 60, -0.25f},
    {"full right at 60 frames/s", 1, 1.0f / 60, 1},
    {"full right at 30 frames/s turns twice as far per frame", 1, 1.0f / 30, 2},
    {"centred", 0, 1.0f / 60, 0},
};

TEST(InputRules, LookAccelerationTable) {
    for (const auto& c : kLook) EXPECT_NEAR(game::accelerateLook(c.stick, c.smoothDt), c.expected, 1e-5f) << c.name;
}

// Joystick ----------------------------------------------------------------------------------------

struct StickCase {
    const char* name;
    float h, v;
    bool released;
    bool left, right, forward, back, sprintArmed;
};
// The thresholds are strict and differ by axis: 0.2 sideways, 0.3 forward and back, 0.8 for arming
// the sprint. A value equal to a threshold counts as not reached.
constexpr StickCase kStick[] = {
    {"centred", 0, 0, false, false, false, false, false, false},
    {"left at the threshold does not count", -0.2f, 0, false, false, false, false, false, false},
    {"left just past the threshold", -0.21f, 0, false, true, false, false, false, false},
    {"right just past the threshold", 0.21f, 0, false, false, true, false, false, false},
    {"forward at the threshold does not count", 0, 0.3f, false, false, false, false, false, false},
    {"forward just past the threshold", 0, 0.31f, false, false, false, true, false, false},
    {"forward at the sprint threshold does not arm it", 0, 0.8f, false, false, false, true, false, false},
    {"forward past the sprint threshold arms it", 0, 0.81f, false, false, false, true, false, true},
    {"back just past the threshold", 0, -0.31f, false, false, false, false, true, false},
    {"released keeps the displacement but stops everything", -0.9f, 0.9f, true, false, false, false, false, false},
};

// One scene serves the whole table, so each row also checks that the flags of the row before are
// cleared. The row for back, for example, follows one that armed the sprint and must find it
// disarmed.
TEST_F(InputControlTest, JoystickThresholdsTable) {
    loadInput();
    for (const auto& c : kStick) {
        setStick(c.h, c.v, c.released);
        stepFrames(1);
        EXPECT_EQ(in().leftHold, c.left) << c.name;
        EXPECT_EQ(in().rightHold, c.right) << c.name;
        EXPECT_EQ(in().forwardHold, c.forward) << c.name;
        EXPECT_EQ(in().backHold, c.back) << c.name;
        EXPECT_EQ(in().sprint_now, c.sprintArmed) << c.name;
        // The on-screen joystick gives digital movement: a displacement of 0.31 already yields a
        // full 1, not 0.31. The chosen value follows from the expected hold flags of the row.
        EXPECT_FLOAT_EQ(in().moveY, c.forward ? 1.0f : c.back ? -1.0f : 0.0f) << c.name;
        EXPECT_FLOAT_EQ(in().moveX, c.left ? -1.0f : c.right ? 1.0f : 0.0f) << c.name;
    }
}

TEST_F(InputControlTest, FullForwardArmsSprintForTheForwardButtonButTheDeviceDecidesTheHold) {
    loadInput();
    setStick(0, 0.9f);
    stepFrames(1);
    EXPECT_TRUE(in().forwardHold);
    EXPECT_TRUE(in().sprint_now);
    EXPECT_FALSE(in().sprintHold) << "no device Sprint held: the update leaves sprintHold false";

    // The handler acts on the record immediately and reads sprint_now as the last update left it,
    // so no frame is stepped between the press and the check.
    in().forward_button_Down();
    EXPECT_TRUE(in().sprintHold) << "the forward button sprints while sprinting is armed";
    in().forward_button_Up();
    EXPECT_FALSE(in().sprintHold);

    // 0.5 is past the forward threshold of 0.3 but short of 0.8, so the update keeps the player
    // walking forward and disarms the sprint.
    setStick(0, 0.5f);
    stepFrames(1);
    EXPECT_FALSE(in().sprint_now);
    in().forward_button_Down();
    EXPECT_FALSE(in().sprintHold) << "not armed: the forward button only walks";
    EXPECT_TRUE(in().forwardHold);
}

TEST_F(InputControlTest, DeviceSticksGoThroughTheDeadZoneIntoMoveAndLook) {
    loadInput();
    // 0.625 is halfway through the range outside the dead zone, so the move axis should come out
    // as 0.5 and, unlike the look axes, without acceleration.
    engine.input().setAxis("Joystick Move X", 0.625f);
    engine.input().setAxis("Joystick Look X", -0.625f);
    engine.input().setAxis("Joystick Look Y", 0.2f);
    stepFrames(30);  // the smoothed frame time settles at 1/60
    EXPECT_NEAR(in().moveInput.x, 0.5f, 1e-4f);
    EXPECT_NEAR(in().moveX, 0.5f, 1e-4f);
    EXPECT_NEAR(in().moveY, 0, 1e-6f);
    // Look Y alone, at 0.2, would lie inside the zone, but the pair has length about 0.656 and
    // passes it together. The result is about (-0.516, 0.165), so lookY must not be zero.
    const glm::vec2 look = game::radialDeadZone({-0.625f, 0.2f}, 0.25f);
    EXPECT_NEAR(in().lookInput.x, look.x, 1e-4f);
    // The accelerated value also depends on the smoothed frame time, so it is compared with a
    // tolerance of 1e-3 instead of the 1e-4 used for lookInput.
    EXPECT_NEAR(in().lookX, game::accelerateLook(look.x, 1.0f / 60), 1e-3f);
    EXPECT_NEAR(in().lookY, game::accelerateLook(look.y, 1.0f / 60), 1e-3f);

    engine.input().setAxis("Joystick Move X", 0.2f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(in().moveX, 0) << "inside the dead zone";
    engine.input().setAxis("Mouse X", 0.5f);
    // Both look sticks are centred so that the mouse is the only contribution left in lookX.
    engine.input().setAxis("Joystick Look X", 0);
    engine.input().setAxis("Joystick Look Y", 0);
    stepFrames(1);
    EXPECT_FLOAT_EQ(in().lookX, 0.5f) << "the mouse is taken raw";
}

TEST_F(InputControlTest, DirectionButtonsGiveDigitalMovementWhenNoJoystickRewritesThem) {
    loadInput();
    // With the joystick linked, its centred position would set the direction holds to false in the
    // next update and undo the button presses below.
    in().joystickValue = nullptr;
    in().left_button_Down();
    in().forward_button_Down();
    stepFrames(1);
    EXPECT_FLOAT_EQ(in().moveX, -1);
    EXPECT_FLOAT_EQ(in().moveY, 1);
    // Left and forward are still held here, since their Up handlers have not been called; opposite
    // holds therefore add up to zero.
    in().right_button_Down();
    in().back_button_Down();
    stepFrames(1);
    EXPECT_FLOAT_EQ(in().moveX, 0) << "left and right cancel";
    EXPECT_FLOAT_EQ(in().moveY, 0);
    in().left_button_Up();
    in().forward_button_Up();
    stepFrames(1);
    EXPECT_FLOAT_EQ(in().moveX, 1);
    EXPECT_FLOAT_EQ(in().moveY, -1);
}

// Hold, press and latched ---------------------------------------------------------------------------

TEST_F(InputControlTest, DeviceHoldsLastWhileHeldAndPressesOneFrame) {
    loadInput();
    engine.input().setButton("Jump", true);
    stepFrames(1);
    EXPECT_TRUE(in().jumpHold);
    EXPECT_TRUE(in().jumpPress);
    // The button stays down without another setButton() call, so the second frame tells the hold,
    // which persists, from the press, which covers only the frame the button went down.
    stepFrames(1);
    EXPECT_TRUE(in().jumpHold);
    EXPECT_FALSE(in().jumpPress);
    engine.input().setButton("Jump", false);
    stepFrames(1);
    EXPECT_FALSE(in().jumpHold);

    engine.input().setButton("Use", true);
    stepFrames(3);
    EXPECT_TRUE(in().useHold);
}

TEST_F(InputControlTest, TouchFireAndZoomAreHoldsTheUpdateKeeps) {
    loadInput();
    in().fireNow();
    // Zoom is a toggle on the touch side: this press turns the hold on and the second one below
    // turns it off, whereas fire has separate start and stop handlers.
    in().zoom_toggle_Pressed();
    // No device button is down during these frames, so an update that copied only the device state
    // would clear both holds.
    stepFrames(5);
    EXPECT_TRUE(in().fireHold);
    EXPECT_TRUE(in().zoomHold);
    in().firestop();
    in().zoom_toggle_Pressed();
    stepFrames(1);
    EXPECT_FALSE(in().fireHold);
    EXPECT_FALSE(in().zoomHold);

    // The trigger is an analogue axis read as a hold, with a strict threshold: exactly 0.1 is not
    // enough, 0.11 is.
    engine.input().setAxis("Xbox L Trigger", 0.1f);
    stepFrames(1);
    EXPECT_FALSE(in().zoomHold) << "the trigger must pass 0.1";
    engine.input().setAxis("Xbox L Trigger", 0.11f);
    stepFrames(1);
    EXPECT_TRUE(in().zoomHold);
}

TEST_F(InputControlTest, TouchReloadStaysLatchedUntilAWeaponTakesIt) {
    loadInput();
    in().reload_gun();
    stepFrames(10);
    EXPECT_TRUE(in().reloadPress) << "the device Reload button never went down, yet the request stays";
    // Clearing the field is how a request is consumed. The following frame shows that the record
    // keeps no second copy from which it would raise the request again.
    in().reloadPress = false;  // a weapon takes it
    stepFrames(1);
    EXPECT_FALSE(in().reloadPress);

    // The device button takes the same latch as the touch button: reloadPress outlasts the frame
    // of the press, unlike jumpPress, which is gone one frame later.
    engine.input().setButton("Reload", true);
    stepFrames(1);
    EXPECT_TRUE(in().reloadPress);
    stepFrames(3);
    EXPECT_TRUE(in().reloadPress) << "latched: still waiting for a weapon";
}

TEST_F(InputControlTest, TouchPressesOfCrouchHolsterAndSelectionLastUntilTheNextUpdate) {
    loadInput();
    in().crouch_Button_Down();
    in().holster_weapon();
    in().get_weapon(3);
    // The three fields are checked before any frame runs, which shows that the handlers write them
    // directly; the single step afterwards is enough to clear them.
    EXPECT_TRUE(in().crouchHold);
    EXPECT_TRUE(in().holsterPress);
    EXPECT_TRUE(in().selectWeap3Press);
    stepFrames(1);
    EXPECT_FALSE(in().crouchHold);
    EXPECT_FALSE(in().holsterPress);
    EXPECT_FALSE(in().selectWeap3Press);

    // Two calls without a frame between them cancel out, because the handler flips the flag
    // instead of setting it.
    in().holster_weapon();
    in().holster_weapon();
    EXPECT_FALSE(in().holsterPress) << "holster inverts";
}

// The frame-order rule: whatever reads the record in its frame hooks sees a touch press before
// the record's next update rewrites it, whether it comes before or after the player in the scene.
TEST_F(InputControlTest, ATouchPressIsSeenByItsReadersBeforeTheRecordRewritesIt) {
    // The reader is placed after the player, the order in which a record rewritten in plain scene
    // order would already have lost the press.
    loadInput(R"({"name": "Reader", "components": [{"type": "Scripted"}]})");
    auto& reader = component<Scripted>("Reader");
    int updatesSeen = 0, fixedStepsSeen = 0;
    // The hooks capture this pointer and the local counters by reference, so they are valid only
    // while this scene stays loaded and the test is running.
    InputControl* record = &in();
    reader.onUpdate = [&](Scripted&) {
        // Adds 1 only when all three flags are up in the same update, so a partly cleared record
        // does not count.
        updatesSeen += record->selectWeap2Press && record->holsterPress && record->crouchHold;
    };
    reader.onFixedUpdate = [&](Scripted&) { fixedStepsSeen += record->selectWeap2Press && record->holsterPress; };

    // Between frames, as the UI delivers a button press.
    in().get_weapon(2);
    in().holster_weapon();
    in().crouch_Button_Down();
    stepFrames(1, 0.025);  // a frame that holds a physics step
    EXPECT_EQ(updatesSeen, 1);
    // A frame may hold more than one physics step, so only a lower bound is checked here; the
    // exact number is kept to prove that later frames add nothing.
    EXPECT_GE(fixedStepsSeen, 1);
    const int fixedAfterFirstFrame = fixedStepsSeen;
    stepFrames(3, 0.025);
    EXPECT_EQ(updatesSeen, 1) << "a touch press acts for one frame";
    EXPECT_EQ(fixedStepsSeen, fixedAfterFirstFrame);
}

// Weapon selection ------------------------------------------------------------------------------------

struct PulseCase {
    int n;
    int setTrue;  // 0: none
};
// Choosing 7 sets its field, but choosing another weapon does not clear it. Numbers outside 1..9,
// including 0, must leave the whole record as it was.
constexpr PulseCase kPulse[] = {{1, 1}, {2, 2}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {0, 0}, {10, 0}, {-1, 0}};

TEST_F(InputControlTest, WeaponSelectionPulseTable) {
    loadInput();
    for (const auto& c : kPulse) {
        // The position in this array is the weapon number, which lets the loops below compare an
        // index directly with n.
        bool* fields[] = {&in().selectWeap0Press,
                          &in().selectWeap1Press,
                          &in().selectWeap2Press,
                          &in().selectWeap3Press,
                          &in().selectWeap4Press,
                          &in().selectWeap5Press,
                          &in().selectWeap6Press,
                          &in().selectWeap7Press,
                          &in().selectWeap8Press,
                          &in().selectWeap9Press};
        // Starting from all true separates a field that was cleared from one that was left alone.
        // After get_weapon(2), for example, only fields 0, 2 and 7 are still true.
        for (bool* f : fields) *f = true;
        in().get_weapon(c.n);
        for (int i = 0; i <= 9; ++i) {
            // Untouched: everything for a bad n, weapon 0 always, and weapon 7 unless chosen.
            const bool expected = c.setTrue == 0 || i == 0 || i == 7 || i == c.setTrue;
            EXPECT_EQ(*fields[i], expected) << "get_weapon(" << c.n << "): selectWeap" << i << "Press";
        }
    }
}

TEST_F(InputControlTest, WeaponChangeButtonCyclesSecondaryMeleeAndPrimary) {
    loadInput();
    // The cycle takes its weapon numbers from these two preferences, so the expected sequence
    // below holds only for 7 as primary and 2 as secondary; the melee weapon is 8.
    EXPECT_EQ(engine.prefs().getInt("Primary_Weapon"), 7);
    EXPECT_EQ(engine.prefs().getInt("Secondary_Weapon"), 2);
    const int expected[] = {2, 8, 7, 2, 8};
    for (int want : expected) {
        stepFrames(1);  // the previous pulse is gone
        in().change_weapon();
        const bool presses[] = {in().selectWeap1Press,
                                in().selectWeap2Press,
                                in().selectWeap3Press,
                                in().selectWeap4Press,
                                in().selectWeap5Press,
                                in().selectWeap6Press,
                                in().selectWeap7Press,
                                in().selectWeap8Press,
                                in().selectWeap9Press};
        // Weapon 0 is not in the array, so weapon i sits at index i - 1. Checking all nine shows
        // that exactly one press is raised per call.
        for (int i = 1; i <= 9; ++i) EXPECT_EQ(presses[i - 1], i == want) << "press for " << want << ", field " << i;
    }
}

// D-pad, zoom toggle, player link ---------------------------------------------------------------------

TEST_F(InputControlTest, DpadGivesHoldsAndOneFramePresses) {
    loadInput();
    engine.input().setAxis("Xbox Dpad X", 1);
    stepFrames(1);
    EXPECT_TRUE(in().xboxDpadRightHold);
    EXPECT_TRUE(in().xboxDpadRightPress);
    stepFrames(1);
    EXPECT_TRUE(in().xboxDpadRightHold);
    EXPECT_FALSE(in().xboxDpadRightPress);
    // The axis jumps from right to left without passing through zero. The right hold must drop and
    // the left press must fire in the same frame.
    engine.input().setAxis("Xbox Dpad X", -1);
    stepFrames(1);
    EXPECT_FALSE(in().xboxDpadRightHold);
    EXPECT_TRUE(in().xboxDpadLeftHold);
    EXPECT_TRUE(in().xboxDpadLeftPress);
    // Centring X while Y goes down shows that the two axes are tracked separately: the left state
    // is released in the frame in which the down press starts.
    engine.input().setAxis("Xbox Dpad X", 0);
    engine.input().setAxis("Xbox Dpad Y", -1);
    stepFrames(1);
    EXPECT_FALSE(in().xboxDpadLeftHold);
    EXPECT_FALSE(in().xbdpLstate);
    EXPECT_TRUE(in().xboxDpadDownPress);
    EXPECT_FALSE(in().xboxDpadUpHold);
}

TEST_F(InputControlTest, ZoomToggleSetsTheSniperTurnSpeedOnlyWithTheSniper) {
    loadInput("", true, true);
    auto& rc = component<game::RotateCamera>("Rig");
    in().zoom_toggle_Pressed();
    // Zooming in sets the speed to 2 and zooming out sets it to 4; the scene's initial 3 is not
    // restored.
    EXPECT_FLOAT_EQ(rc.RotationSpeed, 2);
    EXPECT_TRUE(in().zooming_now);
    in().zoom_toggle_Pressed();
    EXPECT_FLOAT_EQ(rc.RotationSpeed, 4);
    EXPECT_FALSE(in().zooming_now);

    object("Sniper").setActive(false);
    // 3 is neither of the two values the toggle writes, so finding it unchanged proves that the
    // speed was left alone while zooming_now still flipped.
    rc.RotationSpeed = 3;
    in().zoom_toggle_Pressed();
    EXPECT_FLOAT_EQ(rc.RotationSpeed, 3);
    EXPECT_TRUE(in().zooming_now);
}

TEST_F(InputControlTest, WithoutAPlayerOrWhileRestartingOnlyTheTriggerIsCleared) {
    // This scene has no FPSPlayer. The touch fire is dropped, the touch crouch survives although
    // an update would normally clear it, and the device Jump is not read.
    loadInput("", false);
    in().fireNow();
    in().crouch_Button_Down();
    engine.input().setButton("Jump", true);
    stepFrames(1);
    EXPECT_FALSE(in().fireHold);
    EXPECT_TRUE(in().crouchHold) << "nothing else is rewritten";
    EXPECT_FALSE(in().jumpHold);
}

TEST_F(InputControlTest, WhileTheSceneRestartsOnlyTheTriggerIsCleared) {
    loadInput();
    // The player is present this time, and the flag alone must cut the update short in the same
    // way as a missing player.
    component<game::FPSPlayer>("Player").restarting = true;
    in().fireNow();
    in().crouch_Button_Down();
    stepFrames(1);
    EXPECT_FALSE(in().fireHold);
    EXPECT_TRUE(in().crouchHold);
}

TEST_F(InputControlTest, ReloadDoneLatchesAReload) {
    loadInput();
    // The latch is checked before any frame runs, so the routine has to raise it in the part it
    // executes on being started.
    in().startRoutine("reload_done");
    EXPECT_TRUE(in().reloadPress);
    stepFrames(70);
    EXPECT_TRUE(in().reloadPress) << "latched until a weapon takes it";
}

// Touch camera ------------------------------------------------------------------------------------------

TEST_F(InputControlTest, RotateCameraTurnsByTheTouchAxesAndKeepsNoRoll) {
    loadInput();
    Transform& rig = object("Rig").transform();
    // Starting from zero rotation makes the angle read back equal to the turn of one physics step:
    // 10 * 0.02 * 3 = 0.6 degrees.
    rig.setEulerAngles({0, 0, 0});
    engine.input().setAxis("Horizontal_Touch", 10);
    engine.input().setAxis("Vertical_Touch", 0);
    stepFrames(1, 0.02);  // one physics step
    EXPECT_NEAR(rig.eulerAngles().y, 10 * 0.02f * 3, 1e-3f);

    engine.input().setAxis("Horizontal_Touch", 0);
    engine.input().setAxis("Vertical_Touch", 5);
    stepFrames(1, 0.02);
    const glm::vec3 e = rig.eulerAngles();
    // The angles are read back in 0..360, so a tilt of -0.3 degrees appears as 359.7. The yaw of
    // the first step is still applied, which makes the roll check below meaningful.
    EXPECT_NEAR(e.x, 360 - 5 * 0.02f * 3, 1e-3f) << "a finger moving up tilts the view up";
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

}  // namespace
}  // namespace sr::test
