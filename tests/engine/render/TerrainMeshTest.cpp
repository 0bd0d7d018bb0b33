// The drawn ground of a height grid lies where its collider is: the same samples, the same diagonal,
// every triangle facing up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"

using namespace engine;

namespace {

// 5 x 4 samples, 10 m by 20 m cells, rising along both axes with a spike.
std::shared_ptr<const HeightField> Field() {
    // Heights are stored row by row, columns running fastest. The spike at column 2, row 1 is 100
    // + 10 + 3 + 40 = 153, and the last sample is 100 + 20 + 9 = 129.
    std::vector<float> h;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            h.push_back(100.0f + 5.0f * c + 3.0f * r + (c == 2 && r == 1 ? 40.0f : 0.0f));
    return std::make_shared<HeightField>(5, 4, 10.0f, 20.0f, std::move(h));
}

// Height of the mesh's surface straight under (x, z), from its own triangles; NaN off the mesh.
float MeshHeight(const Mesh& m, float x, float z) {
    const auto& v = m.vertices();
    const auto t = m.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        // The weights come from the triangle's outline in the XZ plane, with d as twice its signed
        // area, so either winding gives the same weights.
        float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        float wc = 1 - wa - wb;
        // The small negative margin keeps a point on a shared edge from being missed by both
        // neighbours through rounding.
        if (wa >= -1e-5f && wb >= -1e-5f && wc >= -1e-5f) return wa * a.y + wb * b.y + wc * c.y;
    }
    return std::nanf("");
}

TEST(TerrainMeshTest, EverySampleIsAVertexAndEveryTriangleFacesUp) {
    World world;
    auto field = Field();
    Mesh m;
    Mesh::BuildTerrain(m, *field);
    ASSERT_EQ(m.vertexCount(), 20);
    EXPECT_EQ(m.vertices()[0], field->SamplePosition(0, 0));
    // The grid is centred on the origin: 4 cells of 10 m reach x = 20, and 3 cells of 20 m reach z
    // = 30.
    EXPECT_EQ(m.vertices()[19], Vector3(20, 129, 30));
    const auto t = m.triangles();
    // 4 by 3 cells, two triangles each, three indices per triangle: 72.
    ASSERT_EQ(t.size(), 4u * 3 * 2 * 3);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // Clockwise seen from the side it faces.
        Vector3 n = Vector3::Cross(m.vertices()[t[i + 1]] - m.vertices()[t[i]],
                                   m.vertices()[t[i + 2]] - m.vertices()[t[i]]);
        EXPECT_GT(n.y, 0) << "triangle " << i / 3;
    }
    for (const Vector3& n : m.normals()) EXPECT_GT(n.y, 0);
    EXPECT_NEAR(m.bounds().max().y, 153, 1e-4f);
}

TEST(TerrainMeshTest, TheMeshIsTheSurfaceTheColliderAnswers) {
    World world;
    GameObject* go = world.Create("Ground");
    // Kept inactive until both components have their data, so neither wakes without it.
    go->SetActive(false);
    auto data = std::make_unique<TerrainData>("Ground", Field());
    go->AddComponent<TerrainCollider>()->terrainData = data.get();
    auto* terrain = go->AddComponent<Terrain>();
    terrain->terrainData = data.get();
    go->SetActive(true);
    ASSERT_NE(terrain->mesh(), nullptr);
    EXPECT_EQ(go->GetComponent<MeshFilter>()->sharedMesh(), terrain->mesh());
    // (-5, 0) is the middle of a cell touching the spike, where the two possible diagonals give
    // 112 and 132, so a wrong split shows clearly. (0, -10) is the spike itself. A point off the
    // mesh yields NaN, which fails the comparison.
    const float points[][2] = {{-5, 0}, {3, -12}, {17.5f, 21}, {-19, 29}, {0, -10}};
    for (const auto& p : points) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(p[0], 1000, p[1]), Vector3::down, hit, 2000));
        EXPECT_NEAR(MeshHeight(*terrain->mesh(), p[0], p[1]), hit.point.y, 2e-3f) << p[0] << ", " << p[1];
    }
}

TEST(TerrainMeshTest, ACoarserStepKeepsTheLastRowAndColumn) {
    World world;
    Mesh m;
    Mesh::BuildTerrain(m, *Field(), 2);
    // Columns 0, 2, 4 and rows 0, 2, 3.
    ASSERT_EQ(m.vertexCount(), 9);
    EXPECT_EQ(m.vertices()[8], Vector3(20, 129, 30));
    // With three vertices kept per row, index 3 starts the second kept row, which is row 2 of the
    // field.
    EXPECT_EQ(m.vertices()[3], Field()->SamplePosition(0, 2));
    EXPECT_EQ(m.triangles().size(), 2u * 2 * 2 * 3);
    Mesh none;
    Mesh::BuildTerrain(none, HeightField(1, 1, 1, 1, {0}));
    EXPECT_EQ(none.vertexCount(), 0) << "an invalid grid draws nothing";
}

}  // namespace
