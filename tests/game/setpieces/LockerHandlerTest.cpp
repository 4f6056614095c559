/*
 * Walks the player up to a locker volume and taps its image, with a LockerHandler on the trigger
 * scene of DoorTest. While the mission's seen flag is false, a tap plays the takedown: green
 * light, controls and characters hidden, music stopped, cutscene shown. Once the flag is true, the
 * tap is counted and the room stays as it was. Leaving the volume hides the image and resets the
 * count.
 */
#include "game/setpieces/LockerHandler.h"

#include "game/setpieces/DoorTestScene.h"

namespace sr::test {
namespace {

using nlohmann::json;

class LockerTakedownTest : public DoorTest {
protected:
    LockerTakedownTest() {
        build({{"type", "LockerHandler"},
               {"lockerImage", {{"ref", "Image"}}},
               {"cutScene", {{"ref", "CutScene"}}},
               {"criminal", {{"ref", "Criminal"}}},
               {"hostage", {{"ref", "Hostage"}}},
               {"gameHandlerScript", {{"ref", "Mission"}}},
               {"soundHandler", {{"ref", "Audio"}}}});
    }
    game::LockerHandler& locker() { return component<game::LockerHandler>("Volume"); }
    Color ambient() { return engine.scene().service<RenderSettings>().ambientLight(); }
};

TEST_F(LockerTakedownTest, WalkingUpOffersTheImageAndWalkingAwayWithdrawsItAndForgetsTheTaps) {
    walkIn();
    EXPECT_TRUE(active("Image"));
    // Keeps the tap from starting the takedown, which would hide the image before walkOut() gets
    // to do it.
    mission().seen = true;
    tap("clickNeckGrabImage");
    EXPECT_EQ(locker().clickCounter, 1);
    walkOut();
    EXPECT_FALSE(active("Image"));
    EXPECT_EQ(locker().clickCounter, 0);
}

TEST_F(LockerTakedownTest, ATapTurnsTheRoomGreenAndPlaysTheTakedown) {
    walkIn();
    tap("clickNeckGrabImage");

    const Color green{0, 1, 0, 1};
    EXPECT_EQ(ambient(), green);
    EXPECT_EQ(hudCalls("uiHandler.hideControls"), 1u);
    EXPECT_FALSE(active("Criminal"));
    EXPECT_FALSE(active("Hostage"));
    EXPECT_FALSE(active("Image"));
    // build() started the music, so the silence comes from the tap.
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(cues("lockerOpen"), 1u);
    EXPECT_TRUE(active("CutScene"));
}

TEST_F(LockerTakedownTest, OnceSeenTheTapIsCountedButTheRoomStaysAsItWas) {
    // Read before the tap, so the check holds for whatever light the scene starts with.
    const Color before = ambient();
    mission().seen = true;
    walkIn();
    tap("clickNeckGrabImage");

    EXPECT_EQ(locker().clickCounter, 1);
    EXPECT_EQ(ambient(), before);
    EXPECT_TRUE(active("Hostage"));
    EXPECT_FALSE(active("CutScene"));
    EXPECT_EQ(cues("lockerOpen"), 0u);
}

}  // namespace
}  // namespace sr::test
