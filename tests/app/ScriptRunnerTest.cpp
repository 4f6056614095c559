/*
 * Runs short scripts and object paths against a small fixed scene and checks the exit code, the
 * printed message or the object found. The fixture owns an engine with a test component
 * registered, loads the scene from JSON and gives scripts a run-wide value to write. Most tests
 * are tables of rows, and those whose scripts change fields load the scene again for each row so
 * that rows don't depend on their order. The last tests need no engine: they call the value
 * comparison and the line tokenizer directly.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "platform/engine.h"

namespace {

using sr::app::ScriptRunner;
using sr::app::ScriptToken;

// A component with one field of each kind scripts read and write.
class Probe final : public sr::Component {
public:
    // These strings are the names that scripts and the scene JSON use, as in `Probe.count`, so
    // renaming one means changing the rows and the scene too.
    static void reflect(sr::Reflection<Probe>& r) {
        r.field("count", &Probe::count);
        r.field("speed", &Probe::speed);
        r.field("label", &Probe::label);
        r.field("target", &Probe::target);
        r.field("items", &Probe::items);
        r.field("marks", &Probe::marks);
        r.op("bump", &Probe::bump);
        r.op("add", &Probe::add);
    }
    void bump() { ++count; }
    // Two parameters, so that a call can be tested with the right and the wrong number of
    // arguments. On Boss, whose count is 9, `add 2 3` gives 14.
    void add(int a, int b) { count += a + b; }

    int count = 0;
    float speed = 1.5f;
    std::string label = "probe";
    sr::Ref<sr::GameObject> target;
    std::vector<sr::Ref<sr::GameObject>> items;
    // The scene sets no marks, so each Probe keeps these three values: the rows rely on size 3 and
    // on marks[2] being 6.
    std::vector<int> marks{4, 5, 6};
};

// Scene-wide Probe indexes follow the order written here: 0 and 1 are the two Guards, 2 is Hall
// and 3 is Boss, with counts 1, 2, 3 and 9. The inactive Hall still takes an index, yet is left
// out of `expect-count`, which finds 2 under Level. Adding or moving a Probe shifts the indexes
// used throughout the tables.
const char* kRunnerScene = R"([
  {"name": "Level", "children": [
    {"name": "Room", "children": [
      {"name": "Guard", "components": [{"type": "Probe", "count": 1}]},
      {"name": "Guard", "components": [{"type": "Probe", "count": 2}]}
    ]},
    {"name": "Hall", "active": false, "components": [{"type": "Probe", "count": 3}]}
  ]},
  {"name": "Boss", "components": [{"type": "Probe", "count": 9, "label": "boss",
    "target": {"ref": "Level/Hall"}, "items": [{"ref": "Level/Room"}, {"ref": "Level/Room/Guard[1]"}]}]}
])";

// Gives each test its own engine with the scene loaded. Scripts can be run through `run`, or
// through a ScriptRunner made in the test when state must last over several calls.
class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() : engine(sr::EngineConfig{STRONGROOM_FIXTURES_DIR, std::nullopt, 1}) {
        engine.log().toStderr = false;
        // Must come before the scene is loaded, because the JSON names the type "Probe" and an
        // unregistered type would be a load error.
        engine.registry().add<Probe>("Probe");
        // The value is static and so outlives each fixture. Resetting it keeps a `run-set` in one
        // test from being seen by the next.
        runValue = 0;
        engine.runValues().add("Probe.runValue", &runValue);
        auto errors = engine.loadSceneFromJson("Fixture", nlohmann::json::parse(kRunnerScene), "fixture.json");
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    // Each call makes a new runner and empties `err`, so the messages seen afterwards belong to
    // this script alone. The engine is shared, so changes to the scene stay until it is loaded
    // again.
    int run(const std::string& text) {
        err.str("");
        ScriptRunner runner(engine, 60, "");
        return runner.runText(text, "t.txt", err);
    }
    sr::Engine engine;
    std::ostringstream err;
    static inline int runValue = 0;
};

struct PathCase {
    const char* name;
    const char* path;
    const char* expectedObject;  // nullptr: the path is an error
};

// Covers steps by name, by child number with `#`, by component over the scene with `@` and by
// component below an object with `%`. Numbers start at 0, so `Level/#1` is the second child, Hall.
// `@Probe` without an index is an error here because the scene has four of them.
const PathCase kPaths[] = {
    {"plain path from the root", "Level/Room", "Level/Room"},
    {"same-named sibling by index", "Level/Room/Guard[1]", "Level/Room/Guard[1]"},
    {"quoted-free child index", "Level/#1", "Level/Hall"},
    {"component at scene index", "@Probe[2]", "Level/Hall"},
    {"only one of a type needed", "@Probe", nullptr},
    {"field of a component that names an object", "@Probe[3].target", "Level/Hall"},
    {"array entry of a field", "@Probe[3].items[1]", "Level/Room/Guard[1]"},
    {"array entry past the end", "@Probe[3].items[2]", nullptr},
    {"component within a subtree", "Level/%Probe[1]", "Level/Room/Guard[1]"},
    {"steps after a field", "@Probe[3].items[0]/Guard", "Level/Room/Guard[0]"},
    {"unknown root", "Nowhere", nullptr},
    {"unknown type", "@Nope", nullptr},
    {"child index past the end", "Level/#5", nullptr},
};

TEST_F(ScriptRunnerTest, ResolvesEveryPathForm) {
    ScriptRunner runner(engine, 60, "");
    for (const auto& c : kPaths) {
        std::string error;
        // The path goes in as a ready-made word, so this tests the resolving alone, without the
        // tokenizer. A failure must give both an empty reference and a reason in `error`.
        sr::Ref<sr::GameObject> go = runner.resolvePath({ScriptToken::Kind::Word, c.path}, error);
        if (c.expectedObject) {
            ASSERT_TRUE(go) << c.name << ": " << error;
            EXPECT_EQ(go->path(), c.expectedObject) << c.name;
        } else {
            EXPECT_FALSE(go) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
}

// Indexes are whole numbers within an int, written in digits: one past an int's range is not
// read as the entry it wraps round to, and a sign or a letter is not read as 0.
TEST_F(ScriptRunnerTest, IndexesOutOfRangeAreErrorsNotWrappedRound) {
    // The large numbers are chosen to land on real entries if cut to 32 bits: 4294967297 is 2^32 +
    // 1 and would become 1, so `Level/#4294967297` would find Hall. The last row is a valid index
    // that is merely past the end, and gets a different message.
    const struct {
        const char* path;
        const char* error;  // part of the error
    } cases[] = {
        {"Level/#4294967297", "Level: \"#4294967297\": an index is a whole number from 0 to 2147483647"},
        {"Level/#99999999999", "\"#99999999999\""},
        {"Level/#1x", "\"#1x\""},
        {"Level/#", "\"#\""},
        {"Level/#-1", "\"#-1\""},
        {"Level/#+1", "\"#+1\""},
        {"@Probe[4294967296]", "\"@Probe[4294967296]\": an index"},
        {"@Probe[-0]", "\"@Probe[-0]\""},
        {"@Probe[3].items[4294967297]", "\"@Probe[3].items[4294967297]\""},
        {"Level/%Probe[4294967297]", "\"%Probe[4294967297]\""},
        {"Level/%Probe[1", "\"%Probe[1\""},
        {"Level/#99", "Level has no child #99 (it has 2)"},
    };
    ScriptRunner runner(engine, 60, "");
    for (const auto& c : cases) {
        std::string error;
        sr::Ref<sr::GameObject> go = runner.resolvePath({ScriptToken::Kind::Word, c.path}, error);
        EXPECT_FALSE(go) << c.path << " resolved to " << go->path();
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
    // The same in a read's entry index, where [-1] read the whole array.
    EXPECT_EQ(run("expect Boss Probe.marks[4294967298] == 6"), 2) << err.str();
    EXPECT_NE(err.str().find("t.txt:1: \"Probe.marks[4294967298]\": an index"), std::string::npos) << err.str();
    EXPECT_EQ(run("expect Boss Probe.marks[-1] != 4"), 2) << err.str();
}

// Infinity, NaN and numbers past a float are errors naming the line, where they used to pass as
// doing nothing: `run nan` ran no frames, `expect ... != nan` held, `within nan` held always.
TEST_F(ScriptRunnerTest, NumbersOutOfRangeAreErrorsNamingTheLine) {
    // The limit for seconds comes from the frame count: 2147483647 / 60 is about 35791394.1, so
    // 35791394 is allowed and 35791395, which needs 2147483700 frames, is not. The last two rows
    // add 3.4e38 to a speed of 1.5, which still fits a float, and then to a speed of 3.4e38, which
    // gives 6.8e38 and does not.
    const struct {
        const char* script;
        const char* error;  // part of what the runner prints
    } cases[] = {
        {"run inf", "t.txt:1: run SECONDS: expected seconds from 0 to 35791394 (2147483647 frames at 60 fps), got inf"},
        {"run nan", "t.txt:1: run SECONDS: expected seconds"},
        {"run 1e30", "t.txt:1: run SECONDS: expected seconds"},
        {"run 35791395", "t.txt:1: run SECONDS: expected seconds"},
        {"run -0.5", "t.txt:1: run SECONDS: expected seconds"},
        {"until nan expect-scene Fixture", "t.txt:1: until SECONDS expect-...: expected seconds"},
        {"until inf expect-scene Fixture", "t.txt:1: until SECONDS expect-...: expected seconds"},
        {"until 1e30 expect-scene Fixture", "t.txt:1: until SECONDS expect-...: expected seconds"},
        {"frames 1e30", "t.txt:1: frames N: expected a whole number from 0 to 2147483647, got 1e30"},
        {"frames 99999999999", "t.txt:1: frames N: expected a whole number"},
        {"set Boss Probe.speed inf", "t.txt:1: the number inf is out of range"},
        {"set Boss Probe.speed 1e39", "t.txt:1: the number 1e39 is out of range"},
        {"expect Boss Probe.speed != nan", "t.txt:1: the number nan is out of range"},
        {"expect Boss Probe.speed ~= 100 within nan", "t.txt:1: within takes a number"},
        {"expect Boss Probe.speed ~= [1, inf]", "t.txt:1: bad number \"inf\""},
        {"axis \"Mouse X\" nan", "t.txt:1: the number nan is out of range"},
        {"pref set-float F -inf", "t.txt:1: the number -inf is out of range"},
        {"expect Boss Probe.speed < (Boss Probe.speed) + 3.4e38\n", ""},
        {"set Boss Probe.speed 3.4e38\nexpect Boss Probe.speed < (Boss Probe.speed) + 3.4e38",
         "t.txt:2: (Boss Probe.speed) + 3.4e38 is out of range"},
    };
    for (const auto& c : cases) {
        engine.loadSceneFromJson("Fixture", nlohmann::json::parse(kRunnerScene), "fixture.json");
        const int code = run(c.script);
        // An empty `error` marks a row that must pass. It needs its own branch, since searching
        // for an empty text succeeds on whatever was printed.
        if (*c.error == '\0') {
            EXPECT_EQ(code, 0) << c.script << "\n" << err.str();
            continue;
        }
        EXPECT_EQ(code, 2) << c.script << "\n" << err.str();
        EXPECT_NE(err.str().find(c.error), std::string::npos) << c.script << ": " << err.str();
    }
    // The longest run there is still runs.
    ScriptRunner runner(engine, 60, "");
    // Parsed without being run, as stepping about two billion frames would take far too long.
    // 35791000 seconds at 60 fps is 2147460000 frames, just within an int.
    float seconds = 0;
    std::string error;
    EXPECT_TRUE(runner.parseSeconds({ScriptToken::Kind::Word, "35791000"}, seconds, error)) << error;
}

// A word of megabytes from a script is quoted cut, with its length, in the line that refuses it.
TEST_F(ScriptRunnerTest, AWordOfMegabytesIsCutInTheMessage) {
    const std::string big(2'000'000, 'k');
    // The number is left without its last digit so that it matches 2000000 to 2000009, as some
    // messages count the surrounding quotes or other characters of the word as well.
    const std::string cut = "\u2026 (200000";  // 2000000 bytes, or a few more with the quotes
    // Each row brings the long word to a different place that prints it: command, scene name,
    // path, text value, log text, run-wide name, component type and number. The label row with
    // `set` puts it on the actual side of a comparison, the one before it on the expected side.
    const std::string scripts[] = {
        big,
        "scene " + big,
        "expect-scene " + big,
        "activate Level/" + big + " true",
        "expect Boss Probe.label == \"" + big + "\"",
        "set Boss Probe.label \"" + big + "\"\nexpect Boss Probe.label == \"boss\"",
        "expect-log \"" + big + "\"",
        "run-set Probe." + big + " 1",
        "expect @" + big + " Probe.count == 1",
        "frames " + big,
    };
    for (const std::string& script : scripts) {
        engine.loadSceneFromJson("Fixture", nlohmann::json::parse(kRunnerScene), "fixture.json");
        // Some rows are failed expectations and others are scripts that can't be carried out, so
        // any code but 0 is accepted. The script is cut to 40 characters here to keep megabytes
        // out of the test's own output.
        EXPECT_NE(run(script), 0) << script.substr(0, 40);
        EXPECT_LT(err.str().size(), 600u) << script.substr(0, 40) << ": " << err.str().substr(0, 300);
        EXPECT_NE(err.str().find(cut), std::string::npos) << script.substr(0, 40) << ": " << err.str().substr(0, 300);
    }
}

struct RunnerCase {
    const char* name;
    const char* script;
    // 0 when the script ran through, 1 when an expectation did not hold, 2 when a line could not
    // be understood or carried out.
    int exitCode;
    const char* message;  // part of what the runner prints
};

// The numbers follow from the scene and the field defaults. `~=` allows a relative difference of
// 1e-4: against 1000 that is 0.1, so 1000.05 passes and 1000.5 fails. With `within 0.2` the
// allowance is absolute, and 1.5 against 1.4 passes. The offset row reads 2 on the left and 3 - 1
// on the right. Deactivating Level leaves Room's own flag true while making it not visible.
const RunnerCase kScripts[] = {
    {"a field read", "expect @Probe[3] Probe.count == 9", 0, ""},
    {"a failed expectation names its line",
     "frames 1\nframes 1\nexpect @Probe[3] Probe.count == 8",
     1,
     "t.txt:3: expected Probe.count == 8, got 9"},
    {"an unknown command names its line", "frames 1\nfly away", 2, "t.txt:2: unknown command \"fly\""},
    {"an unknown member", "expect @Probe[0] Probe.nope == 1", 2, "has no field nope"},
    {"a bad value", "set @Probe[0] Probe.count \"many\"", 2, "expected a whole number"},
    {"read with offset", "expect @Probe[1] Probe.count == (@Probe[2] Probe.count) - 1", 0, ""},
    {"array size", "expect Boss Probe.marks.size == 3", 0, ""},
    {"array entry", "expect Boss Probe.marks[2] >= 6", 0, ""},
    {"relative tolerance", "set Boss Probe.speed 1000.05\nexpect Boss Probe.speed ~= 1000", 0, ""},
    {"beyond relative tolerance", "set Boss Probe.speed 1000.5\nexpect Boss Probe.speed ~= 1000", 1, "~="},
    {"absolute tolerance", "expect Boss Probe.speed ~= 1.4 within 0.2", 0, ""},
    {"an object field against a path", "expect Boss Probe.target == Level/Hall", 0, ""},
    {"set an object field by path", "set Boss Probe.target Level/Room\nexpect Boss Probe.target == Level/Room", 0, ""},
    {"a call with several arguments", "call Boss Probe.add 2 3\nexpect Boss Probe.count == 14", 0, ""},
    {"a call with the wrong arity", "call Boss Probe.add 2", 2, "takes 2 arguments"},
    {"string compare", "expect Boss Probe.label == \"boss\"", 0, ""},
    {"order on strings is refused", "expect Boss Probe.label < \"b\"", 2, "compares numbers"},
    {"own active flag and visibility differ",
     "activate Level false\nexpect-active Level/Room true\n"
     "expect-visible Level/Room false",
     0,
     ""},
    {"saved keys",
     "pref set Lives 3\npref set-string Name \"Ana\"\nexpect-pref Lives == 3\n"
     "expect-pref Name == \"Ana\"\npref delete Lives\nexpect-pref Lives == none",
     0,
     ""},
    {"run-wide values", "run-set Probe.runValue 5\nexpect-run Probe.runValue == 5", 0, ""},
    {"unknown run-wide value", "run-set Probe.other 5", 2, "no run-wide value"},
    {"active components in a subtree", "expect-count Level Probe == 2", 0, ""},
    {"events since the start", "pref set A 1\npref set A 2\nexpect-events pref key=A == 2", 0, ""},
    {"until gives up after its time", "until 0.1 expect Boss Probe.count == 100", 1, "(after 0.1 s)"},
    {"a handle reads as destroyed", "let b Boss\ncall Boss Probe.bump\nexpect $b Probe.count == 10", 0, ""},
    {"time scale", "expect-timescale ~= 1", 0, ""},
    {"scene name", "expect-scene Fixture", 0, ""},
    {"an unclosed quote", "expect-log \"abc", 2, "quote is not closed"},
    {"a log line never written", "expect-no-log \"abc\"", 0, ""},
};

TEST_F(ScriptRunnerTest, RunsEachCommandAndReportsItsLine) {
    for (const auto& c : kScripts) {
        // Fresh state per row: the rows change fields.
        engine.loadSceneFromJson("Fixture", nlohmann::json::parse(kRunnerScene), "fixture.json");
        // The recorded events belong to the engine, which all rows share, so they are cleared
        // separately. Otherwise `expect-events` could count events left by an earlier row.
        engine.trace().clearRecorded();
        EXPECT_EQ(run(c.script), c.exitCode) << c.name << "\n" << err.str();
        // An empty message is found in any text, so for rows without one the exit code is what
        // decides.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
    }
}

// One runner is used for both scripts because the handle `$b` has to outlive the first. Destroying
// the object in between must turn the read into a failed expectation, code 1, and not a script
// error, code 2.
TEST_F(ScriptRunnerTest, HandleToADestroyedObjectFailsTheExpectation) {
    ScriptRunner runner(engine, 60, "");
    ASSERT_EQ(runner.runText("let b Boss", "t.txt", err), 0);
    engine.scene().destroy(engine.scene().find("Boss"));
    // The `frames 1` steps the engine after the destroy call and before the handle is read.
    EXPECT_EQ(runner.runText("frames 1\nexpect $b Probe.count == 9", "t.txt", err), 1);
    EXPECT_NE(err.str().find("destroyed"), std::string::npos) << err.str();
}

// At 50 frames a second, 0.5 seconds are 25 frames, and 3 more make 28, or 0.56 seconds of engine
// time. A rate other than 60 shows that the runner's own rate is used. The time is compared with a
// small tolerance because 1/50 has no exact binary form.
TEST_F(ScriptRunnerTest, RunAndFramesStepAtTheGivenRate) {
    ScriptRunner runner(engine, 50, "");
    ASSERT_EQ(runner.runText("run 0.5\nframes 3", "t.txt", err), 0) << err.str();
    EXPECT_EQ(runner.framesSinceStart(), 28u);
    EXPECT_NEAR(engine.time().time(), 28 / 50.0, 1e-5);
}

// One comparison, read as `actual op expected`, with the answer it must give.
struct CompareCase {
    const char* name;
    sr::Value actual;
    const char* op;
    sr::Value expected;
    bool result;
};

TEST(CompareValues, NumbersVectorsAndObjects) {
    // Mixed kinds compare by value: an int with a float, a colour with a four-vector, an empty
    // reference with none. The tolerance rows sit on both sides of the limit: at 10000 the allowed
    // difference is about 1, so 10001 is equal and 10002 is not.
    const CompareCase cases[] = {
        {"int equals float", sr::Value(3), "==", sr::Value(3.0f), true},
        {"just below", sr::Value(2.999f), ">=", sr::Value(3), false},
        {"exactly at", sr::Value(3.0f), ">=", sr::Value(3), true},
        {"relative tolerance at 1e-4", sr::Value(10000.0f), "~=", sr::Value(10001.0f), true},
        {"relative tolerance above", sr::Value(10000.0f), "~=", sr::Value(10002.0f), false},
        {"vectors within tolerance", sr::Value(glm::vec3(1, 2, 3)), "~=", sr::Value(glm::vec3(1, 2, 3.0001f)), true},
        {"vectors differ", sr::Value(glm::vec3(1, 2, 3)), "!=", sr::Value(glm::vec3(1, 2, 4)), true},
        {"colour against a four-vector",
         sr::Value(sr::Color{1, 0, 0, 1}),
         "==",
         sr::Value(glm::vec4(1, 0, 0, 1)),
         true},
        {"none equals a null reference", sr::Value(sr::Ref<sr::Object>()), "==", sr::Value(), true},
        {"strings", sr::Value("a"), "!=", sr::Value("b"), true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a comparison that reports success
        // without writing `result` fails the row.
        bool result = !c.result;
        std::string error;
        // The return value tells whether the two values could be compared at all, and the answer
        // itself comes back in `result`. A false answer is therefore still a success here.
        ASSERT_TRUE(sr::app::compareValues(c.actual, c.op, c.expected, nullptr, result, error)) << c.name << error;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// The sample line has a token of each shape. Brackets inside a word stay part of it, a
// parenthesised read becomes one token without its parentheses, a quoted text loses its quotes,
// and a bracketed list is one vector despite its spaces.
TEST(TokenizeScriptLine, KeepsQuotesVectorsReadsAndIndexedWords) {
    std::vector<ScriptToken> t;
    std::string error;
    ASSERT_TRUE(sr::app::tokenizeScriptLine(
        R"(expect @uiHandler.controls[7] A.b == (@X X.y[3]) + 1 "two words" [1, 2, 3] # note)", t, error));
    // The nine are expect, the path, A.b, ==, the read, +, 1, the text and the vector. The note
    // after `#` adds none, whereas a `#` within a path such as `Level/#1` belongs to the word.
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[1].text, "@uiHandler.controls[7]");
    EXPECT_EQ(t[4].kind, ScriptToken::Kind::Read);
    EXPECT_EQ(t[4].text, "@X X.y[3]");
    EXPECT_EQ(t[7].kind, ScriptToken::Kind::String);
    EXPECT_EQ(t[7].text, "two words");
    EXPECT_EQ(t[8].kind, ScriptToken::Kind::Vector);
    // A read whose parenthesis is not closed makes the whole line fail, instead of being taken as
    // ending with the line.
    EXPECT_FALSE(sr::app::tokenizeScriptLine("call (A B", t, error));
}

}  // namespace
