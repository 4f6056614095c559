/*
 * Follows the robber of the level-0 intro through his clip events. One event starts him along his
 * path with the sneaking clip at half speed; a later one swaps him for the criminal, hides the
 * skip button, schedules the objective dialog and creates the screen fade. A second clip uses the
 * other pair of events, which queue the sneaking clip without moving him and then only switch him
 * off.
 */
#include "game/setpieces/endAnimation.h"

#include "game/mission/uiHandler.h"
#include "game/setpieces/DoorTestScene.h"
#include "platform/kit/ScreenFade.h"
#include "platform/pathmover/PathMover.h"

namespace sr::test {
namespace {

using nlohmann::json;

// The level-0 intro: a robber whose intro clip starts his walk and hands over to the objective
// dialog (events changeToWalk at 0.1 s, fadeLevel at 0.6 s).
class CutIntroTest : public DoorTest {
protected:
    // The chosen clip is both the default one and listed next to sneaking, so the robber's
    // Animation has a sneaking state for the events to use and the tests to read.
    void build(const char* clip) {
        DoorTest::build({{"type", "Scripted"}},
                        json::array({{{"name", "Robber"},
                                      {"components",
                                       {{{"type", "Animation"},
                                         {"clip", {{"clip", clip}}},
                                         {"clips", {{{"clip", clip}}, {{"clip", "sneaking"}}}}},
                                        {{"type", "PathMover"}, {"points", {{0, 0, 10}}}, {"speed", 1}},
                                        {{"type", "endAnimation"},
                                         {"criminal", {{"ref", "Criminal"}}},
                                         {"levelLoadFadeObj", {{"template", "CutFade"}}},
                                         {"uiHandlerScript", {{"ref", "HUD"}}}}}}}}));
        // The criminal is switched off after the build so that finding him active later is the
        // work of the fade event.
        object("Criminal").setActive(false);
    }
    GameObject& robber() { return object("Robber"); }
};

TEST_F(CutIntroTest, TheIntroClipStartsTheWalkAndHandsOverToTheObjective) {
    build("CutIntro");
    // The HUD gets the Image object as its skip button, which is shown first so that its hiding
    // can be seen.
    component<game::uiHandler>("HUD").skipButton = &object("Image");
    object("Image").setActive(true);

    stepFrames(2, 0.1f);  // past changeToWalk
    EXPECT_TRUE(component<pathmover::PathMover>("Robber").moving());
    EXPECT_FLOAT_EQ(component<Animation>("Robber").state("sneaking").speed(), 0.5f);
    EXPECT_FALSE(active("Criminal"));

    // Together with the first two steps this reaches 0.7 seconds, past the event at 0.6.
    stepFrames(5, 0.1f);  // past fadeLevel
    EXPECT_TRUE(active("Criminal"));
    EXPECT_FALSE(robber().activeSelf());
    EXPECT_FALSE(active("Image"));  // the HUD's skip button
    // The dialog is only scheduled at this point, so the check looks for the pending call and not
    // for the dialog.
    EXPECT_TRUE(component<game::uiHandler>("HUD").isInvoking("showObjective"));
    GameObject* fade = engine.scene().find("CutFade");
    ASSERT_NE(fade, nullptr);
    EXPECT_NE(fade->getComponent<kit::ScreenFade>(), nullptr);
}

TEST_F(CutIntroTest, SneakingQueuesTheClipAtItsOwnSpeed) {
    // A clip with changeToSneaking at 0.1 s and stopAnim at 0.3 s.
    build("CutSneakStart");
    // This stops at 0.2 seconds, between the two events, while the robber is still active.
    stepFrames(2, 0.1f);
    EXPECT_FALSE(component<pathmover::PathMover>("Robber").moving());
    EXPECT_FLOAT_EQ(component<Animation>("Robber").state("sneaking").speed(), 1.0f);
    stepFrames(3, 0.1f);
    EXPECT_FALSE(robber().activeSelf());
    // Unlike the fade event, the stop event does not bring the criminal in.
    EXPECT_FALSE(active("Criminal"));
}

}  // namespace
}  // namespace sr::test
