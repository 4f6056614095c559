#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "EngineFixture.h"

#include "platform/engine/MeshRenderer.h"

namespace sr::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class MeshRendererTest : public EngineTest {};

// What the window draws comes from content: each primitive by name, sized and tinted, and the
// sun; a mesh the renderer does not know is a content error at its place.
TEST_F(MeshRendererTest, PrimitivesAndTheSunLoadFromContentAndBadNamesAreRefused) {
    load(R"({"objects": [
        {"name": "Wall", "components": [{"type": "MeshRenderer", "mesh": "box", "size": [4, 3, 0.3],
                                          "center": [0, 1.5, 0], "color": [0.8, 0.7, 0.6, 1]}]},
        {"name": "Robber", "components": [{"type": "MeshRenderer", "mesh": "capsule"}]},
        {"name": "Sun", "components": [{"type": "Light", "intensity": 0.8}]}
    ]})");
    const auto& wall = component<MeshRenderer>("Wall");
    EXPECT_EQ(wall.mesh, PrimitiveMesh::Box);
    EXPECT_EQ(wall.size, glm::vec3(4, 3, 0.3f));
    EXPECT_EQ(wall.center, glm::vec3(0, 1.5f, 0));
    EXPECT_FLOAT_EQ(wall.color.g, 0.7f);
    const auto& robber = component<MeshRenderer>("Robber");
    EXPECT_EQ(robber.mesh, PrimitiveMesh::Capsule);
    EXPECT_EQ(robber.size, glm::vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(component<Light>("Sun").intensity, 0.8f);

    const auto errors = loadWithErrors(
        R"({"objects": [{"name": "Pipe", "components": [{"type": "MeshRenderer", "mesh": "cylinder"}]}]})", "Bad");
    EXPECT_THAT(errors, Contains(HasSubstr("scenes/Bad.json: Pipe/MeshRenderer.mesh")));
    EXPECT_THAT(errors, Contains(HasSubstr("a mesh (box, capsule, sphere or quad)")));
}

}  // namespace
}  // namespace sr::test
