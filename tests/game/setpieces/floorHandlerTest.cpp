#include "game/setpieces/floorHandler.h"

#include "game/GameFixture.h"

namespace sr::test {
namespace {

// A floor zone at the origin and two bodies outside it: the floor is drawn while anything is in.
class AlarmFloorTest : public GameTest {
protected:
    AlarmFloorTest() {
        load(R"({"objects": [
            {"name": "Crate", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
            {"name": "Barrel", "transform": {"position": [5, 0, -10]},
             "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
            {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                {"type": "floorHandler", "floor": {"ref": "Floor"}}]},
            {"name": "Floor", "active": false}]})");
        stepFrames(1);
    }
    bool floorShown() { return object("Floor").activeSelf(); }
    void moveTo(std::string_view path, const glm::vec3& p) {
        object(path).transform().setPosition(p);
        stepFrames(3);
    }
};

TEST_F(AlarmFloorTest, AnyBodyInTheZoneShowsTheFloorAndLeavingHidesIt) {
    moveTo("Crate", {0, 0, 0});
    EXPECT_TRUE(floorShown());
    moveTo("Crate", {0, 0, -10});
    EXPECT_FALSE(floorShown());
}

TEST_F(AlarmFloorTest, ABodyStayingInBringsTheFloorBackAfterAnotherLeaves) {
    moveTo("Crate", {0, 0, 0});
    moveTo("Barrel", {1, 0, 0});
    moveTo("Barrel", {5, 0, -10});  // its leaving hides the floor for a step
    stepFrames(2);
    EXPECT_TRUE(floorShown());
}

}  // namespace
}  // namespace sr::test
