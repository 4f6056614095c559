/*
 * Runs Animator in a test engine and checks which state it is in, how its clips blend and what
 * happens on bad input. The engine tests load a scene as JSON, set bools or call play and
 * crossFade, then advance time with stepFrames and read the outcome from currentState, the
 * player's states and the object's position. Setting a bool only stores it; the transition it
 * allows is taken during a later step, whereas play and crossFade change the current state at
 * once. The last test needs no engine: it hands small documents straight to
 * parseAnimatorController and compares the errors collected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Animator.h"

namespace sr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Receives the clip event of the Attack state. The event finds its target by the operation name
// registered in reflect, so that name has to match the "shot" in npc.json.
class Shooter : public Component {
public:
    static void reflect(Reflection<Shooter>& r) { r.op("shot", &Shooter::shot); }
    void shot() { ++shots; }
    int shots = 0;
};

// The fixture controllers: npc.json (bools Idle, Walk, Run; states Idle x = 0, Walk x = 4 at speed
// 2, Run, Attack x = 8 with a "shot" event) and hostage.json (bool flag; Held -> Freed).
class AnimatorTest : public EngineTest {
protected:
    // The scenes name the type "Shooter", so it is registered here, before a test body can load
    // one.
    AnimatorTest() { engine.registry().add<Shooter>("Shooter"); }

    // Loads the scene again on each call, so a test gets an animator with the bools of the file;
    // references from an earlier call should not be used after it.
    Animator& npc() {
        load(R"([{"name": "NPC", "components": [{"type": "Animator", "controller": "npc"}, {"type": "Shooter"}]}])");
        return component<Animator>("NPC");
    }
    float x() { return object("NPC").transform().localPosition().x; }
};

TEST_F(AnimatorTest, StartsInTheEntryStateWithTheParametersOfTheFile) {
    Animator& a = npc();
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_TRUE(a.getBool("Idle"));
    EXPECT_FALSE(a.getBool("Walk"));
    EXPECT_TRUE(a.player().find("Idle")->enabled());
    // Length counts the speed: Walk's 1 s clip at speed 2 lasts 1 / 2 = 0.5 s.
    EXPECT_FLOAT_EQ(a.stateLength("Walk"), 0.5f);
    EXPECT_FLOAT_EQ(a.stateLength("Attack"), 0.5f);
    // A name without a state gives 0 rather than an error value.
    EXPECT_FLOAT_EQ(a.stateLength("Swim"), 0);
}

TEST_F(AnimatorTest, TakesTheFirstTransitionWhoseBoolsHold) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> set;
        const char* state;
    };
    // The file starts Idle as true and most rows leave it so. The "walk" row therefore also shows
    // that Walk is tried before Idle, and the last row clears Idle so that no bool is true at all.
    const Case cases[] = {
        {"nothing set stays in the entry", {}, "Idle"},
        {"walk", {{"Walk", true}}, "Walk"},
        {"run wins over walk, being first", {{"Walk", true}, {"Run", true}}, "Run"},
        {"run alone", {{"Run", true}}, "Run"},
        {"no condition holds: stays", {{"Idle", false}}, "Idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh load per row keeps bools from leaking: a Run left over from the fourth row would
        // pull the fifth out of Idle.
        Animator& a = npc();
        for (const auto& [name, value] : c.set) a.setBool(name, value);
        stepFrames(1, 0.125);
        EXPECT_EQ(a.currentState(), c.state);
        EXPECT_TRUE(a.player().find(c.state)->enabled());
    }
}

TEST_F(AnimatorTest, ATransitionCrossFadesOverItsFadeFromTheStartOfTheNewState) {
    Animator& a = npc();
    // Lets Idle run first, so a Walk that took over time already played would not read 0.25 after
    // its first frame. The step of 0.125 is exact in binary, so four of them make exactly 0.5 and
    // the fade ends on a frame.
    stepFrames(2, 0.125);
    a.setBool("Walk", true);
    struct Row {
        const char* name;
        float walkWeight, idleWeight, walkTime, x;
    };
    // Rows are read after 0.125, 0.375 and 0.5 s in total. First row: weight 0.125 / 0.5 = 0.25,
    // clip time 0.125 * 2 = 0.25, and x = 0.25 * 4 + 0.75 * 0 = 1.
    const Row rows[] = {
        {"one frame into a 0.5 s fade", 0.25f, 0.75f, 0.25f, 1},
        {"just before its end", 0.75f, 0.25f, 0.75f, 3},
        {"at its end", 1, 0, 0, 4},  // a 1 s loop at speed 2 is back at its start
    };
    // Frames to add before each row, not running totals; the count must match rows and the loop
    // bound.
    const int frames[] = {1, 2, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        stepFrames(frames[i], 0.125);
        AnimationState& walk = *a.player().find("Walk");
        AnimationState& idle = *a.player().find("Idle");
        EXPECT_FLOAT_EQ(walk.weight(), rows[i].walkWeight);
        EXPECT_FLOAT_EQ(idle.weight(), rows[i].idleWeight);
        EXPECT_FLOAT_EQ(walk.time(), rows[i].walkTime);
        EXPECT_NEAR(x(), rows[i].x, 1e-4);
    }
    // A state that has faded out stays in the player and can still be found; only its enabled flag
    // goes off.
    EXPECT_FALSE(a.player().find("Idle")->enabled());
    // A fade of 0 switches at once.
    a.setBool("Walk", false);
    // Idle was never cleared, so with Walk false its transition is the one that holds.
    stepFrames(1, 0.125);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FALSE(a.player().find("Walk")->enabled());
    EXPECT_NEAR(x(), 0, 1e-4);
}

TEST_F(AnimatorTest, CrossFadeToAStateStartsItFromItsStartAndItsEventsReachTheObject) {
    Animator& a = npc();
    a.setBool("Idle", false);  // or the idle transition takes the animator straight back
    a.crossFade("Attack", 0.25f);
    EXPECT_EQ(a.currentState(), "Attack");
    stepFrames(1, 0.125);
    // Half of the 0.25 s fade has passed, so x is 0.5 * 8 + 0.5 * 0 = 4.
    EXPECT_FLOAT_EQ(a.player().find("Attack")->weight(), 0.5f);
    EXPECT_NEAR(x(), 4, 1e-4);
    EXPECT_EQ(component<Shooter>("NPC").shots, 0);
    // The event lies between 0.125 and 0.25 s of play, so this second frame is the one that raises
    // the count.
    stepFrames(1, 0.125);
    EXPECT_EQ(component<Shooter>("NPC").shots, 1);
    a.crossFade("Attack", 0.25f);  // again: from its start
    EXPECT_FLOAT_EQ(a.player().find("Attack")->time(), 0);
    // Two frames from the start pass the event once more, which brings the count to 2.
    stepFrames(2, 0.125);
    EXPECT_EQ(component<Shooter>("NPC").shots, 2);
    // No step follows: play changes the state and turns Attack off immediately, without a fade.
    a.play("Walk");
    EXPECT_EQ(a.currentState(), "Walk");
    EXPECT_FALSE(a.player().find("Attack")->enabled());
}

TEST_F(AnimatorTest, ADisabledAnimatorDoesNothingUntilEnabledAgain) {
    Animator& a = npc();
    stepFrames(1, 0.125);
    const float idleTime = a.player().find("Idle")->time();
    a.setEnabled(false);
    a.setBool("Walk", true);
    // Idle's pose has x = 0, so any pose written while disabled would overwrite the 9.
    object("NPC").transform().setLocalPosition({9, 0, 0});
    stepFrames(4, 0.125);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FLOAT_EQ(a.player().find("Idle")->time(), idleTime);
    EXPECT_NEAR(x(), 9, 1e-4);  // no pose written either
    // Bools are still stored while disabled, which is why the first step after enabling goes to
    // Walk.
    EXPECT_TRUE(a.getBool("Walk"));
    a.setEnabled(true);
    stepFrames(1, 0.125);
    EXPECT_EQ(a.currentState(), "Walk");
}

TEST_F(AnimatorTest, UnknownParametersAndStatesAreLoggedAndChangeNothing) {
    Animator& a = npc();
    a.setBool("Fly", true);
    EXPECT_TRUE(engine.log().contains("NPC: Animator: setBool: no parameter \"Fly\""));
    EXPECT_FALSE(a.getBool("Fly"));
    EXPECT_TRUE(engine.log().contains("NPC: Animator: getBool: no parameter \"Fly\""));
    a.crossFade("Swim", 0.1f);
    EXPECT_TRUE(engine.log().contains("NPC: Animator: crossFade: no state \"Swim\" in animators/npc.json"));
    EXPECT_EQ(a.currentState(), "Idle");
    std::string err;
    // Calls the same method by name with Value arguments; a wrong argument count returns false and
    // puts the reason in err.
    EXPECT_TRUE(a.callOperation("setBool", {Value("Walk"), Value(true)}, &err)) << err;
    EXPECT_TRUE(a.getBool("Walk"));
    EXPECT_FALSE(a.callOperation("setBool", {Value("Walk")}, &err));
    EXPECT_EQ(err, "takes 2 arguments, got 1");
}

TEST_F(AnimatorTest, TheHostageIsFreedByItsFlagAndCanThenHandOverToItsClipPlayer) {
    load(R"([{"name": "Hostage", "components": [
                {"type": "Animator", "controller": "hostage"},
                {"type": "Animation", "clips": [{"clip": "doorOpenAnim"}], "playAutomatically": false}]}])");
    Animator& animator = component<Animator>("Hostage");
    Animation& clips = component<Animation>("Hostage");
    EXPECT_EQ(animator.currentState(), "Held");
    // With playAutomatically off, the clip player stays silent until playQueued, so isPlaying
    // below can only be true through that call.
    animator.setBool("flag", true);
    stepFrames(1);
    EXPECT_EQ(animator.currentState(), "Freed");
    // Shot: the animator goes quiet and the clip player's queue is free at once.
    animator.setEnabled(false);
    clips.playQueued("doorOpenAnim");
    EXPECT_TRUE(clips.isPlaying("doorOpenAnim"));
    const float held = animator.player().find("Freed")->time();
    stepFrames(3);
    EXPECT_FLOAT_EQ(animator.player().find("Freed")->time(), held);
}

TEST_F(AnimatorTest, TransitionsLeaveOnlyTheirOwnStateAndOneIsTakenPerStep) {
    load(R"([{"name": "Hostage", "components": [{"type": "Animator", "controller": "hostage"}]}])");
    Animator& a = component<Animator>("Hostage");
    // Both bools are set before one step, so Held -> Freed and Freed -> Cower are satisfied
    // together and a chain within one step would end in Cower.
    a.setBool("flag", true);
    a.setBool("scared", true);
    stepFrames(1);
    EXPECT_EQ(a.currentState(), "Freed");  // Freed -> Cower holds too, but waits for the next step
    stepFrames(1);
    EXPECT_EQ(a.currentState(), "Cower");
    a.play("Freed");
    // Clearing scared keeps Freed -> Cower from holding, so leaving Freed could only come from a
    // transition that belongs to another state.
    a.setBool("scared", false);
    a.setBool("flag", false);  // Cower -> Held holds, but the animator is not in Cower
    stepFrames(2);
    EXPECT_EQ(a.currentState(), "Freed");
}

TEST_F(AnimatorTest, AControllerFileWithErrorsNamesEachPlaceAndLeavesTheAnimatorIdle) {
    load(R"([{"name": "Bad", "components": [{"type": "Animator", "controller": "broken"}]}])");
    // One load has to report all of these: reading goes on after an error instead of stopping at
    // the first. Indexes count from 0, and the final message comes from the animator, prefixed
    // with its object's name.
    const char* expected[] = {
        "animators/broken.json: parameters.Walk: expected true or false, got 1",
        "animators/broken.json: states[0].clip: no usable clips/noSuchClip.json",
        "animators/broken.json: states[1].name: a second state named \"Idle\"",
        "animators/broken.json: states[1]: unknown key \"sped\"",
        "animators/broken.json: entry: no state named \"Nowhere\"",
        "animators/broken.json: transitions[0].to: no state named \"Fly\"",
        "animators/broken.json: transitions[0].when.Jump: no parameter named \"Jump\"",
        "animators/broken.json: transitions[0].fade: expected seconds (0 or more), got -1",
        "Bad: Animator: no usable controller \"broken\"",
    };
    for (const char* e : expected) EXPECT_TRUE(engine.log().contains(e)) << e;
    Animator& a = component<Animator>("Bad");
    EXPECT_EQ(a.currentState(), "");
    // Without a controller there are no states to enter, so play leaves the current state empty,
    // even for a name the file contains.
    a.play("Idle");
    stepFrames(1);
    EXPECT_EQ(a.currentState(), "");
}

TEST(AnimatorControllerFile, ChecksTheShapeOfEachPart) {
    AnimationClip clip;
    clip.name = "c";
    // Stands in for the clip lookup: "c" is the one known name and others give null. It returns
    // the address of the local clip, which outlives the graphs made in the loop.
    const auto clipNamed = [&clip](const std::string& name) { return name == "c" ? &clip : nullptr; };
    struct Case {
        const char* name;
        const char* doc;
        const char* error;  // "" for a good document
    };
    const Case cases[] = {
        {"smallest good one", R"({"states": [{"name": "A", "clip": "c"}]})", ""},
        {"not an object", R"([])", "animators/T.json: expected an object {\"states\": ...}, got []"},
        {"no states", R"({"parameters": {}})", "animators/T.json: a controller needs \"states\""},
        {"empty states", R"({"states": []})", "animators/T.json: states: expected a list of states, got []"},
        {"state without clip",
         R"({"states": [{"name": "A"}]})",
         "animators/T.json: states[0]: a state needs a \"clip\""},
        {"speed a word",
         R"({"states": [{"name": "A", "clip": "c", "speed": "fast"}]})",
         "animators/T.json: states[0].speed: expected a number, got \"fast\""},
        {"transition from nowhere",
         R"({"states": [{"name": "A", "clip": "c"}], "transitions": [{"from": "B", "to": "A"}]})",
         "animators/T.json: transitions[0].from: no state named \"B\""},
        {"transition without to",
         R"({"states": [{"name": "A", "clip": "c"}], "transitions": [{"from": "A"}]})",
         "animators/T.json: transitions[0]: a transition needs a \"to\""},
        {"condition not a bool",
         R"({"parameters": {"p": false}, "states": [{"name": "A", "clip": "c"}],
                                     "transitions": [{"to": "A", "when": {"p": 1}}]})",
         "animators/T.json: transitions[0].when.p: expected true or false, got 1"},
        {"fade of 0 is fine",
         R"({"states": [{"name": "A", "clip": "c"}], "transitions": [{"to": "A", "fade": 0}]})",
         ""},
        {"unknown key",
         R"({"states": [{"name": "A", "clip": "c"}], "layers": 2})",
         "animators/T.json: unknown key \"layers\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        // The documents must be well-formed JSON, since json::parse throws on a syntax error
        // before the controller's shape is checked.
        const auto graph = parseAnimatorController(nlohmann::json::parse(c.doc), "animators/T.json", clipNamed, errors);
        if (*c.error == '\0') {
            EXPECT_TRUE(graph.has_value());
            EXPECT_THAT(errors, IsEmpty());
        } else {
            EXPECT_FALSE(graph.has_value());
            // ElementsAre demands exactly this one message, so a mistake must not set off
            // follow-up errors.
            EXPECT_THAT(errors, ElementsAre(c.error));
        }
    }
}

}  // namespace
}  // namespace sr::test
