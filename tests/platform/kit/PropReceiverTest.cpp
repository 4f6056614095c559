// The props that take damage: explosives (radius, falloff, chains, push), mines, breakables and
// props that fall when shot.
#include <string>

#include "platform/kit/BreakableProp.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/MineProp.h"
#include "platform/kit/NpcRecord.h"

namespace sr::test {
namespace {

// Whatever takes damage by message: an NPC, the player, a crate that counts.
class DamageTaker : public Component {
public:
    // Exposes the operation by name, because an explosion or a falling prop knows its targets by
    // this message and not by their type.
    static void reflect(Reflection<DamageTaker>& r) { r.op("ApplyDamage", &DamageTaker::ApplyDamage); }
    void ApplyDamage(float damage) {
        // Sum and count are kept apart: two hits could add up to a plausible total, and the count
        // gives them away.
        taken += damage;
        ++hits;
    }
    float taken = 0;
    int hits = 0;
};

class PropReceiverTest : public KitTest {
protected:
    // Has to run before a test calls load, since the scenes name this type.
    PropReceiverTest() { engine.registry().add<DamageTaker>("DamageTaker"); }
    DamageTaker& taker(const std::string& path) { return component<DamageTaker>(path); }
};

// The barrel at the origin (radius 6, 100 at the centre); every receiver is a 0.5 m sphere, so
// its nearest point is 0.5 m nearer than its centre. A second barrel with a 3 m blast stands
// 3.5 m from the first: it is set off, and reaches one receiver the first cannot.
constexpr const char* kYard = R"({"objects": [
    {"name": "Barrel", "layer": 19, "components": [{"type": "SphereCollider"},
        {"type": "ExplosiveProp", "hitPoints": 10, "explosionRadius": 6, "explosionDamage": 100,
         "explosionForce": 20, "upwardsModifier": 0.5, "explosionEffect": {"template": "PropBlast"}}]},
    {"name": "Second", "layer": 19, "transform": {"position": [-4, 0, 0]}, "components": [{"type": "SphereCollider"},
        {"type": "ExplosiveProp", "hitPoints": 10, "explosionRadius": 3, "explosionDamage": 100}]},
    {"name": "Near", "transform": {"position": [2, 0, 0]},
     "components": [{"type": "SphereCollider"}, {"type": "DamageTaker"}]},
    {"name": "Edge", "transform": {"position": [0, 0, -6.4]},
     "components": [{"type": "SphereCollider"}, {"type": "DamageTaker"}]},
    {"name": "Outside", "transform": {"position": [0, 0, -6.6]},
     "components": [{"type": "SphereCollider"}, {"type": "DamageTaker"}]},
    {"name": "Chained", "transform": {"position": [-7, 0, 0]},
     "components": [{"type": "SphereCollider"}, {"type": "DamageTaker"}]},
    {"name": "TwoColliders", "transform": {"position": [0, 3, 0]}, "components": [
        {"type": "SphereCollider"}, {"type": "SphereCollider", "center": [0, 1, 0]}, {"type": "DamageTaker"}]},
    {"name": "Asleep", "active": false, "transform": {"position": [0, -2, 0]},
     "components": [{"type": "SphereCollider"}, {"type": "DamageTaker"}]},
    {"name": "Crate", "transform": {"position": [0, 0, 4]},
     "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]}
]})";

TEST_F(PropReceiverTest, AnExplosionDamagesEveryReceiverInItsRadiusWithFalloff) {
    load(kYard);
    // A Ref tests false once its object is destroyed, which is how the tests see that a prop is
    // gone. A plain reference would be left dangling after the blast.
    const Ref<kit::ExplosiveProp> barrel(&component<kit::ExplosiveProp>("Barrel"));
    // Takes 4 of the 10 hit points. The 6 that follow bring it to exactly zero, which is enough to
    // arm it.
    barrel->ApplyDamage(4);
    stepFrames(2);
    EXPECT_FALSE(barrel->armed) << "hit points left";

    barrel->ApplyDamage(6);
    EXPECT_TRUE(barrel->armed);
    EXPECT_EQ(taker("Near").hits, 0) << "the blast waits for the delayed pass";
    stepFrames(1);
    EXPECT_FALSE(barrel) << "gone with its blast";
    // Damage falls in a straight line from 100 at the centre to 0 at the radius, measured to the
    // nearest point of the collider. Near's centre is 2 m away and its surface 1.5 m, so it takes
    // 100 * (1 - 1.5 / 6) = 75.
    EXPECT_NEAR(taker("Near").taken, 75.0f, 0.01f);           // 1.5 m of 6
    EXPECT_NEAR(taker("Edge").taken, 100 * 0.1f / 6, 0.01f);  // 5.9 m: just inside
    EXPECT_EQ(taker("Outside").hits, 0);                      // 6.1 m
    EXPECT_EQ(taker("TwoColliders").hits, 1) << "one hit per object, from its nearest collider";
    // The lower sphere is centred 3 m up, so its surface is 2.5 m away and the damage about 58.3.
    // The upper one, 3.5 m away, is also inside the radius and must add nothing.
    EXPECT_NEAR(taker("TwoColliders").taken, 100 * (1 - 2.5f / 6), 0.01f);
    // Its surface would be only 1.5 m away, so it is being inactive that spares it, not distance.
    EXPECT_EQ(taker("Asleep").hits, 0);
    EXPECT_EQ(engine.log().count(LogLevel::Error), 0u) << "objects without a receiver are fine";
    EXPECT_NE(engine.scene().find("Blast"), nullptr);
    // Five seconds at 60 frames a second, with five frames to spare.
    stepFrames(5 * 60 + 5);
    EXPECT_EQ(engine.scene().find("Blast"), nullptr) << "the effect goes after its lifetime";
}

TEST_F(PropReceiverTest, AnExplosionSetsOffTheNextOneAPassLaterWithoutNesting) {
    load(kYard);
    // Well over the 10 hit points, so a single call arms the barrel.
    component<kit::ExplosiveProp>("Barrel").ApplyDamage(100);
    stepFrames(1);
    const Ref<kit::ExplosiveProp> second(&component<kit::ExplosiveProp>("Second"));
    ASSERT_TRUE(second);
    // The second barrel's surface is 3.5 m away, so it takes 100 * (1 - 3.5 / 6), about 41.7,
    // against its 10 hit points. It is armed by the first blast but must wait for the next pass.
    // Exploding inside the first barrel's own pass would nest one blast in another for each link
    // of a chain.
    EXPECT_TRUE(second->armed);
    EXPECT_FALSE(second->exploded);
    // Its surface is 6.5 m from the first barrel, beyond that radius of 6, so damage here can come
    // from the second barrel alone.
    EXPECT_EQ(taker("Chained").hits, 0);

    stepFrames(1);
    EXPECT_FALSE(second);
    // The second blast reaches 3 m and Chained's surface is 2.5 m from it, which gives about 16.7.
    EXPECT_NEAR(taker("Chained").taken, 100 * (1 - 2.5f / 3), 0.01f);
    EXPECT_EQ(taker("Near").hits, 1) << "out of the second blast's reach";
}

TEST_F(PropReceiverTest, AnExplosionThrowsRigidBodiesOutwardsAndUp) {
    load(kYard);
    // Called directly, so this test does not depend on hit points or arming.
    component<kit::ExplosiveProp>("Barrel").Explode();
    stepFrames(2, 0.02);
    const glm::vec3 v = component<Rigidbody>("Crate").velocity;
    // 20 N*s at the centre, 3.5 m of 6 away, half of it lifting; the crate weighs 1 kg.
    const float expected = 20 * (1 - 3.5f / 6) * std::sqrt(0.5f);
    // The impulse is 20 * (1 - 3.5 / 6), about 8.33, which on 1 kg means 8.33 m/s. Outward and
    // upward parts are equal, so each is 8.33 * sqrt(0.5), about 5.89. The crate has gravity
    // switched off, otherwise the upward part would already have shrunk.
    EXPECT_NEAR(v.z, expected, 0.05f);
    EXPECT_NEAR(v.y, expected, 0.05f);
    // The crate stands straight along z from the barrel, so no push goes sideways.
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
}

TEST_F(PropReceiverTest, AMineGoesOffUnderThePlayerOrAnNpcButNotUnderALooseProp) {
    struct MineCase {
        const char* name;
        const char* tag;
        bool npc;
        bool goesOff;
    };
    const MineCase cases[] = {
        {"the player", "Player", false, true},
        {"an NPC", "Untagged", true, true},
        {"a loose prop", "Untagged", false, false},
    };
    for (const MineCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(R"({"objects": [
            {"name": "Mine", "layer": 19, "components": [
                {"type": "SphereCollider", "radius": 1, "isTrigger": true},
                {"type": "MineProp", "explosionRadius": 3, "explosionDamage": 50}]},
            {"name": "Walker", "transform": {"position": [0, 0, 5]},
             "components": [{"type": "BoxCollider"}, {"type": "DamageTaker"}]}]})");
        GameObject& walker = object("Walker");
        // Tag and NPC component are the only differences between the cases, so whichever one is
        // set decides whether the mine goes off.
        walker.setTag(c.tag);
        if (c.npc) walker.addComponent<kit::NpcRecord>();
        const Ref<kit::MineProp> mine(&component<kit::MineProp>("Mine"));
        // The walker starts 5 m away, clear of the trigger's 1 m radius, so the mine sees it enter
        // later instead of finding it inside from the start.
        stepFrames(3);
        walker.transform().setPosition({0, 0, 1});
        stepFrames(3);
        // An empty Ref means the mine was destroyed, so !mine is compared with goesOff.
        EXPECT_EQ(!mine, c.goesOff) << "a mine that went off is gone";
        // Exactly one hit, although the walker stays in place for three frames after stepping in.
        EXPECT_EQ(taker("Walker").hits, c.goesOff ? 1 : 0);
    }
}

TEST_F(PropReceiverTest, AMineShotEnoughExplodesLikeAnyExplosive) {
    load(R"({"objects": [{"name": "Mine", "components": [
        {"type": "SphereCollider", "radius": 1, "isTrigger": true}, {"type": "MineProp", "hitPoints": 5}]}]})");
    // Looked up by name, a MineProp answers to its base type, so code that searches for explosives
    // also finds mines.
    ASSERT_NE(object("Mine").getComponent("ExplosiveProp"), nullptr) << "found by the explosive's name";
    const Ref<kit::MineProp> mine(&component<kit::MineProp>("Mine"));
    // Sent as a message, the way a shot would arrive. It leaves 5 - 4 = 1 hit point, and the
    // second message takes the last one.
    object("Mine").sendMessage("ApplyDamage", Value(4.0f));
    stepFrames(1);
    EXPECT_FALSE(mine->armed);
    object("Mine").sendMessage("ApplyDamage", Value(1.0f));
    stepFrames(1);
    EXPECT_FALSE(mine) << "went off";
}

TEST_F(PropReceiverTest, ABreakablePropGivesWayToItsBrokenFormOrVanishes) {
    load(R"({"objects": [
        {"name": "Shelf", "children": [
            {"name": "Bottle", "transform": {"position": [1, 2, 3]},
             "components": [{"type": "BreakableProp", "hitPoints": 20, "brokenTemplate": {"template": "PropShards"}}]}]},
        {"name": "Window", "components": [{"type": "BreakableProp", "hitPoints": 20}]}]})");
    auto& bottle = component<kit::BreakableProp>("Shelf/Bottle");
    // Leaves 0.5 of the 20 hit points. The next hit brings them to exactly zero, which already
    // counts as broken.
    bottle.ApplyDamage(19.5f);
    EXPECT_FALSE(bottle.broken);
    bottle.ApplyDamage(0.5f);
    EXPECT_TRUE(bottle.broken);
    // Looked up before any frame is stepped, so the broken form appears within the ApplyDamage
    // call. The bottle's own removal is checked one frame later.
    GameObject* shards = engine.scene().find("Shelf/Shards");
    ASSERT_NE(shards, nullptr) << "in the bottle's place, under the same parent";
    EXPECT_NEAR(glm::distance(shards->transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    stepFrames(1);
    EXPECT_EQ(engine.scene().find("Shelf/Bottle"), nullptr);

    auto& window = component<kit::BreakableProp>("Window");
    window.ApplyDamage(25);
    // With no broken form to put in its place, the window is switched off and not destroyed, so it
    // can still be looked up here and hit again below.
    EXPECT_FALSE(object("Window").activeSelf());
    window.ApplyDamage(25);
    EXPECT_EQ(engine.scene().find("Shards[1]"), nullptr);
}

TEST_F(PropReceiverTest, AFallingPropDropsWhenHitAndHurtsWhatItLandsOnOnce) {
    load(R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Crate", "transform": {"position": [0, 0.25, 0]},
         "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "DamageTaker"}]},
        {"name": "Apple", "layer": 9, "transform": {"position": [0, 3, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "FallingProp", "landingDamage": 30}]}]})");
    auto& apple = component<kit::FallingProp>("Apple");
    // The apple has no Rigidbody yet, so 0.6 s of simulation must not move it.
    stepFrames(30, 0.02);
    EXPECT_NEAR(object("Apple").transform().position().y, 3.0f, 1e-5f) << "hangs until hit";

    object("Apple").sendMessage("ApplyDamage", Value(10.0f));
    // The hit itself adds the body, and it is there as soon as the message returns.
    ASSERT_NE(object("Apple").getComponent<Rigidbody>(), nullptr);
    // Three seconds. The 2.25 m drop to the crate takes about 0.7 s under normal gravity, and the
    // rest leaves time for further contacts, which must not hurt the crate again.
    stepFrames(150, 0.02);
    EXPECT_TRUE(apple.landed);
    // Resting on the crate, whose top is at 0.5, the apple's centre is at 0.75, and on the floor
    // at 0.25. Either is under the limit.
    EXPECT_LT(object("Apple").transform().position().y, 1.2f);
    EXPECT_EQ(taker("Crate").hits, 1);
    EXPECT_FLOAT_EQ(taker("Crate").taken, 30);
}

}  // namespace
}  // namespace sr::test
