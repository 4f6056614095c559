/*
 * Runs the HUD handler inside the "Bank" scene and checks dialogs, coins, level progress, the
 * pause key, health packs and the kill counter. loadBank() sets the level, loads the scene and
 * steps one frame; the tests then call the handler directly or send input, advance time with run()
 * and read texts, visibility, preferences and the trace. Preferences and the static values in
 * MyGameConstants outlive a scene load, so tests set what they depend on before loading and loops
 * set it again for each case.
 */
#include <cmath>
#include <string>

#include "game/GameFixture.h"
#include "game/mission/AdsUtility.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/mission/uiHandler.h"
#include "game/player/FPSPlayer.h"

namespace sr::test {
namespace {

using game::MyGameConstants;
using game::MyPlayerPrefs;
using game::uiHandler;

// The test bank with its HUD, loaded for one level.
class HudTest : public GameTest {
protected:
    HudTest() { engine.trace().setRecording(true); }

    // The ASSERT needs a void function and leaves only this one, so a failed load is reported but
    // does not by itself end the calling test.
    void loadBank(int level) {
        // Set before the load so that the scene starts up under the level being tested.
        MyGameConstants::currentLevel = level;
        engine.trace().clearRecorded();
        const auto errors = engine.loadSceneNow("Bank");
        ASSERT_TRUE(errors.empty()) << errors.front();
        stepFrames(1, kStep);
    }
    uiHandler& ui() { return component<uiHandler>("HUD"); }
    game::FPSPlayer& player() { return component<game::FPSPlayer>("Player"); }
    game::GameHandler& gh() { return component<game::GameHandler>("GameManager"); }
    std::string text(std::string_view path) { return component<Text>(path).text; }
    // Asks for activity in the hierarchy, so an object under an inactive parent counts as not
    // shown even when its own flag is set.
    bool shown(std::string_view path) { return object(path).activeInHierarchy(); }
    // Rounds to whole frames, because a quotient such as 2.9 / 0.05 can come out just under 58 and
    // a plain cast would lose a frame.
    void run(double seconds) { stepFrames(static_cast<int>(std::lround(seconds / kStep)), kStep); }
    // Counts since the last loadBank(), which clears the trace; a test that wants one key press
    // compares the count before and after it.
    std::size_t pauses() { return engine.trace().count("hud", {{"op", "uiHandler.showPauseDialogue"}}); }
    // The key is down for one frame and up for the next, so that a later call is a new press and
    // not a held key.
    void pressBack() {
        engine.input().setButton("escape", true);
        stepFrames(1, kStep);
        engine.input().setButton("escape", false);
        stepFrames(1, kStep);
    }
    static constexpr double kStep = 0.05;
};

// Mission end -----------------------------------------------------------------------------------

TEST_F(HudTest, LevelCompleteUnlocksOnlyFromTheFrontierAndPaysUpToTheCeiling) {
    struct Case {
        const char* name;
        int level;
        int unlocked;  // stored before
        int coins;     // stored before
        int unlockedAfter;
        int coinsAfter;
    };
    // The unlocked count rises by one only when the level played equals it: 4 with 4 gives 5,
    // while 2 with 5 stays 5. The payment is 400, and the ceiling is tested on the balance before
    // it, so 10000 becomes 10400 and 10001 stays.
    const Case cases[] = {
        {"frontier level pays and unlocks", 4, 4, 600, 5, 1000},
        {"replayed level pays but unlocks nothing", 2, 5, 0, 5, 400},
        {"a balance of exactly 10000 is still paid", 3, 3, 10000, 4, 10400},
        {"a balance above 10000 is paid nothing", 3, 3, 10001, 4, 10001},
        {"level 0 with nothing stored", 0, 0, 0, 1, 400},
    };
    for (const Case& c : cases) {
        // Clears what the previous case stored, including the coins and the unlock it earned.
        engine.prefs().deleteAll();
        engine.prefs().setInt(MyPlayerPrefs::levelsUnlocked, c.unlocked);
        engine.prefs().setInt(MyPlayerPrefs::coins, c.coins);
        loadBank(c.level);
        ui().showLevelCompleteDialogue();
        EXPECT_EQ(engine.prefs().getInt(MyPlayerPrefs::levelsUnlocked), c.unlockedAfter) << c.name;
        EXPECT_EQ(engine.prefs().getInt(MyPlayerPrefs::coins), c.coinsAfter) << c.name;
        EXPECT_TRUE(shown("HUD/LevelComplete")) << c.name;
        // The display counts up the last 400 whether or not they were paid.
        stepFrames(1, kStep);
        // For the unpaid balance of 10001 the count thus starts at 9601 and still ends at 10001.
        EXPECT_EQ(text("HUD/LevelComplete/Coins"), std::to_string(c.coinsAfter - 400)) << c.name;
        // 400 coins in steps of 20 take 20 steps; the first comes at 1 s and the last at 2.9 s,
        // and the frame stepped above gives a small margin.
        run(2.9);
        EXPECT_EQ(text("HUD/LevelComplete/Coins"), std::to_string(c.coinsAfter)) << c.name;
    }
}

TEST_F(HudTest, CoinsCountUpInStepsOfTwentyEveryTenthOfASecondAfterOneSecond) {
    // The 400 paid make the balance 1000, and the display starts 400 below that, at 600.
    engine.prefs().setInt(MyPlayerPrefs::coins, 600);
    engine.prefs().setInt(MyPlayerPrefs::levelsUnlocked, 4);
    loadBank(4);
    ui().showLevelCompleteDialogue();
    stepFrames(1, kStep);
    EXPECT_EQ(text("HUD/LevelComplete/Coins"), "600");
    // Together with the first frame this is 0.95 s, still inside the one-second wait; the next 0.1
    // s crosses it and gives the first step.
    run(0.9);
    EXPECT_EQ(text("HUD/LevelComplete/Coins"), "600");
    run(0.1);
    EXPECT_EQ(text("HUD/LevelComplete/Coins"), "620");
    // Five more tenths add five steps of 20, from 620 to 720.
    run(0.5);
    EXPECT_EQ(text("HUD/LevelComplete/Coins"), "720");
}

TEST_F(HudTest, AnEndDialogFreezesThreeSecondsAfterItOpensUnlessOneOfItsOwnButtonsWasPressed) {
    struct Case {
        const char* name;
        bool pressedBefore;   // a button of an earlier dialog (the objective's OK)
        bool continueWithin;  // the dialog's own rewarded continue within the 3 s
        float scaleAfter;
    };
    const Case cases[] = {
        {"nothing pressed", false, false, uiHandler::kFrozen},
        {"an earlier OK does not keep this dialog from freezing", true, false, uiHandler::kFrozen},
        {"a continue from this dialog keeps the game running", false, true, 1},
    };
    for (const Case& c : cases) {
        loadBank(5);
        run(0.5);
        // Stands for a press made before the dialog opens. Opening the dialog has to clear it, or
        // the second case would not freeze.
        ui().buttonPressed = c.pressedBefore;
        ui().showLevelFailDialogue();
        EXPECT_TRUE(shown("HUD/LevelFail")) << c.name;
        EXPECT_EQ(text("HUD/LevelFail/FailText"), "You have failed to secure the premises") << c.name;
        run(1);
        // This comes 1 s after opening, inside the 3 s in which a press of the dialog's own button
        // still prevents the freeze.
        if (c.continueWithin) ui().RewardedVideoComplete();
        // Brings the time since opening to 3.1 s, just past the moment when the freeze is decided.
        run(2.1);
        // The countdown of a continue sets 1 itself; read the latch's verdict before it ends.
        EXPECT_FLOAT_EQ(engine.time().timeScale(), c.scaleAfter) << c.name;
        // The flag is down again in all three cases, even after a continue, so a press does not
        // carry over to the next dialog.
        EXPECT_FALSE(ui().buttonPressed) << c.name;
    }
}

TEST_F(HudTest, FailureMessagesByLevel) {
    // The cases sit on the borders: 1 and 2 on either side of the stealth levels' end, and 13 and
    // 15 around 14, the one level here with a hostage message.
    const std::pair<int, const char*> cases[] = {
        {0, "You have been spotted"},
        {1, "You have been spotted"},
        {2, "You have failed to secure the premises"},
        {13, "You have failed to secure the premises"},
        {14, "You have failed to rescue the hostage"},
        {15, "You have failed to secure the premises"},
        {17, "You have failed to secure the premises"},
    };
    for (const auto& [level, message] : cases) EXPECT_EQ(uiHandler::levelFailMessage(level), message) << level;
}

TEST_F(HudTest, HostageKilledDialogLeavesTheContinueButtonAsTheSceneHasIt) {
    loadBank(1);
    // Switched on by hand to tell the two dialogs apart: the hostage dialog must leave it on,
    // while the failure dialog on the same level 1 turns it off.
    object("HUD/LevelFail/WatchVideo").setActive(true);
    ui().showHostageKilledDialogue();
    EXPECT_EQ(text("HUD/LevelFail/FailText"), "You killed an innocent");
    EXPECT_TRUE(shown("HUD/LevelFail/WatchVideo"));
    ui().showLevelFailDialogue();
    EXPECT_FALSE(shown("HUD/LevelFail/WatchVideo"));  // no continue on a stealth level
}

TEST_F(HudTest, NextStoresTheFollowingLevelAndLeavesForTheRightScene) {
    struct Case {
        int level;
        int nextLevel;
        int weaponSelection;
        const char* scene;
    };
    // Level 1 follows 0 and needs no gun selection, so play goes straight on. Level 4 follows 3
    // and goes through the menu with the flag set to 1. Level 17 has no successor here and is
    // loaded again.
    const Case cases[] = {{0, 1, 0, "gamePlay"}, {3, 4, 1, "MainMenu"}, {17, 17, 0, "gamePlay"}};
    for (const Case& c : cases) {
        // The flag is static; without this reset the 1 set by level 3 would still be there for
        // level 17, which expects 0.
        MyGameConstants::takeToWeaponSelection = 0;
        loadBank(c.level);
        ui().nextButtonClicked();
        EXPECT_EQ(MyGameConstants::currentLevel, c.nextLevel) << c.level;
        EXPECT_EQ(MyGameConstants::takeToWeaponSelection, c.weaponSelection) << c.level;
        // The stored values are checked right after the call, but the scene's name only after a
        // frame in which the change can take place.
        stepFrames(1, kStep);
        EXPECT_EQ(engine.scene().name(), c.scene) << c.level;
    }
}

// Level 0 intro --------------------------------------------------------------------------------

TEST_F(HudTest, TheSkipButtonShowsAtTenSecondsOnlyWhileTheIntroStillPlays) {
    for (const bool introEnded : {false, true}) {
        loadBank(0);
        object("Levels/Level0/Guard").setActive(false);  // he would end the mission first
        EXPECT_FALSE(shown("HUD/Loading"));
        run(2);
        // Ends the intro at 2 s, well before the button is due; the run that follows goes to 10.1
        // s, so a button that ignored this would be visible.
        if (introEnded) ui().objDialogue();
        run(8.1);
        EXPECT_EQ(shown("HUD/SkipButton"), !introEnded) << (introEnded ? "intro ended" : "intro playing");
    }
}

TEST_F(HudTest, SkipAndTheIntrosEndOpenTheObjectiveOnce) {
    loadBank(0);
    object("Levels/Level0/Guard").setActive(false);
    run(10.1);
    ASSERT_TRUE(shown("HUD/SkipButton"));
    ui().skipButtonClicked();
    EXPECT_FALSE(shown("HUD/SkipButton"));
    // The intro's own end arrives after the skip has already asked for the objective. This second
    // request has to be ignored, which the trace count of one confirms.
    ui().objDialogue();
    // The objective is looked for only after this wait, because it does not have to appear in the
    // call itself.
    run(1.6);
    EXPECT_TRUE(shown("HUD/Objective"));
    EXPECT_EQ(engine.trace().count("hud", {{"op", "uiHandler.showObjective"}}), 1u);
}

// Back / Escape ---------------------------------------------------------------------------------

TEST_F(HudTest, BackOpensThePauseDialogOnlyDuringPlay) {
    struct Case {
        const char* name;
        int level;
        const char* open;  // a HUD object shown over play, or none
        bool introOver;
        bool opens;
    };
    // Level 5 has no intro to wait for, so its cases differ only in what lies over play; the two
    // level-0 cases differ only in whether the intro has ended.
    const Case cases[] = {
        {"in play", 5, nullptr, true, true},
        {"over the level-complete dialog", 5, "HUD/LevelComplete", true, false},
        {"over the failure dialog", 5, "HUD/LevelFail", true, false},
        {"over the pause dialog itself", 5, "HUD/Pause", true, false},
        {"over the store", 5, "HUD/Store", true, false},
        {"over the objective", 5, "HUD/Objective", true, false},
        {"during the level-0 intro", 0, nullptr, false, false},
        {"after the level-0 intro", 0, nullptr, true, true},
    };
    for (const Case& c : cases) {
        loadBank(c.level);
        // Past the loading screen of levels above 0; level 0's guard would soon see the player.
        run(c.level == 0 ? 0.5 : 7.2);
        if (c.introOver) ui().objDialogue();
        // The dialog's object is switched on directly, without the handler's own show method, so
        // Back has to judge by what is active on the HUD.
        if (c.open) object(c.open).setActive(true);
        const std::size_t before = pauses();
        pressBack();
        EXPECT_EQ(pauses() - before, c.opens ? 1u : 0u) << c.name;
    }
}

// Health packs ----------------------------------------------------------------------------------

TEST_F(HudTest, AHealthPackReadsTheStoredCountAtTheMomentOfUse) {
    engine.prefs().setInt(MyPlayerPrefs::healthPacks, 1);
    loadBank(5);
    EXPECT_EQ(text("HUD/Controls/HealthPack/PackButton/Count"), "1");
    // The store sells two more during the mission.
    engine.prefs().setInt(MyPlayerPrefs::healthPacks, 3);
    player().hitPoints = 30;
    // A pack adds 50, so 30 becomes 80, and the stored 3 becomes 2. Working from the 1 read at
    // load would have stored 0 and lost the two packs bought since.
    ui().ConsumeHealthPack();
    EXPECT_FLOAT_EQ(player().hitPoints, 80);
    EXPECT_EQ(engine.prefs().getInt(MyPlayerPrefs::healthPacks), 2);
    EXPECT_EQ(ui().noOfHealthPacks, 2);
    EXPECT_EQ(text("HUD/Controls/HealthPack/PackButton/Count"), "2");
}

TEST_F(HudTest, AHealthPackDoesNothingWithoutPacksOrForTheDead) {
    struct Case {
        const char* name;
        int packs;
        float hitPoints;
    };
    // The second case has packs to spend but no hit points: a pack must neither revive the player
    // nor be used up.
    const Case cases[] = {{"no packs", 0, 30}, {"dead player", 2, 0}};
    for (const Case& c : cases) {
        engine.prefs().setInt(MyPlayerPrefs::healthPacks, c.packs);
        loadBank(5);
        player().hitPoints = c.hitPoints;
        ui().ConsumeHealthPack();
        EXPECT_FLOAT_EQ(player().hitPoints, c.hitPoints) << c.name;
        EXPECT_EQ(engine.prefs().getInt(MyPlayerPrefs::healthPacks), c.packs) << c.name;
    }
}

TEST_F(HudTest, TheHealthPackButtonIsOffAboveAHundredHitPoints) {
    engine.prefs().setInt(MyPlayerPrefs::healthPacks, 2);
    loadBank(5);
    Button& button = component<Button>("HUD/Controls/HealthPack/PackButton");
    player().hitPoints = 90;
    // 90 + 50 goes above 100, which turns the button off although one pack is left.
    ui().ConsumeHealthPack();  // 140
    EXPECT_FALSE(button.interactable);
    player().hitPoints = 60;
    // The hit points were written directly, so the handler is asked to judge the button again: 60
    // is below the limit and a pack remains.
    ui().TurnOnHealthPackButton();
    EXPECT_TRUE(button.interactable);
}

// Kill counter and listener ---------------------------------------------------------------------

TEST_F(HudTest, KillCounterShowsKillsOverTheLevelsTotal) {
    EXPECT_EQ(uiHandler::criminalCountText(3, 7, 5), "3/7");
    // With 16 as the third argument the total shown is one lower, so 12 becomes 11; with 5 the
    // total of 7 is shown as it is.
    EXPECT_EQ(uiHandler::criminalCountText(4, 12, 16), "4/11");
    loadBank(3);
    // Written straight into the game handler; the HUD picks it up during the next frame.
    gh().killCount = 1;
    stepFrames(1, kStep);
    EXPECT_EQ(text("HUD/CriminalCount"), "1/2");
}

TEST_F(HudTest, TheRewardedListenerLivesOnlyWhileTheHudIsEnabled) {
    loadBank(5);
    EXPECT_EQ(game::AdsUtility::rewardedListener(engine), &ui());
    // Disabling the HUD has to take the listener away, so that a finished video is not reported to
    // a HUD that is off; enabling it registers the same handler again.
    ui().setEnabled(false);
    EXPECT_EQ(game::AdsUtility::rewardedListener(engine), nullptr);
    ui().setEnabled(true);
    EXPECT_EQ(game::AdsUtility::rewardedListener(engine), &ui());
}

}  // namespace
}  // namespace sr::test
