/*
 * Checks which of four hidden rooms a trigger shows, depending on flags set on its component and
 * on the tag of the body that enters. Each case builds the scene, moves the walker into the
 * trigger and compares the names of the active rooms.
 */
#include "game/setpieces/roomHandler.h"

#include "game/GameFixture.h"

namespace sr::test {
namespace {

class AlarmRoomTest : public GameTest {
protected:
    // The flags text is pasted right after the room4 entry of the JSON object, so unless it is
    // empty it must begin with a comma.
    void build(const std::string& flags, const std::string& walkerTag = "Player") {
        load(R"({"objects": [
            {"name": "Walker", "tag": ")" +
             walkerTag + R"(", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "CapsuleCollider"}]},
            {"name": "Door", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]},
                {"type": "roomHandler", "room1": {"ref": "R1"}, "room2": {"ref": "R2"},
                 "room3": {"ref": "R3"}, "room4": {"ref": "R4"})" +
             flags + R"(}]},
            {"name": "R1", "active": false}, {"name": "R2", "active": false},
            {"name": "R3", "active": false}, {"name": "R4", "active": false}]})");
        stepFrames(1);
        object("Walker").transform().setPosition({0, 0, 0});
        stepFrames(3);
    }
    // Joins the names in room order, so "R1" also proves that R2 to R4 stayed hidden, and "" that
    // nothing was shown.
    std::string shown() {
        std::string s;
        for (const char* r : {"R1", "R2", "R3", "R4"}) {
            if (object(r).activeSelf()) s += r;
        }
        return s;
    }
};

TEST_F(AlarmRoomTest, ThePlayerRevealsTheFirstFlaggedRoomOnly) {
    struct Case {
        const char* flags;
        const char* shown;
    };
    // Two rows set two flags: Room1 with Room4 gives R1, and Room2 with Room3 gives R2, so the
    // lower number wins.
    for (const Case& c : {Case{"", ""},
                          Case{R"(, "Room1": true, "Room4": true)", "R1"},
                          Case{R"(, "Room2": true, "Room3": true)", "R2"},
                          Case{R"(, "Room3": true)", "R3"},
                          Case{R"(, "Room4": true)", "R4"}}) {
        SCOPED_TRACE(c.flags);
        build(c.flags);
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(AlarmRoomTest, OtherBodiesRevealNothing) {
    build(R"(, "Room1": true)", "Untagged");
    EXPECT_EQ(shown(), "");
}

}  // namespace
}  // namespace sr::test
