// The player's body: speeds, stances and ceilings, jumps, ledges, slopes, walls, leaning, water
// and the lean collider, all at 60 frames a second.
#include <cmath>

#include "RigFixture.h"
#include "platform/kit/LeanColliderReceiver.h"

namespace sr::test {
namespace {

using MovementControllerTest = RigTest;

// What the input asks for, and the speed the body settles at.
struct SpeedCase {
    const char* name;
    float moveX, moveY;
    bool sprint, crouch, zoomed;
    float speedMps;
    bool sprintActive;
};
constexpr SpeedCase kSpeeds[] = {
    {"walk forward", 0, 1, false, false, false, 4.0f, false},
    {"strafe right", 1, 0, false, false, false, 4.0f, false},
    {"diagonal is no faster", 1, 1, false, false, false, 4.0f, false},
    {"half stick", 0, 0.5f, false, false, false, 2.0f, false},
    {"walk backwards", 0, -1, false, false, false, 3.2f, false},
    {"sprint forward", 0, 1, true, false, false, 6.5f, true},
    {"sprint held walking backwards", 0, -1, true, false, false, 3.2f, false},
    {"sprint held while strafing only", 1, 0, true, false, false, 4.0f, false},
    {"sprint held while crouching", 0, 1, true, true, false, 2.0f, false},
    {"sprint held while aiming", 0, 1, true, false, true, 2.4f, false},
    {"crouch walk", 0, 1, false, true, false, 2.0f, false},
    {"no input inside the dead band", 0.05f, 0.05f, false, false, false, 0.0f, false},
};

// The distance covered in exactly one second is the speed in metres a second. Against the walking
// speed of 4, the expected figures come to 0.8 backwards (3.2), 0.5 crouched (2.0) and 0.6 while
// aiming (2.4). Several rows hold sprint where it must not take effect, and those expect the speed
// of the gait without it.
TEST_F(MovementControllerTest, SettlesAtTheSpeedOfItsStanceAndGait) {
    for (const SpeedCase& c : kSpeeds) {
        SCOPED_TRACE(c.name);
        loadRig();
        input().moveX = c.moveX;
        input().moveY = c.moveY;
        input().sprintHold = c.sprint;
        input().crouchHold = c.crouch;
        aim().zoomed = c.zoomed;
        // Half a second lets the body reach its final speed, so that the measured second contains
        // no acceleration.
        seconds(0.5);
        const glm::vec3 from = feet();
        seconds(1);
        const glm::vec3 d = feet() - from;
        EXPECT_NEAR(std::hypot(d.x, d.z), c.speedMps, 0.05f);
        EXPECT_NEAR(d.y, 0, 0.01f) << "stays on the floor";
        EXPECT_EQ(mover().sprintActive, c.sprintActive);
        EXPECT_EQ(mover().canRun, c.sprintActive);
        EXPECT_EQ(mover().moving, c.speedMps > 0);
        EXPECT_TRUE(mover().grounded);
    }
}

TEST_F(MovementControllerTest, WalksWhereTheBodyFaces) {
    loadRig();
    object("Player").transform().setEulerAngles({0, 90, 0});  // facing +x
    // The body's yaw follows the look angle, so both are set to 90; with the look angle left at 0
    // the body would be turned back to face +z.
    look().rotationX = 90;
    input().moveY = 1;
    seconds(1);
    EXPECT_GT(feet().x, 3.0f);
    EXPECT_NEAR(feet().z, 0, 0.05f);
}

TEST_F(MovementControllerTest, SprintEndsOnCancelAndNeedsAFreshPress) {
    loadRig();
    input().moveY = 1;
    input().sprintHold = true;
    seconds(0.5);
    ASSERT_TRUE(mover().sprintActive);
    // The cancel flag works as a latch. It ends the sprint although the key is held, stays set
    // while the key stays down, and clears on release, after which a new press starts a sprint
    // again.
    mover().cancelSprint = true;
    stepFrames(2);
    EXPECT_FALSE(mover().sprintActive);
    // A frame lasts about 0.017 s, so the recorded stop time may be one frame old but not two.
    EXPECT_NEAR(mover().sprintStopTime, engine.time().time(), 0.03f);
    seconds(0.5);
    EXPECT_FALSE(mover().sprintActive) << "still held: no sprint";
    EXPECT_TRUE(mover().cancelSprint);
    input().sprintHold = false;
    stepFrames(2);
    EXPECT_FALSE(mover().cancelSprint) << "clears itself once released";
    input().sprintHold = true;
    stepFrames(2);
    EXPECT_TRUE(mover().sprintActive);
}

TEST_F(MovementControllerTest, StancesSetTheCapsuleAndEaseTheCamera) {
    loadRig();
    auto& capsule = component<CapsuleCollider>("Player");
    EXPECT_FLOAT_EQ(capsule.height, 1.8f);
    EXPECT_FLOAT_EQ(mover().cameraHeight, 1.6f);

    input().crouchHold = true;
    stepFrames(2);
    EXPECT_TRUE(mover().crouched);
    EXPECT_FLOAT_EQ(capsule.height, 1.2f);
    // The centre sits at half the height, 1.2 / 2 = 0.6, which keeps the bottom of the capsule at
    // the feet when the stance changes.
    EXPECT_FLOAT_EQ(capsule.center.y, 0.6f);
    EXPECT_GT(mover().cameraHeight, 1.0f) << "the camera eases down, it does not jump";
    EXPECT_LT(mover().cameraHeight, 1.6f);
    seconds(1);
    EXPECT_FLOAT_EQ(mover().cameraHeight, 1.0f);
    EXPECT_FLOAT_EQ(object("Player/CameraRig").transform().localPosition().y, 1.0f);

    input().crouchHold = false;
    // Crouching follows the held key, while prone toggles with each press. Releasing one and
    // pressing the other together must lead from crouched to prone without leaving the crouch flag
    // set.
    press(&kit::InputRecord::proneHold);
    stepFrames(2);
    EXPECT_TRUE(mover().prone);
    EXPECT_FALSE(mover().crouched);
    EXPECT_FLOAT_EQ(capsule.height, 0.6f);
    input().moveY = 1;
    seconds(1);
    EXPECT_TRUE(mover().proneMove);
    input().moveY = 0;

    press(&kit::InputRecord::proneHold);  // the second press gets up
    seconds(0.2);
    EXPECT_FALSE(mover().prone);
    // The capsule has its full height as soon as the player is up, while the camera is still
    // easing. Collision size and view height are therefore not in step during a change of stance.
    EXPECT_FLOAT_EQ(capsule.height, 1.8f);
    EXPECT_LT(mover().cameraHeight, mover().standingCameraHeight) << "still rising";
    seconds(1);
    EXPECT_FLOAT_EQ(mover().cameraHeight, mover().standingCameraHeight);
    EXPECT_NEAR(feet().y, 0, 0.02f);
}

// A ceiling over the player: getting up only as far as there is room for.
struct CeilingCase {
    // The capsule needs 1.8 m to stand and 1.2 m to crouch. A bottom at 1.85 m lets the player
    // stand, 1.5 m leaves room for a crouch only, and 1.0 m for neither, so a prone player has to
    // stay down.
    const char* name;
    float ceilingBottomM;
    bool fromProne;
    bool crouchedAfter, proneAfter;
};
constexpr CeilingCase kCeilings[] = {
    {"crouched under 1.5 m stays crouched", 1.5f, false, true, false},
    {"crouched under 1.85 m stands", 1.85f, false, false, false},
    {"prone under 1.0 m stays prone", 1.0f, true, false, true},
    {"prone under 1.5 m gets to a crouch", 1.5f, true, true, false},
    {"prone under 1.85 m stands", 1.85f, true, false, false},
};

TEST_F(MovementControllerTest, CannotStandUpUnderALowCeiling) {
    for (const CeilingCase& c : kCeilings) {
        SCOPED_TRACE(c.name);
        loadRig();
        if (c.fromProne) {
            press(&kit::InputRecord::proneHold);
        } else {
            input().crouchHold = true;
        }
        stepFrames(3);
        ASSERT_TRUE(c.fromProne ? mover().prone : mover().crouched);
        // The ceiling comes down over the player while it is down.
        GameObject& ceiling = engine.scene().createObject("Ceiling");
        // The box is 0.5 m thick, so its centre lies 0.25 m above the wanted bottom: a ceiling at
        // 1.5 m is placed at 1.75.
        ceiling.transform().setPosition({0, c.ceilingBottomM + 0.25f, 0});
        ceiling.addComponent<BoxCollider>()->size = {4, 0.5f, 4};
        stepFrames(1);
        // Ask to stand.
        if (c.fromProne) {
            press(&kit::InputRecord::proneHold);
        } else {
            input().crouchHold = false;
        }
        seconds(0.5);
        EXPECT_EQ(mover().crouched, c.crouchedAfter);
        EXPECT_EQ(mover().prone, c.proneAfter);
        EXPECT_NEAR(feet().y, 0, 0.03f) << "never pushed through the floor or the ceiling";
    }
}

TEST_F(MovementControllerTest, StandsUpOnceClearOfTheCeiling) {
    // The ceiling's bottom is at 1.75 - 0.25 = 1.5 m and its far edge at z = 2. At the crouching
    // speed of 2 m/s the player is about 1 m along after half a second, still covered, and past
    // the edge after two seconds. No new key press is made, so the wish to stand has to be
    // remembered or tried again until there is room.
    loadRig(box("Ceiling", "[0, 1.75, 0]", "[4, 0.5, 4]"));
    input().crouchHold = true;
    stepFrames(3);
    input().crouchHold = false;
    input().moveY = 1;
    seconds(0.5);
    EXPECT_TRUE(mover().crouched) << "still under it";
    seconds(1.5);
    EXPECT_GT(feet().z, 2.3f);
    EXPECT_FALSE(mover().crouched);
}

TEST_F(MovementControllerTest, JumpRisesAndLands) {
    loadRig();
    EXPECT_TRUE(mover().grounded);
    press(&kit::InputRecord::jumpPress);
    stepFrames(2);
    EXPECT_TRUE(mover().jumping);
    EXPECT_FALSE(mover().grounded);
    EXPECT_FALSE(mover().falling) << "rising";
    float peak = 0;
    bool sawFalling = false;
    // A jump at 4.8 m/s peaks after 4.8 / 9.81 = 0.49 s, about 29 frames, and lands after about
    // 59. The loop's 50 frames thus end in the air, and the second press at i = 30 comes just
    // after the top.
    for (int i = 0; i < 50; ++i) {
        stepFrames(1);
        peak = std::max(peak, feet().y);
        sawFalling = sawFalling || mover().falling;
        if (i == 30) {
            press(&kit::InputRecord::jumpPress);  // no second jump in the air
        }
    }
    // The height follows from v² / 2g = 23.04 / 19.62, about 1.17 m. A second jump taken in the
    // air would carry the peak well beyond the tolerance.
    EXPECT_NEAR(peak, 4.8f * 4.8f / (2 * 9.81f), 0.08f);
    EXPECT_TRUE(sawFalling);
    seconds(0.5);
    EXPECT_TRUE(mover().grounded);
    // This also shows that the press made in the air was not kept and used on landing.
    EXPECT_FALSE(mover().jumping);
    EXPECT_FALSE(mover().falling);
    EXPECT_FLOAT_EQ(mover().fallingDistance, 0);
    EXPECT_NEAR(feet().y, 0, 0.02f);
}

TEST_F(MovementControllerTest, CannotJumpWhileCrouched) {
    loadRig();
    input().crouchHold = true;
    stepFrames(3);
    press(&kit::InputRecord::jumpPress);
    seconds(0.3);
    EXPECT_FALSE(mover().jumping);
    EXPECT_NEAR(feet().y, 0, 0.02f);
}

TEST_F(MovementControllerTest, WalkingOffALedgeFallsAndLands) {
    // A 2 m high platform under the player, its edge 1 m ahead.
    loadRig(box("Platform", "[0, 1, 0]", "[4, 2, 2]"), "", "[0, 2.02, 0]");
    ASSERT_TRUE(mover().grounded);
    input().moveY = 1;
    float mostFallen = 0;
    bool sawFalling = false;
    // Ninety frames are 1.5 s: roughly a quarter of a second to walk the metre to the edge, then
    // about 0.64 s to fall 2 m, with time left to land.
    for (int i = 0; i < 90; ++i) {
        stepFrames(1);
        if (!mover().grounded) {
            // Walking off an edge counts as falling but not as jumping, so leaving the ground must
            // not set the jump flag by itself.
            EXPECT_FALSE(mover().jumping);
            // Counted from where the feet last stood: a few centimetres over the rounded edge.
            EXPECT_NEAR(mover().fallingDistance, std::max(0.0f, 2.0f - feet().y), 0.06f);
            mostFallen = std::max(mostFallen, mover().fallingDistance);
            sawFalling = sawFalling || mover().falling;
        }
    }
    EXPECT_TRUE(sawFalling);
    // The fall is sampled once a frame, and near the floor the body drops about 0.1 m between
    // samples, so the largest value seen may stay short of the full 2 m.
    EXPECT_GT(mostFallen, 1.5f);
    EXPECT_TRUE(mover().grounded);
    EXPECT_FLOAT_EQ(mover().fallingDistance, 0);
    EXPECT_NEAR(feet().y, 0, 0.03f);
}

TEST_F(MovementControllerTest, StandsStillOnASlope) {
    // A 20 degree ramp; the player is dropped onto it and left alone.
    loadRig(R"({"name": "Ramp", "transform": {"position": [0, 0, 0], "rotation": [-20, 0, 0]},
                "components": [{"type": "BoxCollider", "size": [8, 0.5, 8]}]})",
            "",
            "[0, 0.6, 0]");
    seconds(1);
    ASSERT_TRUE(mover().grounded);
    const glm::vec3 rest = feet();
    seconds(3);
    // Three seconds with at most 1 cm of drift rule out a slow creep downhill as well as an open
    // slide.
    EXPECT_NEAR(glm::distance(feet(), rest), 0, 0.01f);
    // And walks up it at walking pace.
    input().moveY = 1;
    seconds(0.5);
    const glm::vec3 from = feet();
    seconds(0.5);
    // The distance is measured along the slope, not on the ground plane: 0.5 s at 4 m/s gives 2 m.
    // The half second before it lets the speed settle.
    EXPECT_NEAR(glm::distance(feet(), from), 2.0f, 0.15f);
    EXPECT_GT(feet().y, from.y);
}

TEST_F(MovementControllerTest, SlidesAlongWallsAndDoesNotStickToThem) {
    // A wall across the way, 1 m ahead.
    loadRig(box("Wall", "[0, 2, 1.5]", "[20, 4, 0.4]"));
    input().moveX = 1;
    input().moveY = 1;
    seconds(1.5);
    // The wall's near face is at 1.5 - 0.2 = 1.3, and the middle of the body has to stay about 0.3
    // m short of it.
    EXPECT_LT(feet().z, 1.3f - 0.29f);
    const float x = feet().x;
    seconds(0.5);
    // Diagonal walking at 4 m/s has a sideways share of 4 / √2 = 2.83 m/s, which makes 1.41 m in
    // half a second. The wall may take the forward share only.
    EXPECT_NEAR(feet().x - x, 0.5f * 4.0f / std::sqrt(2.0f), 0.15f) << "the sideways share keeps going";

    // Jumping into the wall comes straight back down.
    input().moveX = 0;
    press(&kit::InputRecord::jumpPress);
    seconds(1.2);
    // The forward key is still held, so the body is pressed against the wall during the whole
    // jump. A free jump takes about 0.98 s, and a body held up by the wall would not be down after
    // 1.2 s.
    EXPECT_TRUE(mover().grounded);
    EXPECT_NEAR(feet().y, 0, 0.02f);
}

TEST_F(MovementControllerTest, LeansSidewaysUntilAWallIsInTheWay) {
    struct LeanCase {
        const char* name;
        std::string scenery;
        bool right;
        float leanPos;
    };
    const LeanCase cases[] = {
        {"right in the open", "", true, 0.45f},
        {"left in the open", "", false, -0.45f},
        // The wall's face 0.4 m right of the head: the probe (0.15 m) and a 5 cm margin stop it.
        {"right against a wall", box("Wall", "[0.6, 2, 0]", "[0.4, 4, 4]"), true, 0.2f},
        {"left with a wall on the right", box("Wall", "[0.6, 2, 0]", "[0.4, 4, 4]"), false, -0.45f},
    };
    for (const LeanCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadRig(c.scenery);
        (c.right ? input().leanRightHold : input().leanLeftHold) = true;
        seconds(0.5);
        EXPECT_NEAR(mover().leanPos, c.leanPos, 0.02f);
        // leanAmt is the lean as a share of the full 0.45 m, with the sign giving the side. At the
        // wall the face is at 0.6 - 0.2 = 0.4, which leaves 0.4 - 0.15 - 0.05 = 0.2 m, a share of
        // about 0.44.
        EXPECT_NEAR(mover().leanAmt, c.leanPos / 0.45f, 0.05f);
        GameObject& lean = *mover().leanObj;
        // The lean object carries the sideways offset and the eased camera height together, so it
        // stays at head level in each stance.
        EXPECT_NEAR(lean.transform().localPosition().x, mover().leanPos, 1e-4f);
        EXPECT_NEAR(lean.transform().localPosition().y, mover().cameraHeight, 1e-4f);
        input().leanRightHold = input().leanLeftHold = false;
        seconds(0.5);
        EXPECT_FLOAT_EQ(mover().leanAmt, 0);
    }
}

TEST_F(MovementControllerTest, LeanColliderIsItsOwnLayerAndNeverPushesThePlayer) {
    loadRig();
    auto& m = mover();
    ASSERT_TRUE(m.leanCol);
    EXPECT_EQ(object("Player").layer(), 11);
    EXPECT_EQ(m.leanCol->gameObject().layer(), 20);
    EXPECT_FALSE(m.leanCol->isTrigger) << "shots must be able to hit it";
    EXPECT_TRUE(physics(engine.scene()).getIgnoreLayerCollision(11, 20));
    EXPECT_NE(m.leanCol->attachedRigidbody(), m.body.get()) << "not a shape of the player's own body";
    // A ray at head height beside the leaning player meets the lean collider.
    input().leanRightHold = true;
    seconds(0.5);
    RaycastHit hit;
    // The mask lets the ray see layer 20 only. The player's own capsule is on layer 11 and so
    // cannot be what the ray meets.
    ASSERT_TRUE(physics(engine.scene()).raycast({5, 1.6f, 0}, {-1, 0, 0}, hit, 10, 1u << 20));
    EXPECT_TRUE(hit.collider.sameAs(m.leanCol.get()));
    // The lean collider has been out beside the body for half a second by now; feet that have not
    // moved show that the two do not push each other.
    EXPECT_NEAR(feet().x, 0, 0.01f);
    EXPECT_NEAR(feet().y, 0, 0.02f);
}

// A minimal receiver of damage. Registering the operation under its name is what lets a caller
// reach it without knowing this type.
class PlayerDamageTaker : public Component {
public:
    static void reflect(Reflection<PlayerDamageTaker>& r) { r.op("ApplyDamage", &PlayerDamageTaker::ApplyDamage); }
    void ApplyDamage(float d) { taken += d; }
    float taken = 0;
};

TEST_F(MovementControllerTest, LeanColliderPassesDamageToThePlayer) {
    loadRig();
    auto* receiver = mover().leanObj->addComponent<kit::LeanColliderReceiver>();
    // Nobody on the player takes damage yet: the hit is dropped quietly.
    EXPECT_TRUE(receiver->callOperation("ApplyDamage", {Value(12.5f)}));
    EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
    auto& taker = *object("Player").addComponent<PlayerDamageTaker>();
    EXPECT_TRUE(receiver->callOperation("ApplyDamage", {Value(7.0f)}));
    // Exactly 7, not 19.5: the earlier hit of 12.5 was dropped, not stored until someone could
    // take it.
    EXPECT_FLOAT_EQ(taker.taken, 7);
}

TEST_F(MovementControllerTest, HeadUnderWaterAndDrowning) {
    const std::string pool =
        R"({"name": "Pool", "tag": "Water", "transform": {"position": [0, 0.6, 0]},
            "components": [{"type": "BoxCollider", "size": [6, 1.2, 6], "isTrigger": true}]})";
    // The surface is at 0.6 + 0.6 = 1.2 m, below the standing camera height of 1.6 and above the
    // crouched one of 1.0. With one second of breath, half a second of crouching is not yet
    // drowning, while 1.2 s in all is, even allowing for the time the camera takes to sink.
    loadRig(pool, R"(, "breathTime": 1)");
    EXPECT_FALSE(mover().belowWater) << "standing, the head is above the surface";
    input().crouchHold = true;
    seconds(0.5);
    EXPECT_TRUE(mover().belowWater);
    EXPECT_TRUE(mover().lowerGunForSwim);
    EXPECT_TRUE(mover().hideWeapon);
    EXPECT_FALSE(mover().drowning);
    seconds(0.7);
    EXPECT_TRUE(mover().drowning);
    input().crouchHold = false;
    seconds(0.5);
    EXPECT_FALSE(mover().belowWater);
    EXPECT_FALSE(mover().drowning);
    EXPECT_FALSE(mover().hideWeapon);
}

TEST_F(MovementControllerTest, MovesFromWrittenInputsWithoutAnInputRecord) {
    load(R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Bot", "transform": {"position": [0, 0.02, 0]}, "components": [{"type": "MovementController"}]}]})");
    auto& m = component<kit::MovementController>("Bot");
    // The scene lists only the controller on this object, so its body and capsule have to come
    // into being along with it.
    ASSERT_TRUE(m.body);
    ASSERT_TRUE(m.capsule);
    // With no input record to overwrite it, the written value stays in force from frame to frame
    // until it is set to zero below.
    m.inputY = 1;
    stepFrames(60);
    EXPECT_GT(object("Bot").transform().position().z, 3.0f);
    m.inputY = 0;  // what the game does on death
    stepFrames(30);
    EXPECT_FALSE(m.moving);
}

}  // namespace
}  // namespace sr::test
