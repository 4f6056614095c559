/*
 * Runs the breach cut scene's clip and checks what its two events do to the player's view and to
 * play. The hide event looks for the active rig, stores its number in a counter and hides that
 * rig's three parts; the end event uses the counter to show them again, then restores music,
 * controls, mission timer and the player's body. The order matters, because an end without a hide
 * finds the counter at 0 and falls back to rig three.
 */
#include "game/setpieces/animEnder.h"

#include "game/setpieces/DoorTestScene.h"

namespace sr::test {
namespace {

using nlohmann::json;

// The breach cut scene on level 14 with the player's view: child 0 is not a rig, children 1 to 3
// are rigs whose first child holds the three first-person parts.
class CutBreachEndTest : public DoorTest {
protected:
    // Passing 0 as the active rig leaves all three rigs inactive, since they are numbered from 1.
    void build(const char* clip, int activeRig) {
        auto rig = [&](int i) {
            return json{{"name", "Rig" + std::to_string(i)},
                        {"active", i == activeRig},
                        {"children",
                         {{{"name", "Arms"}, {"children", {{{"name", "P0"}}, {{"name", "P1"}}, {{"name", "P2"}}}}}}}};
        };
        DoorTest::build({{"type", "Scripted"}},
                        json::array({
                            {{"name", "View"}, {"children", {{{"name", "Camera"}}, rig(1), rig(2), rig(3)}}},
                            {{"name", "Breach"},
                             {"components",
                              {{{"type", "Animation"}, {"clip", {{"clip", clip}}}},
                               {{"type", "animEnder"},
                                {"cutScene", {{"ref", "Breach"}}},
                                {"uiHandlerScript", {{"ref", "HUD"}}},
                                {"gameHandlerScript", {{"ref", "Mission"}}},
                                {"player", {{"ref", "View"}}},
                                {"soundHandler", {{"ref", "Audio"}}},
                                {"player2", {{"ref", "Player"}}}}}}},
                        }));
    }
    // Returns the state of P0 and fails the test if P1 or P2 differs from it. The parts' own flags
    // are read, so a part under an inactive rig can still count as shown.
    bool partsShown(int rig) {
        const std::string arms = "View/Rig" + std::to_string(rig) + "/Arms/";
        const bool p0 = active(arms + "P0");
        EXPECT_EQ(active(arms + "P1"), p0);
        EXPECT_EQ(active(arms + "P2"), p0);
        return p0;
    }
    Rigidbody& body() { return component<Rigidbody>("Player"); }
    game::animEnder& ender() { return component<game::animEnder>("Breach"); }
};

TEST_F(CutBreachEndTest, TheClipHidesTheActiveRigAndHandsPlayBack) {
    build("CutBreach", 2);  // hidePlayer at 0.1 s, endTheAnim at 0.6 s
    // The body, the kick sound and the music are put in the opposite of the state expected at the
    // end, so each later check proves a change.
    body().isKinematic = true;
    body().velocity = {0, 0, 3};
    object("Audio/kickDoor").getComponent<AudioSource>()->play();
    music().stop();

    // Two steps reach 0.2 seconds, between the hide at 0.1 and the end at 0.6.
    stepFrames(2, 0.1f);
    EXPECT_EQ(ender().counter, 2);
    EXPECT_FALSE(partsShown(2));
    EXPECT_TRUE(partsShown(1));
    EXPECT_TRUE(partsShown(3));

    // Five more steps make 0.7 seconds, past the end event.
    stepFrames(5, 0.1f);
    EXPECT_TRUE(partsShown(2));
    EXPECT_FALSE(component<AudioSource>("Audio/kickDoor").isPlaying());
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(hudCalls("uiHandler.showControls"), 1u);
    EXPECT_TRUE(mission().startTimer);
    // The cut scene reference points at the object that carries the handler, so the handler
    // switches off its own object.
    EXPECT_FALSE(active("Breach"));
    EXPECT_FALSE(body().isKinematic);
    EXPECT_EQ(body().velocity, glm::vec3(0, 0, 0));
}

TEST_F(CutBreachEndTest, TheRigFoundIsTheFirstActiveOneAndRigThreeOtherwise) {
    struct Case {
        int activeRig;  // 0: none
        int hidden;
    };
    // With rig 2 active the counter becomes 2 and only rig 2 loses its parts. With none active the
    // search ends at 3, so rig three is hidden although it is inactive too.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{0, 3}}) {
        SCOPED_TRACE(c.activeRig);
        build("CutBreach", c.activeRig);
        stepFrames(2, 0.1f);
        EXPECT_EQ(ender().counter, c.hidden);
        for (int rig = 1; rig <= 3; ++rig) EXPECT_EQ(partsShown(rig), rig != c.hidden) << rig;
    }
}

TEST_F(CutBreachEndTest, AnEndWithoutAHideShowsRigThree) {
    build("CutBreachEndOnly", 1);
    // One part of each rig is hidden by hand, so whichever comes back was shown by the end event.
    for (int rig = 1; rig <= 3; ++rig) {
        object("View/Rig" + std::to_string(rig) + "/Arms/P0").setActive(false);
    }
    stepFrames(3, 0.1f);
    EXPECT_EQ(ender().counter, 0);
    EXPECT_TRUE(active("View/Rig3/Arms/P0"));
    // Rig 1 is the active one, yet its part stays hidden: the end event follows the counter and
    // does not search again.
    EXPECT_FALSE(active("View/Rig1/Arms/P0"));
}

}  // namespace
}  // namespace sr::test
