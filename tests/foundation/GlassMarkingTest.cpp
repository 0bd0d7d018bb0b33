// Cockpit windows marked as glass: their own mesh copies with (1, 0) in the second channel, destroyed with
// the component unless the game is quitting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "foundation/TranspGlass.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// Builds a cockpit whose two window filters share one box mesh, then runs a frame so that the
// marking is done before a test body starts. The tests compare the filters' meshes with the shared
// one, or destroy the component and look at what is left of the copies.
class GlassMarkingTest : public ::testing::Test {
protected:
    GlassMarkingTest() {
        window = NewAsset<Mesh>("Window");
        Mesh::BuildBox(*window, Vector3(1, 0.5f, 0.1f));
        cockpit = world.Create("Cockpit");
        for (const char* name : {"Left", "Right"}) {
            auto* f = world.Create(name, cockpit->transform())->AddComponent<MeshFilter>();
            f->SetSharedMesh(window);
            filters.push_back(f);
        }
        auto* empty = world.Create("NoMesh", cockpit->transform())->AddComponent<MeshFilter>();
        glass = cockpit->AddComponent<TranspGlass>();
        // A null entry and a filter without a mesh stand between the real windows, so marking must
        // step over both and still reach the last one. The list has to be filled before the frame
        // below.
        glass->WindowsMeshFilters = {filters[0], nullptr, empty, filters[1]};
        world.Frame(0.02);
    }
    // The flag is static and outlives the test, so it is put back here. This body runs before the
    // world member is destroyed, so the world's teardown already sees it cleared.
    ~GlassMarkingTest() override { Useful::isAppQuiting = false; }

    World world;
    Mesh* window = nullptr;
    GameObject* cockpit = nullptr;
    std::vector<MeshFilter*> filters;
    TranspGlass* glass = nullptr;
};

TEST_F(GlassMarkingTest, EachWindowGetsItsOwnMarkedMesh) {
    EXPECT_EQ(glass->NumWindowsMeshesAssigned(), 2);
    for (MeshFilter* f : filters) {
        Mesh* m = f->sharedMesh();
        ASSERT_NE(m, window) << "the shared window stays unmarked";
        ASSERT_EQ(m->GetUVs(1).size(), static_cast<size_t>(m->vertexCount()));
        for (const Vector2& uv : m->GetUVs(1)) EXPECT_EQ(uv, Vector2(1, 0));
    }
    EXPECT_NE(filters[0]->sharedMesh(), filters[1]->sharedMesh());
    EXPECT_TRUE(window->GetUVs(1).empty());
}

TEST_F(GlassMarkingTest, TheMarkedMeshesGoWithTheComponent) {
    // Taken while the meshes still exist: a Ref turns false once its object is destroyed, where a
    // raw pointer would dangle.
    Ref<Mesh> left = filters[0]->sharedMesh(), right = filters[1]->sharedMesh();
    world.Destroy(glass);
    world.Frame(0.02);
    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
    EXPECT_TRUE(Ref<Mesh>(window)) << "the shared mesh is not the component's";
}

TEST_F(GlassMarkingTest, WhileQuittingTheWorldIsLeftToFreeThem) {
    Ref<Mesh> left = filters[0]->sharedMesh();
    Useful::isAppQuiting = true;
    world.Destroy(glass);
    world.Frame(0.02);
    EXPECT_TRUE(left);
}

}  // namespace
