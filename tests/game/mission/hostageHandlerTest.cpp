/*
 * Tests a trigger volume that reveals a group of hidden hostages, and its separation from the
 * trigger that completes the level. The fixture adds a room, its hostages and a loose crate to the
 * small mission scene, then moves objects into the volume and lets a few frames pass so that the
 * overlap is noticed. Both components sit on the same room object, so the tests also check that
 * entering it does not finish the level.
 */
#include <string>

#include "game/mission/MissionTestScene.h"
#include "game/mission/hostageHandler.h"
#include "game/mission/levelCompleteCaller.h"

namespace sr::test {
namespace {

// A stealth level with a room whose hostages show when someone walks in, and the goal trigger
// that ends the level once they are reached.
class HostageTriggerTest : public MissionTest {
protected:
    // Must equal the position of TriggerRoom in the scene text below; moveTo() relies on it to
    // place an object in the middle of the volume.
    static constexpr glm::vec3 kRoom{-60, 0, -60};

    void loadRoom() {
        MissionSceneOptions o;
        // The scene's default player has a rigid body but no collider, so without this capsule it
        // could not set off the trigger.
        o.playerExtra = R"(, {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8})";
        o.extraObjects = R"({"name": "TriggerRoom", "transform": {"position": [-60, 0, -60]}, "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]},
                {"type": "hostageHandler", "hostages": {"ref": "TriggerHostages"}},
                {"type": "levelCompleteCaller", "gameHandlerScript": {"ref": "Mission", "component": "GameHandler"}}]},
            {"name": "TriggerHostages", "active": false, "children": [
                {"name": "Hostage", "tag": "Hostage", "components": [{"type": "hostageDamage",
                    "gameHandlerScript": {"ref": "Mission", "component": "GameHandler"}}]}]},
            {"name": "TriggerCrate", "transform": {"position": [0, 0, -200]}, "components": [
                {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
        loadMission(1, o);
        run(0.1);
    }
    void moveTo(std::string_view path, const glm::vec3& p) {
        object(path).transform().setPosition(p);
        stepFrames(3, kStep);
    }
    bool hostagesShown() { return object("TriggerHostages").activeSelf(); }
};

TEST_F(HostageTriggerTest, WalkingInRevealsTheHostagesAndTheGoalEndsTheStealthLevel) {
    loadRoom();
    EXPECT_FALSE(hostagesShown());
    moveTo("Player", kRoom);
    EXPECT_TRUE(hostagesShown());
    // The box is 3 units wide and reaches 1.5 from its centre, so 20 units away is well outside.
    moveTo("Player", kRoom + glm::vec3(0, 0, 20));
    EXPECT_TRUE(hostagesShown()) << "nothing hides them again";

    component<game::levelCompleteCaller>("TriggerRoom").callLevelComplete();
    run(1.1);
    EXPECT_EQ(completeDialogs(), 1u);
}

TEST_F(HostageTriggerTest, AnyColliderRevealsThem) {
    loadRoom();
    // The crate carries neither a tag nor a player component, so the reveal cannot depend on who
    // enters.
    moveTo("TriggerCrate", kRoom);
    EXPECT_TRUE(hostagesShown());
    EXPECT_EQ(completeDialogs(), 0u) << "revealing hostages is not the goal";
}

}  // namespace
}  // namespace sr::test
