/*
 * Mirrors the scene's colliders and rigid bodies in a Bullet world, steps it, finds trigger
 * overlaps and answers spatial queries. Most changes made by game code only land in queues or
 * dirty flags, which sync() drains before a query or a step. A step then reconciles each body with
 * its component's fields, simulates, writes poses and velocities back, and syncs again before the
 * triggers are tested. Rays and overlaps take candidates from Bullet's broad-phase trees and test
 * each entry's WorldShape, while sphere casts use Bullet's own sweep. WorldData owns the entries;
 * components hold raw back pointers that are cleared when an entry goes.
 */
#include "platform/engine/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsGeometry.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sr {

namespace {

// Below these a dynamic body counts as still; still for 2 s, it sleeps. Bullet's own defaults
// (0.8 m/s) would stop a prop that is still sliding slowly.
constexpr float kSleepLinearMps = 0.1f;
constexpr float kSleepAngularRadps = 0.1f;
// Bullet's default collision margin, shrunk for boxes thinner than twice it.
constexpr float kBoxMarginM = 0.04f;
// A sphere cast needs an end point; "no limit" sweeps this far.
constexpr float kUnlimitedCastM = 10000.0f;
// Enough new leaves since the last rebuild of the query trees, and the next query rebuilds them
// (a scene load inserts thousands of static colliders one by one).
constexpr std::size_t kRebuildAfterInserts = 64;

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// w goes first here and last in toBt above; mixing the two up still compiles and gives wrong
// rotations.
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

btTransform poseOf(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

// An exact comparison: a difference in the last bit counts as a move. That works where a pose was
// copied, or computed again from the same inputs; where rounding creeps in, nearPose is the one to
// use.
bool samePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Poses that went through a transform and back differ in the last bits; that is no move.
bool nearPose(const btTransform& a, const btTransform& b) {
    constexpr float kPositionM = 1e-5f;
    constexpr float kRotationDot = 1.0f - 1e-9f;
    // Both sides of the distance test are squared, which saves a root. The sign of the rotation
    // dot is dropped because q and -q are the same rotation.
    return (a.getOrigin() - b.getOrigin()).length2() <= kPositionM * kPositionM &&
           std::fabs(a.getRotation().dot(b.getRotation())) >= kRotationDot;
}

// Kept in a static, so the component loops below compare against a reference without looking the
// type up each time.
const TypeInfo& rigidbodyType() {
    static const TypeInfo& t = typeInfoOf<Rigidbody>();
    return t;
}
const TypeInfo& colliderType() {
    static const TypeInfo& t = typeInfoOf<Collider>();
    return t;
}

}  // namespace

namespace physics_detail {

// What a btCollisionObject stands for (its user index).
enum ObjectKind : int { kStaticObject = 1, kBodyObject = 2, kTriggerObject = 3 };

// The fields of a collider that decide its Bullet shape, with the object's world scale.
struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    glm::vec3 center{0};
    glm::vec3 dims{0};  // box size; sphere (radius, 0, 0); capsule (radius, height, direction)
    glm::vec3 scale{1};
    // Compared exactly, so the smallest change of size, centre or scale leads to a new Bullet
    // shape. Position and rotation are not part of the key: they change the pose, not the shape.
    bool operator==(const ShapeKey&) const = default;
};

struct BodyEntry;
struct ColliderEntry;

// While a trigger is tested, entries are compared by address; callbacks get their collider through
// the handle, which reads as null if an earlier callback destroyed it.
struct Overlap {
    ColliderEntry* entry;  // dropped from every list before the entry goes away
    Ref<Collider> other;
};

// One per registered collider. A valid solid has either its own static object or a body that
// carries it; an invalid solid ends up with neither. A trigger has an object but no body, even
// when it rides on one. Entries live on the heap, so their addresses hold while the owning vector
// grows or reorders.
struct ColliderEntry {
    Collider* collider = nullptr;
    const std::array<std::uint32_t, 32>* ignore = nullptr;  // the world's layer matrix
    std::uint64_t id = 0;     // unique per entry, so a callback can tell a re-made entry from this one
    std::uint64_t order = 0;  // the collider's first joining: ties between hits go by it
    std::size_t index = 0;    // in WorldData::colliders
    bool trigger = false;
    bool valid = false;  // the fields describe a usable shape
    int layer = 0;
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static solid (in the world) or trigger (never in it)
    BodyEntry* body = nullptr;                  // solid collider moving with a body
    WorldShape world;
    // Trigger: what is inside, in collider order. Solid: how many triggers hold it.
    std::vector<Overlap> overlaps;
    // Has to change with each edit of a trigger's overlap list: dropFromTriggers skips its search
    // when this is 0, so a count that is too low would leave a dead entry pointer in a list.
    int insideTriggers = 0;
    // The world's generation starts at 1 and counts up, so 0 here means "test again at the next
    // pass".
    std::uint64_t testedGeneration = 0;  // trigger: the world state its overlaps were found in
};

// The Bullet side of one Rigidbody. Game code writes plain fields on the component without telling
// anyone; reconcile finds such changes by comparing those fields with the copies kept here.
struct BodyEntry {
    Rigidbody* rb = nullptr;
    std::size_t index = 0;
    // Declared before the body that points at it, so the body is destroyed first.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> colliders;
    bool inWorld = false;
    bool dirty = true;  // compound, mass or kind must be rebuilt before the next query or step
    // What was last handed to Bullet, to see what code changed since.
    bool kinematic = false;
    float mass = 1;
    // A dampingStep of 0 differs from any positive step, so the first reconcile sets the damping
    // whatever the drags are.
    float drag = -1, angularDrag = -1, dampingStep = 0;
    glm::vec3 gravity{0};
    int locks = -1;
    glm::vec3 writtenVelocity{0}, writtenAngular{0};
    btTransform writtenPose = btTransform::getIdentity();
    std::uint64_t writtenVersion = ~0ull;  // the transform's version right after our last write
    bool settled = false;                  // asleep, and its resting pose already written
    // Makes reconcile hand over the component's velocities even when they equal the last written
    // ones, as after a spell of being kinematic, during which Bullet's own velocities were reset.
    bool forceVelocity = true;
    bool massRejected = false;  // `rejectedMass` was refused (and logged) already
    float rejectedMass = 0;
};

// Row a, bit b: with ignore[3] = 0b100, layers 3 and 2 do not meet. ignoreLayerCollision writes
// both halves of the matrix, so the order of a and b makes no difference.
bool layersMeet(const std::array<std::uint32_t, 32>& ignore, int a, int b) { return !((ignore[a] >> b) & 1u); }

// Children of compound shapes carry their collider entries; ignored layer pairs never touch.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    const auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    // A shape without an entry has no layer to judge by, so the pair goes through.
    if (!ea || !eb) return true;
    return layersMeet(*ea->ignore, ea->layer, eb->layer);
}

// Pairs worth a narrow-phase test: something dynamic must be involved. Static and kinematic
// colliders never push each other, and trigger volumes are tested on their own.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
    }
};

// Members are destroyed from the bottom up, and the order below relies on that: the entries go
// before the Bullet world, and the world before the dispatcher, broad phase and solver it was
// built from.
struct WorldData {
    // Reads w.scene_, so PhysicsWorld has to initialise its scene_ before it creates this object.
    explicit WorldData(PhysicsWorld& w) : owner(w), scene(w.scene_) {
        dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
        // Bullet then refreshes the bounds of active objects alone, which saves walking a whole
        // level each step. In return, code that moves a sleeping or static object must call
        // updateSingleAabb itself.
        world->setForceUpdateAllAabbs(false);
        world->getPairCache()->setOverlapFilterCallback(&filter);
        world->setGravity(btVector3(0, 0, 0));  // applied per body: useGravity and sleeping bodies
        // These two are global function pointers in Bullet, shared by all worlds of the process.
        // Each world sets the same function, which keeps no state and reaches the right layer
        // matrix through the entries.
        gCompoundChildShapePairCallback = &childPairAllowed;
        gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    }
    // The entries are freed before the world is, so their objects leave it here, or it would hold
    // dangling pointers. Clearing the back pointers lets components that outlive this world see
    // that they are no longer registered.
    ~WorldData() {
        for (auto& b : bodies) {
            if (b->inWorld) world->removeRigidBody(b->body.get());
            b->rb->world_ = nullptr;
            b->rb->entry_ = nullptr;
        }
        for (auto& e : colliders) {
            if (e->object && e->object->getBroadphaseHandle()) world->removeCollisionObject(e->object.get());
            e->collider->world_ = nullptr;
            e->collider->entry_ = nullptr;
        }
    }

    Engine& engine() const { return scene.engine(); }
    const std::array<std::uint32_t, 32>& ignore() const { return owner.ignoreMatrix_; }

    // Registration --------------------------------------------------------------------------
    ColliderEntry& addCollider(Collider& c);
    void removeCollider(ColliderEntry& e, bool callbacks);
    BodyEntry& addBody(Rigidbody& rb);
    void removeBody(BodyEntry& b, bool rehomeColliders);

    Rigidbody* ownerBody(const Collider& c) const;
    void watch(Transform& t);
    ShapeKey readKey(const Collider& c) const;
    bool validate(const Collider& c, const ShapeKey& k, bool log) const;
    void makeShape(ColliderEntry& e);
    btTransform shapePose(const ColliderEntry& e) const;
    void setWorldShape(ColliderEntry& e, const btTransform& pose);
    void place(ColliderEntry& e);
    void unplace(ColliderEntry& e);
    void dropOverlaps(ColliderEntry& trigger);
    std::vector<Ref<Collider>> dropFromTriggers(ColliderEntry& e);
    void rebuild(BodyEntry& b);
    void refreshBodyShapes(BodyEntry& b);

    // Keeping up with code that moves things -------------------------------------------------
    void sync();
    void refreshSubtree(Transform& root);
    void refreshCollider(ColliderEntry& e);
    void refreshBodyPose(BodyEntry& b, const Transform* queuedRoot);

    // The step --------------------------------------------------------------------------------
    void step(float dt);
    void reconcile(BodyEntry& b, float dt);
    void applyLocks(BodyEntry& b, int locks);
    void writeBack();
    void triggerPass();
    void findOverlaps(ColliderEntry& t, std::vector<ColliderEntry*>& found);
    void deliver(Collider& trigger, void (Component::*hook)(Collider&), Collider& other);
    void compactTriggers();

    // Queries ---------------------------------------------------------------------------------
    template <class LeafFn>
    void traverse(const glm::vec3& o, const glm::vec3& d, float& limit, LeafFn&& leaf);
    RaycastHit makeHit(const ColliderEntry& e, const glm::vec3& point, const glm::vec3& normal, float distance) const;

    PhysicsWorld& owner;
    Scene& scene;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<ColliderEntry*> triggers;  // collider order; holes (null) while a pass walks it
    std::vector<Ref<Transform>> moved;     // noticed changes, for the next sync
    std::vector<Ref<Collider>> rehome;     // may belong to another body now
    std::vector<Ref<Collider>> recheck;    // joined lately: fields may have been set after joining
    std::vector<Ref<Collider>> rekind;     // turned from solid to trigger or back
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> pendingExits;  // (trigger, other), held during sync
    std::uint32_t relayer = 0;                                          // layers whose pairs must be found again
    // Spares sync a scan over the bodies. Code outside reconcile that marks a body dirty must set
    // this as well, or the rebuild waits until the next step.
    bool anyDirtyBody = false;
    // Stops sync from entering itself, and tells removeCollider to queue its exit callbacks
    // instead of running them on a half-updated world.
    bool syncing = false;
    int passDepth = 0;
    bool triggerHoles = false;
    std::uint64_t nextId = 1;
    std::uint64_t nextOrder = 1;
    std::uint64_t generation = 1;  // moves on whenever anything solid moves or changes
    std::size_t insertsSinceRebuild = 0;
    // Reused so that queries do not allocate. For the same reason a leaf callback must not start
    // another traversal: it would clear this stack under the first.
    std::vector<std::pair<const btDbvtNode*, float>> stack;  // query scratch
    PhysicsWorld::Stats stats;
};

// Registration ------------------------------------------------------------------------------

Rigidbody* WorldData::ownerBody(const Collider& c) const {
    // Starts at the collider's own object, so the nearest registered body wins.
    for (const GameObject* g = &c.gameObject(); g; g = g->parent()) {
        for (const auto& comp : g->components()) {
            if (&comp->typeInfo() != &rigidbodyType()) continue;
            auto* rb = static_cast<Rigidbody*>(comp.get());
            // A Rigidbody without an entry takes no part in the simulation, so the search goes on
            // to the parents; if none has one, the collider is static.
            if (rb->entry_) return rb;
        }
    }
    return nullptr;
}

// Marks the chain up to the root, because a move of any ancestor changes this transform's world
// pose. refreshSubtree relies on the same rule from above: a child that is not watched has nothing
// registered below it.
void WorldData::watch(Transform& t) {
    // Everything above a watched transform is watched too, so stop at the first that is.
    for (Transform* p = &t; p && p->watcher() != &owner; p = p->parent()) p->setWatcher(&owner);
}

// Uses the world scale, so a scaled parent changes the key too. Fields a shape does not use stay 0
// and cannot make two keys differ.
ShapeKey WorldData::readKey(const Collider& c) const {
    ShapeKey k;
    k.kind = c.shape();
    k.center = c.center;
    k.scale = c.transform().lossyScale();
    switch (k.kind) {
        case ColliderShape::Box: k.dims = static_cast<const BoxCollider&>(c).size; break;
        case ColliderShape::Sphere: k.dims = {static_cast<const SphereCollider&>(c).radius, 0, 0}; break;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.dims = {cap.radius, cap.height, static_cast<float>(cap.direction)};
            break;
        }
    }
    return k;
}

// Tells whether makeShape can use the key. A box may have a side of 0, such as a flat floor;
// spheres and capsules need a radius above 0. A capsule may have height 0, which makeShape turns
// into a capsule with no straight part. A refused collider stays registered, so correcting its
// fields can still bring it in.
bool WorldData::validate(const Collider& c, const ShapeKey& k, bool log) const {
    std::string problem;
    if (!finite(k.center) || !finite(k.dims) || !finite(k.scale)) {
        problem = "center, size and scale must be finite numbers";
    } else {
        switch (k.kind) {
            case ColliderShape::Box:
                if (k.dims.x < 0 || k.dims.y < 0 || k.dims.z < 0) problem = "size must not be negative";
                break;
            case ColliderShape::Sphere:
                if (!(k.dims.x > 0)) problem = "radius must be above 0";
                break;
            case ColliderShape::Capsule:
                if (!(k.dims.x > 0)) problem = "radius must be above 0";
                else if (k.dims.y < 0) problem = "height must not be negative";
                else if (k.dims.z != 0 && k.dims.z != 1 && k.dims.z != 2) problem = "direction must be 0, 1 or 2";
                break;
        }
    }
    if (problem.empty()) return true;
    if (log) {
        engine().log().error(c.gameObject().path() + " (" + c.typeName() + "): " + problem +
                             "; the collider stays out of the collision world");
    }
    return false;
}

// Bakes the world scale into the shape, because the poses given to Bullet carry rotation and
// position only. The previous shape is freed, so the caller must at once replace any pointer
// Bullet holds to it.
void WorldData::makeShape(ColliderEntry& e) {
    const ShapeKey& k = e.key;
    // Mirrored objects have negative scale; only the size matters for a shape.
    const glm::vec3 s = glm::abs(k.scale);
    switch (k.kind) {
        case ColliderShape::Box: {
            const glm::vec3 half = glm::abs(k.dims) * s * 0.5f;
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet keeps the margin inside the box, so one larger than a half extent would turn
            // the inner box inside out. Half extents of 0.5, 0.01 and 0.5 get a margin of 0.01
            // instead of 0.04.
            box->setMargin(std::min(kBoxMarginM, std::min(half.x, std::min(half.y, half.z))));
            e.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere:
            // A sphere cannot be stretched, so the largest scale counts: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            e.shape = std::make_unique<btSphereShape>(k.dims.x * std::max(s.x, std::max(s.y, s.z)));
            break;
        case ColliderShape::Capsule: {
            const int axis = static_cast<int>(k.dims.z);
            const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            const float radius = k.dims.x * across;
            // Bullet wants the distance between the cap centres, while the field is the full
            // height. Height 2 with radius 0.5 leaves 1; height 0.6 with the same radius would
            // give -0.4 and is held at 0.
            const float between = std::max(0.0f, k.dims.y * s[axis] - 2 * radius);
            if (axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(radius, between);
            else if (axis == 1) e.shape = std::make_unique<btCapsuleShape>(radius, between);
            else e.shape = std::make_unique<btCapsuleShapeZ>(radius, between);
            break;
        }
    }
    // The way back from a Bullet shape to its collider: the pair filter, trigger contacts, sphere
    // casts and refreshBodyShapes all depend on it.
    e.shape->setUserPointer(&e);
}

// The centre goes through the full transform, so it is scaled as well: on an unrotated object of
// scale 2, a centre of (0, 1, 0) lies 2 m above the pivot.
btTransform WorldData::shapePose(const ColliderEntry& e) const {
    const Transform& t = e.collider->transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(e.key.center)));
}

// Fills the plain copy that rays and overlap queries test against. It has to run after each change
// of shape or pose, or those queries keep hitting the old place. The shape must exist and match
// key.kind, because the casts below are unchecked.
void WorldData::setWorldShape(ColliderEntry& e, const btTransform& pose) {
    WorldShape& w = e.world;
    w.kind = e.key.kind;
    w.center = toGlm(pose.getOrigin());
    const btMatrix3x3& m = pose.getBasis();
    for (int c = 0; c < 3; ++c) w.axes[c] = toGlm(m.getColumn(c));
    switch (w.kind) {
        case ColliderShape::Box:
            // The full half extents; without the margin the box would be too small on each side.
            w.halfExtents = toGlm(static_cast<btBoxShape*>(e.shape.get())->getHalfExtentsWithMargin());
            break;
        case ColliderShape::Sphere: w.radius = static_cast<btSphereShape*>(e.shape.get())->getRadius(); break;
        case ColliderShape::Capsule: {
            const auto* cap = static_cast<btCapsuleShape*>(e.shape.get());
            // The X and Z capsules derive from btCapsuleShape, so one cast serves all three and
            // the up axis tells them apart.
            const int axis = cap->getUpAxis();
            w.radius = cap->getRadius();
            // Half the straight part, without the caps, so the segment ends at the cap centres.
            const glm::vec3 half = w.axes[axis] * cap->getHalfHeight();
            w.segmentA = w.center - half;
            w.segmentB = w.center + half;
            break;
        }
    }
}

// Registers the collider even when its fields are bad; it then has an entry but no shape. A static
// solid enters the Bullet world at once, while one under a body waits for that body's rebuild.
ColliderEntry& WorldData::addCollider(Collider& c) {
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *owned;
    e.collider = &c;
    e.ignore = &ignore();
    e.id = nextId++;
    e.index = colliders.size();
    colliders.push_back(std::move(owned));
    c.world_ = &owner;
    c.entry_ = &e;
    // The order is kept on the collider, not on the entry, so switching a collider off and on
    // again does not change how ties between hits are settled.
    if (c.order_ == 0) c.order_ = nextOrder++;
    e.order = c.order_;
    e.trigger = c.isTrigger;
    e.layer = c.gameObject().layer();
    e.key = readKey(c);
    e.valid = validate(c, e.key, true);
    watch(c.transform());
    recheck.emplace_back(&c);
    if (e.trigger) {
        // This object is passed to contactTest by hand. As it is not in the world, it cannot push
        // bodies and does not turn up in rays or sweeps.
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserIndex(kTriggerObject);
        e.object->setUserPointer(&e);
        if (e.valid) {
            makeShape(e);
            e.object->setCollisionShape(e.shape.get());
            const btTransform pose = shapePose(e);
            e.object->setWorldTransform(pose);
            setWorldShape(e, pose);
        }
        triggers.push_back(&e);
    } else {
        place(e);
    }
    return e;
}

// Finds a solid its home: the nearest body above it, or a static object of its own. The entry must
// have neither when this is called, so call unplace first when moving it.
void WorldData::place(ColliderEntry& e) {
    assert(!e.trigger && !e.body && !e.object);
    if (!e.valid) return;
    // Tells the triggers that something solid changed, so their next pass tests again instead of
    // repeating the old overlaps.
    ++generation;
    if (Rigidbody* rb = ownerBody(*e.collider)) {
        BodyEntry& b = *rb->entry_;
        e.body = &b;
        b.colliders.push_back(&e);
        // Only listed for now: the shape and its place in the compound are made by rebuild, which
        // handles many joining colliders in one go.
        b.dirty = true;
        anyDirtyBody = true;
        return;
    }
    makeShape(e);
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserIndex(kStaticObject);
    e.object->setUserPointer(&e);
    e.object->setCollisionShape(e.shape.get());
    e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    const btTransform pose = shapePose(e);
    e.object->setWorldTransform(pose);
    // Asleep, so the simulation never recomputes its bounds; code that moves it does that.
    e.object->setActivationState(ISLAND_SLEEPING);
    world->addCollisionObject(e.object.get(),
                              btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    setWorldShape(e, pose);
    ++insertsSinceRebuild;
}

// Undoes place, leaving neither a body nor an object. It also accepts a solid that has no home
// yet.
void WorldData::unplace(ColliderEntry& e) {
    assert(!e.trigger);
    ++generation;
    if (BodyEntry* b = e.body) {
        // Out of the compound at once: it must never point at a shape that is about to go.
        if (b->compound) {
            // Counts down because removing a child moves the last one into the gap.
            for (int i = b->compound->getNumChildShapes() - 1; i >= 0; --i) {
                if (b->compound->getChildShape(i) == e.shape.get()) b->compound->removeChildShapeByIndex(i);
            }
            // Removing a child does not shrink the compound's bounds by itself.
            b->compound->recalculateLocalAabb();
            if (b->inWorld) world->updateSingleAabb(b->body.get());
        }
        std::erase(b->colliders, &e);
        b->dirty = true;
        anyDirtyBody = true;
        e.body = nullptr;
    } else if (e.object) {
        if (e.object->getBroadphaseHandle()) world->removeCollisionObject(e.object.get());
        e.object.reset();
    }
}

// For a trigger that goes away: nobody gets an exit, but the counts on the solids it held must
// come down.
void WorldData::dropOverlaps(ColliderEntry& t) {
    for (auto& o : t.overlaps) --o.entry->insideTriggers;
    t.overlaps.clear();
}

// Returns handles instead of pointers, since the exit delivered to one trigger may destroy the
// next.
std::vector<Ref<Collider>> WorldData::dropFromTriggers(ColliderEntry& e) {
    // The triggers that held it, for the exits the caller delivers once the lists are sound.
    std::vector<Ref<Collider>> held;
    if (e.insideTriggers == 0) return held;
    for (ColliderEntry* t : triggers) {
        if (!t) continue;
        auto it = std::find_if(t->overlaps.begin(), t->overlaps.end(), [&](const Overlap& o) { return o.entry == &e; });
        if (it == t->overlaps.end()) continue;
        t->overlaps.erase(it);
        --e.insideTriggers;
        held.emplace_back(t->collider);
    }
    return held;
}

// Callbacks come last, after the entry is gone and the lists are sound again, because a callback
// may add or remove colliders itself. From pop_back on, only the component c may be used, not e.
void WorldData::removeCollider(ColliderEntry& e, bool callbacks) {
    Collider& c = *e.collider;
    std::vector<Ref<Collider>> held;
    if (e.trigger) {
        dropOverlaps(e);
        auto it = std::find(triggers.begin(), triggers.end(), &e);
        if (it != triggers.end()) {
            *it = nullptr;
            triggerHoles = true;
        }
        // During a pass the hole has to stay: closing it would shift later triggers and make the
        // walk by index skip one.
        if (passDepth == 0) compactTriggers();
    } else {
        held = dropFromTriggers(e);
        unplace(e);
    }
    c.world_ = nullptr;
    c.entry_ = nullptr;
    // Fills the gap with the last entry instead of shifting the rest. Removing index 2 of 5 moves
    // entry 4 there and sets its index to 2.
    const std::size_t i = e.index;
    if (i + 1 != colliders.size()) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->index = i;
    }
    colliders.pop_back();  // frees e
    if (!callbacks) return;
    // The collider is still whole (it is being disabled), so the volumes that held it hear it
    // leave: a volume that shows something while someone is inside never stays stuck.
    for (auto& t : held) {
        if (syncing) {
            pendingExits.emplace_back(t, &c);
        } else if (Collider* trig = t.get()) {
            deliver(*trig, &Component::onTriggerExit, c);
        }
    }
}

// Creates the Bullet body but does not put it in the world; the next rebuild gives it shapes, mass
// and kind and adds it.
BodyEntry& WorldData::addBody(Rigidbody& rb) {
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& b = *owned;
    b.rb = &rb;
    b.index = bodies.size();
    bodies.push_back(std::move(owned));
    rb.world_ = &owner;
    rb.entry_ = &b;
    // Forces and moves asked for before the body joined are dropped.
    rb.pending_ = {};
    b.compound = std::make_unique<btCompoundShape>();
    // No motion state is passed: poses are set directly and read back by writeBack. The mass of 1
    // lasts until rebuild sets the component's.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserPointer(&b);
    // Without this flag Bullet would overwrite the body's gravity with the world's, which is zero,
    // each time rebuild adds it again. Reconcile would not notice, as its own copy still matches.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setSleepingThresholds(kSleepLinearMps, kSleepAngularRadps);
    b.kinematic = !rb.isKinematic;  // so the first rebuild sets the kind
    b.dirty = true;
    anyDirtyBody = true;
    watch(rb.transform());
    // The colliders on it and below it (short of another body) join it at the next sync.
    std::vector<GameObject*> stack{&rb.gameObject()};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (const auto& comp : g->components()) {
            if (!comp->typeInfo().isA(colliderType())) continue;
            auto* c = static_cast<Collider*>(comp.get());
            // Colliders below a nested body are queued too. sync asks ownerBody for each and
            // leaves those that are already where they belong.
            if (c->entry_ && !c->entry_->trigger) rehome.emplace_back(c);
        }
        for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
    }
    return b;
}

// Until the next sync the freed colliders have no home and cannot be hit. With rehomeColliders
// they are queued to join a body further up or become static; without it they are just released.
void WorldData::removeBody(BodyEntry& b, bool rehomeColliders) {
    ++generation;
    if (b.inWorld) world->removeRigidBody(b.body.get());
    b.inWorld = false;
    for (ColliderEntry* e : b.colliders) {
        e->body = nullptr;
        if (rehomeColliders) rehome.emplace_back(e->collider);
    }
    b.colliders.clear();
    b.rb->world_ = nullptr;
    b.rb->entry_ = nullptr;
    const std::size_t i = b.index;
    if (i + 1 != bodies.size()) {
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
}

// A factor of 0 cancels forces and impulses along or around that axis. Velocities that are set
// directly bypass the factors, so reconcile multiplies by them itself.
void WorldData::applyLocks(BodyEntry& b, int locks) {
    using C = RigidbodyConstraints;
    b.locks = locks;
    b.body->setLinearFactor(btVector3((locks & C::kFreezePositionX) ? 0 : 1,
                                      (locks & C::kFreezePositionY) ? 0 : 1,
                                      (locks & C::kFreezePositionZ) ? 0 : 1));
    b.body->setAngularFactor(btVector3((locks & C::kFreezeRotationX) ? 0 : 1,
                                       (locks & C::kFreezeRotationY) ? 0 : 1,
                                       (locks & C::kFreezeRotationZ) ? 0 : 1));
}

// Makes compound, mass and kind anew from the component. The body leaves the world and is added
// again because Bullet sorts it into static, kinematic or dynamic at that moment.
void WorldData::rebuild(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    if (b.inWorld) world->removeRigidBody(b.body.get());
    b.inWorld = false;
    const btTransform pose = poseOf(rb.transform());
    // Children are stored relative to the body: with an unrotated body at height 5 and a collider
    // at height 6, the child sits at height 1.
    const btTransform toBody = pose.inverse();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
    for (ColliderEntry* e : b.colliders) {
        // A collider whose fields turned bad in reconcile is still listed here; it just gets no
        // child shape.
        if (!e->valid) continue;
        // Frees the shape the old compound still points at. That is why the body left the world
        // first: nothing may use the old compound from here until it is replaced below.
        makeShape(*e);
        compound->addChildShape(toBody * shapePose(*e), e->shape.get());
    }
    // The body must point at the new compound before the next line frees the old one.
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);

    // A refused mass leaves the last good one in use and is logged once for that value: after 2, a
    // mass of 0 keeps 2 and is reported a single time, however many rebuilds follow.
    if (rb.mass > 0 && std::isfinite(rb.mass)) {
        b.mass = rb.mass;
        b.massRejected = false;
    } else if (!b.massRejected || !(rb.mass == b.rejectedMass)) {
        b.massRejected = true;
        b.rejectedMass = rb.mass;
        engine().log().error(rb.gameObject().path() + " (Rigidbody): mass must be above 0, got " +
                             std::to_string(rb.mass) + "; keeping " + std::to_string(b.mass));
    }
    const bool kinematicNow = rb.isKinematic;
    if (kinematicNow) {
        // Zero mass marks a body static in Bullet; a kinematic one must stay in the moving list.
        b.body->setMassProps(0, btVector3(0, 0, 0));
        b.body->setCollisionFlags((b.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // Without child shapes there is nothing to compute from. The inertia stays 0, which Bullet
        // takes as "cannot be turned".
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setMassProps(b.mass, inertia);
        // b.kinematic still holds the previous kind here; it is updated further down.
        if (b.kinematic) {
            // Out of kinematic: whatever velocity code left in the fields is the one it starts with.
            b.forceVelocity = true;
            // Forced, because an ordinary change of state has no effect on a body whose
            // deactivation is disabled, as it is for kinematic ones.
            b.body->forceActivationState(ACTIVE_TAG);
        }
        b.body->activate(true);
        b.settled = false;
    }
    b.kinematic = kinematicNow;
    b.body->updateInertiaTensor();
    b.body->setWorldTransform(pose);
    // Keeps the placing from being read as motion between the old pose and the new.
    b.body->setInterpolationWorldTransform(pose);
    b.writtenPose = pose;
    world->addRigidBody(b.body.get());
    // A kinematic body that fell asleep would no longer have its velocity derived from its moves,
    // so it would stop pushing things.
    if (kinematicNow) b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
    b.dirty = false;
    ++insertsSinceRebuild;
    ++generation;
    refreshBodyShapes(b);
}

// Needed after each change of the body's pose: the world shapes do not follow it by themselves,
// and rays would hit the place it left.
void WorldData::refreshBodyShapes(BodyEntry& b) {
    const btTransform& pose = b.body->getWorldTransform();
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
        auto* e = static_cast<ColliderEntry*>(b.compound->getChildShape(i)->getUserPointer());
        setWorldShape(*e, pose * b.compound->getChildTransform(i));
    }
}

// Keeping up with code that moves things ------------------------------------------------------

void WorldData::sync() {
    if (syncing) return;
    // Each query calls sync, so the usual case of nothing to do has to cost no more than these
    // checks.
    if (moved.empty() && rehome.empty() && recheck.empty() && rekind.empty() && !anyDirtyBody && relayer == 0 &&
        insertsSinceRebuild < kRebuildAfterInserts) {
        return;
    }
    // The order below matters. Refreshing colliders and transforms can queue changes of kind, and
    // all the stages up to the layers can mark bodies dirty, so the rebuilds come after them and
    // the trees are balanced last.
    syncing = true;
    while (!recheck.empty()) {
        std::vector<Ref<Collider>> batch;
        // Taken out before the loop, because handling one batch may add to the queue; the outer
        // loop then goes round again.
        batch.swap(recheck);
        for (auto& ref : batch) {
            Collider* c = ref.get();
            if (c && c->entry_) refreshCollider(*c->entry_);
        }
    }
    while (!moved.empty()) {
        std::vector<Ref<Transform>> batch;
        batch.swap(moved);
        for (auto& ref : batch) {
            Transform* t = ref.get();
            // A transform may have been dropped from watching since it was queued, by an earlier
            // refresh that found nothing registered on it.
            if (!t || t->watcher() != &owner) continue;
            t->rearmWatcher();
            // A move under a new parent: that parent chain must be watched from now on.
            watch(*t);
            refreshSubtree(*t);
        }
    }
    while (!rehome.empty()) {
        std::vector<Ref<Collider>> batch;
        batch.swap(rehome);
        for (auto& ref : batch) {
            Collider* c = ref.get();
            if (!c || !c->entry_ || c->entry_->trigger || !c->isActiveAndEnabled()) continue;
            ColliderEntry& e = *c->entry_;
            Rigidbody* now = ownerBody(*c);
            // Already in the right body, or already static with no body above. Placing it again
            // would only cost a rebuild.
            if (e.body && e.body->rb == now) continue;
            if (!e.body && e.object && !now) continue;
            unplace(e);
            place(e);
        }
    }
    while (!rekind.empty()) {
        std::vector<Ref<Collider>> batch;
        batch.swap(rekind);
        for (auto& ref : batch) {
            Collider* c = ref.get();
            // The flag may have been flipped back before this sync, which leaves nothing to do.
            if (!c || !c->entry_ || c->isTrigger == c->entry_->trigger) continue;
            // Becoming a volume or a wall: leave (with the exits that implies) and join again.
            removeCollider(*c->entry_, true);
            if (c->isActiveAndEnabled()) addCollider(*c);
        }
    }
    if (relayer != 0) {
        // Pairs were found under the old matrix; finding them again is what makes it bite.
        const std::uint32_t layers = relayer;
        relayer = 0;
        for (auto& e : colliders) {
            // After a change between layers 3 and 5 the mask is 0b101000, so a collider on layer 4
            // is skipped.
            if (e->trigger || !((layers >> e->layer) & 1u)) continue;
            if (e->body) {
                e->body->dirty = true;
                anyDirtyBody = true;
            } else if (e->object && e->object->getBroadphaseHandle()) {
                world->removeCollisionObject(e->object.get());
                world->addCollisionObject(e->object.get(),
                                          btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            }
        }
    }
    if (anyDirtyBody) {
        anyDirtyBody = false;
        for (auto& b : bodies) {
            if (b->dirty) rebuild(*b);
        }
    }
    const auto leaves = static_cast<std::size_t>(broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves);
    // Rebuilding costs time for each leaf, so the new ones must also be at least a quarter of the
    // total: with 1000 leaves, 64 inserts are not enough, 250 are.
    if (insertsSinceRebuild >= kRebuildAfterInserts && insertsSinceRebuild * 4 >= leaves) {
        broadphase.optimize();
    }
    insertsSinceRebuild = 0;
    syncing = false;
    if (!pendingExits.empty()) {
        std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits;
        // Delivered only now, with syncing off and the world whole, so a callback can query or
        // change it. The list is swapped out because a callback may cause another sync that uses
        // it.
        exits.swap(pendingExits);
        for (auto& [trigger, other] : exits) {
            Collider* t = trigger.get();
            Collider* o = other.get();
            if (t && o) deliver(*t, &Component::onTriggerExit, *o);
        }
    }
}

// Walks the watched transforms from root down and refreshes what is registered on each. Bodies on
// an object come before its colliders, so those are compared with the body's new pose.
void WorldData::refreshSubtree(Transform& root) {
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        bool any = false;
        // A body's own write after a step leaves the colliders on its object where they were.
        const BodyEntry* written = nullptr;
        for (const auto& comp : t->gameObject().components()) {
            if (&comp->typeInfo() != &rigidbodyType()) continue;
            auto* rb = static_cast<Rigidbody*>(comp.get());
            if (!rb->entry_) continue;
            // Holds for the root alone: an object further down is visited because something above
            // it moved, so its own version says nothing about its world pose.
            if (t == &root && t->version() == rb->entry_->writtenVersion) written = rb->entry_;
            refreshBodyPose(*rb->entry_, &root);
            any = true;
        }
        for (const auto& comp : t->gameObject().components()) {
            if (!comp->typeInfo().isA(colliderType())) continue;
            auto* c = static_cast<Collider*>(comp.get());
            if (!c->entry_) continue;
            any = true;
            // Triggers on the same object are still refreshed: they belong to no body entry and
            // have to follow its move.
            if (!written || c->entry_->body != written) refreshCollider(*c->entry_);
        }
        for (Transform* child : t->children()) {
            if (child->watcher() == &owner) {
                stack.push_back(child);
                any = true;
            }
        }
        // Nothing of ours here any more: stop hearing about it.
        if (!any) t->setWatcher(nullptr);
    }
}

// Brings one entry in line with its component by the cheapest way that suffices: a change of kind
// is queued, a change of shape, layer or home places it again, and a mere move updates the pose.
void WorldData::refreshCollider(ColliderEntry& e) {
    Collider& c = *e.collider;
    if (!c.isActiveAndEnabled()) return;  // its onDisable is on the way
    ++stats.poseRefreshes;
    if (c.isTrigger != e.trigger) {
        // Left for later, since changing kind removes the entry and would free e in the middle of
        // this call.
        rekind.emplace_back(&c);
        return;
    }
    const ShapeKey key = readKey(c);
    const int layer = c.gameObject().layer();
    const bool shapeChanged = !(key == e.key);
    if (shapeChanged) {
        e.key = key;
        e.valid = validate(c, key, true);
    }
    if (e.trigger) {
        e.layer = layer;
        if (!e.valid) {
            e.object->setCollisionShape(nullptr);
            return;
        }
        if (shapeChanged || !e.shape) {
            makeShape(e);
            // makeShape has just freed the shape the object pointed at.
            e.object->setCollisionShape(e.shape.get());
        }
        const btTransform pose = shapePose(e);
        e.object->setWorldTransform(pose);
        setWorldShape(e, pose);
        // Moving a trigger does not touch the world's generation, so this is what makes the next
        // pass test it again.
        e.testedGeneration = 0;
        return;
    }
    Rigidbody* owner = e.valid ? ownerBody(c) : nullptr;
    // A valid solid is at home in the nearest body or, if there is none, in its own static object.
    // An invalid one is at home when it has neither.
    const bool rightHome = e.valid ? (e.body ? e.body->rb == owner : (!owner && e.object)) : (!e.body && !e.object);
    // A new layer also means placing it again, because the pairs Bullet holds were judged by the
    // old one.
    if (!rightHome || shapeChanged || layer != e.layer) {
        unplace(e);
        e.layer = layer;
        place(e);
        return;
    }
    if (!e.valid) return;
    if (e.body) {
        // Moved within its body: a new place in the compound.
        BodyEntry& b = *e.body;
        // The coming rebuild computes all child poses anyway.
        if (b.dirty || !b.compound) return;
        const btTransform local = poseOf(b.rb->transform()).inverse() * shapePose(e);
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            if (b.compound->getChildShape(i) != e.shape.get()) continue;
            // The local pose went through an inverse and a product, so an exact test would take
            // rounding for a move and make the triggers test again for nothing.
            if (!nearPose(b.compound->getChildTransform(i), local)) {
                ++generation;
                b.compound->updateChildTransform(i, local, true);
                if (b.inWorld) world->updateSingleAabb(b.body.get());
                setWorldShape(e, b.body->getWorldTransform() * local);
            }
        }
        return;
    }
    const btTransform pose = shapePose(e);
    // An exact test works here, because an object that did not move yields the same numbers again.
    if (samePose(pose, e.object->getWorldTransform())) return;
    ++generation;
    e.object->setWorldTransform(pose);
    // Static objects sleep, so Bullet does not refresh their bounds in the step.
    world->updateSingleAabb(e.object.get());
    setWorldShape(e, pose);
}

// Carries a transform change made by code over to the body. queuedRoot is the transform that
// reported the change; if it is a parent, the version check is skipped and the poses decide.
void WorldData::refreshBodyPose(BodyEntry& b, const Transform* queuedRoot) {
    if (b.dirty) return;  // the rebuild places it
    Transform& t = b.rb->transform();
    // Our own write after a step, untouched since: nothing to do for the body itself.
    if (&t == queuedRoot && t.version() == b.writtenVersion) return;
    const btTransform pose = poseOf(t);
    if (samePose(pose, b.body->getWorldTransform())) return;
    ++generation;
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose, so the step sees the distance moved as a
    // velocity and pushes what is in the way. A dynamic one is teleported instead.
    if (!b.kinematic) {
        // Put there by code: no sweep from the old place.
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
        b.settled = false;
    }
    // Keeps writeBack from taking this pose for a result of the simulation.
    b.writtenPose = pose;
    if (b.inWorld) world->updateSingleAabb(b.body.get());
    refreshBodyShapes(b);
}

// The step ----------------------------------------------------------------------------------

void WorldData::reconcile(BodyEntry& b, float dt) {
    Rigidbody& rb = *b.rb;
    // A refused mass differs from b.mass at each step; without this the body would be rebuilt
    // every time.
    const bool massRefused = b.massRejected && rb.mass == b.rejectedMass;
    if (rb.isKinematic != b.kinematic || (rb.mass != b.mass && !massRefused)) {
        b.dirty = true;
    }
    if (!b.dirty) {
        for (ColliderEntry* e : b.colliders) {
            // Fields such as a box's size can be set without any notice, so they are read again
            // here before each step.
            const ShapeKey key = readKey(*e->collider);
            if (!(key == e->key) || e->collider->gameObject().layer() != e->layer) {
                e->key = key;
                e->valid = validate(*e->collider, key, true);
                e->layer = e->collider->gameObject().layer();
                b.dirty = true;
            }
        }
    }
    // Done here rather than left to sync, which has already run for this step.
    if (b.dirty) rebuild(b);
    btRigidBody& body = *b.body;
    Rigidbody::Pending& p = rb.pending_;
    if (b.kinematic) {
        if (p.hasPosition || p.hasRotation) {
            btTransform pose = body.getWorldTransform();
            if (p.hasPosition) pose.setOrigin(toBt(p.position));
            if (p.hasRotation) pose.setRotation(toBt(p.rotation));
            // The step turns the jump into a velocity, so what is in the way gets pushed.
            body.setWorldTransform(pose);
            world->updateSingleAabb(&body);
            refreshBodyShapes(b);
            ++generation;
        }
        // Forces and impulses queued for a kinematic body are thrown away, not saved for when it
        // becomes dynamic.
        p = {};
        return;
    }
    const glm::vec3 g = rb.useGravity ? owner.gravity_ : glm::vec3(0);
    if (g != b.gravity) {
        b.gravity = g;
        body.setGravity(toBt(g));
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingStep) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingStep = dt;
        // Bullet scales by (1 - d)^dt; we want 1 / (1 + drag * dt) per step.
        auto damping = [dt](float drag) {
            if (!(drag > 0) || !(dt > 0)) return 0.0f;
            // Drag 1 at a step of 0.02 s should scale velocity by 1 / 1.02 = 0.980. This gives d =
            // 0.628, and Bullet's 0.372^0.02 is 0.980 again. The result depends on dt, so a new
            // step length sets the damping anew.
            return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
        };
        body.setDamping(damping(rb.drag), damping(rb.angularDrag));
    }
    const int locks = rb.constraints | (rb.freezeRotation ? RigidbodyConstraints::kFreezeRotation : 0);
    if (locks != b.locks) applyLocks(b, locks);
    bool wake = p.wake;
    // writeBack leaves the component and these copies equal, so a difference means code has set a
    // velocity since. Otherwise Bullet's own value is left alone.
    if (b.forceVelocity || rb.velocity != b.writtenVelocity || rb.angularVelocity != b.writtenAngular) {
        b.forceVelocity = false;
        body.setLinearVelocity(toBt(rb.velocity) * body.getLinearFactor());
        body.setAngularVelocity(toBt(rb.angularVelocity) * body.getAngularFactor());
        // Stored as the component has it, before the lock factors. Storing the reduced value would
        // look like a change again on the next step.
        b.writtenVelocity = rb.velocity;
        b.writtenAngular = rb.angularVelocity;
        // Setting a velocity to zero does not wake a sleeping body.
        wake = wake || rb.velocity != glm::vec3(0) || rb.angularVelocity != glm::vec3(0);
    }
    if (p.hasPosition || p.hasRotation) {
        btTransform pose = body.getWorldTransform();
        if (p.hasPosition) pose.setOrigin(toBt(p.position));
        if (p.hasRotation) pose.setRotation(toBt(p.rotation));
        body.setWorldTransform(pose);
        // Unlike the kinematic case above, this is a jump: without it the move could be read as
        // motion.
        body.setInterpolationWorldTransform(pose);
        world->updateSingleAabb(&body);
        refreshBodyShapes(b);
        ++generation;
        wake = true;
    }
    if (p.any) {
        body.applyCentralForce(toBt(p.force));
        body.applyCentralImpulse(toBt(p.impulse));
        body.applyTorque(toBt(p.torque));
        body.applyTorqueImpulse(toBt(p.torqueImpulse));
        // Changes of angular velocity ignore inertia, and an acceleration counts for one step: 10
        // rad/s² over 0.02 s adds 0.2 rad/s.
        const glm::vec3 turn = p.angularVelocityChange + p.angularAcceleration * dt;
        if (turn != glm::vec3(0)) {
            body.setAngularVelocity(body.getAngularVelocity() + toBt(turn) * body.getAngularFactor());
        }
        wake = true;
    }
    // Requests last one step; a steady force has to be asked for again before each.
    p = {};
    if (wake) {
        body.activate(true);
        b.settled = false;
    }
}

// Copies the results of the simulation to the transforms and components. Nothing is written for
// poses that did not change, so resting objects cause no notices.
void WorldData::writeBack() {
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        btRigidBody& body = *b.body;
        Transform& t = b.rb->transform();
        if (b.kinematic) {
            const btTransform& pose = body.getWorldTransform();
            if (!samePose(pose, b.writtenPose) && !samePose(pose, poseOf(t))) {
                // Where movePosition / moveRotation sent it.
                t.setPosition(toGlm(pose.getOrigin()));
                t.setRotation(toGlm(pose.getRotation()));
                // Read after both setters, since each may move the version on. refreshSubtree and
                // refreshBodyPose recognise our own writes by it.
                b.writtenVersion = t.version();
            }
            b.writtenPose = pose;
            continue;
        }
        // A sleeping body has nothing new to tell until something wakes it.
        if (b.settled) {
            if (!body.isActive()) continue;
            b.settled = false;  // woken by something that touched it
        }
        const btTransform& pose = body.getWorldTransform();
        if (!samePose(pose, b.writtenPose)) {
            t.setPosition(toGlm(pose.getOrigin()));
            t.setRotation(toGlm(pose.getRotation()));
            b.writtenVersion = t.version();
            b.writtenPose = pose;
            refreshBodyShapes(b);
            ++generation;
        }
        b.writtenVelocity = toGlm(body.getLinearVelocity());
        b.writtenAngular = toGlm(body.getAngularVelocity());
        b.rb->velocity = b.writtenVelocity;
        b.rb->angularVelocity = b.writtenAngular;
        // Set after the final pose was written, so the step in which a body falls asleep is not
        // lost.
        if (!body.isActive()) b.settled = true;
    }
}

void WorldData::step(float dt) {
    sync();
    if (bodies.empty() && triggers.empty()) return;
    bool awake = false;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry& b = *bodies[i];
        reconcile(b, dt);
        // Kinematic bodies count as awake: their moves become velocities only in a simulated step.
        awake = awake || b.kinematic || b.body->isActive();
    }
    if (awake) {
        // With 0 substeps Bullet advances by exactly dt, without saving up time or interpolating,
        // so the caller decides the step length.
        world->stepSimulation(dt, 0);
        ++stats.simulatedSteps;
        writeBack();
        // Our writes come back as notices; what sits under a body (trigger volumes, other
        // bodies) follows it now, before the volumes are tested.
        sync();
    }
    if (!triggers.empty()) triggerPass();
}

namespace {

// A trigger volume's contacts with the solid colliders, found by Bullet's narrow phase.
struct TriggerContacts final : btCollisionWorld::ContactResultCallback {
    TriggerContacts(const ColliderEntry& t, std::vector<ColliderEntry*>& out) : trigger(t), found(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != kStaticObject) return true;  // bodies: decided per child
        const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
        return layersMeet(*trigger.ignore, trigger.layer, e->layer);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may report the pair in either order.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger.object.get() ? w1 : w0;
        // For a body this is the child that was hit, not the compound, so it leads to a single
        // collider.
        auto* e = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer());
        // Bullet also reports points that are merely close, with a positive distance; only
        // touching or penetrating ones count as inside.
        if (e && e != &trigger && !e->trigger && cp.getDistance() <= 0 &&
            layersMeet(*trigger.ignore, trigger.layer, e->layer)) {
            found.push_back(e);
        }
        return 0;
    }
    const ColliderEntry& trigger;
    std::vector<ColliderEntry*>& found;
};

}  // namespace

// Fills found with the solids inside the trigger, without duplicates and in collider order. The
// merge in triggerPass depends on that order.
void WorldData::findOverlaps(ColliderEntry& t, std::vector<ColliderEntry*>& found) {
    found.clear();
    if (!t.valid || !t.shape) return;
    TriggerContacts contacts(t, found);
    world->contactTest(t.object.get(), contacts);
    std::sort(found.begin(), found.end(), [](const ColliderEntry* a, const ColliderEntry* b) {
        return a->order < b->order;
    });
    // Each contact point added its collider, so one may be listed several times; sorting has put
    // the repeats next to each other.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // A volume does not report what carries it: colliders of its own object and its parents,
    // and of the body it rides on.
    const Collider& tc = *t.collider;
    const Rigidbody* carrier = ownerBody(tc);
    std::erase_if(found, [&](const ColliderEntry* e) {
        if (carrier && e->body && e->body->rb == carrier) return true;
        const GameObject* og = &e->collider->gameObject();
        for (const GameObject* g = &tc.gameObject(); g; g = g->parent()) {
            if (g == og) return true;
        }
        return false;
    });
}

void WorldData::compactTriggers() {
    if (!triggerHoles) return;
    std::erase(triggers, nullptr);
    triggerHoles = false;
}

// Calls one hook on the components of the trigger's object that take trigger events; the other
// collider's object is not told.
void WorldData::deliver(Collider& trigger, void (Component::*hook)(Collider&), Collider& other) {
    GameObject& go = trigger.gameObject();
    if (!go.activeInHierarchy()) return;
    if (engine().trace().active() && hook != &Component::onTriggerStay) {
        engine().trace().event(hook == &Component::onTriggerEnter ? "triggerEnter" : "triggerExit",
                               {{"trigger", go.path()}, {"other", other.gameObject().path()}});
    }
    // Collected before the first call, as handles: a hook may add, remove or destroy components of
    // this object while the calls go on.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : go.components()) {
        if (c->typeInfo().hooks & kHookTriggers) receivers.emplace_back(c.get());
    }
    const Ref<Collider> otherRef(&other);
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // An earlier receiver destroyed the other collider, so there is nothing left to pass on.
        if (!otherRef) return;
        (c->*hook)(other);
    }
}

// Goes through the triggers one at a time: find what is inside, compare with the last list, store
// the new one, then run the callbacks. The events are collected beforehand, so callbacks can
// change the world and its lists without upsetting the loop.
void WorldData::triggerPass() {
    ++stats.triggerPasses;
    compactTriggers();
    ++passDepth;
    std::vector<ColliderEntry*> found;
    struct Event {
        void (Component::*hook)(Collider&);
        Ref<Collider> other;
    };
    std::vector<Event> events;
    // By index, with the size read again each round, because a callback may register triggers;
    // those are added at the end and still get their turn in this pass.
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        ColliderEntry* t = triggers[i];
        if (!t) continue;
        // Volumes are few; their fields are re-read every step.
        Collider& tc = *t->collider;
        if (!tc.isTrigger || !(readKey(tc) == t->key) || tc.gameObject().layer() != t->layer) refreshCollider(*t);
        t = triggers[i];
        if (!t) continue;
        events.clear();
        // If nothing solid has moved since the last test, the old list still holds and each entry
        // just gets a stay.
        if (t->testedGeneration != generation) {
            t->testedGeneration = generation;
            findOverlaps(*t, found);
            // Merge the old list (in collider order) with the new one.
            std::vector<Overlap> next;
            next.reserve(found.size());
            std::size_t a = 0;
            // Both lists are in collider order, so one walk suffices. With 2 and 5 inside before
            // and 5 and 7 found now, 2 exits, 5 stays and 7 enters.
            for (ColliderEntry* e : found) {
                while (a < t->overlaps.size() && t->overlaps[a].entry->order < e->order) {
                    events.push_back({&Component::onTriggerExit, t->overlaps[a].other});
                    --t->overlaps[a].entry->insideTriggers;
                    ++a;
                }
                if (a < t->overlaps.size() && t->overlaps[a].entry == e) {
                    events.push_back({&Component::onTriggerStay, t->overlaps[a].other});
                    next.push_back(t->overlaps[a]);
                    ++a;
                } else {
                    events.push_back({&Component::onTriggerEnter, Ref<Collider>(e->collider)});
                    next.push_back({e, Ref<Collider>(e->collider)});
                    ++e->insideTriggers;
                }
            }
            for (; a < t->overlaps.size(); ++a) {
                events.push_back({&Component::onTriggerExit, t->overlaps[a].other});
                --t->overlaps[a].entry->insideTriggers;
            }
            // Stored before any callback runs, so a collider removed by a callback is taken off
            // the new list.
            t->overlaps.swap(next);
            // Exits first, then enters and stays, each in collider order.
            std::stable_partition(events.begin(), events.end(), [](const Event& ev) {
                return ev.hook == &Component::onTriggerExit;
            });
        } else {
            for (const Overlap& o : t->overlaps) events.push_back({&Component::onTriggerStay, o.other});
        }
        if (events.empty()) continue;
        const Ref<Collider> self(t->collider);
        // A trigger switched off and on in a callback has a new entry, perhaps at the same
        // address; the id tells them apart and ends the events of the old one.
        const std::uint64_t id = t->id;
        for (const Event& ev : events) {
            // A callback may have taken the volume out (disabled, deactivated, destroyed).
            Collider* trig = self.get();
            if (!trig || !trig->entry_ || trig->entry_->id != id) break;
            Collider* other = ev.other.get();
            if (!other) continue;
            // One that left during an earlier callback of this step has had its exit already.
            if (ev.hook != &Component::onTriggerExit) {
                const ColliderEntry* oe = other->entry_;
                const auto& in = trig->entry_->overlaps;
                const auto holds = [&](const Overlap& o) { return o.entry == oe; };
                if (!oe || std::none_of(in.begin(), in.end(), holds)) continue;
            }
            deliver(*trig, ev.hook, *other);
        }
    }
    --passDepth;
    if (passDepth == 0) compactTriggers();
}

// Queries -----------------------------------------------------------------------------------

template <class LeafFn>
void WorldData::traverse(const glm::vec3& o, const glm::vec3& d, float& limit, LeafFn&& leaf) {
    // Worked out once for all the box tests; an axis along which the ray does not move gives an
    // infinity.
    const glm::vec3 inv(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
    // Bullet keeps two trees, one for objects that moved lately and one for those that stay put; a
    // query has to search both.
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        float t;
        // The limit is captured by reference: when a leaf finds a hit and shortens it, the box
        // tests that follow use the new value.
        const auto enters = [&](const btDbvtNode* n, float& entry) {
            return rayEntersBox(toGlm(n->volume.Mins()), toGlm(n->volume.Maxs()), o, d, inv, limit, entry);
        };
        if (!enters(tree.m_root, t)) continue;
        stack.clear();
        stack.emplace_back(tree.m_root, t);
        // Nearest box first, so a first-hit query stops as soon as what is left lies beyond it.
        while (!stack.empty()) {
            const auto [node, entry] = stack.back();
            stack.pop_back();
            // The limit may have dropped since this node was pushed.
            if (entry > limit) continue;
            if (node->isleaf()) {
                const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
                leaf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                continue;
            }
            float t0, t1;
            const bool h0 = enters(node->childs[0], t0);
            const bool h1 = enters(node->childs[1], t1);
            if (h0 && h1) {
                // The last one pushed is visited first, so the farther child goes in first. With
                // entries at 2 and 5, the one at 5 waits and is often skipped once a hit is found.
                if (t0 <= t1) {
                    stack.emplace_back(node->childs[1], t1);
                    stack.emplace_back(node->childs[0], t0);
                } else {
                    stack.emplace_back(node->childs[0], t0);
                    stack.emplace_back(node->childs[1], t1);
                }
            } else if (h0) {
                stack.emplace_back(node->childs[0], t0);
            } else if (h1) {
                stack.emplace_back(node->childs[1], t1);
            }
        }
    }
}

// For a collider on a body, transform is the body's, while gameObject stays the collider's own;
// the two can be different objects.
RaycastHit WorldData::makeHit(const ColliderEntry& e, const glm::vec3& point, const glm::vec3& normal,
                              float distance) const {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = e.collider;
    hit.gameObject = &e.collider->gameObject();
    if (e.body) {
        hit.rigidbody = e.body->rb;
        hit.transform = &e.body->rb->transform();
    } else {
        hit.transform = &e.collider->transform();
    }
    return hit;
}

}  // namespace physics_detail

using physics_detail::ColliderEntry;
using physics_detail::ShapeHit;

// PhysicsWorld --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), data_(std::make_unique<physics_detail::WorldData>(*this)) {
    const auto& settings = scene.settings();
    if (auto it = settings.find("gravity"); it != settings.end()) {
        const auto& g = *it;
        // All or nothing: one entry that is not a number rejects the whole array and keeps the
        // default.
        bool ok = g.is_array() && g.size() == 3;
        for (std::size_t i = 0; ok && i < 3; ++i) ok = g[i].is_number();
        if (ok) {
            gravity_ = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
        } else {
            scene.engine().log().error("scenes/" + scene.name() + ".json: settings: gravity: expected [x, y, z], got " +
                                       describeJson(g) + "; keeping (0, -9.81, 0)");
        }
    }
}

// Defined here, where WorldData is a complete type, so that its owner can delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const glm::vec3& g) {
    assert(finite(g));
    if (!finite(g)) return;
    gravity_ = g;
    for (auto& b : data_->bodies) {
        // A sleeping body would not feel the change. The value itself reaches Bullet when
        // reconcile next compares it.
        if (!b->kinematic && b->rb->useGravity) {
            b->body->activate(true);
            b->settled = false;
        }
    }
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32);
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // Finding pairs again is costly, so a call that changes nothing stops here.
    if (getIgnoreLayerCollision(a, b) == ignore) return;
    const auto ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    if (ignore) {
        // Both rows are set, as layersMeet looks at one of them: ignoring 2 and 5 sets bit 5 of
        // row 2 and bit 2 of row 5.
        ignoreMatrix_[ua] |= 1u << ub;
        ignoreMatrix_[ub] |= 1u << ua;
    } else {
        ignoreMatrix_[ua] &= ~(1u << ub);
        ignoreMatrix_[ub] &= ~(1u << ua);
    }
    data_->relayer |= (1u << ua) | (1u << ub);
    // Lets triggers react too: a solid on a layer now ignored gets its exit at the next pass.
    ++data_->generation;
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32);
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (ignoreMatrix_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::physicsStep(float dt) { data_->step(dt); }

// Only queued, so moving an object many times between two steps stays cheap. The handle covers a
// transform destroyed before the next sync.
void PhysicsWorld::transformChanged(Transform& t) { data_->moved.emplace_back(&t); }

void PhysicsWorld::addCollider(Collider& c) {
    assert(!c.world_);
    data_->addCollider(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    assert(c.world_ == this && c.entry_);
    data_->removeCollider(*c.entry_, true);
}

// Unlike removeCollider, this sends no exits and accepts a collider that is not registered.
void PhysicsWorld::forgetCollider(Collider& c) {
    if (c.entry_) data_->removeCollider(*c.entry_, false);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    assert(!rb.world_);
    data_->addBody(rb);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    assert(rb.world_ == this && rb.entry_);
    data_->removeBody(*rb.entry_, true);
}

// The colliders it carried are not queued for a new home.
void PhysicsWorld::forgetBody(Rigidbody& rb) {
    if (rb.entry_) data_->removeBody(*rb.entry_, false);
}

Rigidbody* PhysicsWorld::attachedBody(const Collider& c) const {
    // A collider may have been moved under another body since the last step, and only sync changes
    // its home.
    data_->sync();
    return c.entry_ && c.entry_->body ? c.entry_->body->rb : nullptr;
}

// Kinematic bodies report false, since they are kept from sleeping.
bool PhysicsWorld::bodySleeping(const Rigidbody& rb) const {
    data_->sync();
    return rb.entry_ && !rb.entry_->kinematic && rb.entry_->inWorld &&
           rb.entry_->body->getActivationState() == ISLAND_SLEEPING;
}

// Does not sync, so changes still in the queues are not counted yet.
PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s = data_->stats;
    for (const auto& e : data_->colliders) {
        if (e->trigger) ++s.triggers;
        else if (!e->body) ++s.staticColliders;
    }
    s.bodies = data_->bodies.size();
    return s;
}

namespace {

// Accepts hits a hair beyond the limit: a target exactly at the end of a ray is hit.
float withSlack(float maxDistance) { return maxDistance + 1e-5f * std::max(1.0f, maxDistance); }

// Returns false for input no ray can be made from, and the queries then report no hit. maxDistance
// may be infinite, but not negative or NaN. The direction may have any usable length; hit
// distances are measured along the unit vector.
bool prepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& unit) {
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || maxDistance < 0) return false;
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    unit = direction / len;
    return true;
}

// Bit n stands for layer n, so a mask of 0b1000 accepts layer 3 alone. The layer is read from the
// object, not from the entry, so a change counts at once.
bool inMask(const ColliderEntry& e, std::uint32_t mask) {
    return (mask >> static_cast<std::uint32_t>(e.collider->gameObject().layer())) & 1u;
}

template <class Fn>
void forEachEntry(const btCollisionObject* o, Fn&& fn) {
    // A broad-phase leaf is either one static collider or a whole body, so a body's colliders each
    // have to be tested on their own.
    if (o->getUserIndex() == physics_detail::kStaticObject) {
        fn(*static_cast<ColliderEntry*>(o->getUserPointer()));
    } else if (o->getUserIndex() == physics_detail::kBodyObject) {
        for (ColliderEntry* e : static_cast<physics_detail::BodyEntry*>(o->getUserPointer())->colliders) {
            if (e->valid) fn(*e);
        }
    }
}

}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask) {
    glm::vec3 d;
    if (!prepareRay(origin, direction, maxDistance, d)) return false;
    data_->sync();
    float limit = withSlack(maxDistance);
    const ColliderEntry* best = nullptr;
    ShapeHit bestHit;
    data_->traverse(origin, d, limit, [&](const btCollisionObject* o) {
        forEachEntry(o, [&](const ColliderEntry& e) {
            ShapeHit h;
            // Shape first: the layer lies two objects away, and most candidates miss anyway.
            if (!physics_detail::intersectRay(e.world, origin, d, limit, h) || !inMask(e, layerMask)) return;
            // At equal distance the collider that joined first wins, so the result does not depend
            // on how the trees happen to be built.
            if (best && (h.distance > bestHit.distance || (h.distance == bestHit.distance && e.order > best->order))) {
                return;
            }
            best = &e;
            bestHit = h;
            // Shortens the search for the rest of the traversal as well, since traverse reads the
            // same variable.
            limit = h.distance;
        });
    });
    if (!best) return false;
    hit = data_->makeHit(*best, origin + d * bestHit.distance, bestHit.normal, bestHit.distance);
    return true;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask) {
    std::vector<RaycastHit> out;
    glm::vec3 d;
    if (!prepareRay(origin, direction, maxDistance, d)) return out;
    data_->sync();
    // Stays as it is during the traversal, unlike in raycast: hits behind the nearest one are
    // wanted too.
    float limit = withSlack(maxDistance);
    struct Found {
        const ColliderEntry* entry;
        ShapeHit hit;
    };
    std::vector<Found> found;
    data_->traverse(origin, d, limit, [&](const btCollisionObject* o) {
        forEachEntry(o, [&](const ColliderEntry& e) {
            ShapeHit h;
            if (physics_detail::intersectRay(e.world, origin, d, limit, h) && inMask(e, layerMask)) {
                found.push_back({&e, h});
            }
        });
    });
    // Leaves are visited by where their boxes begin, which is not the order in which the shapes
    // inside are hit.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
        return a.entry->order < b.entry->order;
    });
    out.reserve(found.size());
    for (const Found& f : found) {
        out.push_back(data_->makeHit(*f.entry, origin + d * f.hit.distance, f.hit.normal, f.hit.distance));
    }
    return out;
}

namespace {

// Keeps the nearest acceptable hit of a sphere sweep. Rejected hits must leave no trace in it, or
// they would hide what lies behind them.
struct SweepResult final : btCollisionWorld::ConvexResultCallback {
    SweepResult(std::uint32_t m, const glm::vec3& s, float r) : mask(m), start(s), radius(r) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == physics_detail::kStaticObject) {
            return inMask(*static_cast<const ColliderEntry*>(o->getUserPointer()), mask);
        }
        // A body none of whose colliders is on a wanted layer is left out before the exact
        // sweep: a cast starting inside the caster's own capsule would otherwise pay a full
        // penetration test against it every time.
        bool wanted = false;
        forEachEntry(o, [&](const ColliderEntry& e) { wanted = wanted || inMask(e, mask); });
        return wanted;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        const ColliderEntry* e = nullptr;
        if (o->getUserIndex() == physics_detail::kStaticObject) {
            e = static_cast<const ColliderEntry*>(o->getUserPointer());
        } else if (o->getUserIndex() == physics_detail::kBodyObject) {
            const auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
            // For compound shapes Bullet puts the index of the child that was hit into the
            // triangle index.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            if (child >= 0 && child < compound->getNumChildShapes()) {
                e = static_cast<const ColliderEntry*>(compound->getChildShape(child)->getUserPointer());
            }
        }
        // Left out: other layers, and what the sphere already overlaps where it starts.
        if (!e || !inMask(*e, mask) || physics_detail::distanceToPoint(e->world, start) < radius) {
            // Handing back the current fraction leaves the sweep's reach as it was, so it goes on
            // looking past this collider.
            return m_closestHitFraction;
        }
        const float f = r.m_hitFraction;
        if (best && (f > fraction || (f == fraction && e->order > best->order))) {
            return m_closestHitFraction;
        }
        best = e;
        fraction = f;
        m_closestHitFraction = f;
        // The normal may come in the object's own axes and then has to be turned into the world's.
        normal = normalInWorldSpace ? toGlm(r.m_hitNormalLocal)
                                    : toGlm(o->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        point = toGlm(r.m_hitPointLocal);
        return f;
    }
    std::uint32_t mask;
    glm::vec3 start;
    float radius;
    const ColliderEntry* best = nullptr;
    float fraction = 1;
    glm::vec3 normal{0}, point{0};
};

}  // namespace

bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                              float maxDistance, std::uint32_t layerMask) {
    // Without a radius the sweep is just a ray; NaN ends up here as well.
    if (!(radius > 0)) return raycast(origin, direction, hit, maxDistance, layerMask);
    glm::vec3 d;
    if (!prepareRay(origin, direction, maxDistance, d)) return false;
    data_->sync();
    const float length = std::min(withSlack(maxDistance), kUnlimitedCastM);
    if (!(length > 0)) return false;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + d * length));
    SweepResult result(layerMask, origin, radius);
    data_->world->convexSweepTest(&sphere, from, to, result);
    if (!result.best) return false;
    // How far the sphere's centre travels before it touches, not the distance to the contact
    // point: a fraction of 0.25 on a 20 m sweep gives 5 m.
    const float distance = result.fraction * length;
    const float len = glm::length(result.normal);
    // Falls back to facing the cast when no usable normal was reported, which also avoids a
    // division by zero.
    hit = data_->makeHit(*result.best, result.point, len > 0 ? result.normal / len : -d, distance);
    return true;
}

namespace {

// Broad phase leaves whose bounds meet the query box; the exact test comes after.
struct BoxLeaves final : btBroadphaseAabbCallback {
    explicit BoxLeaves(std::vector<const btCollisionObject*>& out) : found(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& found;
};

}  // namespace

std::vector<OverlapHit> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask) {
    std::vector<OverlapHit> out;
    // A radius of 0 is allowed and asks what contains the point.
    if (!finite(center) || !std::isfinite(radius) || radius < 0) return out;
    data_->sync();
    std::vector<const btCollisionObject*> leaves;
    BoxLeaves callback(leaves);
    const btVector3 reach(radius, radius, radius);
    // The box around the sphere also takes in its corners, so the exact distance test below still
    // has to decide.
    data_->broadphase.aabbTest(toBt(center) - reach, toBt(center) + reach, callback);
    std::vector<const ColliderEntry*> inside;
    for (const btCollisionObject* o : leaves) {
        forEachEntry(o, [&](const ColliderEntry& e) {
            if (inMask(e, layerMask) && physics_detail::distanceToPoint(e.world, center) <= radius)
                inside.push_back(&e);
        });
    }
    // Sorted by joining order, so the result does not change with the layout of the trees.
    std::sort(inside.begin(), inside.end(), [](const ColliderEntry* a, const ColliderEntry* b) {
        return a->order < b->order;
    });
    inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
    out.reserve(inside.size());
    for (const ColliderEntry* e : inside) {
        OverlapHit h;
        h.collider = e->collider;
        h.rigidbody = e->body ? e->body->rb : nullptr;
        h.gameObject = &e->collider->gameObject();
        h.distance = physics_detail::distanceToPoint(e->world, center);
        out.push_back(std::move(h));
    }
    return out;
}

// Facade ----------------------------------------------------------------------------------------

PhysicsWorld& physics(const Component& component) { return component.scene().service<PhysicsWorld>(); }
PhysicsWorld& physics(Scene& scene) { return scene.service<PhysicsWorld>(); }

void registerPhysicsComponents(Registry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    // collectNavigationGeometry looks for moving objects by this name, so renaming it would bake
    // them into the navigation mesh.
    registry.add<Rigidbody>("Rigidbody");
}

}  // namespace sr
