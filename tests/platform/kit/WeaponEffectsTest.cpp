// What a bullet leaves where it lands, and the cases and bodies a fight leaves behind.
#include <string>

#include "platform/kit/HitRecord.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/RemoveBody.h"
#include "platform/kit/ShellMotion.h"
#include "platform/kit/WeaponEffects.h"

namespace sr::test {
namespace {

// Rays start at the origin, and the three targets stand in different directions so that none hides
// another. The wall is 1 deep and centred at z = 10, so its near face is at z = 9.5, the number
// the mark positions below are worked out from. The cap of 3 marks and the lifetime of 2 s are
// small enough for a test to go past them.
constexpr const char* kRange = R"({"objects": [
    {"name": "Weapons", "components": [{"type": "WeaponEffects", "fleshImpact": {"template": "PropBlood"},
        "waterImpact": {"template": "PropSplash"}, "solidImpact": {"template": "PropDust"},
        "bulletMark": {"template": "PropBulletMark"}, "maxBulletMarks": 3, "impactLifetime": 2}]},
    {"name": "Wall", "transform": {"position": [0, 0, 10]}, "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]},
    {"name": "Robber", "tag": "Flesh", "transform": {"position": [3, 0, 5]}, "components": [{"type": "CapsuleCollider"}]},
    {"name": "Pool", "tag": "Water", "transform": {"position": [-3, -1, 5]}, "components": [{"type": "BoxCollider"}]}
]})";

class WeaponEffectsTest : public KitTest {
protected:
    WeaponEffectsTest() { load(kRange); }
    kit::WeaponEffects& effects() { return component<kit::WeaponEffects>("Weapons"); }
    // `at` is the ray's direction from the origin, not an end point: {0, 0, 1} reaches the wall
    // 9.5 away. A miss throws, so no test goes on with an unfilled hit.
    kit::HitRecord shoot(const glm::vec3& at) {
        RaycastHit hit;
        if (!physics(engine.scene()).raycast({0, 0, 0}, at, hit)) throw std::runtime_error("missed");
        return kit::HitRecord::fromRaycast(hit);
    }
    int count(const std::string& name) {
        int n = 0;
        // Objects already waiting to be destroyed count as gone, so a count is right even before
        // the frame that removes them.
        engine.scene().forEachObject([&](GameObject& go) { n += go.name() == name && !go.isDestroyPending(); });
        return n;
    }
};

TEST_F(WeaponEffectsTest, TheImpactEffectFollowsTheSurfaceHit) {
    struct SurfaceCase {
        const char* name;
        glm::vec3 aim;
        const char* effect;
    };
    const SurfaceCase cases[] = {
        {"a robber bleeds", {3, 0, 5}, "PropBlood"},
        {"water splashes", {-3, -1, 5}, "PropSplash"},
        {"a wall throws up dust", {0, 0, 1}, "PropDust"},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::HitRecord hit = shoot(c.aim);
        effects().ImpactEffects(hit, false);
        GameObject* fx = engine.scene().find(c.effect);
        ASSERT_NE(fx, nullptr);
        EXPECT_NEAR(glm::distance(fx->transform().position(), hit.point), 0.0f, 1e-4f);
        // A dot product of 1 between two unit vectors means they point the same way, so the
        // effect's forward axis lies along the surface normal.
        EXPECT_NEAR(glm::dot(fx->transform().forward(), hit.normal), 1.0f, 1e-4f) << "faces out of the surface";
    }
    // The lifetime of 2 s at 60 frames a second, plus two frames of margin.
    stepFrames(2 * 60 + 2);
    EXPECT_EQ(count("PropBlood") + count("PropSplash") + count("PropDust"), 0) << "gone after their lifetime";
}

TEST_F(WeaponEffectsTest, BulletMarksStickToWhatTheyHitUpToTheCapAndNeverOnFleshOrWater) {
    // The first two shots hit the robber, tagged Flesh, and the pool, tagged Water; neither may
    // leave a mark.
    effects().BulletMarks(shoot({3, 0, 5}));
    effects().BulletMarks(shoot({-3, -1, 5}));
    EXPECT_EQ(count("PropBulletMark"), 0);

    // Four shots against a cap of three. They meet the wall's face at x = 0, 0.95, 1.9 and 2.85,
    // so the mark at x = 0 is dropped and the one at 0.95 becomes the front of the list, with the
    // newest at the back.
    for (int i = 0; i < 4; ++i) {
        effects().BulletMarks(shoot({0.1f * static_cast<float>(i), 0, 1}));
    }
    ASSERT_EQ(effects().marks().size(), 3u);
    EXPECT_EQ(count("PropBulletMark"), 3);
    const GameObject& newest = *effects().marks().back();
    EXPECT_EQ(newest.parent(), &object("Wall"));
    // The face is at 9.5 and the mark sits 0.01 in front of it, towards the shooter.
    EXPECT_NEAR(newest.transform().position().z, 9.49f, 1e-3f) << "a hair off the wall's face";
    EXPECT_NEAR(effects().marks().front()->transform().position().x, 0.1f * 9.5f, 1e-3f) << "the oldest went";

    // The mark is a child of the wall, so raising the wall by 2 raises the mark from y = 0 to y =
    // 2.
    object("Wall").transform().setPosition({0, 2, 10});
    EXPECT_NEAR(newest.transform().position().y, 2.0f, 1e-4f) << "marks move with what they are on";
}

TEST_F(WeaponEffectsTest, ScriptsReachTheEffectsByObjectAndVectors) {
    std::string error;
    // Operations called by name take the hit in pieces: the point, the normal and the object hit,
    // passed as a Ref<Object>. ImpactEffects takes a bool after them. The tag of the object passed
    // still picks the effect, so the robber gives blood.
    ASSERT_TRUE(effects().callOperation(
        "BulletMarks",
        {Value(glm::vec3(0, 0, 9.5f)), Value(glm::vec3(0, 0, -1)), Value(Ref<Object>(&object("Wall")))},
        &error))
        << error;
    ASSERT_TRUE(effects().callOperation(
        "ImpactEffects",
        {Value(glm::vec3(3, 0, 4.5f)), Value(glm::vec3(0, 0, -1)), Value(Ref<Object>(&object("Robber"))), Value(true)},
        &error))
        << error;
    EXPECT_EQ(count("PropBulletMark"), 1);
    EXPECT_EQ(count("PropBlood"), 1);
}

TEST_F(WeaponEffectsTest, AShellTakesOnThePlayersVelocityTheModelFollowsAndBothGo) {
    GameObject& player = engine.scene().createObject("Player");
    auto* playerBody = player.addComponent<Rigidbody>();
    // Without gravity the player does not start to fall while the shell is followed.
    playerBody->useGravity = false;
    player.addComponent<CapsuleCollider>();
    playerBody->velocity = {0, 0, 6};
    GameObject* shell = engine.instantiate(TemplateRef{"PropShellBody"}, {2, 1, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(shell, nullptr);
    GameObject& model = engine.scene().createObject("ShellModel");
    auto* body = shell->getComponent<Rigidbody>();
    body->velocity = {1, 0, 0};  // the ejection's own push

    // setUp adds the player's velocity to the push the shell already has: (1, 0, 0) + (0, 0, 6) =
    // (1, 0, 6). The push must therefore be set before this call.
    shell->getComponent<kit::ShellMotion>()->setUp(&player, playerBody, body, &model.transform(), &player);
    EXPECT_EQ(body->velocity, glm::vec3(1, 0, 6));
    // 0.2 s at 6 m/s is about 1.2 m, so z must be past 1. The model is a separate object and must
    // be at the shell's position after these frames.
    stepFrames(10, 0.02);
    EXPECT_NEAR(glm::distance(model.transform().position(), shell->transform().position()), 0.0f, 1e-5f);
    EXPECT_GT(shell->transform().position().z, 1.0f);

    stepFrames(235, 0.02);  // 4.9 s in all
    EXPECT_EQ(count("ShellBody"), 1);
    // This brings the total to 5.1 s, so the shell and its model must go between 4.9 s and 5.1 s.
    // The player, also handed to setUp, must stay. The instance is counted as "ShellBody", though
    // its template is called "PropShellBody".
    stepFrames(10, 0.02);
    EXPECT_EQ(count("ShellBody"), 0);
    EXPECT_EQ(count("ShellModel"), 0);
    EXPECT_EQ(count("Player"), 1);
}

TEST_F(WeaponEffectsTest, ABodyIsRemovedAfterItsStayOptionallySinkingFirst) {
    auto& plain = spawn<kit::RemoveBody>("Corpse");
    plain.bodyStayTime = 2;
    GameObject& rig = engine.scene().createObject("Rig");
    GameObject& sinker = engine.scene().createObject("Sinker", &rig);
    sinker.addComponent<BoxCollider>();
    auto* sinking = sinker.addComponent<kit::RemoveBody>();
    sinking->bodyStayTime = 1;
    sinking->sinkBody = true;
    sinking->sinkSpeed = 0.5f;
    sinking->sinkTime = 2;
    // The parent goes with the body, so the end of the sinker is checked by counting "Rig".
    sinking->removeParent = true;

    stepFrames(59);
    EXPECT_EQ(count("Corpse"), 1);
    // 123 frames make 2.05 s. The plain corpse is past its stay of 2 s, while the sinker, whose
    // stay was 1 s, has been sinking for about 1.05 s at 0.5 m/s. Its collider is off by then, but
    // it and its parent still exist.
    stepFrames(64);  // the countdown began with the first frame
    EXPECT_EQ(count("Corpse"), 0);
    EXPECT_LT(sinker.transform().position().y, -0.4f) << "sank about 0.5 m so far";
    EXPECT_FALSE(sinker.getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(count("Rig"), 1);
    // 185 frames make about 3.08 s, just past the sinker's stay of 1 s and its 2 s of sinking.
    stepFrames(62);
    EXPECT_EQ(count("Rig"), 0);
}

}  // namespace
}  // namespace sr::test
