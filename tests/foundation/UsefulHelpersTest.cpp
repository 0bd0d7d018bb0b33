// The small helpers of Useful: averagers and data records, areas, legacy animation playback, particle
// effects under the scene's light and the floating origin, and the skyhook's rope mesh.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Animation.h"
#include "engine/render/Asset.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "foundation/Useful.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"

using namespace engine;

namespace {

// A failure is reported at these lines and not at the caller's, so the text in what is the way to
// tell which check it was.
void ExpectVec(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(AveragerTest, ARunningMeanThatALimitTurnsIntoAMovingAverage) {
    Useful::Averager a;
    // A reset with a value counts as one data point, so adding 5 gives (3 + 5) / 2 = 4 with a
    // count of 2.
    a.Reset(3);
    a.AddDataPoint(5);
    EXPECT_FLOAT_EQ(a.CrtAverage, 4);
    EXPECT_EQ(a.CrtNumDataPoints, 2);
    // Limit 3: the count stops at 2, and from there each point moves the average half way.
    a.Reset();
    // The first point replaces the empty average: 1. Then (1 + 2) / 2 = 1.5, (1.5 + 3) / 2 = 2.25
    // and (2.25 + 4) / 2 = 3.125. An unlimited mean would end at 2.5.
    const float points[] = {1, 2, 3, 4};
    const float averages[] = {1, 1.5f, 2.25f, 3.125f};
    for (int i = 0; i < 4; ++i) {
        a.AddDataPoint(points[i], 3);
        EXPECT_FLOAT_EQ(a.CrtAverage, averages[i]) << i;
        EXPECT_LE(a.CrtNumDataPoints, 2) << i;
    }
    Useful::AveragerVector3 v;
    v.Reset(Vector3(3, 0, -3));
    v.AddDataPoint(Vector3(5, 2, -5));
    ExpectVec(v.CrtAverage, {4, 1, -4}, "per component");
    EXPECT_EQ(v.CrtNumDataPoints, 2);
    v.Reset();
    // The same points and limit as above, so x must end at the same 3.125.
    for (float p : points) v.AddDataPoint(Vector3(p, 0, 0), 3);
    EXPECT_FLOAT_EQ(v.CrtAverage.x, 3.125f);
    EXPECT_EQ(v.CrtNumDataPoints, 2);
}

TEST(AveragerTest, DataRecordsTakeTheirValuesInOrder) {
    Useful::DualDataInt d(1, 2);
    Useful::TripleDataInt t(1, 2, 3);
    Useful::QuadDataFloat q(1, 2, 3, 4);
    EXPECT_EQ(d.Data2, 2);
    EXPECT_EQ(t.Data3, 3);
    EXPECT_FLOAT_EQ(q.Data4, 4);
}

// The callbacks are plain functions with no context of their own, so they record their calls in a
// global, which the test has to clear first.
std::vector<int> g_calls;
void First() {
    g_calls.push_back(1);
}
void Second() {
    g_calls.push_back(2);
}

TEST(AveragerTest, ASimpleEventRunsEveryCallbackInTheOrderAdded) {
    g_calls.clear();
    Useful::SimpleEventHandler event;
    // Second is added ahead of First, so the result {2, 1} shows the order of adding.
    event.Add(&Second);
    event.Add(&First);
    event.Invoke();
    EXPECT_EQ(g_calls, (std::vector<int>{2, 1}));
    event.Remove(&Second);
    event.Invoke();
    // The 2 and the first 1 are left from the earlier Invoke; only the last 1 is new, since Second
    // has been removed.
    EXPECT_EQ(g_calls, (std::vector<int>{2, 1, 1}));
}

TEST(AreaTest, InsideInTheTransformsSpaceOrOnTheGroundPlan) {
    World world;
    Useful::Area area;
    // Extents are half sizes in the centre's own axes: 2 to the right, 1 up and 4 forward.
    area.Extents = {2, 1, 4};
    // Without a centre transform no point is inside, not even the origin, and the box comes out as
    // zeros.
    EXPECT_FALSE(area.CheckInside(Vector3::zero)) << "no centre";
    EXPECT_FALSE(area.CheckInsidePlanar(Vector3::zero));
    EXPECT_FLOAT_EQ(area.ComputeMinMax().Data2, 0);
    // Facing +X: its right is -Z.
    Transform* centre = world.Create("Centre")->transform();
    centre->SetPositionAndRotation({10, 0, 20}, Quaternion::Euler(0, 90, 0));
    area.CenterTrans = centre;
    // The point at x = 13 is 3 ahead, within 4, and the one at x = 15 is 5 ahead. The point at z =
    // 18 lies exactly 2 to the side: the box test includes its faces, the planar test does not.
    // The last point is 3 up, beyond the half height of 1, which the planar test ignores.
    struct Case {
        const char* name;
        Vector3 point;
        bool inside, insidePlanar;
    } cases[] = {
        {"ahead within the length", {13, 0, 20}, true, true},
        {"beyond the length", {15, 0, 20}, false, false},
        {"on the side face", {10, 0, 18}, true, false},
        {"above the box", {10, 3, 20}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(area.CheckInside(c.point), c.inside);
        EXPECT_EQ(area.CheckInsidePlanar(c.point), c.insidePlanar);
    }
    // The planar box: 4 along x (the forward half length), 2 along z (the right half width).
    Useful::QuadDataFloat box = area.ComputeMinMax();
    // The order is lowest x, highest x, lowest z, highest z: 10 - 4, 10 + 4, 20 - 2 and 20 + 2.
    EXPECT_FLOAT_EQ(box.Data1, 6);
    EXPECT_FLOAT_EQ(box.Data2, 14);
    EXPECT_FLOAT_EQ(box.Data3, 18);
    EXPECT_FLOAT_EQ(box.Data4, 22);
    // Scaled twice: the box in its own space grows, the ground plan test does not.
    centre->SetLocalScale({2, 2, 2});
    // The point is 6 ahead. Divided by the scale of 2 that is 3 in the centre's space, within 4,
    // while the planar test compares the unscaled 6 with 4.
    EXPECT_TRUE(area.CheckInside({16, 0, 20}));
    EXPECT_FALSE(area.CheckInsidePlanar({16, 0, 20}));
}

TEST(PlayAnimationTest, PlaysAStateForwardFromItsStartOrBackwardFromItsEnd) {
    World world;
    AnimationClip* clip = NewAsset<AnimationClip>("Door");
    clip->SetLength(2);
    GameObject* door = world.Create("Cargo door");
    door->SetActive(false);  // the clips are listed before the animation wakes
    auto* animation = door->AddComponent<Animation>();
    animation->clips.emplace_back(clip);
    door->SetActive(true);
    AnimationState* state = animation->GetState("Door");
    ASSERT_NE(state, nullptr);
    // The return value is the clip's length, and forward play sets the state to time 0 and speed
    // 1.
    EXPECT_FLOAT_EQ(Useful::PlayAnimation(animation, state, true), 2);
    EXPECT_EQ(state->speed, 1);
    EXPECT_EQ(state->time(), 0);
    EXPECT_TRUE(animation->IsPlaying("Door"));
    // This overload looks the state up by name and sets its layer. Backward play starts at time 2,
    // the clip's end, because at speed -1 a start at 0 would leave nothing to play.
    EXPECT_FLOAT_EQ(Useful::PlayAnimation(animation, "Door", 3, false), 2);
    EXPECT_EQ(state->speed, -1);
    EXPECT_FLOAT_EQ(state->time(), 2);
    EXPECT_EQ(state->layer, 3);
    // A missing state or a null animation gives -1, which no clip length can be.
    EXPECT_EQ(Useful::PlayAnimation(animation, "Ramp", 0, true), -1) << "no such state";
    EXPECT_EQ(Useful::PlayAnimation(nullptr, state, true), -1);
}

class ParticleHelpersTest : public ::testing::Test {
protected:
    ParticleSystem* System(const char* name, Transform* parent = nullptr) {
        return world.Create(name, parent)->AddComponent<ParticleSystem>();
    }
    testsupport::UsefulSettingsGuard settings;
    // Declared after settings, so the world and its particle systems are destroyed before the
    // guard.
    World world;
};

TEST_F(ParticleHelpersTest, WorldSpaceEffectsMoveWithTheWorldContainer) {
    // Never passed to the calls below: with a null transform the helper has to find the container
    // by itself.
    auto* container = world.Create("World")->AddComponent<WorldContainer>();
    ParticleSystem* local = System("Exhaust");
    ParticleSystem* trail = System("Trail");
    trail->main.simulationSpace = ParticleSimulationSpace::World;
    ParticleSystem* smoke = System("Smoke");
    smoke->main.simulationSpace = ParticleSimulationSpace::World;
    Transform* own = world.Create("Own space")->transform();

    // The helper returns the system it was given, and changes only systems that simulate in world
    // space.
    EXPECT_EQ(Useful::ParticleCustomSimSpace(local, nullptr), local);
    EXPECT_EQ(local->main.simulationSpace, ParticleSimulationSpace::Local) << "local stays local";
    Useful::ParticleCustomSimSpace(trail, nullptr);
    EXPECT_EQ(trail->main.simulationSpace, ParticleSimulationSpace::Custom);
    EXPECT_EQ(trail->main.customSimulationSpace.get(), container->transform());
    // A transform passed in takes precedence over the container, although one exists.
    Useful::ParticleCustomSimSpace(smoke, own);
    EXPECT_EQ(smoke->main.customSimulationSpace.get(), own);
}

TEST_F(ParticleHelpersTest, ChildSystemsByIndex) {
    ParticleSystem* parent = System("Flame");
    ParticleSystem* child = System("Smoke", parent->transform());
    world.Create("Plain", parent->transform());
    EXPECT_EQ(Useful::ParticleGetChildSystem(parent, 0), child);
    // The index counts child objects and not particle systems, so "Plain" takes index 1 and yields
    // null.
    EXPECT_EQ(Useful::ParticleGetChildSystem(parent, 1), nullptr) << "a child without a system";
    EXPECT_EQ(Useful::ParticleGetChildSystem(parent, 2), nullptr) << "past the children";
}

TEST_F(ParticleHelpersTest, ColoursFollowTheLightOfTheTimeOfDay) {
    // A red sun of intensity 1 at 40 degrees and a red ambient light of intensity 1 give the particles
    // 0.7 x 0.4 of the sun and 0.3 x 0.4 of the ambient light: a factor of 0.4.
    auto* weather = world.Create("Weather")->AddComponent<TimeWeatherManager>();
    TimeWeatherManager::TimeOfDayPreset dusk(1, "Red dusk");
    dusk.MainLightColor = dusk.AmbientLightColor = Color(1, 0, 0, 1);
    dusk.MainLightIntensity = dusk.AmbientLightIntensity = 1;
    dusk.MainLightElevation = 40;
    weather->TimeOfDayPresets.push_back(dusk);
    weather->ApplyTimeOfDayPreset(1);
    // Asserted because every colour below is a starting value times 0.4.
    ASSERT_FLOAT_EQ(weather->ParticlesLightFactor(), 0.4f);

    ParticleSystem* single = System("Single");
    // Sets the start colour that the next call darkens: 0.8, 0.6 and 0.4 times 0.4 give 0.32, 0.24
    // and 0.16.
    Useful::ParticleAdjustColor(single, Color(0.8f, 0.6f, 0.4f, 0.5f));
    Useful::ParticleAdjustToLight(single, false);
    EXPECT_EQ(single->main.startColor.color(), Color(0.32f, 0.24f, 0.16f, 0.5f)) << "alpha kept";
    ParticleSystem* range = System("Range");
    // A start colour given as a range has both ends scaled: 1 becomes 0.4 and 0.5 becomes 0.2.
    range->main.startColor = MinMaxColor(Color(1, 1, 1, 1), Color(0.5f, 0.5f, 0.5f, 1));
    Useful::ParticleAdjustToLight(range, false);
    EXPECT_EQ(range->main.startColor.colorMin, Color(0.4f, 0.4f, 0.4f, 1));
    EXPECT_EQ(range->main.startColor.colorMax, Color(0.2f, 0.2f, 0.2f, 1));

    // A smoke after its flame darkens every key but the first, through the parent's children too.
    ParticleSystem* flame = System("Flame");
    ParticleSystem* smoke = System("Smoke", flame->transform());
    smoke->colorOverLifetime.color.SetKeys(
        {{Color(1, 0.5f, 0, 1), 0}, {Color(1, 1, 1, 1), 0.5f}, {Color(0.8f, 0.8f, 0.8f, 1), 1}},
        {{1, 0}, {0, 1}});
    // The flame is passed but the smoke below it is checked. Its first colour key stays as it was,
    // while the later ones become 1 x 0.4 and 0.8 x 0.4 = 0.32.
    Useful::ParticleFlameSmokeAdjustToLight(flame, true);
    const std::vector<GradientColorKey>& keys = smoke->colorOverLifetime.color.colorKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].color, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(keys[1].color, Color(0.4f, 0.4f, 0.4f, 1));
    EXPECT_EQ(keys[2].color, Color(0.32f, 0.32f, 0.32f, 1));
    EXPECT_EQ(smoke->colorOverLifetime.color.alphaKeys().size(), 2u);
}

TEST(RopeMeshTest, ATubeOfRingsFollowsItsLocators) {
    World world;
    auto* filter = world.Create("Rope")->AddComponent<MeshFilter>();
    // Four vertices a ring, radius 2: the profile starts at +Y and turns clockwise.
    std::vector<Vector3> profile = Useful::CreateProceduralRopeMesh(filter, 3, 4, 2, {0.5f, 0.5f}, {});
    // The profile holds the four positions of a ring followed by their four normals, so the normal
    // of vertex i is at i + 4. Normals have length 1, whatever the radius.
    ASSERT_EQ(profile.size(), 8u);
    ExpectVec(profile[0], {0, 2, 0}, "first vertex");
    ExpectVec(profile[1], {2, 0, 0}, "a quarter turn clockwise");
    ExpectVec(profile[4], {0, 1, 0}, "first normal");
    Mesh* mesh = filter->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertexCount(), 12);
    ExpectVec(mesh->vertices()[3], profile[3], "the first ring is placed");
    ExpectVec(mesh->vertices()[4], Vector3::zero, "the others wait for their locators");
    EXPECT_EQ(mesh->uv().size(), 12u);
    const std::vector<uint32_t> triangles = mesh->triangles();
    // Two gaps between three rings, four sides each, two triangles a side: 48 indices.
    ASSERT_EQ(triangles.size(), 6u * 4 * 2);
    // Vertex v of ring r has index r * 4 + v, so the first side joins 0 and 1 of the first ring to
    // 4 and 5 of the second.
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.begin() + 6),
              (std::vector<uint32_t>{0, 4, 5, 0, 5, 1}));
    // The fourth side starts at index 3 * 6 = 18 and wraps round to vertices 0 and 4, so no extra
    // vertex is needed at the seam.
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin() + 18, triangles.begin() + 24),
              (std::vector<uint32_t>{3, 7, 4, 3, 4, 0}))
        << "the last vertex of a ring closes it";

    std::vector<Transform*> locators;
    for (float z : {0.0f, 5.0f, 10.0f}) {
        locators.push_back(world.Create("Locator")->transform());
        locators.back()->SetPosition({0, 0, z});
    }
    // The false leaves the first ring where it was created, and the final 1 takes the bounds from
    // two end vertices alone.
    Useful::UpdateProceduralRopeMesh(filter, locators, 4, profile, false, 1);
    ExpectVec(mesh->vertices()[4], {0, 2, 5}, "the second ring at its locator");
    // Index 9 is vertex 1 of the third ring: the profile's (2, 0, 0) moved to z = 10.
    ExpectVec(mesh->vertices()[9], {2, 0, 10}, "the third ring");
    ExpectVec(mesh->normals()[9], {1, 0, 0}, "its normals turned with it");
    // From the first ring's first vertex (0, 2, 0) to the last ring's last (-2, 0, 10).
    ExpectVec(mesh->bounds().center, {-1, 1, 5}, "bounds from the ends");
    ExpectVec(mesh->bounds().size(), {2, 2, 10}, "bounds from the ends");
    locators[0]->SetPosition({0, 0, -5});
    // Now true moves the first ring as well, and the final 2 recalculates the bounds: from z = -5
    // to z = 10 is 15.
    Useful::UpdateProceduralRopeMesh(filter, locators, 4, profile, true, 2);
    ExpectVec(mesh->vertices()[0], {0, 2, -5}, "the first ring when asked");
    EXPECT_FLOAT_EQ(mesh->bounds().size().z, 15) << "recalculated";

    Useful::DestroyProceduralRopeMesh(filter);
    // The mesh is looked for only after a frame has run, so the test does not rely on it being
    // gone as soon as the call returns.
    world.Frame(0.02);
    EXPECT_EQ(filter->sharedMesh(), nullptr);
}

}  // namespace
