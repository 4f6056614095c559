/*
 * Loads an inactive level panel, activates it so that its handler runs, and reads which lock marks
 * remain active. The stored unlock value has to be in the preferences before the panel first
 * opens, because the marks are set then and not again on reopening. Faulty panel content is
 * checked through the log, which names the object path at fault.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/frontend/levelSelectionHandler.h"
#include "game/mission/MyPlayerPrefs.h"

namespace sr::test {
namespace {

using game::MyPlayerPrefs;
using nlohmann::json;

// The level panel in small: 18 buttons, each with its lock mark as first child and a caption
// after it, all marks shown before the panel first runs.
class LevelLocksTest : public GameTest {
protected:
    // Buttons are named by their zero-based level, in child order. The marks carry no active flag
    // and start shown, so a hidden one was hidden by the handler. The two parameters exist to
    // leave out buttons or marks.
    void build(int buttons = game::levelSelectionHandler::kLevels, bool withMarks = true) {
        json levels = json::array();
        for (int i = 0; i < buttons; ++i) {
            json button = {{"name", "Level" + std::to_string(i)}};
            if (withMarks) button["children"] = {{{"name", "Lock"}}, {{"name", "Label"}}};
            levels.push_back(button);
        }
        const json objects = {
            {{"name", "Panel"},
             {"active", false},
             {"components", {{{"type", "levelSelectionHandler"}, {"levels", {{"ref", "Panel/Levels"}}}}}},
             {"children", {{{"name", "Levels"}, {"children", levels}}}}},
        };
        load(json{{"objects", objects}}.dump(), "MainMenu");
    }
    // Activating the panel and stepping one frame gives the handler its chance to run; until then
    // the marks are as loaded.
    void open() {
        object("Panel").setActive(true);
        stepFrames(1);
    }
    // The levels whose mark shows.
    std::vector<int> marked() {
        // Walks all kLevels paths, so it suits only a panel built with its full set of buttons and
        // marks.
        std::vector<int> out;
        for (int i = 0; i < game::levelSelectionHandler::kLevels; ++i) {
            if (object("Panel/Levels/Level" + std::to_string(i) + "/Lock").activeSelf()) out.push_back(i);
        }
        return out;
    }
    // Both ends are included, and a start above the end gives an empty list: range(18, 17) stands
    // for no mark at all.
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }
};

struct LockCase {
    const char* name;
    int stored;       // -1: never written
    int firstMarked;  // 18: none
};

// The first marked level is the stored value plus one, capped at 18: a stored 5 leaves levels 0 to
// 5 open and marks 6 to 17. An unwritten value acts like 0.
constexpr LockCase kLocks[] = {
    {"fresh install: only level 0 open", -1, 1},
    {"nothing completed yet", 0, 1},
    {"five open", 5, 6},
    {"all but the last", 16, 17},
    {"all open", 17, 18},
    {"past the last level", 18, 18},
    {"a value nobody writes stays harmless", 40, 18},
};

TEST_F(LevelLocksTest, MarksExactlyTheLevelsAboveTheStoredValue) {
    for (const LockCase& c : kLocks) {
        engine.prefs().deleteKey(MyPlayerPrefs::levelsUnlocked);
        if (c.stored >= 0) engine.prefs().setInt(MyPlayerPrefs::levelsUnlocked, c.stored);
        build();
        open();
        EXPECT_EQ(marked(), range(c.firstMarked, 17)) << c.name;
        // The caption after the mark is never touched.
        EXPECT_TRUE(object("Panel/Levels/Level17/Label").activeSelf()) << c.name;
    }
}

TEST_F(LevelLocksTest, MarksStayAsTheyWereWhileThePanelIsOpen) {
    engine.prefs().setInt(MyPlayerPrefs::levelsUnlocked, 3);
    build();
    open();
    engine.prefs().setInt(MyPlayerPrefs::levelsUnlocked, 9);
    // Closing and reopening does not read the new value: the marks still start at 4, as the stored
    // 3 gave, and not at 10.
    object("Panel").setActive(false);
    open();
    stepFrames(10);
    EXPECT_EQ(marked(), range(4, 17));
}

TEST_F(LevelLocksTest, BadPanelContentIsReportedByPlace) {
    build(12);
    open();
    EXPECT_TRUE(engine.log().contains("Panel/Levels: has 12 level buttons, level 12 has none"));
    // The buttons that are there still show their marks.
    EXPECT_FALSE(object("Panel/Levels/Level0/Lock").activeSelf());
    // The highest button present is still handled, so the missing level 12 does not stop the marks
    // before it from being set.
    EXPECT_TRUE(object("Panel/Levels/Level11/Lock").activeSelf());

    build(18, false);
    open();
    EXPECT_TRUE(engine.log().contains("Panel/Levels/Level0: level button has no lock mark (first child)"));
}

}  // namespace
}  // namespace sr::test
