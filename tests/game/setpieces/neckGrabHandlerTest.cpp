/*
 * Walks the player up to the neck-grab volume and taps the image it offers. Entering shows the
 * image and leaving hides it and resets the tap count. A tap starts the takedown only while the
 * mission controller has not marked the player as seen: the controls, criminal, image and music
 * go, and the sound and cut scene start.
 */
#include "game/setpieces/neckGrabHandler.h"

#include "game/setpieces/DoorTestScene.h"

namespace sr::test {
namespace {

using nlohmann::json;

class NeckGrabTest : public DoorTest {
protected:
    NeckGrabTest() {
        build({{"type", "neckGrabHandler"},
               {"neckImage", {{"ref", "Image"}}},
               {"cutScene", {{"ref", "CutScene"}}},
               {"criminal", {{"ref", "Criminal"}}},
               {"gameHandlerScript", {{"ref", "Mission"}}},
               {"soundHandler", {{"ref", "Audio"}}}});
    }
    game::neckGrabHandler& grab() { return component<game::neckGrabHandler>("Volume"); }
};

TEST_F(NeckGrabTest, WalkingUpOffersTheImageAndWalkingAwayWithdrawsItAndForgetsTheTaps) {
    EXPECT_FALSE(active("Image"));
    walkIn();
    EXPECT_TRUE(active("Image"));

    mission().seen = true;  // so the tap is only counted
    tap("clickNeckGrabImage");
    EXPECT_EQ(grab().clickCounter, 1);

    walkOut();
    EXPECT_FALSE(active("Image"));
    // The count was 1 before leaving, so the zero here comes from the exit.
    EXPECT_EQ(grab().clickCounter, 0);
}

TEST_F(NeckGrabTest, ATapPlaysTheTakedown) {
    walkIn();
    ASSERT_TRUE(music().isPlaying());
    tap("clickNeckGrabImage");

    EXPECT_EQ(hudCalls("uiHandler.hideControls"), 1u);
    EXPECT_FALSE(active("Criminal"));
    EXPECT_FALSE(active("Image"));
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(cues("neckGrab"), 1u);
    EXPECT_TRUE(active("CutScene"));
}

TEST_F(NeckGrabTest, OnceSeenTheTapIsCountedButNothingStarts) {
    // The flag is set before the entry and the image is still offered, so being seen blocks the
    // takedown and not the offer.
    mission().seen = true;
    walkIn();
    tap("clickNeckGrabImage");
    tap("clickNeckGrabImage");

    EXPECT_EQ(grab().clickCounter, 2);
    EXPECT_TRUE(active("Image"));
    EXPECT_TRUE(active("Criminal"));
    EXPECT_FALSE(active("CutScene"));
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(cues("neckGrab"), 0u);
    EXPECT_EQ(hudCalls("uiHandler.hideControls"), 0u);
}

TEST_F(NeckGrabTest, SomethingElseEnteringOffersNothing) {
    // The same object walks in without its tag, which shows that the volume recognises the player
    // by tag.
    object("Player").setTag("Untagged");
    walkIn();
    EXPECT_FALSE(active("Image"));
}

}  // namespace
}  // namespace sr::test
