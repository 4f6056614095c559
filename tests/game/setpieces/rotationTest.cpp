/*
 * Checks that an object turns about its own up axis at a speed in degrees per second, for
 * positive, negative and zero speeds.
 */
#include "game/setpieces/rotation.h"

#include <nlohmann/json.hpp>

#include "game/GameFixture.h"

namespace sr::test {
namespace {

using nlohmann::json;

class CutSpinTest : public GameTest {};

TEST_F(CutSpinTest, TurnsAboutItsOwnUpAxisBySpeedTimesFrameTime) {
    struct Case {
        float speed;
        float yawAfterHalfSecond;
    };
    for (const Case c : {Case{90, 45}, Case{-90, -45}, Case{0, 0}}) {
        SCOPED_TRACE(c.speed);
        // Tilted about x: the turn stays about the object's own up axis, not the world's.
        json objects = {{{"name", "Fan"},
                         {"transform", {{"rotation", {30, 0, 0}}}},
                         {"components", {{{"type", "rotation"}, {"speed", c.speed}}}}}};
        load(json{{"objects", objects}}.dump());
        const glm::quat before = object("Fan").transform().localRotation();
        stepFrames(5, 0.1f);
        // Multiplying on the right applies the turn in the object's tilted frame. Five frames of
        // 0.1 s at 90 degrees per second make 45 degrees.
        const glm::quat expected = before * glm::angleAxis(glm::radians(c.yawAfterHalfSecond), glm::vec3(0, 1, 0));
        const glm::quat after = object("Fan").transform().localRotation();
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(after, expected)), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace sr::test
