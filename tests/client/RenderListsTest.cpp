// The CPU side of the renderer's frame: what is culled, which lights shade an object, and how
// draws group into instanced batches.
#include <gtest/gtest.h>
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

#include "client/Culling.h"
#include "client/DrawList.h"
#include "client/LightList.h"

namespace sr::client {
namespace {

// A camera at the origin looking down -Z (OpenGL's own convention), 90 degrees wide, 1..100 m.
Frustum renderListsFrustum() {
    // With 90 degrees and a square picture the side planes lie where |x| or |y| equals the depth:
    // 10 m ahead the view runs from -10 to 10. The cases below are placed by that.
    return Frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                   glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));
}

// half is measured from the centre, so {1, 1, 1} makes a box 2 m wide.
Aabb renderListsBox(glm::vec3 center, glm::vec3 half) { return {center - half, center + half, false}; }

TEST(RenderCulling, RotatedAndScaledBoundsHoldEveryCorner) {
    const Aabb local = primitiveBounds(PrimitiveMesh::Box, {4, 1, 0.2f}, {0, 0.5f, 0});
    // Applied from the right: the box is doubled along X, then turned about Y, then moved. Its 4 m
    // length becomes 8 m before the turn.
    const glm::mat4 m = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1), glm::vec3(10, 0, 5)), glm::radians(30.0f), glm::vec3(0, 1, 0)),
        glm::vec3(2, 1, 1));
    // Along Z the turned box should measure 8 sin 30 + 0.2 cos 30, about 4.17 m, which is what the
    // last check's 3.9 leaves room for.
    const Aabb world = transformBounds(local, m);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks one axis: 5, binary 101, is the corner with the largest x, the
        // smallest y and the largest z.
        const glm::vec3 corner{i & 1 ? local.max.x : local.min.x,
                               i & 2 ? local.max.y : local.min.y,
                               i & 4 ? local.max.z : local.min.z};
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1));
        for (int a = 0; a < 3; ++a) {
            // The small slack is for float rounding, as the corner and the box are worked out by
            // different sums.
            EXPECT_GE(p[a], world.min[a] - 1e-4f) << "corner " << i;
            EXPECT_LE(p[a], world.max[a] + 1e-4f) << "corner " << i;
        }
    }
    // A 30-degree turn of an 8 m wall widens its box along Z far beyond the wall's thickness.
    EXPECT_GT(world.max.z - world.min.z, 3.9f);
}

TEST(RenderCulling, PrimitiveBoundsFollowEachShape) {
    struct Case {
        PrimitiveMesh mesh;
        glm::vec3 size;
        // Half the size on each axis, as extent() gives it. Where a shape ignores part of its size
        // the cases put 9 there, so using it by mistake would show: a sphere takes its width from
        // x alone, a capsule its width from x and its height from y.
        glm::vec3 extent;
    };
    const Case cases[] = {
        {PrimitiveMesh::Box, {2, 3, 4}, {1, 1.5f, 2}},
        {PrimitiveMesh::Sphere, {2, 9, 9}, {1, 1, 1}},
        {PrimitiveMesh::Capsule, {0.5f, 1.8f, 9}, {0.25f, 0.9f, 0.25f}},
        {PrimitiveMesh::Capsule, {1, 0.4f, 9}, {0.5f, 0.5f, 0.5f}},  // shorter than wide: a sphere
        {PrimitiveMesh::Quad, {2, 1, 9}, {1, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        // The centre is off the origin on all three axes, so an offset that was dropped or swapped
        // would be noticed.
        const Aabb b = primitiveBounds(c.mesh, c.size, {1, 2, 3});
        EXPECT_EQ(b.center(), glm::vec3(1, 2, 3)) << primitiveMeshName(c.mesh);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(b.extent()[a], c.extent[a], 1e-6f) << primitiveMeshName(c.mesh);
    }
}

TEST(RenderCulling, FrustumKeepsWhatTheCameraSees) {
    const Frustum f = renderListsFrustum();
    struct Case {
        const char* what;
        Aabb box;
        bool seen;
    };
    // The box on the left edge spans x from -11.5 to -9.5 and so crosses the plane at -10, while
    // the one at -30 ends at -29. The floor's own centre is at depth 0, nearer than the near
    // plane, so a test of centres alone would drop it.
    const Case cases[] = {
        {"straight ahead", renderListsBox({0, 0, -10}, {1, 1, 1}), true},
        {"behind", renderListsBox({0, 0, 10}, {1, 1, 1}), false},
        {"beyond the far plane", renderListsBox({0, 0, -150}, {1, 1, 1}), false},
        {"off to the left", renderListsBox({-30, 0, -10}, {1, 1, 1}), false},
        {"straddling the left edge", renderListsBox({-10.5f, 0, -10}, {1, 1, 1}), true},
        {"a floor under everything", renderListsBox({0, -2, 0}, {50, 0.1f, 50}), true},
        {"nothing at all", Aabb{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(f.intersects(c.box), c.seen) << c.what;
    // The near plane is at z = -1, 6 m from this lamp: a radius of 6 just touches it, one of 3
    // falls short.
    EXPECT_TRUE(f.intersectsSphere({0, 0, 5}, 6)) << "a lamp behind whose light reaches ahead";
    EXPECT_FALSE(f.intersectsSphere({0, 0, 5}, 3));
}

LightInfo renderListsPoint(glm::vec3 p, float range, float intensity = 1) {
    LightInfo l;
    l.type = LightType::Point;
    l.position = p;
    l.range = range;
    l.radiance = glm::vec3(intensity);
    return l;
}

TEST(RenderLights, FalloffIsSmoothAndEndsAtRange) {
    EXPECT_GT(lightFalloff(0, 5), lightFalloff(1, 5));
    EXPECT_GT(lightFalloff(4.9f, 5), 0.0f);
    // Close to the range the light must already be almost nothing, or leaving a lamp out beyond it
    // would show as an edge.
    EXPECT_LT(lightFalloff(4.9f, 5), 0.01f);
    EXPECT_EQ(lightFalloff(5, 5), 0.0f);
    EXPECT_EQ(lightFalloff(7, 5), 0.0f);
}

TEST(RenderLights, ObjectTakesTheStrongestLightsThatReachIt) {
    // Distance counts from the nearest point of the box, which ends 1 m from the origin: light 1
    // is 2 m away, light 2 is 5 m, light 3 is 7 m and light 4 is at 0. Light 0 is 19 m away with a
    // range of 5.
    const std::vector<LightInfo> lights = {
        renderListsPoint({0, 0, 20}, 5),     // 0: too far to reach
        renderListsPoint({3, 0, 0}, 10),     // 1: near
        renderListsPoint({6, 0, 0}, 10, 8),  // 2: farther but eight times as bright
        renderListsPoint({0, 8, 0}, 10),     // 3: weakest that reaches
        renderListsPoint({0.5f, 0, 0}, 10),  // 4: inside the box: nearest of all
    };
    const Aabb box = renderListsBox({0, 0, 0}, {1, 1, 1});
    std::uint8_t picked[kMaxLightsPerObject];
    // The result is the number picked; picked gets their indices into lights, strongest first, and
    // kNoLight after the last when there is room.
    ASSERT_EQ(pickLights(lights, box, box.center(), 8, picked), 4);
    EXPECT_EQ(std::vector<int>(picked, picked + 4), (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(picked[4], kNoLight);

    // Capped: the weakest drop out, whatever order the lights came in.
    ASSERT_EQ(pickLights(lights, box, box.center(), 2, picked), 2);
    EXPECT_EQ(std::vector<int>(picked, picked + 2), (std::vector<int>{4, 2}));
    EXPECT_EQ(picked[2], kNoLight);
    // Even with no lights allowed the end mark is written, over the 4 left in that slot by the
    // call before.
    EXPECT_EQ(pickLights(lights, box, box.center(), 0, picked), 0);
    EXPECT_EQ(picked[0], kNoLight);
}

TEST(RenderLights, AFloorTakesTheLampsNearThePlayerAmongAllThatReachIt) {
    // Ten lamps over a 40 m hall floor, all in reach of it: the three that reach where the player
    // stands shade it, not the first three of the list.
    std::vector<LightInfo> lamps;
    // The lamps hang at x = -18, -14 and so on to 18, 2.9 m above the floor's top and with a range
    // of 6.
    for (int i = 0; i < 10; ++i) lamps.push_back(renderListsPoint({static_cast<float>(i) * 4 - 18, 2.9f, 0}, 6));
    const Aabb floor = renderListsBox({0, -0.5f, 0}, {20, 0.5f, 3});
    std::uint8_t picked[kMaxLightsPerObject];
    // The player is at x = 13. Lamps 7, 8 and 9, at 10, 14 and 18, are about 3.2, 1.6 and 5.1 m
    // away; lamp 6, at 6, is over 7 m away and out of range.
    ASSERT_EQ(pickLights(lamps, floor, {13, 1.7f, 0}, 3, picked), 3);
    std::vector<int> got(picked, picked + 3);
    // Sorted because only the choice matters here, not the order among the three.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{7, 8, 9}));
}

TEST(RenderLights, SpotReachesOnlyWhatIsInItsCone) {
    LightInfo spot = renderListsPoint({0, 3, 0}, 6);
    spot.type = LightType::Spot;
    spot.direction = {0, -1, 0};
    // The angle is measured from the axis to the cone's side. From 3 m up, 30 degrees light a
    // circle of about 1.73 m radius at y = 0, so the box spanning 1.1 to 2.1 is cut by its edge.
    spot.cosOuter = std::cos(glm::radians(30.0f));
    EXPECT_TRUE(lightReaches(spot, renderListsBox({0, 0, 0}, {0.5f, 0.1f, 0.5f}))) << "under it";
    EXPECT_TRUE(lightReaches(spot, renderListsBox({1.6f, 0, 0}, {0.5f, 0.1f, 0.5f}))) << "at the cone's edge";
    // Both of the refused boxes are within the 6 m range, so it is the cone that has to rule them
    // out.
    EXPECT_FALSE(lightReaches(spot, renderListsBox({4, 0, 0}, {0.5f, 0.1f, 0.5f}))) << "outside the cone";
    EXPECT_FALSE(lightReaches(spot, renderListsBox({0, 5, 0}, {0.5f, 0.5f, 0.5f}))) << "behind the lamp";
}

TEST(RenderLights, ShadowMapsGoToTheNearestSpotsThatAskForThem) {
    std::vector<LightInfo> lights;
    for (const float x : {10.0f, 2.0f, 6.0f, 1.0f}) {
        LightInfo l = renderListsPoint({x, 0, 0}, 5);
        l.type = LightType::Spot;
        l.wantsShadow = true;
        lights.push_back(l);
    }
    lights[3].wantsShadow = false;                        // nearest, but asks for none
    lights.push_back(renderListsPoint({0.5f, 0, 0}, 5));  // a point light: no shadow map
    lights.back().wantsShadow = true;
    // Layers are numbered by distance from the given point, not by place in the list: x = 2 gets
    // 0, x = 6 gets 1, and x = 10 finds none left.
    EXPECT_EQ(assignShadowLayers(lights, glm::vec3(0), 2), 2);
    EXPECT_EQ(lights[1].shadowLayer, 0);
    EXPECT_EQ(lights[2].shadowLayer, 1);
    EXPECT_EQ(lights[0].shadowLayer, -1);
    EXPECT_EQ(lights[3].shadowLayer, -1);
    EXPECT_EQ(lights[4].shadowLayer, -1);
    // With layers to spare the result is the number handed out, not the limit.
    EXPECT_EQ(assignShadowLayers(lights, glm::vec3(0), 8), 3);
    // A call must also take back what an earlier one gave: light 1 held layer 0 until now.
    EXPECT_EQ(assignShadowLayers(lights, glm::vec3(0), 0), 0);
    EXPECT_EQ(lights[1].shadowLayer, -1);
}

TEST(RenderBatches, KeysOrderByProgramThenMaterialThenMesh) {
    // Large values in the lower parts must not spill into the higher ones, or sorting by key would
    // mix programs and materials.
    EXPECT_LT(drawKey(0, 900, 900), drawKey(1, 0, 0));
    EXPECT_LT(drawKey(1, 3, 900), drawKey(1, 4, 0));
    EXPECT_LT(drawKey(1, 4, 1), drawKey(1, 4, 2));
    // The mesh number is above 65535, so it comes back whole only if its part of the key is wider
    // than 16 bits.
    const std::uint64_t k = drawKey(1, 77, 123456);
    EXPECT_EQ(keyProgram(k), 1);
    EXPECT_EQ(keyMaterial(k), 77u);
    EXPECT_EQ(keyMesh(k), 123456u);
}

TEST(RenderBatches, RepeatedMeshAndMaterialBecomeOneInstancedDraw) {
    // Six desks and chairs in two materials, in scene order.
    std::vector<DrawItem> items = {
        {drawKey(1, 2, 10), 0, 0},
        {drawKey(1, 2, 11), 1, 0},
        {drawKey(1, 2, 10), 2, 0},
        {drawKey(0, 5, 10), 3, 0},
        {drawKey(1, 2, 10), 4, 0},
        {drawKey(1, 2, 11), 5, 0},
    };
    std::vector<Batch> batches;
    // Sorts items in place; a batch's first and count then point into that new order. Here program
    // 0's single item comes first, mesh 10 fills places 1 to 3 and mesh 11 places 4 and 5.
    buildBatches(items, false, batches);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].program, 0);
    EXPECT_EQ(batches[0].count, 1u);
    EXPECT_EQ(batches[1].mesh, 10u);
    EXPECT_EQ(batches[1].first, 1u);
    EXPECT_EQ(batches[1].count, 3u);
    EXPECT_EQ(batches[2].mesh, 11u);
    EXPECT_EQ(batches[2].first, 4u);
    EXPECT_EQ(batches[2].count, 2u);
    // Within a batch the instances keep scene order, so a frame always draws the same picture.
    EXPECT_EQ(items[1].instance, 0u);
    EXPECT_EQ(items[2].instance, 2u);
    EXPECT_EQ(items[3].instance, 4u);
}

TEST(RenderBatches, BlendedDrawsGoFarToNear) {
    std::vector<DrawItem> items = {{drawKey(0, 1, 1), 0, 2.0f},
                                   {drawKey(0, 1, 1), 1, 9.0f},
                                   {drawKey(0, 1, 1), 2, 5.0f}};
    std::vector<Batch> batches;
    // All three keys are equal, so the order can come only from the depths 2, 9 and 5: instances
    // 1, 2, 0.
    buildBatches(items, true, batches);
    EXPECT_EQ(items[0].instance, 1u);
    EXPECT_EQ(items[1].instance, 2u);
    EXPECT_EQ(items[2].instance, 0u);
    // Same mesh and material in a row still share a draw: their order is kept inside it.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].count, 3u);
}

TEST(RenderBatches, ListsAllocateNothingOnceWarm) {
    std::vector<DrawItem> items;
    std::vector<Batch> batches;
    items.reserve(64);
    batches.reserve(64);
    // A vector that outgrows its capacity moves its storage, so unchanged addresses at the end
    // show that neither list had to grow.
    const DrawItem* itemsBefore = items.data();
    const Batch* batchesBefore = batches.data();
    for (int frame = 0; frame < 3; ++frame) {
        items.clear();
        // 3 materials by 5 meshes give 15 different keys, all of them met within the first 15
        // items.
        for (std::uint32_t i = 0; i < 40; ++i) items.push_back({drawKey(0, i % 3, i % 5), i, 0});
        buildBatches(items, false, batches);
        // The test clears only items, so 15 again in the later frames shows that buildBatches
        // starts its output afresh.
        EXPECT_EQ(batches.size(), 15u);
    }
    EXPECT_EQ(items.data(), itemsBefore);
    EXPECT_EQ(batches.data(), batchesBefore);
}

}  // namespace
}  // namespace sr::client
