/*
 * Walks a tagged player in and out of a trigger volume that holds a DoorHighJack. The circuit
 * number is drawn with the load, and the first entry turns it into scene state: the matching
 * circuit object appears while the timer and the sparks go off. Each test calls build() itself, so
 * it can reload the scene as often as it needs.
 */
#include "game/setpieces/DoorHighJack.h"

#include "game/GameFixture.h"

namespace sr::test {
namespace {

class DoorCircuitTest : public GameTest {
protected:
    void build() {
        load(R"({"objects": [
            {"name": "Player", "tag": "Player", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider"}]},
            {"name": "Room", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]},
                {"type": "DoorHighJack", "DoorCircuit": {"ref": "One"}, "DoorCircuit2": {"ref": "Two"},
                 "Timer": {"ref": "Timer"}, "Sparks": {"ref": "Sparks"}}]},
            {"name": "One", "active": false}, {"name": "Two", "active": false},
            {"name": "Timer"}, {"name": "Sparks"}]})");
    }
    game::DoorHighJack& circuit() { return component<game::DoorHighJack>("Room"); }
    bool active(std::string_view path) { return object(path).activeSelf(); }
    void walkTo(float z) {
        object("Player").transform().setPosition({0, 0, z});
        stepFrames(3);
    }
};

TEST_F(DoorCircuitTest, EachLoadDrawsOneOfTheTwoCircuitsWithEvenOdds) {
    int counts[3] = {0, 0, 0};
    constexpr int kLoads = 400;
    for (int i = 0; i < kLoads; ++i) {
        build();
        const int n = circuit().RoomDoorCircuitNumb;
        ASSERT_TRUE(n == 1 || n == 2) << n;
        ++counts[n];
    }
    // 400 * 4 / 10 = 160. Even odds average 200 draws per circuit with a standard deviation of 10,
    // so the bound leaves four deviations for chance.
    EXPECT_GT(counts[1], kLoads * 4 / 10);
    EXPECT_GT(counts[2], kLoads * 4 / 10);
}

TEST_F(DoorCircuitTest, TheFirstEntryShowsTheDrawnCircuitOnly) {
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        build();
        // Overwrites the draw before the first entry reads it, so both circuits are covered
        // whatever was drawn.
        circuit().RoomDoorCircuitNumb = number;
        walkTo(0);
        EXPECT_FALSE(circuit().OnceEntered);
        EXPECT_FALSE(active("Timer"));
        EXPECT_FALSE(active("Sparks"));
        EXPECT_EQ(active("One"), number == 1);
        EXPECT_EQ(active("Two"), number == 2);
    }
}

TEST_F(DoorCircuitTest, LaterEntriesDoNothing) {
    build();
    walkTo(0);
    walkTo(-10);
    // Undoes what the first entry showed and hid, so a second run of it would be visible.
    object("One").setActive(false);
    object("Two").setActive(false);
    object("Timer").setActive(true);
    walkTo(0);
    EXPECT_FALSE(active("One"));
    EXPECT_FALSE(active("Two"));
    EXPECT_TRUE(active("Timer"));
}

}  // namespace
}  // namespace sr::test
