/*
 * Checks how a completion trigger hands a reached goal to the mission controller. Each test adds a
 * trigger object to the small mission scene, calls it directly and counts the complete dialogs the
 * HUD was asked for. The dialog must follow after a delay and open once, and not at all when the
 * level has already failed or the trigger has no controller.
 */
#include <string>

#include "game/mission/MissionTestScene.h"
#include "game/mission/levelCompleteCaller.h"

namespace sr::test {
namespace {

// A stealth level whose goal is a place: the scene's completion trigger, next to the controller.
class CompletionTriggerTest : public MissionTest {
protected:
    void loadStealthLevel(int level) {
        MissionSceneOptions o;
        o.extraObjects = R"({"name": "TriggerGoal", "components": [{"type": "levelCompleteCaller",
            "gameHandlerScript": {"ref": "Mission", "component": "GameHandler"}}]})";
        loadMission(level, o);
        run(0.1);
    }
    void reachTheGoal() { component<game::levelCompleteCaller>("TriggerGoal").callLevelComplete(); }
};

TEST_F(CompletionTriggerTest, ReachingTheGoalCompletesAStealthLevelOneSecondLater) {
    for (const int level : {0, 1}) {
        // Each load clears the recorded calls, so the dialog count starts from zero for both
        // levels.
        loadStealthLevel(level);
        reachTheGoal();
        EXPECT_TRUE(gh().isLevelComplete);
        run(0.9);
        EXPECT_EQ(completeDialogs(), 0u) << level;
        // 0.9 s and 0.2 s add up to 1.1 s, so the two checks bracket the one-second delay.
        run(0.2);
        EXPECT_EQ(completeDialogs(), 1u) << level;
        reachTheGoal();
        run(2);
        EXPECT_EQ(completeDialogs(), 1u) << "the dialog pays, so it opens once";
    }
}

TEST_F(CompletionTriggerTest, AGoalReachedAfterAShotHostageCompletesNothing) {
    loadStealthLevel(1);
    gh().isLevelFailed = true;  // what the weapon sets when its shot hits a hostage
    reachTheGoal();
    run(2);
    EXPECT_EQ(completeDialogs(), 0u);
    // The flag stays false as well, so the goal is refused outright and not merely left without a
    // dialog.
    EXPECT_FALSE(gh().isLevelComplete);
}

TEST_F(CompletionTriggerTest, ATriggerWithoutItsControllerIsReported) {
    MissionSceneOptions o;
    o.extraObjects = R"({"name": "TriggerLost", "components": [{"type": "levelCompleteCaller"}]})";
    loadMission(1, o);
    // The call must survive the unset reference; the log line names the object, the component and
    // the field so that the scene can be corrected.
    component<game::levelCompleteCaller>("TriggerLost").callLevelComplete();
    run(2);
    EXPECT_TRUE(engine.log().contains("TriggerLost: levelCompleteCaller.gameHandlerScript is not set"));
    EXPECT_EQ(completeDialogs(), 0u);
}

}  // namespace
}  // namespace sr::test
