/*
 * Checks the mission countdown from its text format up to its effect on the level's outcome. The
 * fixture loads a bank level, dismisses the objective dialog and then starts the countdown the way
 * the game does, so the tests see the timer, the HUD and the controller working together. Time is
 * played in fixed frames and results are read from the clock text, the visibility of HUD objects
 * and the recorded HUD calls. Reaching zero must fail the level once, while a rescue, the stop
 * flag or a pause must hold the clock.
 */
#include <cmath>
#include <string>

#include "game/GameFixture.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/TimeScript.h"
#include "game/mission/uiHandler.h"

namespace sr::test {
namespace {

using game::MyGameConstants;
using game::TimeScript;

// A left-over of 89 s splits into 1 minute and 29 seconds, and 65 s shows that seconds below ten
// are padded to two digits. Without the minutes format the number is printed bare, so 7 stays "7".
TEST(TimeScriptText, MinutesAndSecondsOrPlainSeconds) {
    struct Case {
        float left;
        bool mmSs;
        const char* shown;
    };
    const Case cases[] = {
        {90, true, "01:30"},
        {89, true, "01:29"},
        {65, true, "01:05"},
        {30, true, "00:30"},
        {29, true, "00:29"},
        {0, true, "00:00"},
        {600, true, "10:00"},
        {90, false, "90"},
        {7, false, "7"},
        {0, false, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeScript::displayText(c.left, c.mmSs), c.shown) << c.left;
}

// The test bank on level 14 with a 90 s countdown on the HUD's countdown display, played past the
// objective dialog.
class TimerTest : public GameTest {
protected:
    // Recording has to be on before the play starts, because hud() counts calls from the recorded
    // trace.
    TimerTest() { engine.trace().setRecording(true); }

    // The level is chosen before the scene loads, so the controller starts up with it. The wait
    // for the dialog is bounded at 600 frames, which is 37.5 s, so a dialog that never opens ends
    // in a failed assertion and not in a hang.
    void loadTimedLevel() {
        MyGameConstants::currentLevel = 14;
        const auto errors = engine.loadSceneNow("TimerBank");
        ASSERT_TRUE(errors.empty()) << errors.front();
        // The objective dialog opens and freezes the game; its OK starts the play.
        for (int i = 0; i < 600 && !shown("HUD/Objective/OkButton"); ++i) stepFrames(1, kStep);
        ASSERT_TRUE(shown("HUD/Objective/OkButton"));
        ui().okButtonClicked();
        stepFrames(1, kStep);
    }
    // What the door-breach cut scene's end does.
    void startCountdown() {
        // The controller's flag is set before the HUD is asked for the timer layout; the last test
        // shows that ordinary controls leave the countdown hidden while this flag has not been
        // set.
        gh().startTimer = true;
        ui().timerControls();
        stepFrames(1, kStep);
    }

    game::uiHandler& ui() { return component<game::uiHandler>("HUD"); }
    game::GameHandler& gh() { return component<game::GameHandler>("GameManager"); }
    TimeScript& timer() { return component<TimeScript>("HUD/TimerImage"); }
    Text& clock() { return component<Text>("HUD/TimerImage/Clock"); }
    bool shown(std::string_view path) { return object(path).activeInHierarchy(); }
    // Steps through the resume's three-step countdown until the controls are back.
    bool waitForTheCountdownShown() {
        // Gives up after 200 frames, or 12.5 s, and returns false so that the caller can assert on
        // it.
        for (int i = 0; i < 200 && !shown("HUD/TimerImage"); ++i) stepFrames(1, kStep);
        return shown("HUD/TimerImage");
    }
    // Rounds to whole frames: 3.05 s is 48.8 frames and becomes 49, which is 3.0625 s. Callers add
    // 0.05 s to land one frame past a full second.
    void run(double seconds) { stepFrames(static_cast<int>(std::lround(seconds / kStep)), kStep); }
    std::size_t hud(const std::string& op) { return engine.trace().count("hud", {{"op", "uiHandler." + op}}); }
    static constexpr double kStep = 0.0625;  // exact in binary: sixteen frames make a second
};

TEST_F(TimerTest, CountsDownInMinutesAndSecondsFromTheFirstFrameAndTurnsRedUnderThirty) {
    loadTimedLevel();
    startCountdown();
    EXPECT_TRUE(shown("HUD/TimerImage"));
    EXPECT_FALSE(shown("HUD/Controls/Crouch")) << "the countdown takes the place of control 4";
    EXPECT_EQ(clock().text, "01:30");
    run(1);
    EXPECT_EQ(clock().text, "01:29");
    EXPECT_EQ(timer().minutes, 1);
    EXPECT_EQ(timer().seconds, 29);
    run(59);
    EXPECT_EQ(clock().text, "00:30");
    // Thirty itself is still white; the colour changes only with the tick to 29.
    EXPECT_EQ(clock().color, (Color{1, 1, 1, 1}));
    run(1);
    EXPECT_EQ(clock().text, "00:29");
    EXPECT_EQ(clock().color, (Color{1, 0, 0, 1}));
}

TEST_F(TimerTest, TimeOutFailsOnceThroughTheGuardedPathWithNoContinue) {
    loadTimedLevel();
    // Set after the load and before the start, so the countdown begins at 3 s instead of the
    // scene's 90 s.
    timer().TimerVal = 3;
    startCountdown();
    run(3.05);
    EXPECT_EQ(clock().text, "00:00");
    run(0.5);
    EXPECT_TRUE(gh().isLevelFailed) << "the zero check follows the tick to 0 within 0.5 s";
    gh().levelFailHandler(1);  // the player dies while the failure is on its way
    EXPECT_FALSE(shown("HUD/LevelFail/WatchVideo")) << "no time is left to continue with";
    run(10);
    // Both the time-out and the later call to levelFailHandler asked for a failure, yet the dialog
    // opens a single time.
    EXPECT_EQ(hud("showLevelFailDialogue"), 1u);
    EXPECT_EQ(clock().text, "00:00") << "held at zero, not counting on below it";
    EXPECT_EQ(component<Text>("HUD/LevelFail/FailText").text, "You have failed to rescue the hostage");
    EXPECT_FALSE(shown("HUD/TimerImage"));

    // A rescue reported after the time-out cannot open the complete dialog beside it.
    gh().killCount = gh().totalCriminals[14];
    gh().isLevelComplete = true;
    gh().levelCompleteHandler();
    run(2);
    EXPECT_EQ(hud("showLevelCompleteDialogue"), 0u);
}

TEST_F(TimerTest, TheCountdownStopsWhenTheHostageIsSavedFirst) {
    loadTimedLevel();
    timer().TimerVal = 5;
    startCountdown();
    run(4);
    EXPECT_EQ(clock().text, "00:01");
    gh().killCount = gh().totalCriminals[14];  // the last robber falls
    gh().isLevelComplete = true;
    gh().levelCompleteHandler();
    // Ten seconds is far more than the one second left, so a countdown still running would have
    // reached zero and failed the level.
    run(10);
    EXPECT_EQ(hud("showLevelCompleteDialogue"), 1u);
    EXPECT_EQ(hud("showLevelFailDialogue"), 0u);
    EXPECT_FALSE(gh().isLevelFailed);
    EXPECT_EQ(clock().text, "00:01");
    EXPECT_TRUE(timer().Stop);
    EXPECT_EQ(timer().TimerVal, 1);
}

TEST_F(TimerTest, WithStopSetTheTextStaysAndTimeNeverFails) {
    loadTimedLevel();
    timer().TimerVal = 2;
    // Stop is set before the start, so not even the first tick may be taken from the 2 s.
    timer().Stop = true;
    startCountdown();
    run(10);
    EXPECT_EQ(clock().text, "00:02");
    EXPECT_EQ(timer().TimerVal, 2);
    EXPECT_FALSE(gh().isLevelFailed);
    EXPECT_EQ(hud("showLevelFailDialogue"), 0u);
}

TEST_F(TimerTest, APauseStopsTheCountdownAndTheResumeShowsItRunningOn) {
    loadTimedLevel();
    startCountdown();
    run(45);
    EXPECT_EQ(clock().text, "00:45");
    ui().showPauseDialogue();
    EXPECT_FALSE(shown("HUD/TimerImage"));
    // The frames still step while the dialog is open, so the unchanged text shows that the
    // countdown follows game time, not the number of frames.
    stepFrames(1200, kStep);  // a minute of real time in the frozen game
    EXPECT_EQ(clock().text, "00:45");
    ui().resumeButtonClicked();
    ASSERT_TRUE(waitForTheCountdownShown());
    // The resume brings back the timer layout: Fire returns, but Crouch stays hidden because the
    // countdown holds its place.
    EXPECT_FALSE(shown("HUD/Controls/Crouch"));
    EXPECT_TRUE(shown("HUD/Controls/Fire"));
    EXPECT_EQ(clock().text, "00:45");
    run(1.05);
    EXPECT_EQ(clock().text, "00:44");
}

TEST_F(TimerTest, ARewardedContinueAfterADeathShowsTheCountdownRunningOn) {
    loadTimedLevel();
    startCountdown();
    run(10);
    gh().levelFailHandler(1);
    run(2.5);
    EXPECT_EQ(hud("showLevelFailDialogue"), 1u);
    EXPECT_FALSE(shown("HUD/TimerImage"));
    EXPECT_TRUE(shown("HUD/LevelFail/WatchVideo")) << "a death may be continued";
    // Text and value are captured once the fail dialog is open, since the clock may have ticked
    // between the death and the dialog. The continue must pick up from exactly these.
    const std::string kept = clock().text;
    const float keptVal = timer().TimerVal;
    ui().RewardedVideoComplete();
    ASSERT_TRUE(waitForTheCountdownShown());
    EXPECT_FALSE(shown("HUD/Controls/Crouch"));
    EXPECT_EQ(clock().text, kept);
    run(1.05);
    // 1.05 s rounds to 17 frames, just over a second, so exactly one tick is taken off.
    EXPECT_EQ(timer().TimerVal, keptVal - 1);
}

// Hiding and showing the controls must give the ordinary layout here, as startCountdown() was not
// called and the controller's timer flag was not set.
TEST_F(TimerTest, ControlsShownBeforeTheCountdownStartedLeaveItHidden) {
    loadTimedLevel();
    ui().hideControls();
    ui().showControls();
    EXPECT_FALSE(shown("HUD/TimerImage"));
    EXPECT_TRUE(shown("HUD/Controls/Crouch"));
}

}  // namespace
}  // namespace sr::test
