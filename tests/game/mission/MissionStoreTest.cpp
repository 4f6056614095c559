/*
 * Pins down the stored and the per-run state that missions share. Saved progress goes through the
 * engine's prefs under fixed key names, where a read falls back to the caller's default, while
 * values of the current run live in static variables that the engine's run-value registry can find
 * by name, write and reset. The last test joins the two sides of that registry: loading a mission
 * changes the statics and publishes the controller, and a reset takes the controller back.
 */
#include <string>

#include "game/GameFixture.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MissionTestScene.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/MyPlayerPrefs.h"

namespace sr::test {
namespace {

using game::MyGameConstants;
using game::MyPlayerPrefs;

using MissionStoreTest = GameTest;

TEST_F(MissionStoreTest, ProgressKeysKeepTheirNamesAndFirstRunDefaults) {
    struct Key {
        const char* field;
        const char* name;
        int firstRun;
    };
    const Key keys[] = {
        {MyPlayerPrefs::levelsUnlocked, "LevelsUnlocked", 0},
        {MyPlayerPrefs::coins, "Coins", 0},
        {MyPlayerPrefs::gun, "Gun", 1},
        {MyPlayerPrefs::healthPacks, "HealthPacks", 0},
    };
    Prefs& prefs = engine.prefs();
    for (const auto& k : keys) {
        // Wrapping one side in std::string makes this compare the characters rather than two
        // pointers.
        EXPECT_EQ(std::string(k.field), k.name);
        // The key must be absent here, otherwise the next check would read a stored value instead
        // of the default.
        EXPECT_FALSE(prefs.hasKey(k.field)) << k.name;
        EXPECT_EQ(prefs.getInt(k.field, k.firstRun), k.firstRun) << k.name;
    }
    EXPECT_FLOAT_EQ(prefs.getFloat("FXValue", 0.8f), 0.8f);
    EXPECT_FLOAT_EQ(prefs.getFloat("MusicValue", 0.4f), 0.4f);
}

TEST_F(MissionStoreTest, AnUpdateReadsTheKeyAgainSoAnotherWriterIsNotLost) {
    Prefs& prefs = engine.prefs();
    prefs.setInt(MyPlayerPrefs::coins, 100);
    const int shown = prefs.getInt(MyPlayerPrefs::coins, 0);  // a screen's copy
    prefs.setInt(MyPlayerPrefs::coins, 600);                  // the shop pays meanwhile
    prefs.setInt(MyPlayerPrefs::coins, prefs.getInt(MyPlayerPrefs::coins, 0) + 400);
    EXPECT_EQ(prefs.getInt(MyPlayerPrefs::coins, 0), 1000);
    // The screen's old copy would have given 100 + 400 = 500 and lost the shop's payment.
    EXPECT_NE(shown + 400, 1000);
    // A key written with another type reads as the reader's default.
    prefs.setFloat(MyPlayerPrefs::gun, 2.0f);
    EXPECT_EQ(prefs.getInt(MyPlayerPrefs::gun, 1), 1);
}

TEST_F(MissionStoreTest, RunValuesAreReachableByNameAndResetToTheirStart) {
    RunValues& values = engine.runValues();
    EXPECT_EQ(MyGameConstants::currentLevel, 1);  // until a level button picks one
    struct Entry {
        const char* name;
        int* storage;
        int start;
    };
    const Entry entries[] = {
        {"MyGameConstants.currentLevel", &MyGameConstants::currentLevel, 1},
        {"MyGameConstants.CounterAssembling", &MyGameConstants::CounterAssembling, 0},
        {"MyGameConstants.CounterAssembling2", &MyGameConstants::CounterAssembling2, 0},
        {"MyGameConstants.takeToWeaponSelection", &MyGameConstants::takeToWeaponSelection, 0},
    };
    for (const auto& e : entries) {
        const RunValues::Entry* entry = values.find(e.name);
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->get(), Value(e.start)) << e.name;
        std::string err;
        ASSERT_TRUE(entry->set(Value(7), err)) << e.name << ": " << err;
        // Reading through the pointer shows that the named entry writes the static itself. 7
        // differs from each start value, so the reset below has something to undo.
        EXPECT_EQ(*e.storage, 7) << e.name;
    }
    ASSERT_NE(values.find("GameHandler.GH"), nullptr);
    values.resetAll();
    for (const auto& e : entries) EXPECT_EQ(*e.storage, e.start) << e.name;
}

class MissionRunValuesTest : public MissionTest {};

TEST_F(MissionRunValuesTest, EnteringAMissionStartsThePuzzleCountersAgainAndPublishesTheController) {
    // Counters left over from an earlier puzzle; being non-zero, they show that the load clears
    // them.
    MyGameConstants::CounterAssembling = 2;
    MyGameConstants::CounterAssembling2 = 1;
    loadMission(5);
    EXPECT_EQ(MyGameConstants::CounterAssembling, 0);
    EXPECT_EQ(MyGameConstants::CounterAssembling2, 0);
    EXPECT_EQ(game::GameHandler::GH.get(), &gh());
    EXPECT_EQ(engine.runValues().find("GameHandler.GH")->get(), Value(Ref<Object>(&gh())));
    engine.runValues().resetAll();
    EXPECT_FALSE(game::GameHandler::GH);
}

}  // namespace
}  // namespace sr::test
