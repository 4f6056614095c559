/*
 * Checks a table of key bindings, first in memory (defaults, binding, swapping, the sensitivity
 * range) and then through its JSON file on disk. The file tests share a fixture with a scratch
 * directory and a log whose history shows what a load reported. Whole tables are compared by their
 * toJson text. Where a load must fail, the table is changed first, and the test then expects the
 * defaults back, the file moved aside and a message naming both paths. The last test changes
 * environment variables of the process and has to put them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "client/Bindings.h"
#include "platform/engine/Log.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte, so a file set aside can be compared exactly with the text that was
// written.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Process id and test name make the directory unique, so test processes running side by side don't
// delete each other's files. What an earlier run left under the same name is removed first.
class BindingsFile : public ::testing::Test {
protected:
    BindingsFile() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("strongroom-bindings-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The "strongroom" folder is named here but not created: saving into a config directory
        // that doesn't exist yet is part of what is tested.
        file = dir / "strongroom" / "bindings.json";
        log.toStderr = false;
    }
    ~BindingsFile() override { fs::remove_all(dir); }

    fs::path dir, file;
    Log log;
};

TEST(Bindings, DefaultsAreTheDesktopLayout) {
    const Bindings b;
    const std::pair<const char*, const char*> cases[] = {
        {"Move Forward", "w"},
        {"Move Back", "s"},
        {"Move Left", "a"},
        {"Move Right", "d"},
        {"Fire", "mouse 0"},
        {"Zoom", "mouse 1"},
        {"Reload", "r"},
        {"Crouch", "c"},
        {"Sprint", "left shift"},
        {"Jump", "space"},
        {"Lean Left", "q"},
        {"Lean Right", "e"},
        {"Weapon 1", "1"},
        {"Weapon 2", "2"},
        {"Weapon 3", "3"},
        {"Heal", "h"},
        {"Pause", "escape"},
    };
    // The key must come first in the action's list, since other keys or a controller button may
    // follow it. The lookup is checked both ways, from action to key and from key back to action.
    for (const auto& [action, key] : cases) {
        SCOPED_TRACE(action);
        ASSERT_FALSE(b.keys(action).empty());
        EXPECT_EQ(b.keys(action).front(), key);
        ASSERT_NE(b.actionOf(key), nullptr);
        EXPECT_EQ(b.actionOf(key)->name, action);
    }
    EXPECT_FLOAT_EQ(b.mouseSensitivity(), 1.0f);
}

TEST(Bindings, BindTakesTheKeyFromItsOldActionAndRefusesNonsense) {
    Bindings b;
    // A key replaces the action's keyboard key and leaves its controller button alone.
    ASSERT_TRUE(b.bind("Reload", "H"));
    // The new key goes to the end of the list: "r" is dropped from {"r", "joystick button 2"} and
    // "h" is appended. Binding "H" is stored as "h", so case doesn't matter, and Heal, which had
    // only that key, is left with none.
    EXPECT_EQ(b.keys("Reload"), (std::vector<std::string>{"joystick button 2", "h"}));
    EXPECT_TRUE(b.keys("Heal").empty());
    EXPECT_EQ(b.actionOf("r"), nullptr);
    EXPECT_EQ(b.actionOf("h")->name, "Reload");
    // And a controller button replaces only the controller's.
    ASSERT_TRUE(b.bind("Reload", "joystick button 5"));
    EXPECT_EQ(b.keys("Reload"), (std::vector<std::string>{"h", "joystick button 5"}));
    EXPECT_EQ(b.keys("Next Weapon"), std::vector<std::string>{"="});
    EXPECT_EQ(b.actionOf("joystick button 2"), nullptr);

    // An unknown key or action returns false and must leave the table as it was, which the check
    // of Reload's keys confirms.
    EXPECT_FALSE(b.bind("Reload", "not a key"));
    EXPECT_FALSE(b.bind("Teleport", "t"));
    EXPECT_EQ(b.keys("Reload"), (std::vector<std::string>{"h", "joystick button 5"}));

    b.resetToDefaults();
    EXPECT_EQ(b.actionOf("h")->name, "Heal");
}

// A swap trades keys of one kind between the two actions; the other kind stays where it was.
TEST(Bindings, SwapTradesTheKeysOfOneKindWithTheKeysOldAction) {
    // The lists are compared in order, and a traded key lands at the end. When Jump takes "w",
    // "space" goes to Move Forward, which becomes {"up", "space"}. Mouse buttons count as the same
    // kind as keyboard keys: Zoom taking "r" gives "mouse 1" to Reload.
    struct SwapCase {
        const char* action;
        const char* key;
        const char* holder;
        std::vector<std::string> actionAfter, holderAfter;
    };
    const SwapCase cases[] = {
        {"Jump", "w", "Move Forward", {"joystick button 0", "w"}, {"up", "space"}},
        {"Reload", "joystick button 3", "Use", {"r", "joystick button 3"}, {"f", "joystick button 2"}},
        {"Zoom", "r", "Reload", {"r"}, {"joystick button 2", "mouse 1"}},
        // Nothing of that kind to give back: the old holder is left without a pad button.
        {"Zoom", "joystick button 3", "Use", {"mouse 1", "joystick button 3"}, {"f"}},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " takes " + c.key);
        // Each case needs a fresh table, because several of them move keys of the same actions.
        Bindings b;
        ASSERT_NE(b.holderBesides(c.action, c.key), nullptr);
        EXPECT_EQ(b.holderBesides(c.action, c.key)->name, c.holder);
        ASSERT_TRUE(b.swap(c.action, c.key));
        EXPECT_EQ(b.keys(c.action), c.actionAfter);
        EXPECT_EQ(b.keys(c.holder), c.holderAfter);
        // After the swap the action itself holds the key, so there is no other holder to report.
        EXPECT_EQ(b.holderBesides(c.action, c.key), nullptr);
    }
    Bindings b;
    EXPECT_EQ(b.holderBesides("Reload", "r"), nullptr) << "its own key";
    EXPECT_EQ(b.holderBesides("Reload", "y"), nullptr) << "nobody's key";
    EXPECT_FALSE(b.swap("Reload", "not a key"));
    EXPECT_EQ(b.keys("Reload"), (std::vector<std::string>{"r", "joystick button 2"}));
}

TEST(Bindings, SensitivityStaysInItsRange) {
    Bindings b;
    b.setMouseSensitivity(100);
    EXPECT_FLOAT_EQ(b.mouseSensitivity(), Bindings::kMaxSensitivity);
    b.setMouseSensitivity(-1);
    EXPECT_FLOAT_EQ(b.mouseSensitivity(), Bindings::kMinSensitivity);
    // Every comparison with NaN is false, so a plain clamp would let it through; it has to end up
    // at the minimum.
    b.setMouseSensitivity(std::nanf(""));
    EXPECT_FLOAT_EQ(b.mouseSensitivity(), Bindings::kMinSensitivity);
}

TEST_F(BindingsFile, SavedTableLoadsBackTheSame) {
    Bindings b;
    // All three values differ from the defaults, so a load that ignored the file would be noticed.
    b.bind("Jump", "mouse 2");
    b.bind("Fire", "return");
    b.setMouseSensitivity(2.5f);
    ASSERT_TRUE(b.save(file, log));  // makes the directory

    Bindings back;
    ASSERT_TRUE(back.load(file, log));
    EXPECT_EQ(back.keys("Jump"), (std::vector<std::string>{"joystick button 0", "mouse 2"}));
    EXPECT_EQ(back.keys("Fire"), std::vector<std::string>{"return"});
    EXPECT_FLOAT_EQ(back.mouseSensitivity(), 2.5f);
    EXPECT_EQ(back.toJson(), b.toJson());
    EXPECT_TRUE(log.history().empty());
}

TEST_F(BindingsFile, MissingFileKeepsDefaultsQuietly) {
    Bindings b;
    // A missing file is the normal first start, so the load succeeds and logs nothing.
    EXPECT_TRUE(b.load(file, log));
    EXPECT_EQ(b.toJson(), Bindings().toJson());
    EXPECT_TRUE(log.history().empty());
}

TEST_F(BindingsFile, PartialFileKeepsDefaultsForTheRestAndItsKeysWin) {
    // "r" was Reload's by default; given to Jump it is Jump's alone, and the file's list is all
    // Jump has.
    writeFile(file, R"({"actions": {"Jump": ["r"]}})");
    Bindings b;
    ASSERT_TRUE(b.load(file, log));
    EXPECT_EQ(b.actionOf("r")->name, "Jump");
    EXPECT_EQ(b.keys("Jump"), std::vector<std::string>{"r"});
    // Reload loses only the key the file gave away; its controller button stays, as do actions the
    // file doesn't mention.
    EXPECT_EQ(b.keys("Reload"), std::vector<std::string>{"joystick button 2"});
    EXPECT_EQ(b.keys("Crouch").front(), "c");
    EXPECT_FLOAT_EQ(b.mouseSensitivity(), 1.0f);
}

TEST_F(BindingsFile, DamagedFileIsSetAsideAndDefaultsUsed) {
    struct Case {
        std::string text;
        std::string error;
    };
    // 200 lists inside the two objects and the key list make 203 levels, under the limit of 256,
    // so this text parses and is refused only as a key name. The quoted value is cut to 57
    // characters plus "...", 60 in all.
    const std::string deepList = std::string(200, '[') + std::string(200, ']');
    // Column 276 follows from the text: 21 characters come before the first "[", which is already
    // level 3 after two objects. Level 257 is therefore the 255th "[", at column 21 + 255 = 276.
    // In the case with a shared button, Jump is named as the holder although Reload stands first
    // in the text.
    const Case cases[] = {
        {"{\"actions\": {", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"actions": {"Teleport": ["t"]}})", "actions.\"Teleport\": no such action"},
        {R"({"actions": {"Jump": ["warp key"]}})", "actions.\"Jump\"[0]: \"warp key\" is not a key name"},
        {R"({"actions": {"Jump": "space"}})", "expected a list of key names"},
        {R"({"mouseSensitivity": "fast"})", "\"mouseSensitivity\" must be a number"},
        {R"({"colour": 3})", "unknown entry \"colour\""},
        {R"({"mouseSensitivity": 1e999})", "not valid JSON"},
        {R"({"actions": {"Reload": ["r", "joystick button 1"], "Jump": ["space", "joystick button 1"]}})",
         "actions.\"Reload\"[1]: \"joystick button 1\" is already the key of \"Jump\""},
        // Nested as deep as the probe's files, which crashed every start before ever being set aside.
        {R"({"actions": {"Jump": )" + std::string(100000, '[') + std::string(100000, ']') + "}}",
         "not valid JSON (line 1, column 276: nested deeper than 256 levels)"},
        // Within the limit: the message quotes the start of the value, not all of it.
        {R"({"actions": {"Jump": [)" + deepList + "]}}",
         "actions.\"Jump\"[0]: " + std::string(57, '[') + "... is not a key name"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The trace is cut because one case is over 200,000 characters long.
        SCOPED_TRACE(c.text.substr(0, 80));
        ++n;
        writeFile(file, c.text);
        // Without this, a message from an earlier case could satisfy the checks below.
        log.clearHistory();
        Bindings b;
        // A changed table shows that a failed load really goes back to the defaults and doesn't
        // just leave the table alone.
        b.bind("Jump", "x");
        EXPECT_FALSE(b.load(file, log));
        EXPECT_EQ(b.toJson(), Bindings().toJson());
        // Never overwritten: each damaged file gets the next number.
        const fs::path aside = file.string() + ".damaged-" + std::to_string(n);
        EXPECT_FALSE(fs::exists(file));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readFile(aside), c.text);
        EXPECT_TRUE(log.contains(file.string() + ": ")) << (log.history().empty() ? "" : log.history().back());
        EXPECT_TRUE(log.contains(c.error)) << (log.history().empty() ? "" : log.history().back());
        EXPECT_TRUE(log.contains(aside.string()));
    }
}

// Something at the file's place that is no plain file is never opened: a named pipe would hold the
// game at start waiting for a writer. It is set aside like a damaged file.
TEST_F(BindingsFile, WhatIsNoPlainFileIsSetAsideUnopened) {
    struct Case {
        const char* name;
        // Returns void because ASSERT macros need that; a failed one ends only the lambda, not the
        // test.
        std::function<void(const fs::path&)> make;
        const char* kind;
    };
    const Case cases[] = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a named pipe"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "a folder"},
        {"a link to a named pipe",
         [](const fs::path& p) {
             // The link itself is no pipe, but the message must name the kind of what it points
             // to.
             const fs::path pipe = p.parent_path() / "pipe";
             ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
             fs::create_symlink(pipe, p);
         },
         "a named pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the directory frees the path for the next mkfifo, which fails if something is
        // there, and lets the numbering start again at ".damaged-1".
        fs::remove_all(dir);
        fs::create_directories(file.parent_path());
        c.make(file);
        log.clearHistory();
        Bindings b;
        b.bind("Jump", "x");
        EXPECT_FALSE(b.load(file, log));
        EXPECT_EQ(b.toJson(), Bindings().toJson());
        const fs::path aside = file.string() + ".damaged-1";
        // symlink_status looks at the link itself, so a link left behind would be found even if
        // its target were gone. It also opens nothing, so a pipe can't block the test.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
        EXPECT_TRUE(log.contains(file.string() + ": " + c.kind + ", not a file of bindings"))
            << (log.history().empty() ? "" : log.history().back());
        EXPECT_TRUE(log.contains(aside.string()));
        // The defaults are written in its place as usual.
        EXPECT_TRUE(b.save(file, log));
        // Not following links here proves that save made a real file at this path.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    }
}

TEST_F(BindingsFile, FileLivesUnderTheConfigHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied into strings before the first setenv, which may invalidate the pointers getenv
    // returned.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";

    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(Bindings::defaultFile(), dir / "strongroom" / "bindings.json");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    ::setenv("HOME", "/home/someone", 1);
    // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
    EXPECT_EQ(Bindings::defaultFile(), fs::path("/home/someone/.config/strongroom/bindings.json"));

    // Unset and empty are different states, so a variable that didn't exist before is removed
    // again instead of being set to "".
    if (oldXdg) {
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace sr::client
