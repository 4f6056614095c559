/*
 * Checks how a camera maps between pixels, rays and world points, how it builds its matrices,
 * which camera counts as the main one, and how ambient light is read from scene settings. The
 * geometry tests spawn a camera into the fixture's engine, set its fields and compare the results
 * with values worked out by hand. Pixels count from the bottom-left corner, +z is forward, and the
 * screen is 1280 by 720 until a test resizes it. The remaining tests load their scenes from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/string_cast.hpp>

#include "EngineFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Screen.h"

namespace sr::test {
namespace {

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    // The tolerance is an absolute distance in the vectors' own units. A NaN in either vector
    // fails, because the comparison is then false.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

class CameraTest : public EngineTest {
protected:
    Camera& camera(const glm::vec3& position = {0, 0, 0}, const glm::vec3& euler = {0, 0, 0}) {
        Camera& c = spawn<Camera>("Eye");
        c.transform().setPosition(position);
        c.transform().setEulerAngles(euler);
        return c;
    }
};

TEST_F(CameraTest, RaysLeaveThroughTheCornersOfTheFieldOfView) {
    Camera& cam = camera();
    cam.fieldOfView = 90;  // the top edge is 45 degrees up: y = z at unit depth
    // At 90 degrees the view reaches tan 45 = 1 upwards at unit depth, so it reaches 1280 / 720 =
    // 1.78 sideways; the bottom-left corner is therefore (-1.78, -1, 1).
    const float aspect = 1280.0f / 720.0f;
    struct Case {
        const char* name;
        glm::vec2 pixel;
        glm::vec3 direction;  // before normalising
    };
    const Case cases[] = {
        {"the centre looks forward", {640, 360}, {0, 0, 1}},
        {"the middle of the top edge", {640, 720}, {0, 1, 1}},
        {"the bottom-left corner", {0, 0}, {-aspect, -1, 1}},
        {"the middle of the right edge", {1280, 360}, {aspect, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ray ray = cam.screenPointToRay(c.pixel);
        EXPECT_TRUE(near(ray.origin, {0, 0, 0}));
        EXPECT_TRUE(near(ray.direction, glm::normalize(c.direction), 1e-5f));
    }
}

TEST_F(CameraTest, WorldPointsRoundTripThroughTheScreen) {
    // Turned right and pitched down, standing off the origin: nothing lines up with the axes.
    Camera& cam = camera({2, 1.5f, -3}, {20, 35, 0});
    cam.fieldOfView = 50;
    struct Case {
        const char* name;
        glm::vec3 world;
    };
    const Case cases[] = {
        {"straight ahead, near", {2.4f, 1.1f, -2.4f}},
        {"far off to the side", {12, -2, 8}},
        {"just in front of the camera", {2.01f, 1.5f, -2.98f}},
        {"high above", {0, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // z carries the depth, which the way back needs: a pixel alone gives only a ray.
        const glm::vec3 screen = cam.worldToScreenPoint(c.world);
        EXPECT_GT(screen.z, 0) << "in front";
        EXPECT_TRUE(near(cam.screenToWorldPoint(screen), c.world));
        const Ray ray = cam.screenPointToRay({screen.x, screen.y});
        const glm::vec3 toPoint = c.world - ray.origin;
        EXPECT_TRUE(near(ray.direction, glm::normalize(toPoint), 1e-4f)) << "the ray through the pixel meets it";
    }
    // The point is 7 units back along z, and the view direction has a z part of cos 20 * cos 35 =
    // 0.77, so it lies about 5.4 behind the camera.
    EXPECT_LT(cam.worldToScreenPoint({2, 1.5f, -10}).z, 0) << "behind the camera the depth is negative";
    EXPECT_TRUE(near(cam.screenToWorldPoint({640, 360, 0}), {2, 1.5f, -3})) << "depth 0 is the camera itself";
}

TEST_F(CameraTest, TheScreenSizeSetsTheAspect) {
    Camera& cam = camera();
    cam.fieldOfView = 90;
    // The size changes after the camera exists, so an aspect kept from its creation would fail
    // here.
    engine.service<Screen>().setSize(1000, 1000);
    EXPECT_FLOAT_EQ(cam.aspect(), 1);
    EXPECT_TRUE(near(cam.screenPointToRay({1000, 1000}).direction, glm::normalize(glm::vec3(1, 1, 1)), 1e-5f));
    // On a square screen at 90 degrees, x = z is the right edge, pixel 1000, and y = 0 is halfway
    // up, pixel 500.
    const glm::vec3 p = cam.worldToScreenPoint({1, 0, 1});
    EXPECT_NEAR(p.x, 1000, 1e-2f);
    EXPECT_NEAR(p.y, 500, 1e-2f);
}

TEST_F(CameraTest, TheProjectionPutsNearAndFarAtTheEdgesOfClipSpace) {
    Camera& cam = camera({5, 0, 0}, {0, 90, 0});  // looking along +x
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 200;
    // The matrices apply from right to left: world to camera, then projection. The near plane lies
    // at x = 5 + 0.5 and the far one at 5 + 200.
    const glm::mat4 m = cam.projectionMatrix() * cam.worldToCameraMatrix();
    struct Case {
        const char* name;
        glm::vec3 world;
        float ndcZ;
    };
    const Case cases[] = {
        {"on the near plane", {5.5f, 0, 0}, -1},
        {"on the far plane", {205, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 clip = m * glm::vec4(c.world, 1);
        EXPECT_NEAR(clip.z / clip.w, c.ndcZ, 1e-4f);
        // Both points lie on the view axis, so a wrong yaw would push x away from 0.
        EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
    }
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneOnAnActiveTaggedObject) {
    load(R"([
      {"name": "Spare", "components": [{"type": "Camera"}]},
      {"name": "Off", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Disabled", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]}
    ])");
    component<Camera>("Disabled").setEnabled(false);
    EXPECT_EQ(Camera::main(engine.scene()), &component<Camera>("Main"));
    // Two cameras qualify now, and the one earlier in the scene wins.
    component<Camera>("Disabled").setEnabled(true);
    EXPECT_EQ(Camera::main(engine.scene()), &component<Camera>("Disabled"));
    // With Off inactive from the start, only the untagged Spare is still active and enabled.
    object("Disabled").setActive(false);
    object("Main").setActive(false);
    EXPECT_EQ(Camera::main(engine.scene()), nullptr) << "an untagged camera is never the main one";
}

TEST_F(CameraTest, CameraFieldsLoadFromContent) {
    load(R"([{"name": "Eye", "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1,
              "farClipPlane": 500}]}])");
    const Camera& cam = component<Camera>("Eye");
    EXPECT_FLOAT_EQ(cam.fieldOfView, 40);
    EXPECT_FLOAT_EQ(cam.nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(cam.farClipPlane, 500);
}

class RenderSettingsTest : public EngineTest {};

TEST_F(RenderSettingsTest, AmbientLightComesFromTheSceneSettings) {
    struct Case {
        const char* name;
        const char* settings;
        Color expected;
        const char* error;
    };
    const Case cases[] = {
        {"no settings: a dim grey", "{}", RenderSettings::kDefaultAmbientLight, nullptr},
        {"a colour with alpha", R"({"ambientLight": [0, 1, 0, 1]})", {0, 1, 0, 1}, nullptr},
        {"a colour without alpha", R"({"ambientLight": [0.5, 0.25, 0]})", {0.5f, 0.25f, 0, 1}, nullptr},
        {"not a colour",
         R"({"ambientLight": "green"})",
         RenderSettings::kDefaultAmbientLight,
         "scenes/Test.json: settings.ambientLight: expected a colour [r, g, b, a], got \"green\""},
        {"too short",
         R"({"ambientLight": [1, 1]})",
         RenderSettings::kDefaultAmbientLight,
         "settings.ambientLight: expected a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one engine, and the text expected by the last row is also part of the
        // message from the row before it. Without clearing, the last row could pass on that old
        // message.
        engine.log().clearHistory();
        // load() expects no returned errors, even for the bad colours: those are only logged, and
        // the default is used.
        load(std::string(R"({"settings": )") + c.settings + R"(, "objects": []})");
        EXPECT_EQ(engine.scene().service<RenderSettings>().ambientLight(), c.expected);
        if (c.error) {
            EXPECT_TRUE(engine.log().contains(c.error));
        }
    }
    engine.scene().service<RenderSettings>().setAmbientLight(Color::white());
    EXPECT_EQ(engine.scene().service<RenderSettings>().ambientLight(), Color::white());
}

}  // namespace
}  // namespace sr::test
