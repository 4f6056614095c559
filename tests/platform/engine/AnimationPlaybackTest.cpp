/*
 * Drives the clip player frame by frame and checks clip times, fired events, weights, queues and
 * the pose written to transforms. Most tests make a Stage, put clips into its library, create an
 * object with an Animation and a Cue, start a clip and step the engine; then they read the states,
 * the local x and the numbers the Cue collected. The tests at the end load scenes from JSON and
 * use clips from the content. Starting a clip moves nothing and fires nothing by itself: that
 * happens when the engine steps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AnimationService.h"

namespace sr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Receives the events of the test clips ("cue" with a number) and lets a test act inside one.
class Cue : public Component {
public:
    // An event finds its receiver by operation name, so these names must match the "op" of the
    // clip events.
    static void reflect(Reflection<Cue>& r) {
        r.op("cue", &Cue::cue);
        r.op("bare", &Cue::bare);
    }
    // The number is stored before the hook runs, because the hook may destroy the object this
    // component belongs to. Nothing of the component is touched after the hook returns.
    void cue(int n) {
        seen.push_back(n);
        if (onCue) onCue(*this, n);
    }
    // Takes no argument and leaves -1, a number that none of the clips here sends with "cue", so
    // the two calls can be told apart in one list.
    void bare() { seen.push_back(-1); }

    std::vector<int> seen;
    std::function<void(Cue&, int)> onCue;
};

// Short description of a test clip, so that a test spells out just what matters to it. Left alone,
// it is a once clip of 1 s with no events and no curve. Passing nullopt as the wrap mode is
// different from leaving it out: the clip then has no mode of its own.
struct ClipPlan {
    ClipPlan(std::string n, float len = 1, std::optional<WrapMode> w = WrapMode::Once,
             std::vector<std::pair<double, int>> c = {}, std::optional<std::pair<float, float>> x = std::nullopt)
        : name(std::move(n)), length(len), wrap(w), cues(std::move(c)), moveX(x) {}
    std::string name;
    float length;
    std::optional<WrapMode> wrap;
    std::vector<std::pair<double, int>> cues;      // time, argument of "cue"
    std::optional<std::pair<float, float>> moveX;  // local x from the start to the end
};

// Turns a plan into a real clip without going through the JSON parser. Whatever the parser would
// guarantee, such as events in time order, has to be arranged here.
AnimationClip build(const ClipPlan& plan) {
    AnimationClip clip;
    clip.name = plan.name;
    clip.length = plan.length;
    clip.wrapMode = plan.wrap;
    for (const auto& [time, n] : plan.cues) clip.events.push_back({time, "cue", {Value(n)}});
    // A plan may list its cues in any order: 0.75, 0.25, 0.5 becomes 0.25, 0.5, 0.75. The stable
    // sort keeps cues of equal time as listed, like the events of a clip file.
    std::stable_sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    if (plan.moveX) {
        TransformCurve curve;
        curve.property = CurveProperty::Position;
        // One key at the start and one at the end make x linear over the whole clip. A pair of
        // equal numbers holds x still, which the blending tests use to read weights off the
        // position.
        curve.times = {0, plan.length};
        curve.values = {{plan.moveX->first, 0, 0}, {plan.moveX->second, 0, 0}};
        clip.curves.push_back(curve);
    }
    return clip;
}

// An engine of its own, so table rows never share a clock.
class Stage {
public:
    Stage() : engine(EngineConfig{contentDir(), std::nullopt, 1}) {
        // Several tests provoke errors on purpose, so the log is kept off stderr; its lines can
        // still be searched through the log object.
        engine.log().toStderr = false;
        engine.registry().add<Cue>("Cue");
    }
    void clip(const ClipPlan& plan) { engine.service<ClipLibrary>().add(build(plan)); }
    // Creates an object with a Cue and an Animation that knows the named clips. The clips must be
    // in the library already, since addClip is expected to succeed. No clip is started and no
    // default clip is set. The scene owns the object, so the returned reference is good only as
    // long as the object lives.
    Animation& animated(std::string name, std::initializer_list<const char*> clips) {
        GameObject& go = engine.scene().createObject(std::move(name));
        go.addComponent<Cue>();
        Animation* a = go.addComponent<Animation>();
        for (const char* c : clips) EXPECT_TRUE(a->addClip(c)) << c;
        return *a;
    }
    // The seconds are real time for one frame; the clock's time scale and the speed of a state
    // still apply on top.
    void frames(int n, double seconds) {
        for (int i = 0; i < n; ++i) engine.step(seconds);
    }
    // Hands out the list itself, so a test can clear it and then look at the cues of a single
    // phase.
    static std::vector<int>& cues(Animation& a) { return a.getComponent<Cue>()->seen; }
    static float x(Animation& a) { return a.transform().localPosition().x; }

    Engine engine;
};

// Time and wrap modes -------------------------------------------------------------------------

TEST(AnimationWrap, TimeAndPlayingAroundTheEnds) {
    struct Case {
        const char* name;
        WrapMode mode;
        float speed;
        int frames;  // of 0.125 s, a 1 s clip that moves x from 0 to 8
        float time;
        bool playing;
        float x;
    };
    // Frames of 0.125 s add up without rounding, so frame 8 lands exactly on the 1 s end.
    // Ping-pong after 17 frames has run 2.125 s: a round trip takes 2 s, which leaves 0.125 s and
    // x = 1. A clamped clip keeps counting to 1.125 s while its pose stays at x = 8.
    const Case cases[] = {
        {"once just before the end", WrapMode::Once, 1, 7, 0.875f, true, 7},
        {"once at the end stops, rewinds and keeps the end pose", WrapMode::Once, 1, 8, 0, false, 8},
        {"once past the end", WrapMode::Once, 1, 9, 0, false, 8},
        {"loop just before the end", WrapMode::Loop, 1, 7, 0.875f, true, 7},
        {"loop at the end starts over", WrapMode::Loop, 1, 8, 0, true, 0},
        {"loop past the end", WrapMode::Loop, 1, 9, 0.125f, true, 1},
        {"ping-pong just before the end", WrapMode::PingPong, 1, 7, 0.875f, true, 7},
        {"ping-pong at the end", WrapMode::PingPong, 1, 8, 1, true, 8},
        {"ping-pong past the end comes back", WrapMode::PingPong, 1, 9, 0.875f, true, 7},
        {"ping-pong back at the start turns again", WrapMode::PingPong, 1, 17, 0.125f, true, 1},
        {"clamped just before the end", WrapMode::ClampForever, 1, 7, 0.875f, true, 7},
        {"clamped at the end", WrapMode::ClampForever, 1, 8, 1, true, 8},
        {"clamped past the end holds the pose, time runs on", WrapMode::ClampForever, 1, 9, 1.125f, true, 8},
        {"backwards once just before the start", WrapMode::Once, -1, 7, 0.125f, true, 1},
        {"backwards once at the start stops", WrapMode::Once, -1, 8, 0, false, 0},
        {"backwards loop past the start", WrapMode::Loop, -1, 9, 0.875f, true, 7},
        {"backwards clamped past the start", WrapMode::ClampForever, -1, 9, -0.125f, true, 0},
        {"double speed once halfway", WrapMode::Once, 2, 4, 0, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.clip({"Move", 1, c.mode, {}, std::pair{0.0f, 8.0f}});
        Animation& a = stage.animated("Mover", {"Move"});
        ASSERT_TRUE(a.play("Move"));
        a["Move"].setSpeed(c.speed);
        // Playing starts at 0, so the backwards rows are first sent to the end. From there 7
        // frames leave 0.125 s, and 8 reach the start.
        if (c.speed < 0) a["Move"].setNormalizedTime(1);
        stage.frames(c.frames, 0.125);
        EXPECT_FLOAT_EQ(a["Move"].time(), c.time);
        EXPECT_EQ(a.isPlaying("Move"), c.playing);
        EXPECT_EQ(a.isPlaying(), c.playing);
        EXPECT_NEAR(Stage::x(a), c.x, 1e-4);
    }
}

// The mode is looked up in three places: the state's own setting, then the clip, then the
// component.
TEST(AnimationWrap, AClipWithoutItsOwnModeTakesTheComponentDefaultAndAStateOverridesBoth) {
    Stage stage;
    stage.clip({"Plain", 1, std::nullopt});
    stage.clip({"Looping", 1, WrapMode::Loop});
    Animation& a = stage.animated("A", {"Plain", "Looping"});
    EXPECT_EQ(a["Plain"].wrapMode(), WrapMode::Once);
    // Changing the default after the clip was added still takes effect, so the state must look it
    // up and not keep what it found at first. Looping has a mode of its own and does not follow.
    a.wrapMode = WrapMode::PingPong;
    EXPECT_EQ(a["Plain"].wrapMode(), WrapMode::PingPong);
    EXPECT_EQ(a["Looping"].wrapMode(), WrapMode::Loop);
    a["Looping"].setWrapMode(WrapMode::ClampForever);
    EXPECT_EQ(a["Looping"].wrapMode(), WrapMode::ClampForever);
}

TEST(AnimationTime, GameTimeScaleStretchesClips) {
    struct Case {
        const char* name;
        float timeScale;
        int frames;  // of 0.25 s real time; the cue sits at 0.5 s of the clip
        float time;
        bool cued;
    };
    // Clip time is frames * 0.25 s * scale. At half speed three frames give 0.375 s, short of the
    // cue at 0.5 s, and four reach it; at a quarter it takes eight.
    const Case cases[] = {
        {"normal time, just before", 1, 1, 0.25f, false},
        {"normal time, at", 1, 2, 0.5f, true},
        {"half speed, just before", 0.5f, 3, 0.375f, false},
        {"half speed, at", 0.5f, 4, 0.5f, true},
        {"last-kill slow motion, at", 0.25f, 8, 0.5f, true},
        {"paused", 0, 8, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.clip({"Clip", 2, WrapMode::Once, {{0.5, 1}}});
        Animation& a = stage.animated("A", {"Clip"});
        stage.engine.time().setTimeScale(c.timeScale);
        a.play("Clip");
        stage.frames(c.frames, 0.25);
        EXPECT_FLOAT_EQ(a["Clip"].time(), c.time);
        EXPECT_EQ(Stage::cues(a), c.cued ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST(AnimationTime, TheFreezeBehindADialogStillMovesClipsByItsTinySteps) {
    Stage stage;
    stage.clip({"Clip", 1});
    Animation& a = stage.animated("A", {"Clip"});
    stage.engine.time().setTimeScale(0.00001f);
    a.play("Clip");
    stage.frames(600, 1.0 / 60);
    // 600 frames of 1/60 s are 10 s of real time, and scaled by 0.00001 that is 1e-4 s. A single
    // step is below 2e-7 s and must not be rounded away or treated as a pause.
    EXPECT_NEAR(a["Clip"].time(), 1e-4, 1e-9);
}

TEST(AnimationTime, SpeedZeroHoldsThePoseAndFiresNothing) {
    Stage stage;
    stage.clip({"Clip", 1, WrapMode::Once, {{0, 1}, {0.5, 2}}, std::pair{0.0f, 8.0f}});
    Animation& a = stage.animated("A", {"Clip"});
    a.play("Clip");
    stage.frames(2, 0.125);
    // Two frames brought the clip to 0.25 s and x = 2, and the cue at 0 has fired. Zero speed must
    // neither fire it again nor end the clip.
    a["Clip"].setSpeed(0);
    stage.frames(8, 0.125);
    EXPECT_FLOAT_EQ(a["Clip"].time(), 0.25f);
    EXPECT_NEAR(Stage::x(a), 2, 1e-4);
    EXPECT_THAT(Stage::cues(a), ElementsAre(1));
    EXPECT_TRUE(a.isPlaying("Clip"));
    a["Clip"].setSpeed(1);
    // Two more frames go from 0.25 to 0.5 s and land exactly on the second cue.
    stage.frames(2, 0.125);
    EXPECT_THAT(Stage::cues(a), ElementsAre(1, 2));
}

TEST(AnimationTime, NormalizedTimeWritesJumpOverEventsButFireOneRightAtTheLandingSpot) {
    Stage stage;
    stage.clip({"Clip", 2, WrapMode::Once, {{1.0, 1}, {1.5, 2}, {2.0, 3}}});
    Animation& a = stage.animated("A", {"Clip"});
    a.play("Clip");
    // Three quarters of a 2 s clip is 1.5 s. The cue at 1.0 s is jumped over, while the one at 1.5
    // s sits right at the landing spot and fires with the next step. That step ends at 1.625 s, or
    // 0.8125 of the clip.
    a["Clip"].setNormalizedTime(0.75f);
    EXPECT_FLOAT_EQ(a["Clip"].time(), 1.5f);
    stage.frames(1, 0.125);
    EXPECT_THAT(Stage::cues(a), ElementsAre(2));
    EXPECT_FLOAT_EQ(a["Clip"].normalizedTime(), 0.8125f);
    // A jump back to 0.5 s makes the cue at 1.0 s due once more when time passes it.
    a["Clip"].setNormalizedTime(0.25f);
    stage.frames(1, 0.25);  // 0.5 to 0.75 s
    EXPECT_THAT(Stage::cues(a), ElementsAre(2));
    stage.frames(2, 0.25);  // past 1 s
    EXPECT_THAT(Stage::cues(a), ElementsAre(2, 1));
    // The camera clips are sent to their end this way: a once clip ends with the next step.
    a["Clip"].setNormalizedTime(1);
    stage.frames(1, 0.125);
    EXPECT_THAT(Stage::cues(a), ElementsAre(2, 1, 3));
    EXPECT_FALSE(a.isPlaying("Clip"));
}

TEST(AnimationTime, RewindRestartsAPlayingClipAndStopRewindsAndKeepsThePose) {
    Stage stage;
    stage.clip({"Clip", 1, WrapMode::Once, {{0, 7}}, std::pair{0.0f, 8.0f}});
    Animation& a = stage.animated("A", {"Clip"});
    a.play("Clip");
    stage.frames(4, 0.125);
    EXPECT_THAT(Stage::cues(a), ElementsAre(7));
    // The clip was at 0.5 s. Rewinding resets the time but leaves the clip playing, so the cue at
    // 0 is due again and the next frame puts x at 1.
    a.rewind("Clip");
    EXPECT_FLOAT_EQ(a["Clip"].time(), 0);
    EXPECT_TRUE(a.isPlaying("Clip"));
    stage.frames(1, 0.125);
    EXPECT_THAT(Stage::cues(a), ElementsAre(7, 7));
    EXPECT_NEAR(Stage::x(a), 1, 1e-4);
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a["Clip"].time(), 0);
    // Stopping also sets the time to 0, yet x stays at 1 and does not jump to the clip's start
    // pose, because a stopped clip no longer writes to the transform.
    stage.frames(2, 0.125);
    EXPECT_NEAR(Stage::x(a), 1, 1e-4);
}

TEST(AnimationTime, DisablingAStateHoldsItsTimeAndEnablingGoesOnFromThere) {
    Stage stage;
    stage.clip({"Clip", 1});
    Animation& a = stage.animated("A", {"Clip"});
    a.play("Clip");
    stage.frames(2, 0.125);
    // Unlike stop, disabling a state keeps its time and weight: it rests at 0.25 s, and two frames
    // after it is enabled again it is at 0.5 s.
    a["Clip"].setEnabled(false);
    stage.frames(2, 0.125);
    EXPECT_FALSE(a.isPlaying("Clip"));
    EXPECT_FLOAT_EQ(a["Clip"].time(), 0.25f);
    a["Clip"].setEnabled(true);
    stage.frames(2, 0.125);
    EXPECT_FLOAT_EQ(a["Clip"].time(), 0.5f);
    EXPECT_FLOAT_EQ(a["Clip"].weight(), 1);
}

// Two ways of holding a clip are tried in turn, and neither may advance it from 0.125 s. The
// object has no default clip, so showing it again does not start anything over and the next frame
// leads to 0.25 s.
TEST(AnimationTime, ADisabledComponentOrHiddenObjectHoldsItsClips) {
    Stage stage;
    stage.clip({"Clip", 1});
    Animation& a = stage.animated("A", {"Clip"});
    a.play("Clip");
    stage.frames(1, 0.125);
    a.setEnabled(false);
    stage.frames(2, 0.125);
    EXPECT_FLOAT_EQ(a["Clip"].time(), 0.125f);
    a.setEnabled(true);
    a.gameObject().setActive(false);
    stage.frames(2, 0.125);
    EXPECT_FLOAT_EQ(a["Clip"].time(), 0.125f);
    a.gameObject().setActive(true);
    stage.frames(1, 0.125);
    EXPECT_FLOAT_EQ(a["Clip"].time(), 0.25f);
}

TEST(AnimationTime, UnknownClipsAreLoggedAndChangeNothing) {
    Stage stage;
    stage.clip({"Clip", 1});
    Animation& a = stage.animated("Door", {"Clip"});
    // An unknown name makes the call return false and logs the object, the operation and the name.
    // It does not throw.
    EXPECT_FALSE(a.play("Nope"));
    EXPECT_TRUE(stage.engine.log().contains("Door: Animation: play: no clip \"Nope\""));
    EXPECT_FALSE(a.crossFade("Nope"));
    EXPECT_FALSE(a.playQueued("Nope"));
    a.state("Nope").setSpeed(3);
    EXPECT_FLOAT_EQ(a.state("Nope").speed(), 1);  // the scratch state never keeps a write
    EXPECT_TRUE(stage.engine.log().contains("Door: Animation: state: no clip \"Nope\""));
    // findState answers null for an unknown name, so it is the way to ask whether a clip is there;
    // state returns a reference and must always have something to refer to.
    EXPECT_EQ(a.findState("Nope"), nullptr);
    EXPECT_FALSE(a.isPlaying("Nope"));
    // Without a name, play needs a default clip, and addClip does not make one out of the first
    // clip added.
    EXPECT_FALSE(a.play());
    EXPECT_TRUE(stage.engine.log().contains("Door: Animation: play: no default clip"));
    EXPECT_FALSE(a.isPlaying());
}

// Events --------------------------------------------------------------------------------------

TEST(AnimationEvents, FireOncePerPassInTimeOrderWhenOneFrameStepsOverSeveral) {
    struct Case {
        const char* name;
        float speed;  // one frame of 0.25 s moves speed / 4 through the clip
        std::vector<int> afterOne;
        std::vector<int> afterTwo;
    };
    // One frame at speed 1.96 reaches 0.49 s, short of the cue at 0.5; speed 2 lands on it and
    // 2.04 passes it at 0.51. A cue at the landing point belongs to the frame that arrives there,
    // so the next frame, which starts from it, must not repeat it.
    const Case cases[] = {
        {"just short of the second", 1.96f, {1}, {1, 2, 3}},
        {"exactly on the second", 2, {1, 2}, {1, 2, 3}},
        {"just past the second", 2.04f, {1, 2}, {1, 2, 3}},
        {"over all three at once", 3.2f, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        // The cues are listed out of order on purpose; the expected lists follow the time order.
        stage.clip({"Clip", 1, WrapMode::Once, {{0.75, 3}, {0.25, 1}, {0.5, 2}}});
        Animation& a = stage.animated("A", {"Clip"});
        a.play("Clip");
        a["Clip"].setSpeed(c.speed);
        stage.frames(1, 0.25);
        EXPECT_EQ(Stage::cues(a), c.afterOne);
        stage.frames(1, 0.25);
        EXPECT_EQ(Stage::cues(a), c.afterTwo);
        stage.frames(2, 0.25);
        EXPECT_EQ(Stage::cues(a), c.afterTwo);  // stopped: never twice
    }
}

TEST(AnimationEvents, EventsAtTheStartAndAtTheEndOfAOnceClipFireOnce) {
    Stage stage;
    stage.clip({"Clip", 1, WrapMode::Once, {{0, 10}, {1, 11}}});
    Animation& a = stage.animated("A", {"Clip"});
    a.play("Clip");
    // The cue at 0 belongs to the first step, although that step ends at 0.25 s.
    stage.frames(1, 0.25);
    EXPECT_THAT(Stage::cues(a), ElementsAre(10));
    // The clip reaches 1 s and stops with the third of these frames; the fourth adds nothing.
    stage.frames(4, 0.25);
    EXPECT_THAT(Stage::cues(a), ElementsAre(10, 11));
}

// A step over the wrap is handled in two parts: from the old time to the clip's length, then from
// 0 to the new time. The times are multiples of 1/32 s and so exact in binary, which makes landing
// right on a cue dependable.
TEST(AnimationEvents, ALoopFiresTheEventsAfterTheOldTimeThenThoseFromTheStart) {
    Stage stage;
    stage.clip({"Loop", 0.5f, WrapMode::Loop, {{0.125, 1}, {0.375, 2}}});
    Animation& a = stage.animated("A", {"Loop"});
    a.play("Loop");
    stage.frames(5, 0.1875);  // 0.1875, 0.375, 0.0625 (wrapped), 0.25, 0.4375
    EXPECT_THAT(Stage::cues(a), ElementsAre(1, 2, 1, 2));
    Stage::cues(a).clear();
    // Once the cue at 0.375 s has fired at the landing point, the next frame starts from there and
    // must not fire it a second time.
    a["Loop"].setTime(0.25f);
    stage.frames(1, 0.125);    // to 0.375: the one at the landing end fires
    stage.frames(1, 0.15625);  // to 0.03125: over the wrap, past 0 but short of 0.125
    stage.frames(1, 0.125);    // to 0.15625
    EXPECT_THAT(Stage::cues(a), ElementsAre(2, 1));
    // One frame across the wrap: the late event first, then the early one of the new pass.
    Stage::cues(a).clear();
    a["Loop"].setTime(0.25f);
    stage.frames(1, 0.3125);  // past 0.375 to the end, then 0 to 0.0625
    stage.frames(1, 0.125);   // to 0.1875
    EXPECT_THAT(Stage::cues(a), ElementsAre(2, 1));
    Stage::cues(a).clear();
    a["Loop"].setTime(0.3125f);
    stage.frames(1, 0.3125);  // 0.3125 to 0.125 of the next pass: both, late one first
    EXPECT_THAT(Stage::cues(a), ElementsAre(2, 1));
}

TEST(AnimationEvents, AFrameLongerThanSeveralPassesFiresOncePerPass) {
    Stage stage;
    stage.clip({"Short", 0.125f, WrapMode::Loop, {{0.0625, 1}}});
    Animation& a = stage.animated("A", {"Short"});
    a.play("Short");
    // Within 0.3125 s the cue comes up at 0.0625, 0.1875 and 0.3125 s. The third coincides with
    // the end of the frame and counts, so there are three although the third pass is half done.
    stage.frames(1, 0.3125);  // 2.5 passes
    EXPECT_THAT(Stage::cues(a), ElementsAre(1, 1, 1));
    EXPECT_FLOAT_EQ(a["Short"].time(), 0.0625f);
}

// A cue at a turning point fires when the clip arrives there, not again when it leaves. That is
// why the frame after the far end is empty, and why the fifth frame has 1 but not 0.
TEST(AnimationEvents, PingPongFiresBothWaysAndEachTurnOnce) {
    Stage stage;
    stage.clip({"Swing", 0.5f, WrapMode::PingPong, {{0, 0}, {0.125, 1}, {0.5, 2}}});
    Animation& a = stage.animated("A", {"Swing"});
    a.play("Swing");
    std::vector<std::vector<int>> perFrame;
    for (int i = 0; i < 6; ++i) {
        // Cleared before each step so that a cue is credited to the frame that fired it.
        Stage::cues(a).clear();
        stage.frames(1, 0.25);
        perFrame.push_back(Stage::cues(a));
    }
    EXPECT_THAT(perFrame,
                ElementsAre(ElementsAre(0, 1),  // 0 to 0.25
                            ElementsAre(2),     // to the far end
                            IsEmpty(),          // back to 0.25: the turn does not fire again
                            ElementsAre(1, 0),  // back to the start, in reverse
                            ElementsAre(1),     // out again
                            ElementsAre(2)));
}

TEST(AnimationEvents, BackwardsPlayFiresInReverseAndStopsAtTheStart) {
    Stage stage;
    stage.clip({"Clip", 0.5f, WrapMode::Once, {{0.125, 1}, {0.375, 2}, {0.5, 3}}});
    Animation& a = stage.animated("A", {"Clip"});
    a.play("Clip");
    a["Clip"].setSpeed(-1);
    // Sent to the end, the clip starts right on the cue at 0.5 s, which therefore fires first.
    // Going down to 0.25 s it meets the cue at 0.375, and on the way to 0 the one at 0.125.
    a["Clip"].setNormalizedTime(1);
    stage.frames(1, 0.25);
    EXPECT_THAT(Stage::cues(a), ElementsAre(3, 2));
    stage.frames(1, 0.25);
    EXPECT_THAT(Stage::cues(a), ElementsAre(3, 2, 1));
    EXPECT_FALSE(a.isPlaying("Clip"));
}

TEST(AnimationEvents, AClampedClipFiresItsEndEventOnceWhileItHolds) {
    Stage stage;
    stage.clip({"Hold", 0.5f, WrapMode::ClampForever, {{0.5, 5}}});
    Animation& a = stage.animated("A", {"Hold"});
    a.play("Hold");
    stage.frames(6, 0.25);
    EXPECT_THAT(Stage::cues(a), ElementsAre(5));
    EXPECT_TRUE(a.isPlaying("Hold"));
    // Six frames of 0.25 s are 1.5 s, three times the 0.5 s length. Normalized time passes 1 on a
    // clamped clip, so it must not be taken for a share of the clip.
    EXPECT_FLOAT_EQ(a["Hold"].normalizedTime(), 3);
}

TEST(AnimationEvents, AMissingReceiverIsLoggedWithTheClipAndTheRestGoOn) {
    Stage stage;
    AnimationClip clip = build({"Clip", 1, WrapMode::Once, {{0.5, 1}}});
    // build has already sorted its own events, so these must go in at the right places by hand:
    // 0.25, 0.5, 0.75 and 0.875 s.
    clip.events.insert(clip.events.begin(), {0.25, "nobodyHome", {}});
    clip.events.push_back({0.75, "bare", {Value(4)}});  // an argument the receiver does not take
    clip.events.push_back({0.875, "cue", {}});          // no argument for one that needs it
    stage.engine.service<ClipLibrary>().add(std::move(clip));
    Animation& a = stage.animated("Guard", {"Clip"});
    a.play("Clip");
    stage.frames(4, 0.25);
    EXPECT_TRUE(stage.engine.log().contains("Guard: clip Clip: event nobodyHome at 0.25 s has no receiver"));
    EXPECT_TRUE(stage.engine.log().contains("Guard: clip Clip: event cue to Cue: takes 1 argument, got 0"));
    // The surplus argument is dropped and bare is called, hence the -1. The cue event without an
    // argument is refused and leaves just a log line; neither it nor the missing receiver stops
    // the events that follow.
    EXPECT_THAT(Stage::cues(a), ElementsAre(1, -1));
}

TEST(AnimationEvents, EveryFiredEventIsTraced) {
    Stage stage;
    stage.engine.trace().setRecording(true);
    stage.clip({"Wave", 0.5f, WrapMode::Loop, {{0.25, 1}}});
    Animation& a = stage.animated("Greeter", {"Wave"});
    a.play("Wave");
    stage.frames(4, 0.25);
    // Four frames of 0.25 s are two passes of the 0.5 s loop, and the cue fires once in each.
    EXPECT_EQ(stage.engine.trace().count("clip-event", {{"object", "Greeter"}, {"clip", "Wave"}, {"op", "cue"}}), 2u);
}

// Event handlers that change what plays ---------------------------------------------------------

TEST(AnimationHandlers, StoppingOrPlayingAnotherClipFromAHandlerIsSafe) {
    struct Case {
        const char* name;
        std::function<void(Animation&)> act;  // run by the cue at 0.25 of "First"
        std::vector<int> cues;                // after the frame of the handler and one more
        bool firstPlaying, secondPlaying, thirdPlaying;
    };
    // Both clips go from 0.125 to 0.375 s in the frame of the handler and on to 0.625 s in the
    // next. Undisturbed, that gives 1 and 11, then 21, then 2, then 22: a clip's cues for the
    // frame all come before those of the clip after it. The rows show what each action takes away
    // or adds.
    const Case cases[] = {
        {"stop another clip: its events of this frame do not fire",
         [](Animation& a) { a.stop("Second"); },
         {1, 11, 2},
         true,
         false,
         false},
        {"stop its own clip: the rest of its frame is dropped",
         [](Animation& a) { a.stop("First"); },
         {1, 21, 22},
         false,
         true,
         false},
        {"stop everything", [](Animation& a) { a.stop(); }, {1}, false, false, false},
        {"play a clip of its layer: it takes over from the next frame",
         [](Animation& a) { a.play("Third"); },
         {1, 21, 22, 30, 31},
         false,
         true,
         true},
        {"cross-fade to a clip of its layer",
         [](Animation& a) { a.crossFade("Third", 1); },
         {1, 11, 21, 2, 22, 30, 31},
         true,
         true,
         true},
        {"rewind its own clip", [](Animation& a) { a.rewind("First"); }, {1, 21, 0, 1, 22}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.clip({"First", 1, WrapMode::Once, {{0, 0}, {0.25, 1}, {0.3, 11}, {0.5, 2}}});
        stage.clip({"Second", 1, WrapMode::Once, {{0.25, 21}, {0.5, 22}}});
        stage.clip({"Third", 1, WrapMode::Once, {{0, 30}, {0.25, 31}}});
        Animation& a = stage.animated("A", {"First", "Second", "Third"});
        // Clips of one layer replace each other on play. On a layer of its own, Second runs beside
        // First, and playing Third ends First but not Second.
        a["Second"].setLayer(1);
        a.play("First");
        a.play("Second");
        stage.frames(1, 0.125);
        // The first frame has passed the cue at 0 of First; clearing the list keeps it out of the
        // expected numbers.
        Stage::cues(a).clear();
        // In the rewind row the cue 1 comes round again one frame later. Without this flag the
        // handler would rewind the clip a second time.
        bool acted = false;
        a.getComponent<Cue>()->onCue = [&](Cue&, int n) {
            if (n == 1 && !acted) {
                acted = true;
                c.act(a);
            }
        };
        stage.frames(1, 0.25);  // 0.125 to 0.375: the handler runs at 0.25
        stage.frames(1, 0.25);
        EXPECT_EQ(Stage::cues(a), c.cues);
        EXPECT_EQ(a.isPlaying("First"), c.firstPlaying);
        EXPECT_EQ(a.isPlaying("Second"), c.secondPlaying);
        EXPECT_EQ(a.isPlaying("Third"), c.thirdPlaying);
    }
}

TEST(AnimationHandlers, AHandlerThatDestroysOrHidesItsObjectEndsThatObjectsEventsForTheFrame) {
    struct Case {
        const char* name;
        std::function<void(Cue&)> act;
        std::vector<int> cues;
        bool exists;
    };
    const Case cases[] = {
        {"destroy the object", [](Cue& c) { c.scene().destroy(&c.gameObject()); }, {1}, false},
        {"hide the object", [](Cue& c) { c.gameObject().setActive(false); }, {1}, true},
        {"disable the player", [](Cue& c) { c.getComponent<Animation>()->setEnabled(false); }, {1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.clip({"Clip", 1, WrapMode::Once, {{0.125, 1}, {0.25, 2}}});
        Animation& a = stage.animated("Doomed", {"Clip"});
        a.getComponent<Cue>()->onCue = [&](Cue& cue, int n) {
            if (n == 1) c.act(cue);
        };
        // This refers to memory inside the component and dangles once the object is destroyed. The
        // Ref on the next line turns false in that case, so it must be tested before the list is
        // read.
        std::vector<int>& seen = a.getComponent<Cue>()->seen;
        const Ref<Cue> cue(a.getComponent<Cue>());
        a.play("Clip");
        stage.frames(1, 0.25);  // over both: the second would fire in this same frame
        EXPECT_EQ(static_cast<bool>(cue), c.exists);
        if (cue) {
            EXPECT_EQ(seen, c.cues);
        }
        // More frames make sure that the dropped cue does not arrive late.
        stage.frames(4, 0.25);
        if (cue) {
            EXPECT_EQ(seen, c.cues);
        }
    }
}

TEST(AnimationHandlers, AHandlerThatDestroysAnotherPlayingObjectAtOnceIsSafe) {
    Stage stage;
    stage.clip({"Clip", 1, WrapMode::Once, {{0.25, 1}}});
    Animation& killer = stage.animated("Killer", {"Clip"});
    Animation& victim = stage.animated("Victim", {"Clip"});
    const Ref<Animation> victimRef(&victim);
    killer.getComponent<Cue>()->onCue = [&](Cue& c, int) {
        // destroyImmediate takes effect inside the handler, while the frame is still going through
        // its players, so the player list must cope with losing an entry during a step.
        if (victimRef) c.scene().destroyImmediate(&victimRef->gameObject());
    };
    killer.play("Clip");
    victim.play("Clip");
    // The second frame steps the players again after the victim has gone.
    stage.frames(2, 0.25);
    EXPECT_FALSE(victimRef);
    EXPECT_THAT(Stage::cues(killer), ElementsAre(1));
    EXPECT_EQ(stage.engine.scene().service<AnimationService>().playerCount(), 1u);
}

TEST(AnimationHandlers, AClipStartedByAnotherObjectsEventMovesFromTheNextFrameWhateverTheOrder) {
    // Objects step in the order they were created. Both orders are tried because a door that steps
    // after the kicker could otherwise start moving in the same frame.
    for (bool doorFirst : {true, false}) {
        SCOPED_TRACE(doorFirst ? "door steps before the kicker" : "door steps after the kicker");
        Stage stage;
        stage.clip({"Kick", 1, WrapMode::Once, {{0.25, 1}}});
        stage.clip({"Open", 1, WrapMode::Once, {{0, 5}}});
        Animation* door = nullptr;
        Animation* kicker = nullptr;
        if (doorFirst) door = &stage.animated("Door", {"Open"});
        kicker = &stage.animated("Kicker", {"Kick"});
        if (!doorFirst) door = &stage.animated("Door", {"Open"});
        // The door's layer is idle, so the queued clip starts inside the handler. The pointer is
        // captured by reference and is set in both orders before a frame runs.
        kicker->getComponent<Cue>()->onCue = [&](Cue&, int) { door->playQueued("Open"); };
        kicker->play("Kick");
        stage.frames(1, 0.25);
        EXPECT_TRUE(door->isPlaying("Open"));
        // Playing, but still at 0 with its cue at 0 not fired: the part of the frame after the
        // kick is not given to the new clip.
        EXPECT_FLOAT_EQ((*door)["Open"].time(), 0);
        EXPECT_THAT(Stage::cues(*door), IsEmpty());
        stage.frames(1, 0.25);
        EXPECT_FLOAT_EQ((*door)["Open"].time(), 0.25f);
        EXPECT_THAT(Stage::cues(*door), ElementsAre(5));
    }
}

// Cross-fades, layers and the pose --------------------------------------------------------------

TEST(AnimationBlend, CrossFadeWeightsMoveOverTheFadeAndTheOldClipStopsAtItsEnd) {
    struct Case {
        const char* name;
        int frames;  // of 0.125 s into a 0.5 s fade
        float oldWeight, newWeight;
        bool oldPlaying;
        float x;  // the old clip holds x at 0, the new one at 8
    };
    // A frame is a quarter of the fade, so the weights shift by 0.25. As the old clip holds x at 0
    // and the new one at 8, x is 8 times the new weight: three frames give 0.75 and x = 6.
    const Case cases[] = {
        {"one frame in", 1, 0.75f, 0.25f, true, 2},
        {"just before the end", 3, 0.25f, 0.75f, true, 6},
        {"at the end", 4, 0, 1, false, 8},
        {"past the end", 5, 0, 1, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.clip({"Old", 4, WrapMode::Loop, {}, std::pair{0.0f, 0.0f}});
        stage.clip({"New", 4, WrapMode::Loop, {}, std::pair{8.0f, 8.0f}});
        Animation& a = stage.animated("A", {"Old", "New"});
        a.play("Old");
        stage.frames(1, 0.125);
        a.crossFade("New", 0.5f);
        stage.frames(c.frames, 0.125);
        EXPECT_FLOAT_EQ(a["Old"].weight(), c.oldWeight);
        EXPECT_FLOAT_EQ(a["New"].weight(), c.newWeight);
        // An old clip faded to nothing must be stopped. Left running as a loop it would go on
        // without end at weight 0.
        EXPECT_EQ(a.isPlaying("Old"), c.oldPlaying);
        EXPECT_TRUE(a.isPlaying("New"));
        EXPECT_NEAR(Stage::x(a), c.x, 1e-4);
    }
}

TEST(AnimationBlend, AFadeTurnedBackHalfwayBringsEveryWeightToItsTargetAtTheNewFadesEnd) {
    Stage stage;
    stage.clip({"Old", 4, WrapMode::Loop});
    stage.clip({"New", 4, WrapMode::Loop});
    Animation& a = stage.animated("A", {"Old", "New"});
    a.play("Old");
    a.crossFade("New", 0.5f);
    stage.frames(2, 0.125);
    // The new fade starts from the weights as they are, not from 0 and 1. With 0.5 to go in 0.5 s,
    // two frames of 0.125 s move them by 0.25, to 0.75 and 0.25.
    a.crossFade("Old", 0.5f);  // from 0.5 each: both move at 1 per second now
    stage.frames(2, 0.125);
    EXPECT_FLOAT_EQ(a["Old"].weight(), 0.75f);
    EXPECT_FLOAT_EQ(a["New"].weight(), 0.25f);
    EXPECT_TRUE(a.isPlaying("New"));
    stage.frames(2, 0.125);
    EXPECT_FLOAT_EQ(a["Old"].weight(), 1);
    EXPECT_FALSE(a.isPlaying("New"));
}

TEST(AnimationBlend, CrossFadeGoesOnFromTheClipsOwnTimeAndANoLengthFadeSwitchesAtOnce) {
    Stage stage;
    stage.clip({"Old", 2, WrapMode::Loop});
    stage.clip({"New", 2, WrapMode::Once});
    Animation& a = stage.animated("A", {"Old", "New"});
    a.play("Old");
    // Half of 2 s is 1 s. A cross-fade does not rewind the clip it brings in, so one frame of 0.25
    // s leads to 1.25 s.
    a["New"].setNormalizedTime(0.5f);
    // With no fade length the switch is complete when the call returns, which is why it is checked
    // before a frame is stepped.
    a.crossFade("New", 0);
    EXPECT_FALSE(a.isPlaying("Old"));
    EXPECT_FLOAT_EQ(a["New"].weight(), 1);
    stage.frames(1, 0.25);
    EXPECT_FLOAT_EQ(a["New"].time(), 1.25f);
}

TEST(AnimationBlend, AHigherLayerGoesOverALowerOneByItsWeight) {
    struct Case {
        const char* name;
        float upperWeight;
        float x;  // the lower layer holds x at 2, the upper at 6
    };
    // The result is lower + (upper - lower) * weight, with the weight capped at 1. At 0.5 that is
    // 2 + 4 * 0.5 = 4; without the cap, 1.5 would overshoot to 8.
    const Case cases[] = {
        {"upper at nothing", 0, 2},
        {"upper at half", 0.5f, 4},
        {"upper at full", 1, 6},
        {"upper over full counts as full", 1.5f, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.clip({"Walk", 1, WrapMode::Loop, {}, std::pair{2.0f, 2.0f}});
        stage.clip({"Fire", 1, WrapMode::Loop, {}, std::pair{6.0f, 6.0f}});
        Animation& a = stage.animated("A", {"Walk", "Fire"});
        // Fire stays on the default layer, which lies above -1, so it is blended over Walk.
        a["Walk"].setLayer(-1);
        a.play("Walk");
        a.play("Fire");  // another layer: Walk keeps playing
        a["Fire"].setWeight(c.upperWeight);
        stage.frames(1, 0.125);
        EXPECT_TRUE(a.isPlaying("Walk"));
        EXPECT_NEAR(Stage::x(a), c.x, 1e-4);
    }
}

TEST(AnimationBlend, AClipFadingInOverNothingEasesFromTheTransformsOwnPose) {
    Stage stage;
    stage.clip({"Raise", 4, WrapMode::Loop, {}, std::pair{8.0f, 8.0f}});
    Animation& a = stage.animated("A", {"Raise"});
    a.transform().setLocalPosition({4, 0, 0});
    // No other clip is playing, so the share that the fading clip does not cover yet comes from
    // the pose the transform had. After 0.25 s of a 1 s fade that is 4 + (8 - 4) * 0.25 = 5.
    a.crossFade("Raise", 1);
    stage.frames(1, 0.25);
    EXPECT_NEAR(Stage::x(a), 5, 1e-4);  // a quarter of the way from 4 to 8
    stage.frames(3, 0.25);
    EXPECT_NEAR(Stage::x(a), 8, 1e-4);
}

TEST(AnimationBlend, RotationsBlendAlongTheShortArc) {
    Stage stage;
    AnimationClip left = build({"Left", 1, WrapMode::Loop});
    AnimationClip right = build({"Right", 1, WrapMode::Loop});
    TransformCurve turn;
    turn.property = CurveProperty::Rotation;
    // One key is enough to hold a fixed rotation. Rotation curves keep their keys in rotations, so
    // values stays empty.
    turn.times = {0};
    turn.rotations = {eulerToQuat({0, 350, 0})};
    left.curves.push_back(turn);
    // push_back made a copy, so the same curve object can be changed and used again for the other
    // clip.
    turn.rotations = {eulerToQuat({0, 30, 0})};
    right.curves.push_back(turn);
    stage.engine.service<ClipLibrary>().add(left);
    stage.engine.service<ClipLibrary>().add(right);
    Animation& a = stage.animated("A", {"Left", "Right"});
    a.play("Left");
    a.crossFade("Right", 0.5f);
    stage.frames(2, 0.125);  // half way
    // From 350 to 30 degrees the short way is 40 degrees through 0, with its middle at 10.
    // Averaging the plain angles would give 190.
    EXPECT_NEAR(quatAngle(a.transform().localRotation(), eulerToQuat({0, 10, 0})), 0, 0.05);
}

TEST(AnimationBlend, CurvesDriveTheChildrenTheyNameAndAMissingChildIsLoggedOnce) {
    Stage stage;
    AnimationClip clip = build({"Arm", 1, WrapMode::Once});
    TransformCurve lift;
    // A curve path is relative to the object with the Animation and names each child on the way
    // down.
    lift.path = "Arm/Hand";
    lift.property = CurveProperty::Scale;
    lift.times = {0, 1};
    lift.values = {{1, 1, 1}, {3, 3, 3}};
    clip.curves.push_back(lift);
    // No child of this name is created. The second curve therefore has no target, and the first
    // must work all the same.
    lift.path = "Leg";
    clip.curves.push_back(lift);
    stage.engine.service<ClipLibrary>().add(std::move(clip));
    Animation& a = stage.animated("Body", {"Arm"});
    GameObject& arm = stage.engine.scene().createObject("Arm", &a.gameObject());
    GameObject& hand = stage.engine.scene().createObject("Hand", &arm);
    a.play("Arm");
    stage.frames(2, 0.25);
    // At 0.5 s the scale is halfway from 1 to 3. The hand alone gets it; the arm on the path and
    // the body keep theirs.
    EXPECT_NEAR(hand.transform().localScale().x, 2, 1e-4);
    EXPECT_EQ(arm.transform().localScale(), glm::vec3(1));
    EXPECT_EQ(a.transform().localScale(), glm::vec3(1));
    const auto errors = stage.engine.log().count(LogLevel::Error);
    EXPECT_TRUE(stage.engine.log().contains("Body: clip Arm animates \"Leg\", which is not a child of this object"));
    // The curve still misses its child in this frame, but an error per frame would flood the log,
    // so the count must not rise.
    stage.frames(1, 0.25);
    EXPECT_EQ(stage.engine.log().count(LogLevel::Error), errors);
}

TEST(AnimationBlend, AHeldPoseIsNotWrittenAgainSoTheTransformDoesNotLookMoved) {
    Stage stage;
    stage.clip({"Hold", 1, WrapMode::ClampForever, {}, std::pair{0.0f, 8.0f}});
    Animation& a = stage.animated("A", {"Hold"});
    a.play("Hold");
    stage.frames(5, 0.25);
    // Five frames are 1.25 s, past the end of the 1 s clip, so the pose is at rest. The version
    // would change with a write even if the value were the same.
    const auto version = a.transform().version();
    stage.frames(3, 0.25);
    EXPECT_EQ(a.transform().version(), version);
}

// Queues --------------------------------------------------------------------------------------

TEST(AnimationQueue, QueuedClipsStartWhenTheClipsOfTheirLayerAreDone) {
    struct Case {
        const char* name;
        WrapMode current;
        bool crossFade;
        int framesUntilStart;  // of 0.125 s; the current clip is 0.5 s long
        bool currentFadesOut;
    };
    // Four frames of 0.125 s are the 0.5 s of the current clip. Loop, ping-pong and clamped clips
    // do not stop by themselves, so for them the end of the first pass counts as done. Only a
    // cross-fade out of a loop leaves the old clip playing; a once clip has already stopped and
    // has nothing left to fade.
    const Case cases[] = {
        {"after a once clip stops", WrapMode::Once, false, 4, false},
        {"cross-faded after a once clip stops", WrapMode::Once, true, 4, false},
        {"after a loop finishes its pass", WrapMode::Loop, false, 4, false},
        {"cross-faded after a loop finishes its pass", WrapMode::Loop, true, 4, true},
        {"after a ping-pong finishes its way out", WrapMode::PingPong, false, 4, false},
        {"after a clamped clip reaches its end", WrapMode::ClampForever, false, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.clip({"Current", 0.5f, c.current});
        stage.clip({"Next", 1, WrapMode::Once, {{0, 9}}});
        Animation& a = stage.animated("A", {"Current", "Next"});
        a.play("Current");
        if (c.crossFade) {
            a.crossFadeQueued("Next", 0.25f);
        } else {
            a.playQueued("Next");
        }
        stage.frames(c.framesUntilStart - 1, 0.125);
        EXPECT_TRUE(a.isPlaying("Current"));
        EXPECT_FALSE(a.isPlaying("Next"));
        stage.frames(1, 0.125);
        EXPECT_TRUE(a.isPlaying("Next"));
        // The queued clip starts at the end of the frame that finished the current one. Its time
        // is still 0, and its cue at 0 waits for the next step.
        EXPECT_FLOAT_EQ(a["Next"].time(), 0);
        EXPECT_EQ(a.isPlaying("Current"), c.currentFadesOut);
        EXPECT_THAT(Stage::cues(a), IsEmpty());
        stage.frames(1, 0.125);
        EXPECT_FLOAT_EQ(a["Next"].time(), 0.125f);
        EXPECT_THAT(Stage::cues(a), ElementsAre(9));
        // One frame of 0.125 s is half of the 0.25 s fade. Without a fade the clip has its full
        // weight from the start.
        EXPECT_FLOAT_EQ(a["Next"].weight(), c.crossFade ? 0.5f : 1);
    }
}

TEST(AnimationQueue, OnAnIdleLayerAQueuedClipPlaysAtOnce) {
    Stage stage;
    stage.clip({"Death", 1});
    stage.clip({"Idle", 1, WrapMode::Loop});
    Animation& a = stage.animated("A", {"Death", "Idle"});
    a.play("Idle");
    // Stopping leaves the layer idle, so there is nothing to wait for: the clip below starts
    // within the call, before a frame, and does not enter the queue.
    a.stop();  // the death sequence: stop everything, then queue
    a.playQueued("Death");
    EXPECT_TRUE(a.isPlaying("Death"));
    EXPECT_EQ(a.player().queuedCount(), 0u);
}

TEST(AnimationQueue, QueuedClipsWaitInTurnAndOnlyForTheirOwnLayer) {
    Stage stage;
    stage.clip({"A", 0.25f});
    stage.clip({"B", 0.25f});
    stage.clip({"C", 0.25f});
    stage.clip({"Other", 4, WrapMode::Loop});
    Animation& a = stage.animated("X", {"A", "B", "C", "Other"});
    // Moved to another layer, the long loop neither ends when A is played nor holds up the clips
    // queued behind A.
    a["Other"].setLayer(2);
    a.play("Other");
    a.play("A");
    a.playQueued("B");
    a.playQueued("C");
    // Two frames are the 0.25 s of A. B then starts at 0 and needs two more frames of its own
    // before C gets its turn.
    stage.frames(2, 0.125);
    EXPECT_TRUE(a.isPlaying("B"));
    EXPECT_FALSE(a.isPlaying("C"));
    stage.frames(2, 0.125);
    EXPECT_TRUE(a.isPlaying("C"));
    EXPECT_TRUE(a.isPlaying("Other"));
}

// Three ways of dropping a waiting clip are tried in turn: stopping everything, playing another
// clip of the layer, and stopping the waiting clip by its own name.
TEST(AnimationQueue, StopAndPlayDropWhatWaits) {
    Stage stage;
    stage.clip({"A", 0.25f});
    stage.clip({"B", 0.25f});
    stage.clip({"C", 0.25f});
    Animation& a = stage.animated("X", {"A", "B", "C"});
    a.play("A");
    a.playQueued("B");
    a.stop();
    stage.frames(4, 0.125);
    EXPECT_FALSE(a.isPlaying());
    a.play("A");
    a.playQueued("B");
    a.play("C");
    stage.frames(4, 0.125);
    EXPECT_FALSE(a.isPlaying("B"));
    a.play("A");
    a.playQueued("B");
    a.stop("B");
    stage.frames(4, 0.125);
    EXPECT_FALSE(a.isPlaying("B"));
}

// Content -------------------------------------------------------------------------------------

class AnimationContent : public EngineTest {
protected:
    // Registered in the constructor, before a test body runs, so that scene texts can name the
    // type.
    AnimationContent() { engine.registry().add<Receiver>("Receiver"); }

    // Takes the events of the door clip and writes them down as text, with the argument included,
    // so one list shows both the order and the values.
    class Receiver : public Component {
    public:
        static void reflect(Reflection<Receiver>& r) {
            r.op("halfOpen", &Receiver::halfOpen);
            r.op("opened", &Receiver::opened);
        }
        void halfOpen() { calls.push_back("halfOpen"); }
        void opened(int n) { calls.push_back("opened " + std::to_string(n)); }
        std::vector<std::string> calls;
    };
};

TEST_F(AnimationContent, ASceneClipPlaysByItselfPosesItsChildrenAndCallsItsReceivers) {
    engine.trace().setRecording(true);
    // The scene does not mention playAutomatically, yet the clip given as "clip" starts: automatic
    // play is the default. Entries under "clips" are available but not started.
    load(R"([{"name": "Door", "components": [
                {"type": "Animation", "clip": {"clip": "doorOpenAnim"}, "clips": [{"clip": "idleLoop"}]},
                {"type": "Receiver"}],
              "children": [{"name": "Hinge", "children": [{"name": "Panel"}]}]}])");
    Animation& a = component<Animation>("Door");
    Transform& hinge = object("Door/Hinge").transform();
    Transform& panel = object("Door/Hinge/Panel").transform();
    // Half of the 1 s clip: the hinge is at 45 of 90 degrees and the panel at 1 of 2, while the
    // event at the end is still to come.
    stepFrames(2, 0.25);
    EXPECT_TRUE(a.isPlaying("doorOpenAnim"));
    EXPECT_NEAR(quatAngle(hinge.localRotation(), eulerToQuat({0, 45, 0})), 0, 1e-2);
    EXPECT_NEAR(panel.localPosition().y, 1, 1e-4);
    EXPECT_NEAR(a.transform().localScale().x, 1.5f, 1e-4);
    EXPECT_THAT(component<Receiver>("Door").calls, ElementsAre("halfOpen"));
    stepFrames(2, 0.25);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_NEAR(quatAngle(hinge.localRotation(), eulerToQuat({0, 90, 0})), 0, 1e-2);
    EXPECT_NEAR(panel.localPosition().y, 2, 1e-4);
    EXPECT_THAT(component<Receiver>("Door").calls, ElementsAre("halfOpen", "opened 2"));
    EXPECT_EQ(engine.trace().count("clip-event", {{"object", "Door"}, {"clip", "doorOpenAnim"}, {"op", "opened"}}), 1u);
    // Shown again, it opens again.
    object("Door").setActive(false);
    object("Door").setActive(true);
    stepFrames(1, 0.25);
    EXPECT_TRUE(a.isPlaying("doorOpenAnim"));
    // A quarter of the clip gives a quarter of the way to 2. The clip has started from 0 again and
    // did not stay at its end pose.
    EXPECT_NEAR(panel.localPosition().y, 0.5f, 1e-4);
}

TEST_F(AnimationContent, ScriptsAndButtonsReachThePlayerByOperationName) {
    load(R"([{"name": "Door", "components": [
                {"type": "Animation", "clips": [{"clip": "doorOpenAnim"}, {"clip": "idleLoop"}, {"clip": "noWrap"}],
                 "playAutomatically": false, "wrapMode": "loop"},
                {"type": "Receiver"}]}])");
    Animation& a = component<Animation>("Door");
    EXPECT_FALSE(a.isPlaying());
    // The component's loop mode goes to the clip that has none; doorOpenAnim keeps the once mode
    // from its file.
    EXPECT_EQ(a["noWrap"].wrapMode(), WrapMode::Loop);
    EXPECT_EQ(a["doorOpenAnim"].wrapMode(), WrapMode::Once);
    // callOperation returns false and puts the reason here when the arguments do not fit;
    // streaming it makes a failed check explain itself.
    std::string err;
    EXPECT_TRUE(a.callOperation("play", {Value("idleLoop")}, &err)) << err;
    EXPECT_TRUE(a.isPlaying("idleLoop"));
    EXPECT_TRUE(a.callOperation("crossFade", {Value("doorOpenAnim")}, &err)) << err;
    stepFrames(1, 0.15);
    EXPECT_NEAR(a["doorOpenAnim"].weight(), 0.5f, 1e-5);  // the default fade is 0.3 s
    // The second argument is the fade length. A whole number is accepted for it, and 0 switches at
    // once.
    EXPECT_TRUE(a.callOperation("crossFade", {Value("idleLoop"), Value(0)}, &err)) << err;
    EXPECT_FALSE(a.isPlaying("doorOpenAnim"));
    EXPECT_TRUE(a.callOperation("stop", {}, &err)) << err;
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(a.callOperation("playQueued", {Value("idleLoop")}, &err)) << err;
    EXPECT_TRUE(a.isPlaying("idleLoop"));
    EXPECT_TRUE(a.callOperation("rewind", {Value("idleLoop")}, &err)) << err;
    EXPECT_FALSE(a.callOperation("crossFade", {}, &err));
    // The count is given as a range because the fade length may be left out.
    EXPECT_EQ(err, "takes 1 to 2 arguments, got 0");
    EXPECT_FALSE(a.callOperation("play", {Value(3)}, &err));
    EXPECT_EQ(err, "argument 1: expected a clip name, got 3");
    // A message with the clip's name, as a button or an event would send it.
    EXPECT_TRUE(a.gameObject().sendMessage("play", Value("doorOpenAnim")));
    EXPECT_TRUE(a.isPlaying("doorOpenAnim"));
    EXPECT_TRUE(a.gameObject().sendMessage("stop"));
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AnimationContent, AnEventWithoutAReceiverInContentIsLoggedNamingTheClip) {
    // The object has an Animation but no component with the operation "stepped". That event sits
    // at 0 s, so one frame is enough to reach it.
    load(R"([{"name": "Walker", "components": [{"type": "Animation", "clip": {"clip": "idleLoop"}}]}])");
    stepFrames(1);
    EXPECT_TRUE(engine.log().contains("Walker: clip idleLoop: event stepped at 0 s has no receiver"));
}

// A clip file that does not exist is found while the scene loads and reported against the field
// that names it, not later when the clip is first played.
TEST_F(AnimationContent, AMissingClipFileIsALoadErrorOfTheScene) {
    const auto errors =
        loadWithErrors(R"([{"name": "A", "components": [{"type": "Animation", "clip": {"clip": "ghost"}}]}])");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "scenes/Test.json: A/Animation.clip: no clips/ghost.json in the content");
}

TEST_F(AnimationContent, AClipFileWithErrorsIsLoggedAndLeavesTheComponentWithoutIt) {
    // Here the file exists but is faulty. The scene loads without an error of its own, the faults
    // go to the log, and the next clip in the list is still added.
    load(
        R"([{"name": "A", "components": [{"type": "Animation", "clips": [{"clip": "badFields"}, {"clip": "noWrap"}]}]}])");
    Animation& a = component<Animation>("A");
    EXPECT_TRUE(engine.log().contains("clips/badFields.json: events[1].time: 2 is outside the clip (0 to 1.5)"));
    EXPECT_EQ(a.findState("badFields"), nullptr);
    EXPECT_NE(a.findState("noWrap"), nullptr);
}

}  // namespace
}  // namespace sr::test
