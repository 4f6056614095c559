#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "EngineFixture.h"

#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ModelRenderer.h"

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

// A surface names a library material and may stay out of the shadow maps; lights are the sun, a
// lamp or a spot with a reach and a cone; a model names its file and re-dresses its slots. Bad
// names and malformed overrides are content errors at their field.
TEST_F(MeshRendererTest, MaterialsLightsAndModelsLoadFromContent) {
    load(R"({"objects": [
        {"name": "Floor", "components": [{"type": "MeshRenderer", "material": "Marble", "castShadows": false}]},
        {"name": "Lamp", "components": [{"type": "Light", "lightType": "point", "range": 6, "shadows": true}]},
        {"name": "Search", "components": [{"type": "Light", "lightType": "spot", "range": 30, "spotAngle": 25}]},
        {"name": "Sun", "components": [{"type": "Light"}]},
        {"name": "Desk", "components": [{"type": "ModelRenderer", "model": "models/desk.glb",
                                          "materials": [{"slot": "Wood", "material": "WoodPanel"}],
                                          "color": [1, 0.9, 0.9, 1], "castShadows": false}]}
    ]})");
    const auto& floor = component<MeshRenderer>("Floor");
    EXPECT_EQ(floor.material, "Marble");
    EXPECT_FALSE(floor.castShadows);
    const auto& lamp = component<Light>("Lamp");
    EXPECT_EQ(lamp.type, LightType::Point);
    EXPECT_FLOAT_EQ(lamp.range, 6.0f);
    EXPECT_TRUE(lamp.shadows);
    const auto& search = component<Light>("Search");
    EXPECT_EQ(search.type, LightType::Spot);
    EXPECT_FLOAT_EQ(search.spotAngle, 25.0f);
    EXPECT_EQ(component<Light>("Sun").type, LightType::Directional);
    EXPECT_FALSE(component<Light>("Sun").shadows);
    const auto& desk = component<ModelRenderer>("Desk");
    EXPECT_EQ(desk.model, "models/desk.glb");
    ASSERT_EQ(desk.materials.size(), 1u);
    EXPECT_EQ(desk.materials[0].slot, "Wood");
    EXPECT_EQ(desk.materials[0].material, "WoodPanel");
    EXPECT_FLOAT_EQ(desk.color.g, 0.9f);
    EXPECT_FALSE(desk.castShadows);

    struct Case {
        const char* component;
        const char* place;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Light", "lightType": "area"})",
         "Bad/Light.lightType",
         "a light type (directional, point or spot)"},
        {R"({"type": "ModelRenderer", "materials": ["Wood"]})",
         "Bad/ModelRenderer.materials[0]",
         "expected {\"slot\": NAME, \"material\": NAME}"},
        {R"({"type": "ModelRenderer", "materials": [{"slot": "Wood"}]})",
         "Bad/ModelRenderer.materials[0]",
         "a material override needs \"material\": a name"},
        {R"({"type": "ModelRenderer", "materials": [{"slot": "Wood", "material": "Oak", "tint": [1, 0, 0]}]})",
         "Bad/ModelRenderer.materials[0]",
         "unknown key \"tint\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const auto errors =
            loadWithErrors(std::string(R"({"objects": [{"name": "Bad", "components": [)") + c.component + "]}]}",
                           "Bad");
        EXPECT_THAT(errors, Contains(HasSubstr(std::string("scenes/Bad.json: ") + c.place + ": ")));
        EXPECT_THAT(errors, Contains(HasSubstr(c.message)));
    }
}

// Scripts and the trace see an override as the pair [slot, material], and can set one the same way.
TEST_F(MeshRendererTest, AMaterialOverrideIsThePairSlotMaterialAsAValue) {
    const MaterialOverride o{"Wood", "Walnut"};
    const Value v = Codec<MaterialOverride>::toValue(o);
    EXPECT_EQ(v.describe(), Value(ValueList{"Wood", "Walnut"}).describe());
    MaterialOverride back;
    std::string err;
    ASSERT_TRUE(Codec<MaterialOverride>::fromValue(back, v, err)) << err;
    EXPECT_EQ(back.slot, "Wood");
    EXPECT_EQ(back.material, "Walnut");
    EXPECT_FALSE(Codec<MaterialOverride>::fromValue(back, Value("Wood"), err));
    EXPECT_THAT(err, HasSubstr("a material override [slot, material]"));
}

}  // namespace
}  // namespace sr::test
