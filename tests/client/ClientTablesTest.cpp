/*
 * Tests the two tables that content gives the client: the actions in input.json and the HUD names
 * in hud.json. The reader tests hand JSON straight to readActionTable and readHudNames and compare
 * the start of the error text; another holds the built-in tables against the shipped files. The
 * fixture tests go the whole way: they write files into a temporary content folder, and start()
 * then builds an engine, a one-object scene and a ClientInput, so that key events can reach a test
 * component. The action table in Bindings and the deskCalls() list are shared by the whole
 * process, so the fixture resets both around each of its tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SdlEvents.h"
#include "TestFiles.h"
#include "client/ActionTable.h"
#include "client/ClientInput.h"
#include "client/ClientTables.h"
#include "client/ContentDefaults.h"
#include "client/HudNames.h"
#include "platform/engine.h"
#include "platform/engine/ContentFile.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;

// Returns the reader's message for a table it must refuse. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value; if a faulty table is accepted, the
// failure is recorded with its text and the caller still gets a string to compare.
std::string actionTableError(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text);
    std::vector<ActionDef> out;
    std::string error;
    EXPECT_FALSE(readActionTable(doc, "input.json", out, error)) << text;
    return error;
}

// Each row pairs a faulty table with the start of its message. The place is an index, followed by
// the action's name once that is known: a first action without a name gives "actions[0].name",
// while the second of two called Jump gives "actions[1] (Jump).name".
TEST(ActionTable, AFaultyTableIsRefusedNamingThePlace) {
    // Key names are compared without regard to case: in the Duck row "SPACE" clashes with Jump's
    // "space", and the message gives it in lower case at keys[1], its own position in the list.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"([])", "input.json: expected an object"},
        {R"({"actions": {}})", "input.json: actions: expected a list of at least one action"},
        {R"({"actions": []})", "input.json: actions: expected a list of at least one action"},
        {R"({"actions": [3]})", "input.json: actions[0]: expected an object"},
        {R"({"actions": [{"button": "Jump", "keys": []}]})", "input.json: actions[0].name: expected the action's name"},
        {R"({"actions": [{"name": "Jump", "button": "Jump", "keys": []}, {"name": "Jump", "button": "Jump", "keys": []}]})",
         "input.json: actions[1] (Jump).name: a second action of this name"},
        {R"({"actions": [{"name": "Jump", "keys": []}]})",
         "input.json: actions[0] (Jump): expected one of \"button\", \"axis\" or \"operations\""},
        {R"({"actions": [{"name": "Jump", "button": "Jump", "axis": "Up", "sign": 1, "keys": []}]})",
         "input.json: actions[0] (Jump): expected one of"},
        {R"({"actions": [{"name": "Jump", "button": "Jump"}]})", "input.json: actions[0] (Jump).keys: missing"},
        {R"({"actions": [{"name": "Jump", "button": "Jump", "keys": ["space bar"]}]})",
         "input.json: actions[0] (Jump).keys[0]: no key named \"space bar\""},
        {R"({"actions": [{"name": "Jump", "button": "Jump", "keys": "space"}]})",
         "input.json: actions[0] (Jump).keys: expected a list of a key names"},
        {R"({"actions": [{"name": "Jump", "button": "Jump", "keys": ["space"]},
                         {"name": "Duck", "button": "Crouch", "keys": ["c", "SPACE"]}]})",
         "input.json: actions[1] (Duck).keys[1]: \"space\" is already the key of \"Jump\""},
        {R"({"actions": [{"name": "Up", "axis": "Move Y", "keys": ["w"]}]})",
         "input.json: actions[0] (Up).sign: missing"},
        {R"({"actions": [{"name": "Up", "axis": "Move Y", "sign": 0.5, "keys": ["w"]}]})",
         "input.json: actions[0] (Up).sign: expected 1 or -1, got 0.5"},
        {R"({"actions": [{"name": "Jump", "button": "Jump", "sign": 1, "keys": []}]})",
         "input.json: actions[0] (Jump).sign: only an axis has a sign"},
        {R"({"actions": [{"name": "Fire", "operations": {"down": ["shoot"]}, "keys": []}]})",
         "input.json: actions[0] (Fire).operations.component: missing"},
        {R"({"actions": [{"name": "Fire", "operations": {"component": "Gun"}, "keys": []}]})",
         "input.json: actions[0] (Fire).operations: no operation to call"},
        {R"({"actions": [{"name": "Fire", "operations": {"component": "Gun", "down": [""]}, "keys": []}]})",
         "input.json: actions[0] (Fire).operations.down[0]: expected an operation name"},
        {R"({"actions": [{"name": "Fire", "operations": {"component": "Gun", "held": ["shoot"]}, "keys": []}]})",
         "input.json: actions[0] (Fire).operations: unknown entry \"held\""},
        {R"({"actions": [{"name": "Fire", "operations": {"component": "Gun", "down": ["shoot"]}, "keys": [],
                          "triggers": ["middle trigger"]}]})",
         "input.json: actions[0] (Fire).triggers[0]: no trigger named \"middle trigger\""},
        {R"({"actions": [{"name": "Jump", "button": "Jump", "keys": [], "repeat": true}]})",
         "input.json: actions[0] (Jump): unknown entry \"repeat\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = actionTableError(c.text);
        // rfind with position 0 can match only at the very start, so this is a "starts with"
        // check. It lets a row stop early, as the one ending in "expected one of" does, without
        // spelling out the rest of the message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// One action of each kind goes through the reader: an axis with a sign, an operation with calls
// for press and release, and a button. The "axes" entry beside "actions" shows that the reader
// accepts other sections in the file.
TEST(ActionTable, ReadsEachKindOfAction) {
    const auto doc = nlohmann::json::parse(R"({"axes": [], "actions": [
        {"name": "Up", "axis": "Move Y", "sign": -1, "keys": ["W", "up"]},
        {"name": "Fire", "operations": {"component": "Gun", "down": ["pull"], "up": ["ease"]}, "keys": ["mouse 0"],
         "triggers": ["Right Trigger"]},
        {"name": "Jump", "button": "Jump", "keys": []}
    ]})");
    std::vector<ActionDef> table;
    std::string error;
    ASSERT_TRUE(readActionTable(doc, "input.json", table, error)) << error;
    // The size is asserted before the entries are indexed, since a shorter table would be read
    // past its end.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].kind, ActionKind::Axis);
    EXPECT_EQ(table[0].target, "Move Y");
    EXPECT_EQ(table[0].sign, -1);
    // The file says "W" and the table holds "w": key names are stored in lower case, in the order
    // they were written. Trigger names are treated alike, "Right Trigger" becoming "right
    // trigger".
    EXPECT_EQ(table[0].defaults, (std::vector<std::string>{"w", "up"}));
    EXPECT_EQ(table[1].kind, ActionKind::Operation);
    EXPECT_EQ(table[1].target, "Gun");
    EXPECT_EQ(table[1].downOps, std::vector<std::string>{"pull"});
    EXPECT_EQ(table[1].upOps, std::vector<std::string>{"ease"});
    EXPECT_EQ(table[1].triggers, std::vector<std::string>{"right trigger"});
    EXPECT_EQ(table[2].kind, ActionKind::Button);
    // An empty "keys" list is a valid action with no default key, whereas leaving "keys" out is
    // refused, as the table of faults above shows.
    EXPECT_TRUE(table[2].defaults.empty());

    // Without the section there is no table of the file's own, and what was there stays.
    ASSERT_TRUE(readActionTable(nlohmann::json::parse(R"({"axes": []})"), "input.json", table, error));
    // The vector still held the three actions of the first read, so finding it empty shows that a
    // file without "actions" reads successfully and leaves the output cleared.
    EXPECT_TRUE(table.empty());
}

// A whole file that reads, for the cases below to break one piece of.
nlohmann::json wholeHudFile() { return nlohmann::json::parse(std::string(shippedHudJson())); }

// Each case takes the shipped document, which reads without error, and breaks one thing in it, so
// the message can come only from that fault.
TEST(HudNames, AFaultyFileIsRefusedNamingThePlace) {
    using Json = nlohmann::json;
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // document by reference and changes it in place.
        void (*breakIt)(Json&);
        const char* error;
    } cases[] = {
        {"not an object", [](Json& d) { d = Json::array(); }, "hud.json: expected an object of sections"},
        {"an unknown section", [](Json& d) { d["radar"] = Json::object(); }, "hud.json: radar: unknown section"},
        {"an unknown role",
         [](Json& d) { d["player"]["armour"] = "armourPoints"; },
         "hud.json: player.armour: unknown role (component, health, aimingReticle, enemyReticle, healthBar)"},
        {"no mission", [](Json& d) { d.erase("mission"); }, "hud.json: mission: expected the name of the component"},
        {"a section left out", [](Json& d) { d.erase("robberAttack"); }, "hud.json: robberAttack: missing"},
        {"a role left out", [](Json& d) { d["weapon"].erase("reserve"); }, "hud.json: weapon.reserve: missing"},
        {"a section that is no object",
         [](Json& d) { d["weapons"] = "PlayerWeapons"; },
         "hud.json: weapons: expected an object"},
        {"a field that is no name",
         [](Json& d) { d["player"]["health"] = 100; },
         "hud.json: player.health: expected a field name, got 100"},
        {"an empty component",
         [](Json& d) { d["objective"]["component"] = ""; },
         "hud.json: objective.component: expected a component name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's damage out of the next.
        Json doc = wholeHudFile();
        c.breakIt(doc);
        HudNames names;
        // A marker put in before the read. In the case without "robberAttack", for example, the
        // document still has a good mission name, and a reader that stored it before finding the
        // fault would overwrite "kept".
        names.mission = "kept";
        std::string error;
        EXPECT_FALSE(readHudNames(doc, "hud.json", names, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(names.mission, "kept") << "a refused file changes nothing";
    }
}

// What the client plays with when a folder has no tables of its own is what the game ships.
TEST(ClientTables, TheBuiltInTablesAreTheShippedFiles) {
    // Both files are read from the content folder and passed through the same readers the client
    // uses, so the comparison is between parsed tables and does not depend on spacing or key case
    // in the JSON.
    const fs::path shipped = STRONGROOM_CONTENT_DIR;
    nlohmann::json input, hud;
    std::string error;
    ASSERT_TRUE(readContentJson(shipped / "input.json", "input.json", input, error)) << error;
    ASSERT_TRUE(readContentJson(shipped / "hud.json", "hud.json", hud, error)) << error;
    std::vector<ActionDef> actions;
    ASSERT_TRUE(readActionTable(input, "input.json", actions, error)) << error;
    HudNames names;
    ASSERT_TRUE(readHudNames(hud, "hud.json", names, error)) << error;

    const std::vector<ActionDef>& built = builtinActions();
    // Equal sizes are required first because the loop uses one index for both tables. It also
    // means that order counts: the same actions in another order would fail.
    ASSERT_EQ(built.size(), actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(actions[i].name);
        EXPECT_EQ(built[i].name, actions[i].name);
        EXPECT_EQ(built[i].target, actions[i].target);
        EXPECT_EQ(built[i].defaults, actions[i].defaults);
        EXPECT_EQ(built[i].downOps, actions[i].downOps);
        EXPECT_EQ(built[i].triggers, actions[i].triggers);
    }
    // sections() gives the component and field names in a form that can be walked by index, so the
    // roles need not be listed here. The mission's name is compared separately after the loop.
    const auto builtSections = builtinHudNames().sections();
    const auto fileSections = names.sections();
    ASSERT_EQ(builtSections.size(), fileSections.size());
    for (std::size_t i = 0; i < fileSections.size(); ++i) {
        EXPECT_EQ(builtSections[i].component, fileSections[i].component);
        EXPECT_EQ(builtSections[i].fields, fileSections[i].fields);
    }
    EXPECT_EQ(builtinHudNames().mission, names.mission);
}

// The record of operations called on any desk, in order. It is a static inside a function because
// the engine makes the component itself, leaving the test no instance to ask; the fixture empties
// it before each test.
std::vector<std::string>& deskCalls() {
    static std::vector<std::string> all;
    return all;
}

// A component of a game that is not this one: the client reaches it only through the content.
class FakeDesk : public Component {
public:
    // The strings given here are the ones an action's "down" and "up" lists must use, as the
    // operation is found by its reflected name.
    static void reflect(Reflection<FakeDesk>& r) {
        r.op("ring", &FakeDesk::ring);
        r.op("hush", &FakeDesk::hush);
    }
    void ring() { deskCalls().push_back("ring"); }
    void hush() { deskCalls().push_back("hush"); }
};

// A content folder of its own tables and a scene with a desk, and a config home of its own.
class ContentTables : public ::testing::Test {
protected:
    // Runs before a test writes its files. The folder name joins the process id and the test's
    // name, so tests running at the same time in separate processes do not share one, and
    // XDG_CONFIG_HOME is pointed inside it to keep the user's own configuration out of the test.
    ContentTables() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("strongroom-tables-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(root);
        fs::create_directories(root / "content");
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        // Whether the variable existed is kept apart from its value, because a variable set to an
        // empty string must be put back as such and not removed. The value is copied before
        // setenv, which may invalidate the pointer from getenv.
        hadXdg = xdg != nullptr;
        if (xdg) savedXdg = xdg;
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        deskCalls().clear();
    }
    ~ContentTables() override {
        // The input was built on the engine and goes first. Both are gone before the environment
        // is restored and the folder they were using is deleted.
        input.reset();
        engine.reset();
        // The table in use is the process's: the next test starts from the shipped one.
        Bindings::useActions(builtinActions());
        if (hadXdg) {
            ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(root);
    }

    // Call this after writing the test's tables, because they are read in here. The order inside
    // matters too: the log sink comes before ClientInput so that complaints about the tables are
    // collected, and Desk is registered before the scene that names it is loaded.
    void start() {
        engine = std::make_unique<Engine>(EngineConfig{root / "content", std::nullopt, 1});
        engine->log().toStderr = false;
        engine->log().addSink([this](LogLevel level, std::string_view line) {
            // The line arrives as a view, so a string is built from it to outlive the call.
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
        engine->registry().add<FakeDesk>("Desk");
        const auto loaded = engine->loadSceneFromJson("Test",
                                                      nlohmann::json::parse(
                                                          R"([{"name": "Office", "components": [{"type": "Desk"}]}])"),
                                                      "scenes/Test.json");
        EXPECT_TRUE(loaded.empty());
        input = std::make_unique<ClientInput>(*engine);
        engine->step(1.0 / 60);
    }
    // Hands the event directly to the client, with no window or SDL event queue involved.
    void key(SDL_Keycode k, bool down) { input->onEvent(test::keyEvent(k, down)); }

    fs::path root;
    bool hadXdg = false;
    std::string savedXdg;
    std::vector<std::string> errors;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ClientInput> input;
};

TEST_F(ContentTables, TheFoldersTablesNameTheActionsAndTheMission) {
    writeFile(root / "content" / "input.json", R"({"actions": [
        {"name": "Ring", "operations": {"component": "Desk", "down": ["ring"], "up": ["hush"]}, "keys": ["k"]},
        {"name": "Forward", "axis": "Joystick Move Y", "sign": 1, "keys": ["w"]}
    ]})");
    // Starts from the shipped names and changes only the mission, since the reader refuses a file
    // that leaves out a section.
    nlohmann::json hud = nlohmann::json::parse(std::string(shippedHudJson()));
    hud["mission"] = "Desk";
    writeFile(root / "content" / "hud.json", hud.dump());
    start();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    ASSERT_EQ(Bindings::actions().size(), 2u);
    EXPECT_EQ(Bindings::actions()[0].name, "Ring");
    InputRouter& router = routerOf(*input);
    EXPECT_EQ(router.bindings().keys("Ring"), std::vector<std::string>{"k"});
    key(SDLK_k, true);
    key(SDLK_k, false);
    // Press and release each call their operation as the event comes in: no engine step has run
    // between the two key events and this check.
    EXPECT_EQ(deskCalls(), (std::vector<std::string>{"ring", "hush"}));
    // The desk makes this scene a mission: the mouse may be taken for looking.
    EXPECT_TRUE(router.inMission());
    // A key of the shipped table that this one does not have reaches the game by its own name.
    key(SDLK_r, true);
    engine->step(1.0 / 60);
    EXPECT_TRUE(engine->input().getKey("r"));
}

// Both files are faulty, each in its own way, to show that one refusal does not stop the other
// file from being looked at and that each falls back separately.
TEST_F(ContentTables, ADamagedTableIsLoggedByPlaceAndTheShippedOneUsed) {
    writeFile(
        root / "content" / "input.json",
        R"({"actions": [{"name": "Ring", "operations": {"component": "Desk", "down": ["ring"]}, "keys": ["kk"]}]})");
    // The mission here is a good name, but "player" is absent, so the file is refused as a whole.
    // The last check of this test relies on that: the scene has a Desk and still is no mission.
    writeFile(root / "content" / "hud.json", R"({"mission": "Desk"})");
    start();
    // Exactly two errors, the key table's before the HUD's; the count is asserted because both are
    // indexed next.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "input.json: actions[0] (Ring).keys[0]: no key named \"kk\"; using the shipped key table");
    EXPECT_EQ(errors[1], "hud.json: player: missing; using the shipped HUD names");

    // The fallback replaces the whole table and does not merge: Fire comes from the shipped one,
    // and Ring, though only its key was wrong, is not there at all.
    ASSERT_EQ(Bindings::actions().size(), builtinActions().size());
    EXPECT_NE(Bindings::findAction("Fire"), nullptr);
    EXPECT_EQ(Bindings::findAction("Ring"), nullptr);
    key(SDLK_k, true);
    EXPECT_TRUE(deskCalls().empty());
    // The shipped names know no desk: this scene is no mission.
    EXPECT_FALSE(routerOf(*input).inMission());
}

}  // namespace
}  // namespace sr::client
