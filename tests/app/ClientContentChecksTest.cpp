/*
 * Feeds the client content check a temporary folder holding copies of the shipped input and HUD
 * tables, one of them altered by a small edit, and compares the report's lines with what that edit
 * should give. With no edit the report must be empty, so the shipped tables themselves are under
 * test too. Each row of the second test makes one edit and expects exactly one line, made of file
 * name, place in the JSON and reason. Both tests go through the same helper, which builds the
 * folder, the component registry and the report afresh on each call.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/validate/ClientContentChecks.h"
#include "app/validate/Report.h"
#include "platform/engine.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Reads from the content folder fixed at build time. A file that can't be opened gives an empty
// input, on which the parse throws, so the test fails instead of going on with an empty table.
Json shippedTable(const char* file) {
    std::ifstream in(fs::path(STRONGROOM_CONTENT_DIR) / file);
    return Json::parse(in);
}

// The lines the client tables' check gives for a folder holding only the shipped input.json and
// hud.json, the one named broken by `breakIt` first.
std::vector<std::string> clientTableProblems(const char* file, const std::function<void(Json&)>& breakIt) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep tests running at the same time out of each other's
    // folder. Calls within one test share the name, so the folder is emptied before it is filled.
    const fs::path dir =
        fs::temp_directory_path() / ("sr-client-tables-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"input.json", "hud.json"}) {
        Json doc = shippedTable(name);
        // Compared as text, since comparing the two pointers would not be reliable. An empty
        // `file` matches neither name, which is how the first test gets both tables unaltered.
        if (std::string(name) == file) breakIt(doc);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the check reads it.
        std::ofstream(dir / name) << doc.dump(2) << "\n";
    }
    // The registry a run has: the engine's own components and every other layer's.
    sr::Registry registry;
    sr::registerEngineComponents(registry);
    sr::app::registerAll(registry);
    sr::app::validate::Report report;
    sr::app::validate::checkClientContent(registry, dir, report);
    fs::remove_all(dir);
    return report.lines();
}

// Returns a reference into `input`, so an assignment through it changes the document that is then
// written out. Throwing on an unknown name stops a row whose action was renamed from testing an
// unaltered table.
Json& actionNamed(Json& input, const std::string& name) {
    for (Json& a : input["actions"]) {
        if (a["name"] == name) return a;
    }
    throw std::runtime_error("no action " + name);
}

TEST(ClientContentChecks, TheShippedTablesPass) {
    const auto lines = clientTableProblems("", [](Json&) {});
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// Each fault of the client's tables is one line naming the file and its place.
TEST(ClientContentChecks, EachUnknownNameIsRefusedByFileAndPlace) {
    // The expected lines hold positions in the shipped tables, such as actions[18] for Heal,
    // although the edits find actions by name. Reordering the shipped actions therefore means
    // updating these lines.
    const struct {
        const char* name;
        const char* file;
        std::function<void(Json&)> breakIt;
        const char* line;
    } cases[] = {
        {"an unknown component",
         "input.json",
         [](Json& d) { actionNamed(d, "Heal")["operations"]["component"] = "MedicBag"; },
         "input.json: actions[18] (Heal).operations.component: no component \"MedicBag\""},
        {"an unknown operation",
         "input.json",
         [](Json& d) { actionNamed(d, "Fire")["operations"]["up"][1] = "fire_gun_sideways"; },
         "input.json: actions[4] (Fire).operations.up[1]: InputControl has no operation \"fire_gun_sideways\""},
        {"an axis the map lacks",
         "input.json",
         [](Json& d) { actionNamed(d, "Move Back")["axis"] = "Joystick Move Z"; },
         "input.json: actions[1] (Move Back).axis: no axis \"Joystick Move Z\" in the file's axes"},
        {"a key that is none",
         "input.json",
         [](Json& d) { actionNamed(d, "Jump")["keys"][0] = "spacebar"; },
         "input.json: actions[9] (Jump).keys[0]: no key named \"spacebar\""},
        {"an unknown field",
         "hud.json",
         [](Json& d) { d["weapon"]["magazine"] = "roundsLeft"; },
         "hud.json: weapon.magazine: WeaponBehavior has no field \"roundsLeft\""},
        {"an unknown HUD component",
         "hud.json",
         [](Json& d) { d["robberHealth"]["component"] = "RobberHealth"; },
         "hud.json: robberHealth.component: no component \"RobberHealth\""},
        {"an unknown mission component",
         "hud.json",
         [](Json& d) { d["mission"] = "MissionControl"; },
         "hud.json: mission: no component \"MissionControl\""},
        {"a role left out",
         "hud.json",
         [](Json& d) { d["player"].erase("health"); },
         "hud.json: player.health: missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = clientTableProblems(c.file, c.breakIt);
        // Exactly one line shows that an edit is reported once and sets off no further complaints.
        // The assertion also ends the test before `front()` could be called on an empty list.
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? std::string("none") : lines.front());
        EXPECT_EQ(lines.front(), c.line);
    }
}

}  // namespace
