/*
 * Plays missions on a test scene and checks when GameHandler sets up a level, completes it,
 * changes its stage or fails it. A test loads a level with options, reports kills, a reached goal
 * or a failure, lets time run and then counts the dialog and sound calls that came out.
 * Completion, stage change and failure are delayed, so many checks come in pairs, just before and
 * just after the due moment. Several tests overlap two delayed runs on purpose, because both read
 * the same counts and flags and the outcome must still happen once.
 */
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/AI.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MissionTestScene.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "platform/kit/ScreenFade.h"

namespace sr::test {
namespace {

using game::GameHandler;

// Compares axis by axis, so a failure tells which one is off. The margin absorbs float rounding
// from the parents' transforms, where exact equality could fail.
void expectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Gives the turn about the y axis in degrees. Values near 0 and near 360 mean almost the same
// direction but do not compare as near.
float yawOf(const GameObject& go) { return go.transform().eulerAngles().y; }

// Set-up ----------------------------------------------------------------------------------------

using MissionSetUpTest = MissionTest;

TEST_F(MissionSetUpTest, LevelZeroIsSetUpAtOnceAndOpensNoObjectiveByItself) {
    loadMission(0);
    EXPECT_TRUE(object("Levels/Level0").activeSelf());
    const Transform& start = object("Levels/Level0/Start").transform();
    expectNear(object("Player").transform().position(), start.position(), "player on the start point");
    EXPECT_EQ(engine.trace().count("ad", {{"request", "hideBanner"}}), 1u);
    // Ten seconds outlasts both the four seconds after which other levels show their objects and
    // the eight of the objective dialog, so a late call would be caught too.
    run(10);
    EXPECT_EQ(calls("uiHandler.showObjectiveDialogue"), 0u);
    for (int i = 1; i < 18; ++i) EXPECT_FALSE(object("Levels/Level" + std::to_string(i)).activeSelf()) << i;
}

TEST_F(MissionSetUpTest, OtherLevelsPlaceThePlayerNowAndShowTheirObjectsAfterFourSeconds) {
    loadMission(3);
    GameHandler& g = gh();
    EXPECT_EQ(g.currentLevel, 3);
    EXPECT_EQ(g.ammo, 9999);
    // The start point's world pose, not its pose inside the moved and turned level object.
    const Transform& start = object("Levels/Level3/Start").transform();
    expectNear(object("Player").transform().position(), start.position(), "player on the start point");
    // Guards the test itself: if the local and world points coincided, the position check above
    // would pass even with the local pose.
    EXPECT_GT(glm::length(start.position() - startLocal(3)), 1.0f);
    // The turned level adds 90 degrees to the start point's own yaw, and both body and camera must
    // take the sum.
    EXPECT_NEAR(yawOf(object("Player")), 90 + startYaw(3), 1e-2f);
    EXPECT_NEAR(yawOf(object("Player/Camera")), 90 + startYaw(3), 1e-2f);

    run(0.05);
    EXPECT_EQ(calls("uiHandler.showObjectiveDialogue"), 1u);  // it opens the dialog 8 s later itself
    // This makes 3.85 s since the load, when the level is still hidden; the next 0.25 s leads to
    // 4.1 s, just past the change.
    run(3.8);
    EXPECT_FALSE(object("Levels/Level3").activeSelf());
    run(0.25);
    EXPECT_TRUE(object("Levels/Level3").activeSelf());
    for (int i = 0; i < 18; ++i) {
        if (i == 3) continue;
        EXPECT_FALSE(object("Levels/Level" + std::to_string(i)).activeSelf()) << i;
    }
    EXPECT_EQ(calls("uiHandler.showObjectiveDialogue"), 1u);
}

TEST_F(MissionSetUpTest, FirstWeaponIsTheStoredGunFromLevelTwoOn) {
    struct Case {
        int level;
        int storedGun;  // -1: never stored
        int firstWeapon;
    };
    // Levels 0 and 1 start with weapon 0 whatever is stored. From level 2 on the stored gun is
    // used, or 1 if there is none, as in {2, -1, 1}.
    const Case cases[] = {{0, 3, 0}, {1, 2, 0}, {2, -1, 1}, {5, 3, 3}, {17, 2, 2}};
    for (const auto& c : cases) {
        // Preferences outlast a loaded mission. Without this, the gun 2 stored for the second row
        // would still be there for the third, which needs none.
        engine.prefs().deleteAll();
        if (c.storedGun >= 0) engine.prefs().setInt(game::MyPlayerPrefs::gun, c.storedGun);
        loadMission(c.level);
        EXPECT_EQ(component<game::PlayerWeapons>("Player/Camera/Holder").firstWeapon, c.firstWeapon)
            << "level " << c.level << ", stored gun " << c.storedGun;
    }
}

TEST_F(MissionSetUpTest, CrosshairOnlyFromLevelTwoOn) {
    MissionSceneOptions o;
    // The text starts with a comma because it continues a component list. The crosshair is on in
    // the scene, so finding it off on levels 0 and 1 shows that the set-up turned it off.
    o.playerExtra = R"(, {"type": "FPSPlayer", "removePrefabRoot": false, "crosshairEnabled": true})";
    for (const auto& [level, crosshair] : {std::pair{0, false}, {1, false}, {2, true}, {16, true}}) {
        loadMission(level, o);
        EXPECT_EQ(component<game::FPSPlayer>("Player").crosshairEnabled, crosshair) << level;
    }
}

TEST_F(MissionSetUpTest, BackKeyOpensThePauseDialogOnlyWhenNeitherObjectiveNorLoadingCovers) {
    loadMission(4);
    run(7.1);  // past the HUD's own loading screen
    // Holds the key for a short run and releases it for another, so each call is a new press.
    // Without the release, the next one would count as still held.
    const auto press = [&] {
        engine.input().setButton("escape", true);
        run(0.05);
        engine.input().setButton("escape", false);
        run(0.05);
    };
    press();
    EXPECT_EQ(calls("uiHandler.showPauseDialogue"), 1u);
    // One cover is active at a time, which shows that each blocks the dialog by itself; the count
    // stays at 1 through both.
    object("HUD/Loading").setActive(true);
    press();
    EXPECT_EQ(calls("uiHandler.showPauseDialogue"), 1u);
    object("HUD/Loading").setActive(false);
    object("HUD/Objective").setActive(true);
    press();
    EXPECT_EQ(calls("uiHandler.showPauseDialogue"), 1u);
    object("HUD/Objective").setActive(false);
    // Held down, it opens the dialog once.
    engine.input().setButton("escape", true);
    run(0.5);
    EXPECT_EQ(calls("uiHandler.showPauseDialogue"), 2u);
}

TEST_F(MissionSetUpTest, DoorSpawnUsesTheDoorPointsWorldPose) {
    loadMission(6);
    // Called right after the load, before the level's objects are shown, so the door's pose has to
    // be right on an inactive level as well.
    gh().spawnAtDoor();
    const Transform& door = object("Levels/Level6/Door").transform();
    expectNear(object("Player").transform().position(), door.position(), "player at the door");
    EXPECT_NEAR(yawOf(object("Player")), door.eulerAngles().y, 1e-2f);
    EXPECT_NEAR(yawOf(object("Player/Camera")), door.eulerAngles().y, 1e-2f);
}

// Completion ------------------------------------------------------------------------------------

using MissionCompletionTest = MissionTest;

TEST_F(MissionCompletionTest, OrdinaryLevelCompletesOneSecondAfterTheKillThatReachesItsTotal) {
    MissionSceneOptions o;
    o.totals[5] = 6;
    loadMission(5, o);
    run(5);
    // Five kills fall one short of the total of 6. The 1.5 s that follow outlast the one-second
    // delay, so no completion is on its way when the sixth kill comes.
    for (int i = 0; i < 5; ++i) kill();
    run(1.5);
    EXPECT_EQ(completeDialogs(), 0u);
    kill();
    run(0.9);
    EXPECT_EQ(completeDialogs(), 0u);
    run(0.2);
    EXPECT_EQ(completeDialogs(), 1u);
    EXPECT_GE(calls("uiHandler.hideControls"), 1u);  // the controller's, then the dialog's own
    EXPECT_TRUE(gh().completionShown());
}

TEST_F(MissionCompletionTest, TwoKillsWithinASecondCompleteTheMissionOnce) {
    MissionSceneOptions o;
    o.totals[5] = 2;
    loadMission(5, o);
    run(5);
    kill();
    // With kills at 0 and 0.4 s, the runs come due at 1.0 and 1.4 s. Each reads the count only
    // then and finds 2 of 2, so the first must keep the second from opening another dialog.
    run(0.4);
    kill();  // the last kill: its run and the previous one's both find the total
    run(3);
    EXPECT_EQ(completeDialogs(), 1u);
    // Nothing else that completes the mission opens the dialog again.
    reachGoal();
    gh().startRoutine("timeScaleHandler");
    run(6);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(completeDialogs(), 1u);
}

TEST_F(MissionCompletionTest, StealthLevelsCompleteOnlyThroughTheirCompletionTrigger) {
    for (int level : {0, 1}) {
        MissionSceneOptions o;
        // With a total of 1, a single kill would complete an ordinary level, so the missing dialog
        // shows that kills do not decide here.
        o.totals[level] = 1;
        loadMission(level, o);
        engine.trace().clearRecorded();
        // One kill; then two kills within a second: a run that zeroes the count must not let the
        // next run find it at zero.
        kill();
        run(1.5);
        EXPECT_EQ(gh().killCount, 0) << level;
        // These two kills come due at 1.0 and 1.5 s after the first; the check at 2.5 s lies past
        // both.
        kill();
        run(0.5);
        kill();
        run(2);
        EXPECT_EQ(completeDialogs(), 0u) << "level " << level << " completed by kills";
        reachGoal();
        run(0.9);
        EXPECT_EQ(completeDialogs(), 0u) << level;
        run(0.2);
        EXPECT_EQ(completeDialogs(), 1u) << "level " << level;
    }
}

TEST_F(MissionCompletionTest, StealthTriggerRightAfterAKillStillCompletes) {
    loadMission(1);
    kill();
    // Counted from the kill, its own run is due at 1.0 s and the trigger's at 1.5 s. The check at
    // 1.7 s finds the dialog although the count is zero, so the trigger must not depend on it.
    run(0.5);
    reachGoal();  // its run comes after the kill's run has zeroed the count
    run(1.2);
    EXPECT_EQ(completeDialogs(), 1u);
}

TEST_F(MissionCompletionTest, CompletingAStealthLevelStopsItsTakedownSound) {
    const struct {
        int level;
        const char* stopped;
        const char* kept;
    } cases[] = {{0, "Audio/NeckGrab", "Audio/Locker"}, {1, "Audio/Locker", "Audio/NeckGrab"}};
    for (const auto& c : cases) {
        loadMission(c.level);
        // Both sounds play, so the kept one shows that a level stops its own sound and not
        // everything. No time runs after reachGoal: the stop belongs to the call, not to the
        // dialog a second later.
        component<AudioSource>("Audio/NeckGrab").play();
        component<AudioSource>("Audio/Locker").play();
        run(0.1);
        reachGoal();
        EXPECT_FALSE(component<AudioSource>(c.stopped).isPlaying()) << c.level;
        EXPECT_TRUE(component<AudioSource>(c.kept).isPlaying()) << c.level;
    }
}

TEST_F(MissionCompletionTest, AlarmLevelNeedsElevenKillsAndTheEndOfTheAlarm) {
    MissionSceneOptions o;
    o.totals[16] = 12;
    loadMission(16, o);
    run(5);
    // Eleven is one below the stored total of 12, so these kills can complete the level only
    // together with the end of the alarm.
    for (int i = 0; i < 11; ++i) kill();
    run(2);
    EXPECT_EQ(completeDialogs(), 0u);
    EXPECT_FALSE(gh().isLevelComplete);
    // The flag goes first, then the handler call. The kills are already counted, so this call
    // starts the run that opens the dialog after the usual second.
    gh().alarmAnimEnded = true;
    gh().levelCompleteHandler();  // the alarm set piece reports its end
    run(1.1);
    EXPECT_EQ(completeDialogs(), 1u);
}

TEST_F(MissionCompletionTest, AlarmLevelAlsoCompletesAtItsStoredTotal) {
    MissionSceneOptions o;
    o.totals[16] = 12;
    loadMission(16, o);
    // The alarm flag is left alone here: twelve kills are enough without it.
    for (int i = 0; i < 12; ++i) kill();
    run(1.1);
    EXPECT_EQ(completeDialogs(), 1u);
}

TEST_F(MissionCompletionTest, AShotHostageBlocksEveryLaterCompletion) {
    loadMission(7);
    gh().isLevelFailed = true;
    for (int i = 0; i < 3; ++i) kill();
    run(2);
    EXPECT_EQ(completeDialogs(), 0u);
    // Controls are hidden early in a completion, so a count of 0 shows that none was begun, not
    // merely that its dialog stayed shut.
    EXPECT_EQ(calls("uiHandler.hideControls"), 0u);
}

// The staged level ---------------------------------------------------------------------------

class MissionStagesTest : public MissionTest {
protected:
    void loadStages() {
        MissionSceneOptions o;
        o.totals[17] = 5;  // stages of 2, 2 and 1
        loadMission(17, o);
        // The handler belongs to the loaded scene, so this follows loadMission. The stages add up
        // to the total, which makes the last stage's kill the level's last as well.
        gh().setSpecialLevel();
        run(5);
    }
};

TEST_F(MissionStagesTest, SpecialLevelStartsOnStageZerosSpawnPoint) {
    MissionSceneOptions o;
    loadMission(17, o);
    gh().setSpecialLevel();
    // No time has run since setSpecialLevel, so the stage objects and the player's place must be
    // set within that call.
    EXPECT_TRUE(object("Stages").activeSelf());
    EXPECT_TRUE(object("Stages/Stage0").activeSelf());
    expectNear(object("Player").transform().position(),
               object("Stages/Stage0/Spawn").transform().position(),
               "player on stage 0");
}

TEST_F(MissionStagesTest, ClearedStageMovesThePlayerAfterOneSecondAndOnePointSeven) {
    loadStages();
    kill();
    kill();  // stage 0 cleared at t = 0
    // Counted from the second kill, the completion run comes at 1.0 s, the stage swap 1.7 s later
    // at 2.7 s, and the controls return between 3.1 and 3.4 s. The checks fall at 0.95, 1.05, 2.6,
    // 2.9, 3.1 and 3.4 s.
    run(0.95);
    EXPECT_EQ(engine.scene().componentsOfType(typeInfoOf<kit::ScreenFade>()).size(), 0u);
    run(0.1);  // the completion run: fade, controls hidden
    EXPECT_EQ(engine.scene().componentsOfType(typeInfoOf<kit::ScreenFade>()).size(), 1u);
    EXPECT_EQ(calls("uiHandler.hideControls"), 1u);
    EXPECT_TRUE(gh().stageChanging());
    // The frame that runs a due operation may come a step after it is due: check either side
    // of each moment with a frame or two to spare.
    run(1.55);  // t = 2.6
    EXPECT_EQ(gh().specialStageCount, 0);
    run(0.3);  // t = 2.9
    EXPECT_EQ(gh().specialStageCount, 1);
    // The stage's own count starts again with the swap. Otherwise the two kills of stage 0 would
    // already clear stage 1, which needs two as well.
    EXPECT_EQ(gh().specialStageEnemyKilled, 0);
    EXPECT_FALSE(object("Stages/Stage0").activeSelf());
    EXPECT_TRUE(object("Stages/Stage1").activeSelf());
    const Transform& spawn = object("Stages/Stage1/Spawn").transform();
    expectNear(object("Player").transform().position(), spawn.position(), "player on stage 1");
    // Proves that world and local spawn points differ, so the position check can tell them apart.
    EXPECT_GT(glm::length(spawn.position() - spawn.localPosition()), 1.0f);
    EXPECT_NEAR(yawOf(object("Player")), spawn.eulerAngles().y, 1e-2f);
    EXPECT_NEAR(yawOf(object("Player/Camera")), spawn.eulerAngles().y, 1e-2f);
    run(0.2);  // t = 3.1
    EXPECT_EQ(calls("uiHandler.showControls"), 0u);
    run(0.3);  // t = 3.4
    EXPECT_EQ(calls("uiHandler.showControls"), 1u);
    EXPECT_FALSE(gh().stageChanging());
    EXPECT_EQ(completeDialogs(), 0u);
}

TEST_F(MissionStagesTest, MouseLookKeepsFacingTheNewStage) {
    MissionSceneOptions o;
    o.totals[17] = 5;
    // The text ends with a comma because more keys follow it in the camera's scene entry.
    o.cameraComponents = R"("components": [{"type": "MouseLook"}], )";
    loadMission(17, o);
    gh().setSpecialLevel();
    run(1);
    kill();
    kill();
    // The swap comes at 2.7 s, which leaves about 1.3 s of frames in which MouseLook could turn
    // the player back to the old direction.
    run(4);
    ASSERT_EQ(gh().specialStageCount, 1);
    EXPECT_NEAR(yawOf(object("Player")), object("Stages/Stage1/Spawn").transform().eulerAngles().y, 1e-2f);
}

TEST_F(MissionStagesTest, TwoLastKillsOfAStageChangeTheStageOnce) {
    loadStages();
    kill();
    run(0.5);
    kill();  // the stage is cleared: both kills' runs (at 1 s and 1.5 s) find it so
    // At 1.6 s after the first kill both runs are past, yet the controls were hidden once. A
    // second change would take the index to 2 and skip stage 1.
    run(1.1);
    EXPECT_TRUE(gh().stageChanging());
    EXPECT_EQ(calls("uiHandler.hideControls"), 1u);
    run(3);
    EXPECT_EQ(gh().specialStageCount, 1);
    EXPECT_TRUE(object("Stages/Stage1").activeSelf());
    EXPECT_EQ(calls("uiHandler.showControls"), 1u);
}

TEST_F(MissionStagesTest, LastStageCompletesTheLevelAndTheStageIndexStaysInRange) {
    loadStages();
    // Two kills clear each of the first two stages. Four seconds outlast the swap and the return
    // of the controls, so no kill falls into a change still under way.
    for (int stage = 0; stage < 2; ++stage) {
        kill();
        kill();
        run(4);
    }
    EXPECT_EQ(gh().specialStageCount, 2);
    kill();  // the last robber: the stage is cleared and the level's total reached
    run(1.05);
    EXPECT_EQ(completeDialogs(), 0u);  // the stage change checks the total after its 1.7 s
    // This reaches 2.85 s after the kill, just past 1.0 + 1.7 = 2.7 s.
    run(1.8);
    EXPECT_EQ(completeDialogs(), 1u);
    EXPECT_EQ(gh().specialStageCount, 2);

    // A scene whose last stage falls short of the level's total keeps the player there.
    MissionSceneOptions o;
    o.totals[17] = 9;
    loadMission(17, o);
    gh().setSpecialLevel();
    for (int i = 0; i < 5; ++i) {
        kill();
        // Waits follow the second, fourth and fifth kills, those that clear a stage. Five of 9
        // kills leave the level open, and with no stage after index 2 the index must stay there.
        if (i != 0 && i != 2) run(4);
    }
    EXPECT_EQ(gh().specialStageCount, 2);
    EXPECT_EQ(completeDialogs(), 0u);
    EXPECT_TRUE(object("Stages/Stage2").activeSelf());
}

// Failure ---------------------------------------------------------------------------------------

using MissionFailureTest = MissionTest;

TEST_F(MissionFailureTest, DeathShowsTheFailDialogAfterTwoSecondsAndAHostageShotAfterFour) {
    // The value 1 means death. Both 0 and 7 lead to the hostage dialog, which shows that the
    // handler singles out 1 and not 0.
    const struct {
        int check;
        const char* dialog;
        double delay;
    } cases[] = {{1, "uiHandler.showLevelFailDialogue", 2},
                 {0, "uiHandler.showHostageKilledDialogue", 4},
                 {7, "uiHandler.showHostageKilledDialogue", 4}};
    for (const auto& c : cases) {
        loadMission(8);
        // Two rows wait for the same dialog, so the recorded calls are emptied before each row.
        engine.trace().clearRecorded();
        gh().levelFailHandler(c.check);
        // The guard is set within the call, before the delay starts, so a second failure in the
        // meantime is already shut out.
        EXPECT_TRUE(gh().once);
        run(c.delay - 0.1);
        EXPECT_EQ(calls(c.dialog), 0u) << c.check;
        run(0.2);
        EXPECT_EQ(calls(c.dialog), 1u) << c.check;
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    }
}

TEST_F(MissionFailureTest, DeathThenHostageShotShowsOnlyTheFailDialogUntilTheContinueClearsTheGuard) {
    loadMission(8);
    gh().levelFailHandler(1);
    run(0.5);
    gh().levelFailHandler(0);
    // The shot at 0.5 s would open its dialog at 4.5 s; running on to 5.5 s rules out one that is
    // only late.
    run(5);
    EXPECT_EQ(calls("uiHandler.showLevelFailDialogue"), 1u);
    EXPECT_EQ(calls("uiHandler.showHostageKilledDialogue"), 0u);
    // The rewarded continue clears the guard: the next death counts again.
    gh().once = false;
    gh().levelFailHandler(1);
    run(2.1);
    EXPECT_EQ(calls("uiHandler.showLevelFailDialogue"), 2u);
    // The countdown bypasses the guard.
    gh().levelFailed();
    // No time runs before this check, so levelFailed opens its dialog at once, even though the
    // last death has set the guard again.
    EXPECT_EQ(calls("uiHandler.showLevelFailDialogue"), 3u);
}

// Voices and set pieces -----------------------------------------------------------------------

using MissionSetPieceTest = MissionTest;

TEST_F(MissionSetPieceTest, LevelFourteenVoicesStopOnceTheHostageIsSafe) {
    loadMission(14);
    gh().playStopSound();
    EXPECT_EQ(cues("heyStop"), 1u);
    gh().levelfifteenSound();
    EXPECT_EQ(cues("helpMe1"), 1u);
    // The voices follow one another: the second line is heard by 1.05 s, the third only after that
    // and by 3.05 s.
    run(1.05);
    EXPECT_EQ(cues("putGunDownOrIWillKill"), 1u);
    EXPECT_EQ(cues("iWillKillHim"), 0u);
    run(2);
    EXPECT_EQ(cues("iWillKillHim"), 1u);
    gh().levelFifteenthHandler();  // the third guard falls
    EXPECT_TRUE(gh().isLevelComplete);
    run(0.05);
    EXPECT_TRUE(component<Animation>("Criminal").isPlaying("Death_3"));
    run(2.5);
    EXPECT_EQ(cues("putYourGunDown"), 0u);
    // This later call overrides the fall: within a short run Death_3 has to give way to Fire.
    gh().hostageKilledAtLevelfifteen();
    run(0.05);
    EXPECT_FALSE(component<Animation>("Criminal").isPlaying("Death_3"));
    EXPECT_TRUE(component<Animation>("Criminal").isPlaying("Fire"));
}

TEST_F(MissionSetPieceTest, SkippingTheIntroShowsTheBankAndItsRobbers) {
    loadMission(0);
    gh().skipIt();
    // No time runs after skipIt, so the change from intro to bank happens within the call.
    EXPECT_TRUE(object("Bank").activeSelf());
    EXPECT_TRUE(object("Gangster").activeSelf());
    EXPECT_FALSE(object("Intro").activeSelf());
}

TEST_F(MissionSetPieceTest, SearchLightBlindsTheFirstFourRobbersForFortySeconds) {
    loadMission(1);
    object("Robbers").setActive(false);  // their senses are all this test looks at
    std::vector<game::AI*> robbers;
    // Five robbers for an effect that reaches four: the last one keeps its ranges and serves as
    // the comparison.
    for (int i = 0; i < 5; ++i) {
        GameObject& r = engine.scene().createObject("Robber" + std::to_string(i), &object("Robbers"));
        robbers.push_back(r.addComponent<game::AI>());
    }
    const auto ranges = [](const game::AI& ai) { return glm::vec3(ai.listenRange, ai.attackRange, ai.shootRange); };
    const glm::vec3 before = ranges(*robbers[4]);
    const Color ambient = engine.scene().service<RenderSettings>().ambientLight();

    GameHandler::GH->startRoutine("SearchLightLevel");
    EXPECT_TRUE(object("Switch").activeSelf());
    // The switch goes off and the robbers go blind between 1.9 and 2.1 s. Forty seconds on, they
    // are still blind at 41.9 s and have their senses back at 42.2 s.
    run(1.9);
    EXPECT_TRUE(object("Switch").activeSelf());
    EXPECT_EQ(engine.scene().service<RenderSettings>().ambientLight(), ambient);
    run(0.2);
    EXPECT_FALSE(object("Switch").activeSelf());
    EXPECT_EQ(engine.scene().service<RenderSettings>().ambientLight(), (Color{0, 1, 0, 1}));
    for (int i = 0; i < 4; ++i) expectNear(ranges(*robbers[i]), {0, 0, 0}, "robber " + std::to_string(i) + " blind");
    expectNear(ranges(*robbers[4]), before, "the fifth robber keeps its senses");
    run(39.8);
    expectNear(ranges(*robbers[0]), {0, 0, 0}, "still blind");
    run(0.3);
    // The end sets white light and ranges of 25 outright; it does not bring back the values read
    // before the start.
    EXPECT_EQ(engine.scene().service<RenderSettings>().ambientLight(), Color::white());
    for (int i = 0; i < 4; ++i) expectNear(ranges(*robbers[i]), {25, 25, 25}, "robber " + std::to_string(i) + " back");
}

TEST(MissionFormat, ToMinuteSecondsTable) {
    // Minutes stay unpadded while seconds take two digits: 65 is one minute and 5 seconds, "1 :
    // 05". Fractions are cut off, so 59.9 gives "0 : 59"; rounding would reach 60 seconds.
    const struct {
        float time;
        const char* text;
    } cases[] = {{65, "1 : 05"},
                 {600, "10 : 00"},
                 {135, "2 : 15"},
                 {59.9f, "0 : 59"},
                 {0, "0 : 00"},
                 {9.99f, "0 : 09"},
                 {3599, "59 : 59"}};
    for (const auto& c : cases) EXPECT_EQ(GameHandler::ToMinuteSeconds(c.time), c.text) << c.time;
}

}  // namespace
}  // namespace sr::test
