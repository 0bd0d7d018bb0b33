// The projected shadow: a square on the ground where the sun's ray through the vehicle meets it, its
// slices' outlines in the texture channels, the fade inside occluders, the colour from the light, the lift
// by ground distance, and when it hides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "flight/Damageable.h"
#include "foundation/MatIllumOcc.h"
#include "foundation/PhysSystem.h"
#include "tests/support/LogLines.h"
#include "world/HeightGrid.h"
#include "world/TimeWeatherManager.h"

using namespace engine;

namespace {

// The ground collider is put on this layer and the height grid's mask is built from it, so both
// have to use the same number.
constexpr int kGroundLayer = 8;

// The test writes the ground distance by hand, so the value the body reports can differ from the
// object's real height.
class GroundedBody : public PhysSystem {
public:
    float groundDist = 0;
    // Sets the flag itself and does not call the base version.
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Vehicle; }
    Vector3 Dimensions() const override { return {10, 3, 10}; }
    float GroundDist() const override { return groundDist; }
};

// A coordinate is the point's offset from the centre, split into a multiple of u and a multiple of
// v, with 0.5 added to each. In the slanted case the offset (1.5, 1.5) is half of u and none of v,
// which gives (1, 0.5). Nothing is clamped: the offset (2, 1) in the first case is one whole u and
// one whole v, which gives (1.5, 1.5). Where u and v span no area no split exists, and the result
// is (0.5, 0.5).
TEST(ShadowModelTest, SliceCoordinatesSpanTheProjectedRectangle) {
    struct Case {
        const char* name;
        Vector2 c, u, v, p, uv;
    } cases[] = {
        {"a corner of a slice 2 by 1", {10, 5}, {2, 0}, {0, 1}, {12, 6}, {1.5f, 1.5f}},
        {"its centre", {10, 5}, {2, 0}, {0, 1}, {10, 5}, {0.5f, 0.5f}},
        {"an edge", {10, 5}, {2, 0}, {0, 1}, {9, 5}, {0, 0.5f}},
        // Turned a quarter: u runs along y, so a comes from y.
        {"a slice turned a quarter", {0, 0}, {0, 4}, {-1, 0}, {-0.5f, 2}, {1, 1}},
        {"a slanted slice", {1, 1}, {3, 3}, {-1, 1}, {2.5f, 2.5f}, {1, 0.5f}},
        {"seen edge-on: u and v parallel", {0, 0}, {2, 0}, {4, 0}, {7, 3}, {0.5f, 0.5f}},
        {"collapsed to a point", {0, 0}, {0, 0}, {0, 0}, {7, 3}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArrayR<Vector2> points(0, 4), uvs(0, 4);
        points.Add(c.p);
        MatIllumOcc::ComputeShadowSliceUVs(c.c, c.u, c.v, points, uvs);
        ASSERT_EQ(uvs.Count(), 1);
        EXPECT_NEAR(uvs[0].x, c.uv.x, 1e-5);
        EXPECT_NEAR(uvs[0].y, c.uv.y, 1e-5);
    }
}

// The lift runs in a straight line from 0.05 at 1 m to 10 at 500 m and is held at both ends. At
// 250.5 m the way covered is 249.5 / 499, exactly half, so the lift is 0.05 + 0.5 * 9.95 = 5.025.
TEST(ShadowModelTest, TheSquareRisesOffTheGroundWithDistance) {
    struct Case {
        const char* name;
        float groundDist, lift;
    } cases[] = {
        {"standing", 0, 0.05f}, {"at 1 m", 1, 0.05f}, {"half-way", 250.5f, 5.025f},
        {"at 500 m", 500, 10},  {"higher", 900, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MatIllumOcc::ShadowLift(c.groundDist, 500, 0.05f, 10), c.lift, 1e-5);
    }
}

// Flat ground on its layer, the height grid over it, the afternoon sun, and a vehicle 10 m up with a
// wing-like slice.
class ProjectedShadowTest : public ::testing::Test {
protected:
    ProjectedShadowTest() {
        GameObject* ground = world.Create("Ground");
        ground->SetLayer(kGroundLayer);
        auto* box = ground->AddComponent<BoxCollider>();
        box->SetSize(Vector3(4000, 10, 4000));
        // The box is 10 m thick, so a centre at -5 puts its top face at y = 0. It reaches 2000 m
        // from the origin along x and z.
        box->SetCenter(Vector3(0, -5, 0));

        GameObject* grid = world.Create("HeightGrid");
        // Inactive while the mask is set, so the grid is activated with its layer already chosen.
        grid->SetActive(false);
        grid->AddComponent<HeightGrid>()->Layers.value = 1 << kGroundLayer;
        grid->SetActive(true);

        GameObject* tw = world.Create("TimeWeather");
        // Inactive until the lights and both preset lists are filled in, so the manager does not
        // become active with half of its references missing.
        tw->SetActive(false);
        weather = tw->AddComponent<TimeWeatherManager>();
        GameObject* lights = world.Create("LightContainer", tw->transform());
        weather->MainLight = sun = world.Create("Sun", lights->transform())->AddComponent<Light>();
        weather->LimitedLightDir = world.Create("LimitedLightDir", lights->transform())->transform();
        TimeWeatherManager::TimeOfDayPreset day(0, "Day");
        day.AmbientLightColor = Color(0.5f, 0.6f, 0.8f, 1);
        day.LightContainerAzimuth = 140;
        day.MainLightElevation = 48;
        day.MainLightShadow = 1;
        weather->TimeOfDayPresets = {day};
        weather->WeatherPresets = {TimeWeatherManager::WeatherPreset{}};
        tw->SetActive(true);

        // The tests keep this pointer because the shadow's colour is written to the shared
        // material itself, not to a copy.
        shadowMaterial = NewAsset<Material>("VehicleShadow");
        shadowTemplate = world.CreateAsset("VehicleShadow");
        shadowTemplate->AddComponent<MeshFilter>();
        shadowTemplate->AddComponent<MeshRenderer>()->SetSharedMaterial(shadowMaterial);

        vehicle = world.Create("Vehicle");
        vehicle->transform()->SetPosition(Vector3(0, 10, 0));
        occ = vehicle->AddComponent<MatIllumOcc>();
        occ->PrefabShadowSurf = shadowTemplate;
        // Turned 90 degrees about x, the slice lies level, with sides of 10 m and 2 m.
        wing = Slice("Wing", Vector3(0, 0, 0), Quaternion::Euler(90, 0, 0), Vector3(10, 2, 1));
        occ->ShadowSlices = {SliceOf(wing)};
    }

    // A slice is a unit square spanned by the transform's right and up axes; the x and y of its
    // scale are the lengths of its sides. As a child of the vehicle it moves with it.
    Transform* Slice(const char* name, Vector3 local, Quaternion rotation, Vector3 scale) {
        Transform* t = world.Create(name, vehicle->transform())->transform();
        t->SetLocalPosition(local);
        t->SetLocalRotation(rotation);
        t->SetLocalScale(scale);
        return t;
    }
    // Without an auxiliary the slice is drawn from its one transform; with one, the transform
    // further along the light is used.
    static MatIllumOcc::ShadowSlice SliceOf(Transform* t, Transform* aux = nullptr) {
        MatIllumOcc::ShadowSlice s;
        s.Trans = t;
        s.TransAux = aux;
        return s;
    }

    void Frame() { world.Frame(0.02); }
    // Null while the component has no shadow mesh, so tests that may meet that state check it
    // before use.
    Mesh* ShadowMesh() const { return occ->ShadowMesh() ? occ->ShadowMesh()->sharedMesh() : nullptr; }
    bool ShadowShown() const { return occ->ShadowObject() && occ->ShadowObject()->activeSelf(); }
    // The direction in which the light travels, so its y is negative while the sun is up.
    Vector3 LightDir() const { return weather->LimitedLightDir->forward(); }

    // The fixture deletes none of the objects pointed to below.
    World world;
    TimeWeatherManager* weather = nullptr;
    Light* sun = nullptr;
    Material* shadowMaterial = nullptr;
    GameObject* shadowTemplate = nullptr;
    GameObject* vehicle = nullptr;
    MatIllumOcc* occ = nullptr;
    Transform* wing = nullptr;
};

TEST_F(ProjectedShadowTest, TheSquareLiesOnTheGroundWhereTheSunsRayMeetsIt) {
    Frame();
    ASSERT_TRUE(ShadowShown());
    Mesh* mesh = ShadowMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertexCount(), 4);
    // The two triangles share the edge from vertex 0 to vertex 2, which makes that edge the
    // square's diagonal; the size check further down relies on this.
    EXPECT_EQ(mesh->triangles(), (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
    // The bounds are a fixed constant, not fitted to the four vertices.
    EXPECT_EQ(mesh->bounds(), MatIllumOcc::StandardBounds);
    // With the object at the origin the vertices hold world positions, so they can be compared
    // directly with points on the ground.
    EXPECT_EQ(occ->ShadowObject()->transform()->position(), Vector3::zero);

    // The sun stands 48 degrees high: the ray from 10 m up meets the ground 10 / tan 48 away.
    Vector3 d = LightDir();
    // For a unit direction -d.y is the sine of the elevation; the factor turns radians into
    // degrees.
    EXPECT_NEAR(std::asin(-d.y) * 57.29578f, 48, 1e-3);
    Vector3 centre;
    for (const Vector3& v : mesh->vertices()) {
        EXPECT_NEAR(v.y, 0.05f, 1e-4) << "lifted 5 cm without a body";
        centre += v / 4.0f;
    }
    // Stretches the ray until it has dropped 10 m. At 48 degrees that is about 13.5 m along the
    // ray and 9 m across the ground.
    Vector3 hit = Vector3(0, 10, 0) + d * (10 / -d.y);
    EXPECT_NEAR(centre.x, hit.x, 1e-3);
    EXPECT_NEAR(centre.z, hit.z, 1e-3);
    EXPECT_NEAR((mesh->vertices()[0] - mesh->vertices()[2]).magnitude(), 100 * std::sqrt(2.0f), 1e-2)
        << "a square 2 x 50 m on a side";
    for (const Color& c : mesh->colors()) EXPECT_FLOAT_EQ(c.a, 1);
}

// Works backwards from the texture coordinates to a point on the slice and asks whether the sun's
// ray through that point passes through the corner. The coordinates may lie well outside 0 to 1,
// since the square is far larger than the slice.
TEST_F(ProjectedShadowTest, EachCornerLiesOnTheSunsRayThroughItsPointOfTheSlice) {
    // Turned and tilted, away from the vehicle's centre.
    wing->SetLocalPosition(Vector3(3, 1, -2));
    wing->SetLocalRotation(Quaternion::Euler(70, 25, 10));
    Frame();
    Mesh* mesh = ShadowMesh();
    ASSERT_NE(mesh, nullptr);
    const std::vector<Vector2>& uv = mesh->GetUVs(0);
    ASSERT_EQ(uv.size(), 4u);
    Vector3 d = LightDir();
    Vector3 u = wing->right() * wing->localScale().x, v = wing->up() * wing->localScale().y;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Vector3 onSlice = wing->position() + u * (uv[i].x - 0.5f) + v * (uv[i].y - 0.5f);
        Vector3 gap = mesh->vertices()[i] - onSlice;
        // With d of length 1 the cross product is the corner's distance from the ray. The
        // tolerance is tight enough to notice the lift: coordinates worked out for a corner 5 cm
        // lower would miss by about 0.05 * cos 48 = 0.033.
        EXPECT_NEAR(Vector3::Cross(gap, d).magnitude(), 0, 1e-2) << "the corner is the slice point's shadow";
    }
}

TEST_F(ProjectedShadowTest, ASliceSeenEdgeOnGivesNothingAndTheOneFurtherAlongTheLightIsChosen) {
    // Edge-on: its face turned along the sun's ray.
    Transform* fin = Slice("Fin", Vector3::zero, Quaternion::identity, Vector3(3, 5, 1));
    Transform* near = Slice("Near", Vector3(0, 0, 0), Quaternion::Euler(90, 0, 0), Vector3(4, 4, 1));
    Transform* far = Slice("Far", Vector3(0, 0, 0), Quaternion::Euler(90, 0, 0), Vector3(8, 1, 1));
    // Each slice fills the channel of its own index. Channel 1 holds the pair under test, while
    // channels 2 and 3 hold each of its transforms alone, as references to compare it with. Their
    // scales differ, 4 by 4 against 8 by 1, so the two references cannot be confused.
    occ->ShadowSlices = {SliceOf(fin), SliceOf(near, far), SliceOf(near), SliceOf(far)};
    Frame();
    Vector3 d = LightDir();
    // The slice's face normal becomes perpendicular to the light, so the light runs within its
    // plane.
    fin->SetRotation(Quaternion::LookRotation(Vector3::Cross(d, Vector3::up).normalized()));
    // The auxiliary lies further along the light: it draws the slice.
    far->SetPosition(vehicle->transform()->position() + d * 2);
    Frame();
    Mesh* mesh = ShadowMesh();
    // A slice skipped this way has zeros in its channel, unlike the (0.5, 0.5) that
    // ComputeShadowSliceUVs itself gives for a rectangle without area.
    for (const Vector2& p : mesh->GetUVs(0)) EXPECT_EQ(p, Vector2::zero);
    EXPECT_EQ(mesh->GetUVs(1), mesh->GetUVs(3));
    EXPECT_NE(mesh->GetUVs(1), mesh->GetUVs(2));

    // Now the auxiliary lies nearer the sun than the main transform, so the main one takes over.
    // The mesh pointer from before stays in use because the component refills the same mesh.
    far->SetPosition(vehicle->transform()->position() - d * 2);
    Frame();
    EXPECT_EQ(mesh->GetUVs(1), mesh->GetUVs(2));
}

TEST_F(ProjectedShadowTest, TheShadowFadesInsideOccluders) {
    struct Case {
        const char* name;
        int level;
        float alpha;
    } cases[] = {{"fully inside", 4, 0.1f}, {"outside", 0, 1}};
    // The occluded case comes first, so the second one also shows that the fade is undone. The
    // fade sits in the vertex colours, apart from the shadow strength in the material's alpha.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        occ->SetOccluded(c.level, 0);
        Frame();
        for (const Color& col : ShadowMesh()->colors()) EXPECT_NEAR(col.a, c.alpha, 1e-6);
    }
}

TEST_F(ProjectedShadowTest, TheColourFollowsTheLightOnlyWhenTheLightChanges) {
    Frame();
    Color c = shadowMaterial->color();
    // Each channel is a fifth of the preset's ambient colour: 0.5, 0.6 and 0.8 become 0.1, 0.12
    // and 0.16.
    EXPECT_NEAR(c.r, 0.1f, 1e-6);
    EXPECT_NEAR(c.g, 0.12f, 1e-6);
    EXPECT_NEAR(c.b, 0.16f, 1e-6);
    EXPECT_NEAR(c.a, 0.75f, 1e-6) << "full shadow strength";

    // The sun loses its shadow without telling: the colour stays as it was.
    sun->shadowStrength = 0;
    // Red is a marker: had the component written the colour again in the next frame, it would be
    // gone.
    shadowMaterial->SetColor(Color(1, 0, 0, 1));
    Frame();
    EXPECT_EQ(shadowMaterial->color(), Color(1, 0, 0, 1));

    // A change of light is counted: the shadow follows.
    weather->SetLightParamsForLightning(Vector3(0, -1, 0.2f).normalized());
    // Set again after the call, so the next frame finds no shadow strength whatever the call did
    // to the light.
    sun->shadowStrength = 0;
    Frame();
    EXPECT_NEAR(shadowMaterial->color().a, 0, 1e-6);
    // The marker had no blue, so this value proves that the whole colour was written anew, not
    // just its alpha.
    EXPECT_NEAR(shadowMaterial->color().b, 0.16f, 1e-6);
}

// The vehicle stays 10 m up throughout, so the changing lift can only come from the distance the
// body reports.
TEST_F(ProjectedShadowTest, TheSquareRisesWithTheBodysGroundDistance) {
    auto* body = vehicle->AddComponent<GroundedBody>();
    struct Case {
        const char* name;
        float groundDist, lift;
    } cases[] = {{"on the ground", 0.5f, 0.05f}, {"at 500 m", 500, 10}, {"at 1000 m", 1000, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->groundDist = c.groundDist;
        Frame();
        for (const Vector3& v : ShadowMesh()->vertices()) EXPECT_NEAR(v.y, c.lift, 1e-4);
    }
}

TEST_F(ProjectedShadowTest, HiddenWithoutGroundOrAtTheLowestDetailAndForGoodOnceDestroyed) {
    auto* damage = vehicle->AddComponent<Damageable>();
    Frame();
    ASSERT_TRUE(ShadowShown());

    // A copy, not a reference, because later frames overwrite the vertices of the same mesh.
    const std::vector<Vector3> before = ShadowMesh()->vertices();

    // Far past the ground's edge at 2000 m, so the ray finds nothing to land on.
    vehicle->transform()->SetPosition(Vector3(9000, 10, 0));
    Frame();
    EXPECT_FALSE(ShadowShown()) << "no ground along the light";
    Frame();
    EXPECT_FALSE(ShadowShown()) << "and still none";
    vehicle->transform()->SetPosition(Vector3(30, 10, 0));
    Frame();
    EXPECT_TRUE(ShadowShown());
    // Back over the ground the square is laid where the vehicle is now.
    const std::vector<Vector3>& after = ShadowMesh()->vertices();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].x, before[i].x + 30, 1e-3f) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3f) << i;
        EXPECT_NEAR(after[i].z, before[i].z, 1e-3f) << i;
    }

    // Hiding for detail can be undone, in contrast to the destruction below.
    occ->SetHideShadowDueToLOD(true);
    Frame();
    EXPECT_FALSE(ShadowShown());
    occ->SetHideShadowDueToLOD(false);
    Frame();
    EXPECT_TRUE(ShadowShown());

    // Running out of damage capacity latches the hidden state: giving the capacity back does not
    // show the shadow again.
    damage->DamageCanTake = 0;
    Frame();
    EXPECT_FALSE(ShadowShown());
    damage->DamageCanTake = 100;
    Frame();
    EXPECT_FALSE(ShadowShown()) << "a destroyed vehicle's shadow stays hidden";
}

// Two frames are run so that a report repeated each frame would be counted twice.
TEST_F(ProjectedShadowTest, SlicesPastTheFourthHaveNoChannelAndAreReportedOnce) {
    LogCapture log;
    occ->ShadowSlices.assign(5, SliceOf(wing));
    Frame();
    Frame();
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(ShadowMesh()->GetUVs(ch).size(), 4u) << ch;
    EXPECT_EQ(testsupport::LinesWith(log, "5 shadow slices").size(), 1u);
}

TEST_F(ProjectedShadowTest, TheShadowAndItsMeshGoWithTheVehicle) {
    Frame();
    // These handles turn false once their object is destroyed, which lets the test look at them
    // after the vehicle is gone.
    Ref<GameObject> shadow = occ->ShadowObject();
    Ref<Mesh> mesh = ShadowMesh();
    ASSERT_TRUE(shadow && mesh);
    // The component has to own its mesh: one shared with the template would be overwritten by each
    // vehicle and destroyed with the first.
    EXPECT_NE(mesh.get(), shadowTemplate->GetComponent<MeshFilter>()->sharedMesh());
    world.Destroy(vehicle);
    Frame();
    EXPECT_FALSE(shadow);
    EXPECT_FALSE(mesh);
}

// This second component is left without PrefabShadowSurf; no shadow object is created at all,
// rather than a hidden one.
TEST_F(ProjectedShadowTest, WithoutATemplateThereIsNoShadow) {
    GameObject* plain = world.Create("Plain");
    auto* m = plain->AddComponent<MatIllumOcc>();
    Frame();
    EXPECT_EQ(m->ShadowObject(), nullptr);
}

}  // namespace
