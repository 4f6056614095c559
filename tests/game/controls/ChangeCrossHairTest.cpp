/*
 * Checks which reticle the detector on the camera picks from what lies straight ahead. The tests
 * build a scene from boxes on numbered layers, step frames so that the detector casts its ray, and
 * then read its flag and, in most checks of the choice, the texture of the player's crosshair. The
 * flag lasts from frame to frame: a looked-through hit leaves it alone and an empty ray clears it.
 */
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/controls/ChangeCrossHair.h"
#include "game/player/FPSPlayer.h"
#include "platform/kit/Crosshair.h"

namespace sr::test {
namespace {

using game::ChangeCrossHair;

struct Box {
    int layer;
    float z;  // metres ahead of the camera
};

// The camera 1.6 m up looking along +Z, the player (with its crosshair) off to the side, and a
// thin box per entry straight ahead.
std::string crosshairScene(const std::vector<Box>& boxes, const std::string& detectorFields = "") {
    // The scene is put together as raw JSON text. detectorFields lands right behind the last field
    // of ChangeCrossHair, so it has to begin with its own comma.
    std::string scene = R"({"objects": [
        {"name": "Player", "transform": {"position": [10, 0, 0]}, "components": [
            {"type": "FPSPlayer", "removePrefabRoot": false, "CrosshairGuiObj": {"template": "PlayerCrosshair"},
             "aimingReticle": "aim", "enemyAimingReticle": "enemy"}]},
        {"name": "Eye", "tag": "MainCamera", "transform": {"position": [0, 1.6, 0]}, "components": [
            {"type": "Camera"},
            {"type": "ChangeCrossHair", "fpsPlayer": {"ref": "Player", "component": "FPSPlayer"})" +
                        detectorFields + "}]}";
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // The names follow the order of the list: {{0, 3}, {13, 5}} gives Box0 at 3 m and Box1 at
        // 5 m.
        scene += R"(, {"name": "Box)" + std::to_string(i) + R"(", "layer": )" + std::to_string(boxes[i].layer) +
                 R"(, "transform": {"position": [0, 1.6, )" + std::to_string(boxes[i].z) +
                 R"(]}, "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]}]})";
    }
    return scene + "]}";
}

class ChangeCrossHairTest : public GameTest {
protected:
    ChangeCrossHair& detector() { return component<ChangeCrossHair>("Eye"); }
    std::string reticle() {
        auto& player = component<game::FPSPlayer>("Player");
        return player.CrosshairGuiObjInstance->getComponentInChildren<kit::Crosshair>(true)->texture;
    }
};

TEST_F(ChangeCrossHairTest, TheNearestHitThatMattersPicksTheReticle) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        bool enemy;
    };
    // Layers 13 and 27 count as enemies, while 26, 10 and 19 end the search without one. With {0,
    // 3}, {20, 4}, {13, 5} the first two are looked through and the box at 5 m decides.
    const std::vector<Case> cases = {
        {"nothing ahead", {}, false},
        {"an enemy", {{13, 5}}, true},
        {"an enemy on the shot layer", {{27, 5}}, true},
        {"a hostage in front of an enemy", {{26, 3}, {13, 5}}, false},
        {"an enemy in front of a hostage", {{13, 3}, {26, 5}}, true},
        {"a shot stopper in front of an enemy", {{10, 3}, {13, 5}}, false},
        {"a prop in front of an enemy", {{19, 3}, {13, 5}}, false},
        {"an enemy behind a looked-through layer", {{0, 3}, {20, 4}, {13, 5}}, true},
        {"an enemy behind an object that ignores rays", {{2, 3}, {13, 5}}, true},
        {"only looked-through layers", {{0, 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, because the detector would otherwise carry its last answer
        // into the next one.
        load(crosshairScene(c.boxes));
        stepFrames(2);
        EXPECT_EQ(detector().isEnemyDetected, c.enemy);
        EXPECT_EQ(reticle(), c.enemy ? "enemy" : "aim");
    }
}

TEST_F(ChangeCrossHairTest, LookedThroughHitsKeepTheLastAnswerAndAnEmptyRayClearsIt) {
    load(crosshairScene({{0, 3}, {13, 5}}));
    stepFrames(2);
    ASSERT_TRUE(detector().isEnemyDetected);

    // The robber steps away: only the looked-through wall is left, so the answer stays.
    object("Box1").setActive(false);
    stepFrames(2);
    EXPECT_TRUE(detector().isEnemyDetected);
    EXPECT_EQ(reticle(), "enemy");

    // Nothing at all along the ray.
    object("Box0").setActive(false);
    stepFrames(2);
    EXPECT_FALSE(detector().isEnemyDetected);
    EXPECT_EQ(reticle(), "aim");
}

TEST_F(ChangeCrossHairTest, TheRayFollowsTheCameraAndStopsAtItsLength) {
    // The box is 0.2 deep, so its near face is at 4.9 m, beyond a ray of 4 m.
    load(crosshairScene({{13, 5}}, R"(, "DetectorLength": 4)"));
    stepFrames(2);
    EXPECT_FALSE(detector().isEnemyDetected);

    detector().DetectorLength = 20000;
    stepFrames(1);
    EXPECT_TRUE(detector().isEnemyDetected);

    // Turned away, the enemy is out of the ray.
    object("Eye").transform().setEulerAngles({0, 90, 0});
    // The turn swings the ray off the Z axis, on which the box stands.
    stepFrames(1);
    EXPECT_FALSE(detector().isEnemyDetected);
    // The scene text does not give myCamera, so the detector has filled it in from its own object.
    EXPECT_EQ(detector().myCamera.get(), object("Eye").getComponent<Camera>());
}

}  // namespace
}  // namespace sr::test
