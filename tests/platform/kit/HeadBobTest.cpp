// Head bob: zero at rest and in the air, a stride while walking, harder sprinting, written to the
// camera's own bob field. And the crosshair display.
#include "RigFixture.h"
#include "platform/kit/Crosshair.h"

namespace sr::test {
namespace {

// Adds a way to measure the bob over time, since it swings through zero and a single frame says
// little about its strength.
class HeadBobTest : public RigTest {
protected:
    // The largest size of one bob angle over some frames.
    float peakOver(int frames, float glm::vec3::*axis) {
        float peak = 0;
        for (int i = 0; i < frames; ++i) {
            stepFrames(1);
            // The absolute value counts swings to either side, and the member pointer picks which
            // of the three angles is measured.
            peak = std::max(peak, std::abs(bob().bobAngles.*axis));
        }
        return peak;
    }
};

// Stands for the game's camera component, which has the field the bob writes.
class CameraAngles : public Component {
public:
    // The field is exposed under the name the bob writes to; without this entry the component
    // would have nothing for it to find.
    static void reflect(Reflection<CameraAngles>& r) { r.field("bobAngles", &CameraAngles::bobAngles); }
    glm::vec3 bobAngles{0, 0, 0};
};

// Runs with the two components in either order, because the camera must hold the bob's current
// angles whichever comes first on the object.
TEST_F(HeadBobTest, StillAtRestBobsWhileWalkingAndSettlesToZero) {
    engine.registry().add<CameraAngles>("CameraAngles");
    for (bool cameraFirst : {true, false}) {
        SCOPED_TRACE(cameraFirst ? "camera component before the bob" : "camera component after it");
        const std::string bobJson = R"({"type": "HeadBob"})";
        const std::string camJson = R"({"type": "CameraAngles"})";
        const std::string linked = R"({"type": "HeadBob", "cameraObj": {"ref": "Player/CameraRig/MainCamera"}})";
        std::string scene = rigScene();
        // Swaps the rig's plain HeadBob entry for one that refers to the camera object, with the
        // camera component placed before or after it.
        scene.replace(scene.find(bobJson),
                      bobJson.size(),
                      cameraFirst ? camJson + ", " + linked : linked + ", " + camJson);
        load(scene);
        auto& cam = component<CameraAngles>("Player/CameraRig/MainCamera");
        seconds(1);
        // Compared exactly: at rest the bob must be zero, not merely small.
        EXPECT_EQ(bob().bobAngles, glm::vec3(0));
        EXPECT_EQ(bob().bobOffset, glm::vec3(0));

        input().moveY = 1;
        const float walkPitch = peakOver(90, &glm::vec3::x);
        EXPECT_GT(walkPitch, 0.3f);
        EXPECT_GT(std::abs(bob().bobAngles.z) + std::abs(bob().bobAngles.x), 0);
        EXPECT_EQ(cam.bobAngles, bob().bobAngles) << "the camera gets the same angles";

        input().sprintHold = true;
        const float sprintPitch = peakOver(90, &glm::vec3::x);
        // Sprinting has to exceed the walking peak by a clear margin, so ordinary variation
        // between frames cannot pass for it.
        EXPECT_GT(sprintPitch, walkPitch * 1.3f);

        input().moveY = 0;
        input().sprintHold = false;
        seconds(2);
        EXPECT_EQ(bob().bobAngles, glm::vec3(0));
        EXPECT_EQ(cam.bobAngles, glm::vec3(0));
    }
}

TEST_F(HeadBobTest, NoBobInTheAir) {
    loadRig();
    input().moveY = 1;
    seconds(1);
    press(&kit::InputRecord::jumpPress);
    seconds(0.5);
    // Stops the test if the player has landed already, as walking on the ground would bob and the
    // check below would then fail for the wrong reason.
    ASSERT_FALSE(mover().grounded);
    EXPECT_EQ(bob().bobAngles, glm::vec3(0));
}

// The crosshair's fields reach the image when a frame is stepped, not when they are set.
TEST_F(HeadBobTest, CrosshairShowsOnItsImage) {
    load(R"({"objects": [{"name": "Cross", "components": [{"type": "Image"}, {"type": "Crosshair", "texture": "dot",
             "color": [1, 0, 0, 0.25]}]}]})");
    stepFrames(1);
    auto& image = component<Image>("Cross");
    auto& cross = component<kit::Crosshair>("Cross");
    EXPECT_EQ(image.sprite, "dot");
    EXPECT_EQ(image.color, (Color{1, 0, 0, 0.25f}));
    EXPECT_TRUE(image.enabled());
    cross.visible = false;
    cross.texture = "pickup";
    stepFrames(1);
    EXPECT_FALSE(image.enabled());
    // The sprite follows the texture even while the crosshair is hidden, so it is right when shown
    // again.
    EXPECT_EQ(image.sprite, "pickup");
    // Without an image it is only its fields.
    auto& bare = spawn<kit::Crosshair>("Bare");
    bare.visible = false;
    stepFrames(1);
    EXPECT_FALSE(bare.visible);
}

}  // namespace
}  // namespace sr::test
