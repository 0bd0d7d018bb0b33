// What a camera hands the backend besides meshes: particles as quads facing it, lines as ribbons facing
// it, and the sun its pass is lit by.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// A system in world space that neither plays nor emits: its particles are the ones a test puts there.
ParticleSystem* AddStillSystem(World& world, const char* name) {
    GameObject* go = world.Create(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.simulationSpace = ParticleSimulationSpace::World;
    ps->main.playOnAwake = false;
    ps->emission.enabled = false;
    go->SetActive(true);
    return ps;
}

// A camera at the origin looking along +Z, turned by `yaw` degrees.
class DynamicDrawTest : public ::testing::Test {
protected:
    Camera* AddCamera(float yaw = 0) {
        GameObject* go = world.Create("Cam");
        go->transform()->SetEulerAngles(Vector3(0, yaw, 0));
        return go->AddComponent<Camera>();
    }
    const std::vector<DynamicBatch>& Frame() {
        world.Frame(1.0 / 60);
        return rs.nullBackend()->dynamic;
    }
    // Puts a lasting, still particle of size 1 at each place.
    static void PutLamps(ParticleSystem& ps, std::initializer_list<Vector3> at) {
        ParticleSystem::EmitParams p;
        p.SetVelocity(Vector3::zero);
        p.SetStartLifetime(1000);
        p.SetStartSize(1);
        for (const Vector3& place : at) {
            p.SetPosition(place);
            ps.Emit(p, 1);
        }
    }
    // The quads of the camera's common particle batches in the next frame.
    size_t CommonQuads() {
        size_t vertices = 0;
        for (const DynamicBatch& b : Frame())
            if (b.kind == DynamicBatch::Kind::Particles) vertices += b.vertices.size();
        return vertices / 6;
    }
    World world;
    RenderSystem& rs = world.GetSystem<RenderSystem>();
};

// The quad of particle i: its six vertices.
Vector3 Corner(const DynamicBatch& b, int particle, int vertex) {
    return b.vertices[static_cast<size_t>(particle * 6 + vertex)].position;
}

}  // namespace

TEST(DynamicDrawParticlesTest, ParticlesAreSquaresOfTheirSizeFacingTheCamera) {
    for (float yaw : {0.0f, 90.0f, 30.0f}) {
        SCOPED_TRACE(yaw);
        World world;
        GameObject* camObject = world.Create("Cam");
        camObject->transform()->SetEulerAngles(Vector3(0, yaw, 0));
        Camera* cam = camObject->AddComponent<Camera>();
        ParticleSystem* ps = AddStillSystem(world, "Smoke");
        const Vector3 centre = cam->transform()->forward() * 20;
        ParticleSystem::EmitParams p;
        p.SetPosition(centre);
        p.SetVelocity(Vector3::zero);
        p.SetStartSize(3);
        p.SetStartColor(Color32(200, 100, 50, 255));
        ps->Emit(p, 2);
        world.Frame(1.0 / 60);
        const auto& batches = world.GetSystem<RenderSystem>().nullBackend()->dynamic;
        ASSERT_EQ(batches.size(), 1u);
        const DynamicBatch& b = batches[0];
        EXPECT_EQ(b.kind, DynamicBatch::Kind::Particles);
        ASSERT_EQ(b.vertices.size(), 12u) << "two quads of two triangles";
        const Vector3 right = cam->transform()->right(), up = cam->transform()->up();
        for (int i = 0; i < 2; ++i) {
            Vector3 a = Corner(b, i, 0), c = Corner(b, i, 2);  // opposite corners of the square
            Vector3 mid = (a + c) * 0.5f;
            EXPECT_LT((mid - centre).magnitude(), 1e-3f);
            EXPECT_NEAR(Vector3::Dot(c - a, right), 3, 1e-3f);
            EXPECT_NEAR(Vector3::Dot(c - a, up), 3, 1e-3f);
            EXPECT_NEAR(Vector3::Dot(c - a, cam->transform()->forward()), 0, 1e-3f) << "in the view's plane";
        }
        EXPECT_EQ(b.vertices[0].color.r, 200);
    }
}

// The camera's common quads leave out a system drawn by a renderer of its own, from the frame the renderer
// joins its object to the frame it leaves.
TEST_F(DynamicDrawTest, ASystemLeavesTheCommonQuadsWhileItsObjectHasARendererOfItsOwn) {
    AddCamera();
    ParticleSystem* ps = AddStillSystem(world, "Lamps");
    PutLamps(*ps, {{0, 0, 20}, {1, 0, 20}, {-1, 0, 20}});
    EXPECT_EQ(CommonQuads(), 3u);
    auto* own = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
    EXPECT_EQ(CommonQuads(), 0u) << "drawn by its own renderer";
    EXPECT_EQ(CommonQuads(), 0u);
    world.DestroyImmediate(own);
    EXPECT_EQ(CommonQuads(), 3u) << "back among the common quads";
}

// A system whose particles all lie out of the camera's view gives no quads; one with any in view gives all.
TEST_F(DynamicDrawTest, ASystemOutOfViewGivesNoQuadsAndOneInViewGivesThemAll) {
    AddCamera();
    ParticleSystem* ps = AddStillSystem(world, "Lamps");
    struct Case {
        const char* name;
        std::initializer_list<Vector3> at;
        size_t quads;
    };
    const Case cases[] = {
        {"ahead", {{0, 0, 20}, {1, 0, 30}}, 2},
        {"behind", {{0, 0, -20}, {1, 0, -30}}, 0},
        {"far off to the side", {{200, 0, 20}}, 0},
        {"one ahead, one behind", {{0, 0, 20}, {0, 0, -20}}, 2},
        // The view's top edge is 11.55 m up at 20 m: the quad's half metre reaches back into it.
        {"just above the view, its quad reaching in", {{0, 11.9f, 20}}, 1},
        {"well above the view", {{0, 13, 20}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutLamps(*ps, c.at);
        EXPECT_EQ(CommonQuads(), c.quads);
        ps->Clear();
    }
}

// A lamp on a body's part is culled by the body's pose alone while out of view, and is drawn again as soon
// as anything between the body and the lamp moves it back into view: its part moved or scaled, the lamp
// moved to another body, or a particle put further out.
TEST_F(DynamicDrawTest, ALampOnABodysPartFollowsItsPartIntoAndOutOfView) {
    AddCamera();
    auto body = [&](const char* name, const Vector3& at) {
        Transform* t = world.Create(name)->transform();
        t->SetPosition(at);
        t->MarkMovesAsOne();
        return t;
    };
    Transform* plane = body("Plane", {0, 0, 20});
    Transform* other = body("Other", {0, 0, 30});
    Transform* wing = world.Create("Wing")->transform();
    wing->SetParent(plane, false);
    ParticleSystem* ps = AddStillSystem(world, "Lamps");
    ps->main.simulationSpace = ParticleSimulationSpace::Local;
    Transform* lamps = ps->transform();
    lamps->SetParent(wing, false);
    lamps->SetLocalPosition({0, 0, 10});
    PutLamps(*ps, {{0, 0, 0}});
    EXPECT_EQ(CommonQuads(), 1u) << "ahead, at 30 m";
    plane->SetPosition({0, 0, -40});
    EXPECT_EQ(CommonQuads(), 0u) << "the body behind the camera";
    wing->SetLocalPosition({0, 0, 50});
    EXPECT_EQ(CommonQuads(), 1u) << "the wing moved the lamp to 20 m ahead";
    wing->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(CommonQuads(), 0u);
    wing->SetLocalScale({7, 7, 7});
    EXPECT_EQ(CommonQuads(), 1u) << "the wing's scale puts the lamp 30 m ahead";
    wing->SetLocalScale({1, 1, 1});
    EXPECT_EQ(CommonQuads(), 0u);
    lamps->SetParent(other, false);
    EXPECT_EQ(CommonQuads(), 1u) << "on the other body, ahead";
    lamps->SetParent(wing, false);
    EXPECT_EQ(CommonQuads(), 0u);
    PutLamps(*ps, {{0, 0, 60}});
    EXPECT_EQ(CommonQuads(), 2u) << "a lamp 30 m ahead, and the one behind drawn with it";
}

TEST_F(DynamicDrawTest, LinesAreRibbonsOfTheirWidthAcrossTheView) {
    AddCamera();
    GameObject* go = world.Create("Rope");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{-10, 0, 30}, {0, 0, 30}, {10, 5, 30}});
    line->startWidth = 2, line->endWidth = 1;
    line->startColor = Color::red, line->endColor = Color::blue;
    const auto& batches = Frame();
    ASSERT_EQ(batches.size(), 1u);
    const DynamicBatch& b = batches[0];
    EXPECT_EQ(b.kind, DynamicBatch::Kind::Lines);
    ASSERT_EQ(b.vertices.size(), 12u) << "two segments";
    // The first point: offset up and down by half its width (the line runs across, the view along +Z).
    const Vector3 a = b.vertices[0].position, c = b.vertices[1].position;
    EXPECT_NEAR((a - c).magnitude(), 2, 1e-4f);
    EXPECT_NEAR(a.z, 30, 1e-4f);
    EXPECT_NEAR(std::fabs(a.y), 1, 1e-3f);
    EXPECT_EQ(b.vertices[0].color, Color32(Color::red));
    // The last point: half the end width.
    const Vector3 last0 = b.vertices[8].position, last1 = b.vertices[11].position;
    EXPECT_NEAR((last0 - last1).magnitude(), 1, 1e-3f);
    EXPECT_TRUE(rs.nullBackend()->draws.empty()) << "lines are not meshes";

    // Drawn only by cameras that see their layer.
    go->SetLayer(5);
    rs.cameras()[0]->cullingMask = ~(1 << 5);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(DynamicDrawTest, ThePassIsLitByTheNamedSunOrElseTheFirstDirectionalLight) {
    AddCamera();
    GameObject* lamp = world.Create("Lamp");
    lamp->AddComponent<Light>()->type = LightType::Point;
    GameObject* first = world.Create("Sun");
    first->AddComponent<Light>()->type = LightType::Directional;
    GameObject* second = world.Create("Moon");
    auto* moon = second->AddComponent<Light>();
    moon->type = LightType::Directional;
    Frame();
    ASSERT_FALSE(rs.nullBackend()->passes.empty());
    EXPECT_EQ(rs.nullBackend()->passes[0].sun.get(), first->GetComponent<Light>());
    rs.settings().sun = moon;
    Frame();
    EXPECT_EQ(rs.nullBackend()->passes[0].sun.get(), moon);
    moon->SetEnabled(false);
    Frame();
    EXPECT_EQ(rs.nullBackend()->passes[0].sun.get(), nullptr) << "the named sun is off: no sun";
    EXPECT_EQ(rs.nullBackend()->passes[0].settings, &rs.settings());
}
