/*
 * Walks the player into the alarm box's volume with different kill counts and taps the image it
 * offers. Entering with exactly eleven kills shows the image, hides the controls and disables the
 * volume's collider, and a tap then swaps the music for the alarm sound and starts the cut scene.
 * The tests set the kill count on the mission controller before walking in, because the entry is
 * what triggers the check.
 */
#include "game/setpieces/alarmHandler.h"

#include "game/setpieces/DoorTestScene.h"

namespace sr::test {
namespace {

class AlarmBoxTest : public DoorTest {
protected:
    AlarmBoxTest() {
        build({{"type", "alarmHandler"},
               {"AlarmImage", {{"ref", "Image"}}},
               {"cutScene", {{"ref", "CutScene"}}},
               {"uiHandlerScript", {{"ref", "HUD"}}},
               {"gameHandlerScript", {{"ref", "Mission"}}},
               {"soundHandler", {{"ref", "Audio"}}}});
    }
    game::alarmHandler& alarm() { return component<game::alarmHandler>("Volume"); }
};

TEST_F(AlarmBoxTest, OnlyElevenKillsOfferTheAlarm) {
    // The offer switches the volume off, so the one that succeeds comes last.
    for (const auto& [kills, offered] : {std::pair{10, false}, {12, false}, {11, true}}) {
        SCOPED_TRACE(kills);
        // Leaving first turns each pass into a new entry, and hiding the image removes what an
        // earlier pass may have shown.
        walkOut();
        object("Image").setActive(false);
        mission().killCount = kills;
        walkIn();
        EXPECT_EQ(active("Image"), offered);
        // A refused entry keeps the collider enabled, which is what lets the next kill count be
        // tried.
        EXPECT_EQ(component<BoxCollider>("Volume").enabled(), !offered);
    }
    EXPECT_EQ(hudCalls("uiHandler.hideControls"), 1u);
}

TEST_F(AlarmBoxTest, TheAlarmIsOfferedOnce) {
    mission().killCount = 11;
    walkIn();
    walkOut();
    // The image is hidden by hand so that a second offer would be visible.
    object("Image").setActive(false);
    walkIn();
    EXPECT_FALSE(active("Image"));
    EXPECT_EQ(hudCalls("uiHandler.hideControls"), 1u);
}

TEST_F(AlarmBoxTest, ATapSoundsTheAlarmAndStartsItsCutScene) {
    mission().killCount = 11;
    walkIn();
    ASSERT_TRUE(music().isPlaying());
    tap("clickAlarmImage");

    EXPECT_EQ(alarm().clickCounter, 1);
    EXPECT_EQ(hudCalls("uiHandler.hideControls"), 2u);  // the offer, then the cut scene
    EXPECT_FALSE(active("Image"));
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(cues("activeAlarm"), 1u);
    EXPECT_TRUE(active("CutScene"));
}

}  // namespace
}  // namespace sr::test
