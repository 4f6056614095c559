/*
 * Tests the search-light switch by moving a walker through its trigger volume and sending the
 * press straight to the switch's object. A press changes the blockage, timer and button at once,
 * while its timed part shows in the ambient light: green by 2.1 s, white again by 42.1 s. Each
 * test calls build() first, then lets time pass with run() before checking later effects.
 */
#include "game/setpieces/SearchLightOn.h"

#include "game/mission/MissionTestScene.h"

namespace sr::test {
namespace {

// Level 1 with the search-light switch: a volume at the origin, its button (hidden until the
// player comes near), the timer and the dummy blockage, and a walker tagged as the player.
class AlarmSearchLightTest : public MissionTest {
protected:
    void build(int level = 1) {
        MissionSceneOptions o;
        o.extraObjects = R"(
            {"name": "Walker", "tag": "Player", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Rigidbody", "useGravity": false},
                            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}]},
            {"name": "Switch1", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]},
                {"type": "SearchLightOn", "SearchLightButton": {"ref": "Button"}, "Timer": {"ref": "Timer"},
                 "DummyBloackage": {"ref": "Blockage"}}]},
            {"name": "Button", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Timer", "active": false},
            {"name": "Blockage"})";
        loadMission(level, o);
        run(0.1);
    }
    bool active(std::string_view path) { return object(path).activeSelf(); }
    void walkTo(float z) {
        // The volume reaches 1.5 m from the origin, so z = 0 is inside and z = -10 outside; the
        // run after the jump lets physics report it.
        object("Walker").transform().setPosition({0, 0, z});
        run(0.15);
    }
    // Bypasses the UI button, so a test can press while Button is still inactive, without walking
    // in first.
    void tap() { object("Switch1").sendMessage("ButtonClickSearchLight"); }
    Color ambient() { return engine.scene().service<RenderSettings>().ambientLight(); }
    static Color green() { return Color{0, 1, 0, 1}; }
};

TEST_F(AlarmSearchLightTest, TheButtonIsThereOnlyWhileThePlayerIsNear) {
    build();
    EXPECT_FALSE(active("Button"));
    walkTo(0);
    EXPECT_TRUE(active("Button"));
    walkTo(-10);
    EXPECT_FALSE(active("Button"));
}

TEST_F(AlarmSearchLightTest, PressingItOpensTheWayAndRunsTheSearchLightSequence) {
    build();
    walkTo(0);
    tap();
    EXPECT_FALSE(active("Blockage"));
    EXPECT_TRUE(active("Timer"));
    EXPECT_FALSE(component<Image>("Button").enabled());
    EXPECT_FALSE(component<Button>("Button").interactable) << "an unseen button takes no second press";
    EXPECT_TRUE(active("Switch"));  // the controller's short scene

    run(2.1);
    EXPECT_FALSE(active("Switch"));
    EXPECT_EQ(ambient(), green());
    run(40);
    EXPECT_EQ(ambient(), Color::white());
}

TEST_F(AlarmSearchLightTest, TheSequenceEndsWithTheSwitchsObject) {
    build();
    tap();
    run(2.1);
    ASSERT_EQ(ambient(), green());
    object("Switch1").setActive(false);
    // 2.1 + 41 = 43.1 s after the press, past the 42.1 s by which an undisturbed sequence is
    // white, so green here means it stopped.
    run(41);
    EXPECT_EQ(ambient(), green());  // the light never comes back
}

TEST_F(AlarmSearchLightTest, OnOtherLevelsTheButtonDoesNothing) {
    build(3);
    // Read before the press, so the check holds whatever light level 3 starts with.
    const Color before = ambient();
    tap();
    run(3);
    EXPECT_TRUE(active("Blockage"));
    EXPECT_FALSE(active("Timer"));
    EXPECT_FALSE(active("Switch"));
    EXPECT_EQ(ambient(), before);
}

}  // namespace
}  // namespace sr::test
