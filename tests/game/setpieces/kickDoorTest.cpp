/*
 * Plays a kick clip whose event opens a door, once with a door that has an opening clip and once
 * with an object that has no Animation, which must lead to a log line and not to a crash.
 */
#include "game/setpieces/kickDoor.h"

#include "game/GameFixture.h"

namespace sr::test {
namespace {

class DoorKickTest : public GameTest {
protected:
    // The name given here becomes the handler's door reference in the scene text.
    void build(const std::string& door) {
        load(R"({"objects": [
            {"name": "Door", "components": [{"type": "Animation", "playAutomatically": false,
                "clips": [{"clip": "doorOpenAnim"}]}]},
            {"name": "Bare"},
            {"name": "Kick", "components": [
                {"type": "Animation", "clip": {"clip": "DoorKick"}, "clips": [{"clip": "DoorKick"}]},
                {"type": "kickDoor", "dooor": {"ref": ")" +
             door + R"("}}]}]})");
    }
};

TEST_F(DoorKickTest, TheClipsEventOpensTheDoor) {
    build("Door");
    Animation& door = component<Animation>("Door");
    stepFrames(6);  // 0.1 s: before the kick
    // The door does not play on its own, so any playing seen later comes from the kick's event.
    EXPECT_FALSE(door.isPlaying("doorOpenAnim"));
    stepFrames(9);  // past 0.2 s
    EXPECT_TRUE(door.isPlaying("doorOpenAnim"));
}

TEST_F(DoorKickTest, ADoorWithoutClipsIsReportedNotFatal) {
    build("Bare");
    // Twenty frames are about 0.33 seconds, well past the event at 0.2.
    stepFrames(20);
    EXPECT_TRUE(engine.log().contains("Kick: kickDoor.openTheDoor: dooor has no Animation"));
}

}  // namespace
}  // namespace sr::test
