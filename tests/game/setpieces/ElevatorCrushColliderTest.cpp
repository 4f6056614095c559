/*
 * Moves a player and a plain crate into the shaft's trigger volume and checks what the crush does
 * to them. Contact with a body that has FPSPlayer vitals brings its hit points below 1, plays one
 * squish where the body is and sets fxPlayed, after which a new contact does nothing. The fixture
 * loads the scene in its constructor, so each test starts with an unused crush, and the recorded
 * engine trace supplies the squish count.
 */
#include "game/setpieces/ElevatorCrushCollider.h"

#include "game/GameFixture.h"
#include "game/player/FPSPlayer.h"

namespace sr::test {
namespace {

// The elevator shaft's crush volume at the origin and a player (with his vitals) 10 m away.
class AlarmCrushTest : public GameTest {
protected:
    AlarmCrushTest() {
        engine.trace().setRecording(true);
        // The scene has no floor, so gravity is off to keep both bodies level with the shaft's
        // box.
        load(R"({"objects": [
            {"name": "Player", "tag": "Player", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Rigidbody", "useGravity": false},
                            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8},
                            {"type": "AudioSource"}, {"type": "FPSPlayer", "removePrefabRoot": false}]},
            {"name": "Crate", "tag": "Player", "transform": {"position": [5, 0, -10]},
             "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
            {"name": "Shaft", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]},
                {"type": "ElevatorCrushCollider", "squishSnd": {"sound": "AudioCue"}}]},
            {"name": "Bare", "components": [{"type": "ElevatorCrushCollider"}]}]})");
        stepFrames(1);
    }
    game::FPSPlayer& player() { return component<game::FPSPlayer>("Player"); }
    game::ElevatorCrushCollider& crush() { return component<game::ElevatorCrushCollider>("Shaft"); }
    void moveTo(std::string_view path, const glm::vec3& p) {
        object(path).transform().setPosition(p);
        stepFrames(3);
    }
    std::size_t squishes() { return engine.trace().count("sound", {{"clip", "AudioCue"}}); }
};

TEST_F(AlarmCrushTest, ThePlayerCaughtAtFullHealthDiesWithOneSquishWhereHeStands) {
    player().hitPoints = player().maximumHitPoints;
    // About 0.71 m off the shaft's centre, so a sound placed at the shaft's origin instead of at
    // the player would fail the distance check.
    const glm::vec3 where{0.5f, 0, 0.5f};
    object("Player").transform().setPosition(where);
    stepFrames(1);

    EXPECT_LT(player().hitPoints, 1);
    EXPECT_TRUE(crush().fxPlayed);
    EXPECT_EQ(squishes(), 1u);
    GameObject* sound = engine.scene().find("One shot audio");
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(glm::distance(sound->transform().position(), where), 0, 1e-3);
    const AudioSource& source = *sound->getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(source.volume, 0.75f);
    EXPECT_FLOAT_EQ(source.spatialBlend, 1);
    EXPECT_FLOAT_EQ(source.pitch, 1);
}

TEST_F(AlarmCrushTest, TheCrushActsOncePerLoad) {
    moveTo("Player", {0, 0, 0});
    moveTo("Player", {0, 0, -10});
    player().hitPoints = 50;  // brought back, say, by a continue
    // A second crush would take the 50 hit points below 1 and add a squish.
    moveTo("Player", {0, 0, 0});
    EXPECT_EQ(player().hitPoints, 50);
    EXPECT_EQ(squishes(), 1u);
}

TEST_F(AlarmCrushTest, APlayerTaggedBodyWithoutVitalsDoesNotUseItUp) {
    moveTo("Crate", {0, 0, 0});
    // The crate has the Player tag but no FPSPlayer. Had it set fxPlayed, the player's entry below
    // would be ignored.
    EXPECT_FALSE(crush().fxPlayed);
    EXPECT_EQ(squishes(), 0u);
    moveTo("Player", {0, 0, 0});
    EXPECT_LT(player().hitPoints, 1);
}

TEST_F(AlarmCrushTest, ResetGivesABareObjectItsTriggerBoxAndLeavesAColliderAlone) {
    object("Bare").sendMessage("Reset");
    const BoxCollider* box = object("Bare").getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);

    object("Shaft").sendMessage("Reset");
    // The shaft came with its own box, so a count of 2 would mean that Reset added another.
    EXPECT_EQ(object("Shaft").getComponents<Collider>().size(), 1u);
}

}  // namespace
}  // namespace sr::test
