#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::kit {

class AimController;
class InputRecord;

// The player's body: an upright capsule rigid body (rotation frozen) on the player object,
// driven every fixed step from the input record. It walks, sprints, crouches, goes prone, jumps,
// falls, leans and reports every state the weapons, the camera and the player's vitals read.
//
// The player object's origin is at the feet: the capsule grows and shrinks upwards from there, so
// a stance change never pushes the body into the floor. Yaw comes from the mouse look, which turns
// this object; "forward" here is the object's forward axis.
//
// While grounded the body moves along the ground plane with gravity off, so it neither slides on a
// slope when idle nor bounces down one; in the air gravity takes over and the player keeps a
// little air control.
class MovementController final : public Component {
public:
    static void reflect(Reflection<MovementController>& r);

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    // Where the stance would put the capsule's top and the camera, metres above the feet.
    float stanceHeight() const;
    float stanceCameraHeight() const;
    // Horizontal speed of the body, m/s.
    float horizontalSpeed() const;

    // Links --------------------------------------------------------------------------------
    Ref<InputRecord> inputComponent;  // found on this object when not set
    Ref<GameObject> cameraObj;        // camera rig moved to (leanPos, cameraHeight, 0) when set
    Ref<Rigidbody> body;              // made on this object when missing
    Ref<CapsuleCollider> capsule;     // made on this object when missing
    Ref<GameObject> leanObj;          // child that NPCs aim at; made at wake-up when not set
    Ref<Collider> leanCol;            // solid collider on leanObj, layer 20

    // Tuning (content may change any of them) ---------------------------------------------
    float walkSpeed = 4.0f;    // m/s
    float sprintSpeed = 6.5f;  // m/s
    float crouchSpeed = 2.0f;  // m/s
    float proneSpeed = 0.9f;   // m/s
    float backwardSpeedFactor = 0.8f;
    float zoomSpeedFactor = 0.6f;       // while aiming down the sights
    float groundAcceleration = 50;      // m/s^2 towards the wanted velocity on the ground
    float airAcceleration = 6;          // m/s^2 in the air
    float jumpSpeed = 4.8f;             // m/s upwards at take-off (about 1.2 m high)
    float standingHeight = 1.8f;        // capsule, m
    float crouchHeight = 1.2f;          // m
    float proneHeight = 0.6f;           // m (no lower than the capsule's diameter)
    float capsuleRadius = 0.3f;         // m, used when the capsule is made here
    float crouchCameraHeight = 1.0f;    // m above the feet
    float proneCameraHeight = 0.35f;    // m
    float cameraEaseRate = 10;          // 1/s: share of the remaining camera height closed per second
    float groundCheckDistance = 0.08f;  // m below the feet that still counts as standing
    float maxSlopeAngle = 50;           // degrees; steeper ground is a wall
    float leanDistance = 0.45f;         // m sideways at full lean
    float leanSpeed = 4;                // lean amount per second
    float breathTime = 12;              // s under water before drowning

    // State (read by the camera, the weapons and the player's vitals) ------------------------
    float inputX = 0;  // side input -1..1 (the game writes 0 on death)
    float inputY = 0;  // forward input -1..1
    bool grounded = false;
    bool jumping = false;
    bool falling = false;
    float fallingDistance = 0;  // m below the height at which the feet left the ground (0 on it)
    bool crouched = false;
    bool prone = false;
    bool proneMove = false;
    bool moving = false;
    bool sprintActive = false;
    float sprintStopTime = 0;   // game time sprinting last ended
    bool cancelSprint = false;  // request: no sprint until the sprint input is released
    bool canRun = false;        // running at sprint speed on the ground
    bool hideWeapon = false;
    bool lowerGunForClimb = false;
    bool lowerGunForSwim = false;
    bool holdingObject = false;
    bool belowWater = false;
    bool drowning = false;
    float playerHeightMod = 0;  // m added to the standing capsule and standing camera heights
    float leanAmt = 0;          // -1 left .. 1 right
    float leanPos = 0;          // m sideways
    float cameraHeight = 1.6f;  // m above the feet, eased
    float standingCameraHeight = 1.6f;

private:
    enum class Stance { Standing, Crouched, Prone };

    void readInput();
    void probeGround();
    void updateStance();
    void updateSprint(bool aiming);
    void move(float dt, bool aiming);
    void updateLean(float dt);
    void updateWater();
    bool roomAbove(float height) const;
    glm::vec3 footprint(int i) const;  // offset of ground / ceiling ray i from the capsule's axis
    float heightOf(Stance s) const;
    float cameraHeightOf(Stance s) const;
    bool aimingNow() const;
    void placeLean();

    Ref<AimController> aim_;
    std::vector<Ref<Collider>> water_;  // trigger volumes tagged "Water", gathered at start
    Stance stance_ = Stance::Standing;
    bool wantProne_ = false;
    bool proneHeldBefore_ = false;
    bool jumpQueued_ = false;
    bool proneToggleQueued_ = false;
    float jumpStartTime_ = -1;
    float takeoffY_ = 0;
    float lastGroundY_ = 0;
    float underwaterSince_ = -1;
    glm::vec3 groundNormal_{0, 1, 0};
    float groundGap_ = 0;
};

}  // namespace sr::kit
