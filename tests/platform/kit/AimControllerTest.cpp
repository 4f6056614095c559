// The aim controller places the weapon holder and eases the field of view; the sway turns the
// holder against the look.
#include "RigFixture.h"

namespace sr::test {
namespace {

using AimControllerTest = RigTest;

// Which pose the holder settles at.
struct PoseCase {
    const char* name;
    bool zoomed, sprint, reloading, canZoom;
    float x, y;
    float fov;
};
constexpr PoseCase kPoses[] = {
    {"hip", false, false, false, true, -0.02f, 0.0127f, 60},
    {"aiming", true, false, false, true, -0.07f, 0.032f, 55},
    {"aiming with a weapon that cannot zoom", true, false, false, false, -0.02f, 0.0127f, 60},
    {"sprinting", false, true, false, true, 0.075f, 0.0075f, 60},
    {"sprinting while reloading keeps the hip pose", false, true, true, true, -0.02f, 0.0127f, 60},
};

TEST_F(AimControllerTest, HolderSettlesAtTheWeaponsPoseAndTheViewZooms) {
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(c.name);
        loadRig();
        gun().canZoom = c.canZoom;
        aim().zoomed = c.zoomed;
        aim().reloading = c.reloading;
        input().moveY = c.sprint ? 1.0f : 0.0f;
        input().sprintHold = c.sprint;
        seconds(0.2);
        EXPECT_GT(std::abs(holder().localPosition().x - c.x), 1e-4f) << "eases, does not jump";
        seconds(1.5);
        // Sprinting bobs the weapon a little; the pose is what it bobs about.
        const float bobTol = c.sprint ? 0.02f : 1e-3f;
        EXPECT_NEAR(holder().localPosition().x, c.x, bobTol);
        EXPECT_NEAR(holder().localPosition().y, c.y, bobTol);
        EXPECT_NEAR(camera().fieldOfView, c.fov, 0.01f);
    }
}

TEST_F(AimControllerTest, OffsetsLowerTheWeaponAndKickBackReturns) {
    loadRig();
    seconds(1);
    const glm::vec3 rest = holder().localPosition();
    aim().switchOffset = -0.4f;
    seconds(1);
    EXPECT_NEAR(holder().localPosition().y, rest.y - 0.4f, 1e-3f);
    aim().switchOffset = 0;
    aim().jumpAmt = -0.05f;
    seconds(1);
    EXPECT_NEAR(holder().localPosition().y, rest.y - 0.05f, 1e-3f) << "the landing dip applies at once";
    aim().jumpAmt = 0;
    stepFrames(1);
    EXPECT_NEAR(holder().localPosition().y, rest.y, 1e-3f);

    ASSERT_TRUE(aim().callOperation("kickBack", {}));
    EXPECT_FLOAT_EQ(aim().kickBackAmt, -0.025f);
    stepFrames(1);
    EXPECT_LT(holder().localPosition().z, rest.z - 0.01f);
    seconds(1);
    EXPECT_NEAR(holder().localPosition().z, rest.z, 1e-4f);
    aim().zoomed = true;
    aim().kickBack();
    EXPECT_FLOAT_EQ(aim().kickBackAmt, -0.0175f);
}

// The player's own component holds the aiming flag; the aim controller follows it, wherever it
// sits on the object.
class PlayerVitals : public Component {
public:
    static void reflect(Reflection<PlayerVitals>& r) { r.field("zoomed", &PlayerVitals::zoomed); }
    bool zoomed = false;
};

TEST_F(AimControllerTest, MirrorsThePlayersAimingFlag) {
    engine.registry().add<PlayerVitals>("PlayerVitals");
    for (bool vitalsFirst : {true, false}) {
        SCOPED_TRACE(vitalsFirst ? "vitals before the aim controller" : "vitals after it");
        std::string scene = rigScene();
        const std::string vitals = R"({"type": "PlayerVitals"}, )";
        const std::string anchor = vitalsFirst ? R"({"type": "InputRecord"})" : R"({"type": "AimController")";
        scene.insert(scene.find(anchor), vitals);
        load(scene);
        auto& player = component<PlayerVitals>("Player");
        stepFrames(2);
        EXPECT_FALSE(aim().zoomed);
        player.zoomed = true;
        stepFrames(1);
        EXPECT_TRUE(aim().zoomed);
        aim().zoomed = false;  // the player's flag wins every frame
        stepFrames(1);
        EXPECT_TRUE(aim().zoomed);
        player.zoomed = false;
        stepFrames(1);
        EXPECT_FALSE(aim().zoomed);
    }
}

TEST_F(AimControllerTest, AimingSlowsTheWalk) {
    loadRig();
    aim().zoomed = true;
    input().moveY = 1;
    seconds(1);
    EXPECT_NEAR(mover().horizontalSpeed(), 4.0f * 0.6f, 0.05f);
}

TEST_F(AimControllerTest, SwayLagsTheHolderAgainstTheLookButKeepsItsAimTrue) {
    loadRig();
    input().lookX = 1;
    stepFrames(10);
    const auto& sway = component<kit::WeaponSway>("Player/CameraRig/MainCamera/Holder");
    EXPECT_LT(sway.swayOffset.x, 0) << "the view turns right, the weapon lags left";
    EXPECT_LT(sway.swayAngles.z, -0.1f) << "and rolls a touch";
    // Shots leave along the weapon's forward axis: the sway must not turn it off the view's.
    const glm::vec3 fwd =
        glm::inverse(object("Player/CameraRig/MainCamera").transform().rotation()) * holder().forward();
    EXPECT_NEAR(fwd.x, 0, 1e-4f);
    EXPECT_NEAR(fwd.y, 0, 1e-4f);
    // The zoomed amount scales it.
    gun().swayAmountZoomed = 0;
    aim().zoomed = true;
    input().lookX = 0;
    seconds(1);
    EXPECT_NEAR(sway.swayAngles.z, 0, 1e-3f);
    input().lookX = 1;
    stepFrames(10);
    EXPECT_NEAR(sway.swayAngles.z, 0, 1e-3f);
    EXPECT_NEAR(sway.swayOffset.x, 0, 1e-4f);
}

}  // namespace
}  // namespace sr::test
