#include "game/setpieces/openLockerDoor.h"

#include "game/GameFixture.h"

namespace sr::test {
namespace {

// The locker cut scene: its clip raises `openSafe` at 0.1 s, `pickUpItem` at 0.2 s and
// `hideKeys` at 0.5 s, and ends at 0.6 s.
class DoorLockerTest : public GameTest {
protected:
    DoorLockerTest() {
        load(R"({"objects": [
            {"name": "Player", "tag": "Player"},
            {"name": "Safe", "components": [{"type": "Animation", "playAutomatically": false,
                "clips": [{"clip": "lockerOpener"}]}]},
            {"name": "Keys"},
            {"name": "Briefcase", "active": false},
            {"name": "Hand", "components": [
                {"type": "Animation", "clip": {"clip": "DoorLocker"},
                 "clips": [{"clip": "DoorLocker"}, {"clip": "pickKey"}]},
                {"type": "openLockerDoor", "safe": {"ref": "Safe"}, "keys": {"ref": "Keys"},
                 "BriefCaseInHand": {"ref": "Briefcase"}}]}]})");
    }
    bool active(std::string_view path) { return object(path).activeSelf(); }
    Animation& safe() { return component<Animation>("Safe"); }
    Animation& hand() { return component<Animation>("Hand"); }
};

TEST_F(DoorLockerTest, TheCutScenesClipOpensTheSafeTakesTheKeyAndHandsOverTheBriefcase) {
    stepFrames(9);  // 0.15 s
    EXPECT_TRUE(safe().isPlaying("lockerOpener"));
    EXPECT_TRUE(active("Keys"));

    stepFrames(6);  // 0.25 s: the key pick waits for the cut scene's clip to end
    EXPECT_FALSE(hand().isPlaying("pickKey"));

    stepFrames(18);  // 0.55 s
    EXPECT_FALSE(active("Keys"));
    EXPECT_TRUE(active("Briefcase"));

    stepFrames(6);  // 0.65 s: the cut scene's clip is done
    EXPECT_TRUE(hand().isPlaying("pickKey"));
    stepFrames(30);
    EXPECT_FALSE(safe().isPlaying());
    EXPECT_NEAR(object("Safe").transform().localEulerAngles().y, 240.0f, 1e-3f);  // -120 read in [0, 360)
}

TEST_F(DoorLockerTest, TheUseActionDoesNotOpenTheLockerOnlyItsCutSceneDoes) {
    // The player's use ray sends these to whatever it points at; the locker's events are clip
    // events with their own spelling, so a use on the locker leaves it shut.
    hand().stop();
    GameObject& locker = object("Hand");
    locker.sendMessageUpwards("PickUpItem", Value(Ref<Object>(&object("Player"))), false);
    locker.sendMessageUpwards("ActivateObject", Value(), false);
    stepFrames(30);
    EXPECT_FALSE(safe().isPlaying());
    EXPECT_FALSE(hand().isPlaying("pickKey"));
    EXPECT_TRUE(active("Keys"));
    EXPECT_FALSE(active("Briefcase"));

    // Called by name, the events do what the clip would have them do.
    locker.sendMessage("openSafe");
    locker.sendMessage("hideKeys");
    stepFrames(1);
    EXPECT_TRUE(safe().isPlaying("lockerOpener"));
    EXPECT_TRUE(active("Briefcase"));
}

}  // namespace
}  // namespace sr::test
