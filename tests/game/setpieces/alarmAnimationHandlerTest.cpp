/*
 * Plays the alarm cut scene on level 16 and follows its three clip events: the door opening, the
 * switch of cameras and boxes, and the end flag on the mission controller. The controller
 * completes the mission only when that flag is set and the kill count is eleven, so the tests vary
 * the kills and the door separately. Event times count from the moment the cut scene object is
 * switched on.
 */
#include "game/setpieces/alarmAnimationHandler.h"

#include "game/mission/MissionTestScene.h"

namespace sr::test {
namespace {

// Level 16 with the alarm cut scene waiting to be shown: its clip raises the three events.
class AlarmSequenceTest : public MissionTest {
protected:
    // The door's name is spliced into the scene text, so a test can point the handler at
    // AlarmBare, which has no Animation.
    void build(const std::string& door = "AlarmDoor") {
        MissionSceneOptions o;
        o.totals[16] = 12;  // more than the alarm needs: only the sequence completes at 11
        o.extraObjects = R"(
            {"name": "AlarmCut", "active": false, "components": [
                {"type": "Animation", "clip": {"clip": "AlarmCutScene"},
                 "clips": [{"clip": "AlarmCutScene"}]},
                {"type": "alarmAnimationHandler", "alarmDoor": {"ref": ")" +
                         door + R"("},
                 "gameHandlerScript": {"ref": "Mission"}, "cam1": {"ref": "Cam1"}, "cam2": {"ref": "Cam2"},
                 "alarmBox1": {"ref": "Box1"}, "alarmBox2": {"ref": "Box2"}}]},
            {"name": "AlarmDoor", "components": [{"type": "Animation", "playAutomatically": false,
                "clips": [{"clip": "alarmdoorOpen"}]}]},
            {"name": "AlarmBare"},
            {"name": "Cam1"}, {"name": "Cam2", "active": false},
            {"name": "Box1"}, {"name": "Box2", "active": false})";
        loadMission(16, o);
        // The cut scene object is still inactive here, so these five seconds do not use up any of
        // its clip.
        run(5);
    }
    bool active(std::string_view path) { return object(path).activeSelf(); }
    void playCutScene() { object("AlarmCut").setActive(true); }
};

TEST_F(AlarmSequenceTest, TheClipOpensTheBoxSwitchesCamerasAndCompletesTheMission) {
    build();
    for (int i = 0; i < 11; ++i) kill();
    run(2);
    // Eleven kills out of a total of twelve must not complete the mission by themselves, otherwise
    // the dialog counted at the end would prove nothing about the sequence.
    ASSERT_EQ(completeDialogs(), 0u);

    playCutScene();
    run(0.3);  // past the door event
    EXPECT_FALSE(active("Cam1"));
    EXPECT_TRUE(active("Cam2"));
    EXPECT_TRUE(component<Animation>("AlarmDoor").isPlaying("alarmdoorOpen"));
    EXPECT_FALSE(gh().alarmAnimEnded);

    // This brings the clip to 0.6 seconds, and the next run takes it to 1.0.
    run(0.3);  // past the camera switch
    EXPECT_TRUE(active("Cam1"));
    EXPECT_FALSE(active("Cam2"));
    EXPECT_FALSE(active("Box1"));
    EXPECT_TRUE(active("Box2"));

    run(0.4);  // past the end of the sequence
    EXPECT_TRUE(gh().alarmAnimEnded);
    // The flag is set but the dialog is not there yet, because completion follows a second after
    // it.
    EXPECT_EQ(completeDialogs(), 0u);
    run(1.1);  // the controller's completion run, one second later
    EXPECT_EQ(completeDialogs(), 1u);
}

TEST_F(AlarmSequenceTest, TheEndOfTheAlarmWithoutElevenKillsCompletesNothing) {
    build();
    for (int i = 0; i < 10; ++i) kill();
    playCutScene();
    // Three seconds would be enough for the clip and the delayed completion, so the missing dialog
    // is due to the tenth kill being the last one.
    run(3);
    EXPECT_TRUE(gh().alarmAnimEnded);
    EXPECT_EQ(completeDialogs(), 0u);
}

TEST_F(AlarmSequenceTest, ADoorWithoutClipsIsReportedAndTheSequenceGoesOn) {
    build("AlarmBare");
    for (int i = 0; i < 11; ++i) kill();
    playCutScene();
    run(2.5);
    EXPECT_TRUE(engine.log().contains("AlarmCut: alarmAnimationHandler.openAlarmDoor: alarmDoor has no Animation"));
    EXPECT_TRUE(active("Cam1"));
    // Completion needs the flag set by the last event, so this dialog shows that the failed door
    // opening did not stop the later events.
    EXPECT_EQ(completeDialogs(), 1u);
}

}  // namespace
}  // namespace sr::test
