/*
 * Checks that a trigger volume switches on a hidden room when the player's body enters it, and
 * leaves it on afterwards. The fixture loads one scene with a player, an untagged crate and an
 * inactive room; the test then teleports a body and steps frames so that the physics can report
 * the overlap.
 */
#include "game/setpieces/otherRoomHandler.h"

#include "game/GameFixture.h"

namespace sr::test {
namespace {

class AlarmOtherRoomTest : public GameTest {
protected:
    AlarmOtherRoomTest() {
        load(R"({"objects": [
            {"name": "Player", "tag": "Player", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "CapsuleCollider"}]},
            {"name": "Crate", "transform": {"position": [5, 0, -10]},
             "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
            {"name": "Door", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]},
                {"type": "otherRoomHandler", "room2": {"ref": "Room"}}]},
            {"name": "Room", "active": false}]})");
        // Both bodies spend a frame 10 units away, well outside the 3-unit trigger, so a later
        // move counts as entering it.
        stepFrames(1);
    }
    void moveTo(std::string_view path, const glm::vec3& p) {
        object(path).transform().setPosition(p);
        stepFrames(3);
    }
};

TEST_F(AlarmOtherRoomTest, OnlyThePlayerRevealsTheRoomAndItStaysShown) {
    moveTo("Crate", {0, 0, 0});
    EXPECT_FALSE(object("Room").activeSelf());
    moveTo("Player", {1, 0, 0});
    EXPECT_TRUE(object("Room").activeSelf());
    moveTo("Player", {0, 0, -10});
    EXPECT_TRUE(object("Room").activeSelf());
}

}  // namespace
}  // namespace sr::test
