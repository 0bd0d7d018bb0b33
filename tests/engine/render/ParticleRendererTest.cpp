// A particle system drawn through the render service: one quad per live particle, facing the camera that
// draws it, coloured as the particle shows now, and culled with the box of its particles.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// Sets the camera at the origin, looking along +Z, and the system 50 m ahead of it. The system
// neither plays nor emits, so its particles are exactly the ones a test adds through Light.
class ParticleRendererTest : public ::testing::Test {
protected:
    ParticleRendererTest() {
        camera = world.Create("Camera")->AddComponent<Camera>();
        GameObject* go = world.Create("Lights");
        go->transform()->SetPosition(Vector3(0, 0, 50));
        system = go->AddComponent<ParticleSystem>();
        system->main.playOnAwake = false;
        system->emission.enabled = false;
        renderer = go->AddComponent<ParticleSystemRenderer>();
        renderer->SetSharedMaterial(&material);
    }

    // Adds one motionless particle that outlives the test. The position is relative to the
    // system's object: (10, 5, 0) ends up at (10, 5, 50) in the world.
    void Light(const Vector3& local, float size, const Color32& color) {
        ParticleSystem::EmitParams p;
        p.SetPosition(local);
        p.SetVelocity(Vector3::zero);
        p.SetStartSize(size);
        p.SetStartColor(color);
        p.SetStartLifetime(1000);
        system->Emit(p, 1);
    }

    World world;
    Camera* camera = nullptr;
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer* renderer = nullptr;
    Material material{"Lights"};
};

TEST_F(ParticleRendererTest, EachParticleIsAQuadFacingTheCameraInItsColour) {
    Light(Vector3(0, 0, 0), 2, Color32(255, 0, 0, 255));
    Light(Vector3(10, 5, 0), 4, Color32(0, 255, 0, 128));
    world.Frame(0.02);
    NullRenderBackend* null = world.GetSystem<RenderSystem>().nullBackend();
    ASSERT_EQ(null->draws.size(), 1u);
    const DrawItem& d = null->draws[0];
    EXPECT_EQ(d.renderer.get(), renderer);
    ASSERT_NE(d.mesh.get(), nullptr);
    EXPECT_EQ(renderer->DrawnParticles(), 2);
    const Mesh& mesh = *d.mesh;
    // Each particle takes four vertices and two triangles, in the order emitted: vertices 0 to 3
    // belong to the first, 4 to 7 to the second.
    ASSERT_EQ(mesh.vertexCount(), 8);
    EXPECT_EQ(mesh.triangles().size(), 12u);
    // The camera looks along +Z: the second quad spans 4 m along x and y around its centre, in the world
    // through the draw's matrix.
    Vector3 lo = d.localToWorld.MultiplyPoint3x4(mesh.vertices()[4]);
    Vector3 hi = d.localToWorld.MultiplyPoint3x4(mesh.vertices()[6]);
    // Vertices 4 and 6 are opposite corners. Around the centre (10, 5) a size of 4 reaches 2 m
    // each way, giving x from 8 to 12 and y from 3 to 7.
    EXPECT_NEAR(lo.x, 8, 1e-4f);
    EXPECT_NEAR(lo.y, 3, 1e-4f);
    EXPECT_NEAR(hi.x, 12, 1e-4f);
    EXPECT_NEAR(hi.y, 7, 1e-4f);
    EXPECT_NEAR(hi.z, 50, 1e-4f);
    EXPECT_EQ(Color32(mesh.colors()[0]), Color32(255, 0, 0, 255));
    EXPECT_EQ(Color32(mesh.colors()[7]), Color32(0, 255, 0, 128));
}

TEST_F(ParticleRendererTest, ParticlesBehindTheCameraAreNotDrawnAndNoneDrawNothing) {
    world.Frame(0.02);
    NullRenderBackend* null = world.GetSystem<RenderSystem>().nullBackend();
    EXPECT_TRUE(null->draws.empty()) << "no particle, no box in front of the camera";
    // Local z -100 from an object at z 50 is world z -50.
    Light(Vector3(0, 0, -100), 2, Color32(255, 255, 255, 255));
    world.Frame(0.02);
    EXPECT_TRUE(null->draws.empty()) << "50 m behind the camera";
    // The box now stretches from z -50 to 50 and reaches into the view. Culling goes by this box
    // and not by particle, so the one behind is drawn too.
    Light(Vector3(0, 0, 0), 2, Color32(255, 255, 255, 255));
    world.Frame(0.02);
    ASSERT_EQ(null->draws.size(), 1u);
    EXPECT_EQ(renderer->DrawnParticles(), 2) << "one mesh for the whole system once any is in view";
}

}  // namespace
