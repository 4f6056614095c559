/*
 * Checks how clip data comes in: the JSON parser and its messages, the sampling of curves, the
 * library that reads and caches clip files, and a wrap mode read as a component field. The parser
 * tests pass text straight in and look at the list of errors, while the curve test fills its
 * curves by hand. The library tests go through an engine and its content, where a failed load
 * shows up as a null clip plus lines in the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/AnimationClip.h"

namespace sr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drops the parsed clip and keeps the messages. The path given here is what each expected message
// starts with; no file of that name is read. The text itself must be valid JSON, since a syntax
// error would throw in nlohmann's parse before the clip parser runs.
std::vector<std::string> parseErrors(std::string_view text) {
    std::vector<std::string> errors;
    parseAnimationClip(nlohmann::json::parse(text), "Test", "clips/Test.json", errors);
    return errors;
}

TEST(AnimationClipFile, ReportsEachMistakeWithTheFileAndThePlace) {
    struct Case {
        const char* name;
        const char* doc;
        const char* error;  // "" when the document is good
    };
    // Limits are tested from both sides. In a clip of 1.5 s an event at 1.5 is accepted and one at
    // 1.501 refused, so both ends of the clip belong to it. Key times must strictly increase: 0.5
    // then 0.5 is an error, 0.5 then 0.501 is not.
    const Case cases[] = {
        {"not an object", R"([1])", "clips/Test.json: expected an object {\"length\": ...}, got [1]"},
        {"no length", R"({})", "clips/Test.json: a clip needs a \"length\""},
        {"length not a number", R"({"length": "long"})", "clips/Test.json: length: expected a number, got \"long\""},
        {"length zero", R"({"length": 0})", "clips/Test.json: length: expected a number above 0, got 0"},
        {"length just above zero", R"({"length": 0.001})", ""},
        {"unknown key", R"({"length": 1, "loop": true})", "clips/Test.json: unknown key \"loop\""},
        {"bad wrap mode",
         R"({"length": 1, "wrapMode": "bounce"})",
         "clips/Test.json: wrapMode: expected \"once\", \"loop\", \"pingPong\" or \"clampForever\", got "
         "\"bounce\""},
        {"events not a list", R"({"length": 1, "events": {}})", "clips/Test.json: events: expected an array, got {}"},
        {"event without time",
         R"({"length": 1, "events": [{"op": "a"}]})",
         "clips/Test.json: events[0]: an event needs a \"time\""},
        {"event without op",
         R"({"length": 1, "events": [{"time": 0}]})",
         "clips/Test.json: events[0]: an event needs an \"op\""},
        {"event time a word",
         R"({"length": 1, "events": [{"time": 0, "op": "a"}, {"time": "x", "op": "b"}]})",
         "clips/Test.json: events[1].time: expected a number, got \"x\""},
        {"event just below 0",
         R"({"length": 1, "events": [{"time": -0.001, "op": "a"}]})",
         "clips/Test.json: events[0].time: -0.001 is outside the clip (0 to 1)"},
        {"event at 0", R"({"length": 1, "events": [{"time": 0, "op": "a"}]})", ""},
        {"event at the length", R"({"length": 1.5, "events": [{"time": 1.5, "op": "a"}]})", ""},
        {"event just past the length",
         R"({"length": 1.5, "events": [{"time": 1.501, "op": "a"}]})",
         "clips/Test.json: events[0].time: 1.501 is outside the clip (0 to 1.5)"},
        {"empty op",
         R"({"length": 1, "events": [{"time": 0, "op": ""}]})",
         "clips/Test.json: events[0].op: expected an operation name, got \"\""},
        {"argument an object",
         R"({"length": 1, "events": [{"time": 0, "op": "a", "arg": {}}]})",
         "clips/Test.json: events[0].arg: expected a number, a string, true or false, got {}"},
        {"unknown event key",
         R"({"length": 1, "events": [{"time": 0, "op": "a", "when": 1}]})",
         "clips/Test.json: events[0]: unknown key \"when\""},
        {"curve without property",
         R"({"length": 1, "curves": [{"keys": [[0, 0, 0, 0]]}]})",
         "clips/Test.json: curves[0]: a curve needs a \"property\""},
        {"curve of an unknown property",
         R"({"length": 1, "curves": [{"property": "colour", "keys": [[0, 0, 0, 0]]}]})",
         "clips/Test.json: curves[0].property: expected \"position\", \"rotation\" or \"scale\", got "
         "\"colour\""},
        {"curve without keys",
         R"({"length": 1, "curves": [{"property": "scale", "keys": []}]})",
         "clips/Test.json: curves[0].keys: expected a list of keys [time, x, y, z], got []"},
        {"key of three numbers",
         R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, 1, 1]]}]})",
         "clips/Test.json: curves[0].keys[0]: expected [time, x, y, z], got [0,1,1]"},
        {"key past the length",
         R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, 1, 1, 1], [1.25, 1, 1, 1]]}]})",
         "clips/Test.json: curves[0].keys[1]: 1.25 is outside the clip (0 to 1)"},
        {"keys at one time",
         R"({"length": 1, "curves": [{"property": "scale", "keys": [[0.5, 1, 1, 1], [0.5, 2, 2, 2]]}]})",
         "clips/Test.json: curves[0].keys[1]: time 0.5 is not after the key before it (0.5)"},
        {"keys just apart",
         R"({"length": 1, "curves": [{"property": "scale", "keys": [[0.5, 1, 1, 1], [0.501, 2, 2, 2]]}]})",
         ""},
        {"path not a string",
         R"({"length": 1, "curves": [{"path": 3, "property": "scale", "keys": [[0, 1, 1, 1]]}]})",
         "clips/Test.json: curves[0].path: expected a child path (\"\" for the object itself), got 3"},
        {"unknown curve key",
         R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, 1, 1, 1]], "ease": 1}]})",
         "clips/Test.json: curves[0]: unknown key \"ease\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto errors = parseErrors(c.doc);
        if (*c.error == '\0') {
            EXPECT_THAT(errors, IsEmpty());
        } else {
            // ElementsAre with one entry demands exactly one message, so a mistake must not cause
            // follow-up errors about the same document.
            EXPECT_THAT(errors, ElementsAre(c.error));
        }
    }
}

// The events stand in the text as late, early, lateToo, earlyToo. Sorting by time must be stable,
// so the two at 0.5 s and the two at 1.5 s keep their order among themselves.
TEST(AnimationClipFile, ReadsEventsInTimeOrderAndRotationKeysAsDegrees) {
    std::vector<std::string> errors;
    const auto clip = parseAnimationClip(nlohmann::json::parse(R"({
        "length": 2, "wrapMode": "pingPong",
        "events": [{"time": 1.5, "op": "late"}, {"time": 0.5, "op": "early", "arg": 3},
                   {"time": 1.5, "op": "lateToo", "arg": "x"}, {"time": 0.5, "op": "earlyToo", "arg": 0.25}],
        "curves": [{"path": "Arm/Hand", "property": "rotation", "keys": [[0, 0, 0, 0], [2, 0, 90, 0]]}]})"),
                                         "Wave",
                                         "clips/Wave.json",
                                         errors);
    // A failed assertion evaluates errors.front(), which relies on the parser giving at least one
    // message whenever it returns no clip.
    ASSERT_TRUE(clip) << errors.front();
    EXPECT_EQ(clip->name, "Wave");
    EXPECT_EQ(clip->wrapMode, WrapMode::PingPong);
    std::vector<std::string> order;
    for (const auto& e : clip->events) order.push_back(e.op);
    EXPECT_THAT(order, ElementsAre("early", "earlyToo", "late", "lateToo"));  // equal times in file order
    // The single "arg" of the file becomes a list of one value for the operation call. An event
    // without it gets an empty list, not a list holding an empty value.
    EXPECT_EQ(clip->events[0].args, std::vector<Value>{Value(3)});
    EXPECT_EQ(clip->events[1].args, std::vector<Value>{Value(0.25f)});
    EXPECT_TRUE(clip->events[2].args.empty());
    EXPECT_EQ(clip->events[3].args, std::vector<Value>{Value("x")});
    ASSERT_EQ(clip->curves.size(), 1u);
    EXPECT_EQ(clip->curves[0].path, "Arm/Hand");
    // The keys go from 0 to 90 degrees about y over 2 s, so 1 s must give 45. The angle between
    // the two quaternions is compared, since their components may differ in sign for the same
    // rotation.
    EXPECT_NEAR(quatAngle(clip->curves[0].sampleRotation(1), eulerToQuat({0, 45, 0})), 0, 1e-3);
}

TEST(AnimationClipFile, CurvesHoldTheirEndKeysAndInterpolateBetween) {
    // Times and values are parallel lists: the value at an index belongs to the time at that
    // index, and the times rise.
    TransformCurve curve;
    curve.times = {0.5f, 1.0f, 2.0f};
    curve.values = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}};
    struct Case {
        const char* name;
        float time;
        glm::vec3 expected;
    };
    // Between two keys the value is linear in time. At 0.55 s the first segment is (0.55 - 0.5) /
    // (1.0 - 0.5) = 0.1 done, which gives x = 1; at 1.5 s the second is half done, which gives y =
    // 10.
    const Case cases[] = {
        {"before the first key", 0.25f, {0, 0, 0}},
        {"at the first key", 0.5f, {0, 0, 0}},
        {"just after the first key", 0.55f, {1, 0, 0}},
        {"halfway", 0.75f, {5, 0, 0}},
        {"at a middle key", 1.0f, {10, 0, 0}},
        {"in the second segment", 1.5f, {10, 10, 0}},
        {"at the last key", 2.0f, {10, 20, 0}},
        {"past the last key", 3.0f, {10, 20, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 v = curve.sampleVec(c.time);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4);
    }
    // A single key leaves no segment to interpolate in, so times before and after it must both
    // return that key.
    TransformCurve single;
    single.times = {0.25f};
    single.values = {{1, 2, 3}};
    EXPECT_EQ(single.sampleVec(0), glm::vec3(1, 2, 3));
    EXPECT_EQ(single.sampleVec(1), glm::vec3(1, 2, 3));
}

class ClipLibraryTest : public EngineTest {};

// Parsing goes on after a mistake, so one load reports the faults in events, curves and wrap mode
// together. The failure is remembered: a second lookup returns null again without a new message.
TEST_F(ClipLibraryTest, LogsEveryErrorOfABadFileOnceAndKeepsItMissing) {
    ClipLibrary& library = engine.service<ClipLibrary>();
    EXPECT_EQ(library.find("badFields"), nullptr);
    const std::vector<std::string> expected = {
        "clips/badFields.json: events[1].time: 2 is outside the clip (0 to 1.5)",
        "clips/badFields.json: events[2].time: expected a number, got \"x\"",
        "clips/badFields.json: curves[0].keys[1]: time 0 is not after the key before it (0)",
        "clips/badFields.json: wrapMode: expected \"once\", \"loop\", \"pingPong\" or \"clampForever\", got "
        "\"bounce\"",
    };
    for (const auto& e : expected) EXPECT_TRUE(engine.log().contains(e)) << e;
    // Counted after the first lookup has logged its errors, so an unchanged count shows that the
    // second one added none.
    const auto errorsBefore = engine.log().count(LogLevel::Error);
    EXPECT_EQ(library.find("badFields"), nullptr);
    EXPECT_EQ(engine.log().count(LogLevel::Error), errorsBefore);
}

// Broken JSON and an unreadable file both end in a null clip. They differ in the message: the
// first has a position inside the file, the second has just the path.
TEST_F(ClipLibraryTest, NamesTheLineAndColumnOfBadJsonAndTheFileOfAMissingClip) {
    ClipLibrary& library = engine.service<ClipLibrary>();
    EXPECT_EQ(library.find("badJson"), nullptr);
    EXPECT_TRUE(engine.log().contains("clips/badJson.json: line 4, column 21: bad JSON: syntax error"));
    EXPECT_EQ(library.find("nowhere"), nullptr);
    EXPECT_TRUE(engine.log().contains("clips/nowhere.json: cannot read the file"));
}

TEST_F(ClipLibraryTest, LoadsAFileOnceAndSharesIt) {
    ClipLibrary& library = engine.service<ClipLibrary>();
    const AnimationClip* door = library.find("doorOpenAnim");
    ASSERT_NE(door, nullptr);
    // The same address shows that the second lookup returned the cached clip and did not parse the
    // file into another object.
    EXPECT_EQ(library.find("doorOpenAnim"), door);
    EXPECT_EQ(door->length, 1.0f);
    EXPECT_EQ(door->wrapMode, WrapMode::Once);
    EXPECT_EQ(door->events.size(), 2u);
    EXPECT_EQ(door->curves.size(), 3u);
    // A file that names no mode leaves the optional empty instead of falling back to Once; that
    // lets the component playing the clip supply its own default.
    EXPECT_FALSE(library.find("noWrap")->wrapMode.has_value());
}

// A minimal component with one reflected field, there to run a WrapMode through the scene loader.
class Holder : public Component {
public:
    WrapMode mode = WrapMode::Once;
    static void reflect(Reflection<Holder>& r) { r.field("mode", &Holder::mode); }
};

TEST_F(ClipLibraryTest, AComponentWrapModeFieldReadsNamesAndRefusesOthers) {
    // The type must be registered before the load, because the scene text refers to it by this
    // name.
    engine.registry().add<Holder>("Holder");
    load(R"([{"name": "A", "components": [{"type": "Holder", "mode": "clampForever"}]}])");
    EXPECT_EQ(component<Holder>("A").mode, WrapMode::ClampForever);
    const auto errors = loadWithErrors(R"([{"name": "B", "components": [{"type": "Holder", "mode": "forever"}]}])");
    ASSERT_EQ(errors.size(), 1u);
    // The message leads with the object, component and field, so a bad value can be found in a
    // large scene.
    EXPECT_THAT(errors[0], HasSubstr("B/Holder.mode: expected \"once\", \"loop\", \"pingPong\" or \"clampForever\""));
}

}  // namespace
}  // namespace sr::test
