// The ground probe of projected shadows: a quad lying on the ground under a point.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "foundation/Useful.h"
#include "world/HeightGrid.h"

using namespace engine;

namespace {

// Each test casts the probe at static boxes and reads back the quad it writes. The two output
// arrays belong to the fixture, so one test can pass them through several calls and see which
// calls write to them.
class HeightGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        terrains = Layers::NameToLayer("Terrains");
        ASSERT_GE(terrains, 0);
        GameObject* go = world.Create("HeightGrid");
        // Inactive while it is put together, so that the layer mask is in place before the
        // component wakes.
        go->SetActive(false);
        probe = go->AddComponent<HeightGrid>();
        probe->Layers = 1 << terrains;
        go->SetActive(true);
        // Level ground with its top at y = 5, and a wall facing -x at x = 50.
        Box(Vector3(0, 0, 0), Vector3(400, 10, 400), terrains);
        Box(Vector3(55, 50, 0), Vector3(10, 100, 400), terrains);
    }
    void Box(const Vector3& pos, const Vector3& size, int layer) {
        GameObject* go = world.Create("Box");
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }

    World world;
    int terrains = -1;
    HeightGrid* probe = nullptr;
    ArrayR<Vector3> vertices;
    ArrayR<int> indices;
};

TEST_F(HeightGridTest, RegistersAndLaysAQuadOnTheGroundAsTwoUpwardTriangles) {
    EXPECT_EQ(Useful::UseHeightGrid.get(), probe);
    EXPECT_EQ(probe->LayersMask(), 1 << terrains);
    // The ray starts at y = 10 and meets the ground at 5. The half side of 2 puts the corners at
    // ±2 and the lift of 0.1 gives 5.1; the lowest height of -100 plays no part.
    ASSERT_TRUE(probe->GetTriangles(Vector3(0, 10, 0), Vector3::down, 20, 2, 0.1f, -100, vertices, indices));
    ASSERT_EQ(vertices.Count(), 4);
    const Vector3 expected[] = {{-2, 5.1f, 2}, {-2, 5.1f, -2}, {2, 5.1f, -2}, {2, 5.1f, 2}};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR((vertices[i] - expected[i]).magnitude(), 0, 1e-4f) << i;
    ASSERT_EQ(indices.Count(), 6);
    const int order[] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[i], order[i]);
    // For the first triangle, 0, 2, 1, the edges are (4, 0, -4) and (0, 0, -4), whose cross
    // product has y = 16: facing up.
    for (int t = 0; t < 6; t += 3) {
        Vector3 n = Vector3::Cross(vertices[indices[t + 1]] - vertices[indices[t]],
                                   vertices[indices[t + 2]] - vertices[indices[t]]);
        EXPECT_GT(n.y, 0) << "clockwise seen from above";
    }
}

TEST_F(HeightGridTest, AWallCountsAsLevelGroundAndTheLowestHeightHolds) {
    // Straight at the wall: its normal faces -x, so the quad lies level at the hit point.
    ASSERT_TRUE(
        probe->GetTriangles(Vector3(0, 30, 0), Vector3::right, 100, 1, 0.5f, -100, vertices, indices));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(vertices[i].y, 30.5f, 1e-4f) << "raised along up, not along the wall";
    // Corners 0 and 2 are opposite, so their midpoint is the quad's centre, on the wall's face.
    EXPECT_NEAR((vertices[0] + vertices[2]).x * 0.5f, 50, 1e-3f);
    // The ground is at 5 and the lift is 0, so the lowest height of 12 takes over.
    ASSERT_TRUE(probe->GetTriangles(Vector3(0, 10, 0), Vector3::down, 20, 1, 0, 12, vertices, indices));
    EXPECT_FLOAT_EQ(vertices[0].y, 12) << "never below the lowest height";
}

TEST_F(HeightGridTest, AMissLeavesTheArraysAsTheyWere) {
    vertices.Add(Vector3(7, 7, 7));
    indices.Add(9);
    EXPECT_FALSE(probe->GetTriangles(Vector3(0, 10, 0), Vector3::up, 20, 2, 0, 0, vertices, indices));
    // The ground is 5 m below the start, beyond a range of 3.
    EXPECT_FALSE(probe->GetTriangles(Vector3(0, 10, 0), Vector3::down, 3, 2, 0, 0, vertices, indices))
        << "too short";
    Box(Vector3(0, 8, 30), Vector3(10, 1, 10), 0);  // a roof on another layer
    EXPECT_TRUE(probe->GetTriangles(Vector3(0, 10, 30), Vector3::down, 20, 2, 0, 0, vertices, indices))
        << "seen through: the ground below";
    EXPECT_NEAR(vertices[0].y, 5, 5e-3f);
    // The hit above overwrote the marker values, so they are set again before the last miss.
    vertices.Clear(false, false);
    vertices.Add(Vector3(7, 7, 7));
    EXPECT_FALSE(probe->GetTriangles(Vector3(0, 10, 0), Vector3::down, 4, 2, 0, 0, vertices, indices));
    ASSERT_EQ(vertices.Count(), 1);
    EXPECT_EQ(vertices[0], Vector3(7, 7, 7));
}

}  // namespace
