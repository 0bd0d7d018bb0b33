// Time of day and weather: presets and their fallback, light levels, night, fog, wind and its sound,
// temperature, the fog slider, the dome and water meshes, the underwater overlay and the waves.
#include <cmath>

#include "displays/FollowCams.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "foundation/CommonSFXManager.h"
#include "tests/world/WorldFixture.h"

namespace worldtest {
namespace {

using TOD = TWM::TimeOfDayDescr;
using VIS = TWM::VisibilityDescr;

// Adds a camera rig to the world so that the environment has something to register with. The rig
// shifts the container when the camera is far out, and the tests call its steps by hand where they
// need them.
class EnvironmentTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The rig on the camera, shifting the world; these tests move the camera themselves.
        cams = camera->AddComponent<FollowCams>();
        // The container is on the rig's list of things to move; without it a reposition would
        // leave the world where it is.
        cams->RepositionObjects.emplace_back(container->transform());
    }
    // This reference is shared by the whole program and outlives the test's world, so it is
    // cleared before the next test can see a rig that is gone.
    void TearDown() override { Useful::UseFollowCams = nullptr; }
    FollowCams* cams = nullptr;
};

TEST_F(EnvironmentTest, StartsWithTheFirstPresetsRegisteredWithTheCameraAndNoLowLight) {
    // Inserting the night preset at the front separates two rules that otherwise give the same
    // result: the start looks for id 0, while an unknown id takes whatever entry comes first.
    env->TimeOfDayPresets.insert(env->TimeOfDayPresets.begin(), Night(7));  // night first: the fallback
    Begin();
    EXPECT_EQ(Useful::UseTimeWeatherMng.get(), env);
    EXPECT_EQ(cams->DebugNumCamPosMoveReceivers, 1);
    EXPECT_EQ(cams->DebugNumWorldReposReceivers, 1);
    EXPECT_EQ(env->CrtTimeOfDayPreset().UniqueId, kDay) << "id 0 is not the first entry but exists";
    EXPECT_FALSE(env->LowLighting()) << "only a mission's weather sets it";
    EXPECT_EQ(env->GetTimeOfDayPreset(99).UniqueId, 7) << "an unknown id takes the first";
    EXPECT_EQ(env->GetWeatherPreset(99).UniqueId, kClear);
    // Id 99 does not exist, so this applies the night preset with id 7. The weather calls below
    // then run at night, where low light is due.
    env->ApplyTimeOfDayPreset(99);
    EXPECT_TRUE(env->IsNight());
    // The flag tells a mission's weather from other uses. With false the low-light state stays as
    // it was, even at night.
    env->ApplyWeatherPreset(kClear, false);
    EXPECT_FALSE(env->LowLighting()) << "not a mission";
    env->ApplyWeatherPreset(kClear, true);
    EXPECT_TRUE(env->LowLighting());
    // Destroying the environment has to take both of its registrations off the rig, or the rig
    // would go on notifying an object that no longer exists.
    world.DestroyImmediate(env->gameObject());
    EXPECT_EQ(cams->DebugNumCamPosMoveReceivers, 0) << "both receivers leave with it";
    EXPECT_EQ(cams->DebugNumWorldReposReceivers, 0);
}

TEST_F(EnvironmentTest, NightIsPerVertexLightWithTheHalfParticleTerm) {
    Begin();
    env->ApplyTimeOfDayPreset(kNight);
    EXPECT_TRUE(env->IsNight());
    EXPECT_EQ(env->MainLight->renderMode, LightRenderMode::ForceVertex);
    // A null preset stands for the one currently applied.
    EXPECT_EQ(env->GetTimeOfDayDescription(nullptr), TOD::Night);
    // Sun 0.5 x (0.2 + 0.2 + 0.3) = 0.35, ambient 0.4: perceived (0.35 + 0.4) / 6; elevation 20 gives
    // e = 0.75, and night halves the particle light.
    EXPECT_FLOAT_EQ(env->PerceivedLightIntens(), 0.125f);
    // With the numbers above: (0.098 + 0.048) * 0.75 * 0.5 = 0.05475. The sum weighs sun and
    // ambient light separately, so the two cannot be swapped.
    EXPECT_NEAR(env->ParticlesLightFactor(), (0.35f * 0.28f + 0.4f * 0.12f) * 0.75f * 0.5f, 1e-6f);
    EXPECT_NEAR(env->ParticlesColorFactor().b, 0.2f * env->ParticlesLightFactor(), 1e-6f);
    // The underwater colour is dimmed by the perceived light, here to an eighth, while its alpha
    // stays 1 so that the overlay does not turn transparent at night.
    EXPECT_EQ(underwater.GetColor("_Color"), Color(0.1f * 0.125f, 0.3f * 0.125f, 0.4f * 0.125f, 1));

    env->ApplyTimeOfDayPreset(kDay);
    EXPECT_FALSE(env->IsNight());
    EXPECT_EQ(env->MainLight->renderMode, LightRenderMode::ForcePixel);
    EXPECT_FLOAT_EQ(env->PerceivedLightIntens(), 0.75f);
    EXPECT_FLOAT_EQ(env->ParticlesLightFactor(), 1) << "capped";
    // The factor scales the colour channels and leaves alpha at 1.
    EXPECT_EQ(env->GetAmbientLightColorScaled(0.2f), Color(0.1f, 0.1f, 0.1f, 1));
}

TEST_F(EnvironmentTest, TheSunAndItsShadowDirectionComeFromThePreset) {
    Begin();
    env->ApplyTimeOfDayPreset(kNight);  // elevation 20, azimuth 0
    Transform* sun = env->MainLight->transform();
    Vector3 down20 = Quaternion::Euler(20, 0, 0) * Vector3::forward;
    EXPECT_NEAR((sun->forward() - down20).magnitude(), 0, 1e-5f);
    // The sun is placed against its own direction at MaxRadius from its parent, so its light
    // points back at the parent.
    EXPECT_NEAR((sun->position() - (sun->parent()->position() - down20 * TWM::MaxRadius)).magnitude(), 0,
                0.05f);
    // The shadow direction has a lower limit of 25 degrees. The preset's 20 is raised to it, while
    // the sun itself keeps 20; by day, at 50 degrees, the two agree.
    Vector3 down25 = Quaternion::Euler(25, 0, 0) * Vector3::forward;
    EXPECT_NEAR((env->LimitedLightDir->forward() - down25).magnitude(), 0, 1e-5f) << "never below 25 degrees";
    env->ApplyTimeOfDayPreset(kDay);  // elevation 50, azimuth 140
    // The elevation tilts the forward direction first and the azimuth then turns the result about
    // the vertical axis. In the other order the tilt would not be about the sun's own horizontal
    // axis.
    Vector3 day = Quaternion::Euler(0, 140, 0) * (Quaternion::Euler(50, 0, 0) * Vector3::forward);
    EXPECT_NEAR((sun->forward() - day).magnitude(), 0, 1e-5f);
    EXPECT_NEAR((env->LimitedLightDir->forward() - day).magnitude(), 0, 1e-5f);
    EXPECT_EQ(env->LightModificationCount(), 0);
    EXPECT_EQ(water.GetColor("_Color"), env->CrtTimeOfDayPreset().WaterHorizonColor);
}

TEST_F(EnvironmentTest, TheEditorAidReadsBackThePresetItApplied) {
    Begin();
    // The azimuth of 215 lies above 180, so the test also shows that it is read back in the range
    // up to 360 and not as -145.
    TWM::TimeOfDayPreset applied = Day(9);
    applied.MainLightElevation = 33;
    applied.LightContainerAzimuth = 215;
    applied.MainLightShadow = 0.4f;
    applied.WaterReflectiveRadius = 0.45f;
    applied.WaterShadowIntensity = 0.3f;
    applied.FogColor = Color(0.2f, 0.3f, 0.4f, 1);
    env->TimeOfDayPresets.push_back(applied);
    env->ApplyTimeOfDayPreset(9);
    // A separate preset receives the values, so what is compared comes from the scene and not from
    // the entry that was applied.
    TWM::TimeOfDayPreset read(9, "read");
    env->EditorModifyTimeOfDayPreset(read);
    EXPECT_NEAR(read.MainLightElevation, 33, 1e-3f);
    EXPECT_NEAR(read.LightContainerAzimuth, 215, 1e-3f);
    EXPECT_FLOAT_EQ(read.MainLightShadow, 0.4f);
    EXPECT_EQ(read.MainLightPerPixel, true);
    EXPECT_EQ(read.FogColor, applied.FogColor);
    EXPECT_EQ(read.AmbientLightColor, applied.AmbientLightColor);
    EXPECT_FLOAT_EQ(read.WaterReflectiveRadius, 0.45f);
    EXPECT_FLOAT_EQ(read.WaterShadowIntensity, 0.3f);
}

TEST_F(EnvironmentTest, FogThresholdsAndVisibilityDescriptions) {
    Begin();
    struct Case {
        float fog;
        bool foggy;
        VIS visibility;
    } cases[] = {{0.00009f, false, VIS::Optimal},
                 {0.0001f, false, VIS::Moderate},
                 {0.0004f, false, VIS::Limited},
                 {0.00041f, true, VIS::Limited},
                 {0.003f, true, VIS::Low}};
    // The bounds differ in which side they belong to. A density of 0.0001 already counts as
    // moderate and 0.0004 as limited, but 0.0004 is not yet foggy; fog begins just above it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fog);
        // The stored preset is changed before it is applied again, since applying is what copies
        // the density into the render settings.
        env->WeatherPresets[1].FogDensity = c.fog;
        env->ApplyWeatherPreset(1, true);
        EXPECT_EQ(env->IsFoggy(), c.foggy);
        EXPECT_EQ(env->GetVisibilityDescription(nullptr), c.visibility);
        EXPECT_EQ(env->LowLighting(), c.foggy) << "in daylight only fog lowers the light";
        EXPECT_FLOAT_EQ(RenderSettings::Current().fogDensity, c.fog);
    }
    // The description is looked up by id, so it can be asked for weather that is not the current
    // one.
    EXPECT_EQ(env->GetWeatherDescription(kStorm), TWM::WeatherDescr::Clear);
}

TEST_F(EnvironmentTest, DescriptionsOfTheTimeOfDayGoByAzimuthThenElevation) {
    Begin();
    struct Case {
        float azimuth, elevation;
        TOD expected;
    } cases[] = {{251, 5, TOD::Sunrise}, {250, 5, TOD::Morning}, {201, 60, TOD::Morning},
                 {161, 60, TOD::Noon},   {121, 60, TOD::Day},    {120, 17, TOD::Evening},
                 {40, 16, TOD::Sunset}};
    // The azimuth bounds are exclusive: 251 is sunrise, while 250 is already morning even at the
    // same low elevation of 5 degrees. The preset is passed in directly and need not be applied or
    // stored.
    for (const Case& c : cases) {
        TWM::TimeOfDayPreset p = Day(50);
        p.LightContainerAzimuth = c.azimuth;
        p.MainLightElevation = c.elevation;
        EXPECT_EQ(env->GetTimeOfDayDescription(&p), c.expected) << c.azimuth << " / " << c.elevation;
    }
}

TEST_F(EnvironmentTest, WindStrengthGoesFromLengthOneCalmToLengthTenFullWithItsSound) {
    // The wind's sound is played through this manager, so it has to exist before the weather is
    // applied.
    GameObject* sfxObject = world.Create("SFX");
    sfxObject->AddComponent<CommonSFXManager>();
    AudioClip clip("Windy", 10);
    env->WindySoundClip = &clip;
    env->WindySoundMaxVolume = 0.8f;
    Begin();
    env->ApplyWeatherPreset(kClear, true);
    EXPECT_FLOAT_EQ(env->WindStrength(), 0);
    EXPECT_FLOAT_EQ(env->WindStrengthNormalized(), 0);
    EXPECT_EQ(Useful::FindSoundSourceByClip(&clip), nullptr) << "no sound in calm air";

    // The strength is the length of the wind vector less 1: 10 gives 9, the full strength, and
    // length 1 gives calm. A calm preset can thus still carry a direction.
    env->ApplyWeatherPreset(kWindy, true);  // (10, 0, 0)
    EXPECT_FLOAT_EQ(env->WindStrength(), 9);
    EXPECT_FLOAT_EQ(env->WindStrengthNormalized(), 1);
    EXPECT_NEAR((env->WindDirection() - Vector3::right).magnitude(), 0, 1e-5f);
    // The force is the direction times the strength, so its length is 9 and not the preset's 10.
    EXPECT_NEAR((env->WindForceVector() - Vector3(9, 0, 0)).magnitude(), 0, 1e-4f);
    AudioSource* sound = Useful::FindSoundSourceByClip(&clip);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->loop);
    EXPECT_NEAR(Useful::GetSoundSourceVolumeSelf(sound), 0.8f, 1e-5f);

    env->ApplyWeatherPreset(kStorm, true);  // strength 6: the same source, quieter
    // A change between two windy presets must reuse the playing source; a second one would add its
    // sound to the first. The volume follows the normalised strength: 0.8 * 6 / 9 = 0.533.
    EXPECT_EQ(Useful::FindSoundSourceByClip(&clip), sound);
    EXPECT_NEAR(Useful::GetSoundSourceVolumeSelf(sound), 0.8f * 6 / 9, 1e-5f);
    EXPECT_NEAR(env->CrtWeatherPreset().GetWindHeading(), 180, 1e-4f);
    EXPECT_NEAR(env->CrtWeatherPreset().GetWindStrengthNormalized(), 6 / 9.0f, 1e-6f);

    env->ApplyWeatherPreset(kClear, true);
    // A frame is run before looking for the source, so that its removal has had time to take
    // effect.
    world.Frame(0.02);
    EXPECT_EQ(Useful::FindSoundSourceByClip(&clip), nullptr) << "calm again: removed";
}

TEST_F(EnvironmentTest, TheAmbientTemperatureFallsAtNightInLowLightAndInWind) {
    // The vector's length of 3.7 gives a strength of 2.7, and 2.7 / 9 = 0.3. This tests the wind's
    // share of the cooling between calm and full strength.
    env->WeatherPresets.push_back(Weather(10, 0.0001f, Vector3(0, 0, 3.7f)));  // normalised wind 0.3
    Begin();
    struct Case {
        const char* name;
        int timeOfDay, weather, season;
        float expected;
    } cases[] = {
        {"summer, night, wind 0.3: 25 - 10 - 2", kNight, 10, 0, 13},
        {"winter by day, calm", kDay, kClear, 2, 0},
        {"autumn in fog: low light", kDay, kFog, 1, 9},
        {"spring in the strongest wind", kDay, kWindy, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->ApplyTimeOfDayPreset(c.timeOfDay);
        env->ApplyWeatherPreset(c.weather, true);
        // The temperature depends on the night, low-light and wind states, so it is computed after
        // both presets. Summer at night in this wind comes to 25 - 10 - 2 = 13.
        env->ApplyAmbientConditions(c.season);
        EXPECT_FLOAT_EQ(env->AmbientTemperature(), c.expected);
    }
}

TEST_F(EnvironmentTest, ASeasonOutsideTheTableIsLoggedAndTakesTheFirstEntry) {
    Begin();
    env->ApplyTimeOfDayPreset(kDay);
    env->ApplyWeatherPreset(kClear, true);
    // The two values lie just beyond either end of the four seasons, 0 to 3. Both must give 25,
    // the summer value for a clear calm day.
    for (int season : {4, -1}) {
        // A new capture for each season keeps the second one from passing on the first one's
        // message.
        LogCapture log;
        env->ApplyAmbientConditions(season);
        EXPECT_FLOAT_EQ(env->AmbientTemperature(), 25) << season;
        EXPECT_TRUE(log.Contains(LogLevel::Debug, "season")) << season;
    }
}

TEST_F(EnvironmentTest, TheFogSliderReadsBackWhatItWroteAndNeverANaN) {
    TWM::WeatherPreset w;
    // The slider is not linear: reading back takes a root, so writing has to apply the matching
    // power for 0.5 to return as 0.5.
    w.SetFogDensityLerp(0.5f);
    EXPECT_NEAR(w.FogDensity, 0.000545f, 1e-9f);
    EXPECT_NEAR(w.FogDensityLerp(), 0.5f, 1e-5f);
    w.SetFogDensityLerp(1);
    EXPECT_NEAR(w.FogDensity, TWM::MaxFogDensity, 1e-9f);
    // Below the slider's minimum the ratio is negative: the reading is 0, not the root of it.
    w.FogDensity = 0.00001f;
    // The root of a negative ratio would be NaN, which fails this comparison too. A density above
    // the maximum is limited in the same way and reads as 1.
    EXPECT_EQ(w.FogDensityLerp(), 0);
    w.FogDensity = 0.01f;
    EXPECT_EQ(w.FogDensityLerp(), 1);
}

// Both meshes have 36 sectors: a centre vertex 0, an inner ring 1 to 36 and an outer ring 37 to
// 72, so 73 vertices. Each sector has one triangle at the centre and two between the rings, which
// makes 36 * 3 = 108.
TEST_F(EnvironmentTest, DomeAndWaterAre73VerticesAnd108TrianglesWoundTowardTheViewer) {
    // The limit is set before the start because it is stored in the meshes' second UV set, checked
    // further down.
    env->TimeOfDayPresets[0].FogLimit = 0.7f;
    Begin();
    Mesh* dome = env->DomeMesh->sharedMesh();
    Mesh* disc = env->WaterMesh->sharedMesh();
    ASSERT_NE(dome, nullptr);
    ASSERT_NE(disc, nullptr);
    for (Mesh* m : {dome, disc}) {
        EXPECT_EQ(m->vertexCount(), 73);
        EXPECT_EQ(m->triangles().size(), 108u * 3);
    }
    auto tri = dome->triangles();
    // The first sector's three triangles: 0, 2, 1 at the apex, then the two halves of the quad
    // between the rings. The water below winds the other way round, since it is seen from above
    // and the dome from inside.
    EXPECT_EQ((std::vector<uint32_t>{tri[0], tri[1], tri[2], tri[3], tri[4], tri[5], tri[6], tri[7], tri[8]}),
              (std::vector<uint32_t>{0, 2, 1, 1, 2, 37, 2, 38, 37}));
    auto wtri = disc->triangles();
    EXPECT_EQ((std::vector<uint32_t>{wtri[0], wtri[1], wtri[2], wtri[3], wtri[4], wtri[5]}),
              (std::vector<uint32_t>{0, 1, 2, 1, 37, 2}));
    // This is the very last index. The outer ring ends at 72, so the last sector has to return to
    // 37; counting on would give 73, one past the last vertex.
    EXPECT_EQ(wtri[3 * 107 + 2], 37u) << "the last sector closes the ring";
    // Seen from the centre below, every dome triangle faces in; every water triangle faces up.
    for (size_t i = 0; i < tri.size(); i += 3) {
        const auto& v = dome->vertices();
        // The cross product of two edges is the triangle's normal. A negative dot product with the
        // triangle's middle, taken from the dome's centre, means that it points inwards.
        Vector3 n = Vector3::Cross(v[tri[i + 1]] - v[tri[i]], v[tri[i + 2]] - v[tri[i]]);
        EXPECT_LT(Vector3::Dot(n, (v[tri[i]] + v[tri[i + 1]] + v[tri[i + 2]]) / 3), 0) << "dome " << i / 3;
        const auto& w = disc->vertices();
        Vector3 m = Vector3::Cross(w[wtri[i + 1]] - w[wtri[i]], w[wtri[i + 2]] - w[wtri[i]]);
        EXPECT_GT(m.y, 0) << "water " << i / 3;
    }
    EXPECT_EQ(dome->vertices()[0], Vector3(0, TWM::MaxRadius, 0));
    // The dome's outer ring lies below the horizon by DownOffset, so the dome overlaps the water's
    // edge height instead of ending at it.
    EXPECT_NEAR(dome->vertices()[37].y, -TWM::DownOffset, 1e-3f);
    EXPECT_NEAR(disc->vertices()[1].magnitude(), TWM::WaterMinRadius, 0.01f);
    EXPECT_NEAR(disc->vertices()[72].magnitude(), TWM::MaxRadius, 0.1f);
    // Vertex 5 is on the inner ring and vertex 40 on the outer one. The first component tells them
    // apart, 0 inside and 1 outside, and the second carries the fog limit.
    EXPECT_EQ(dome->GetUVs(1)[5], Vector2(0, 0.7f));
    EXPECT_EQ(dome->GetUVs(1)[40], Vector2(1, 0.7f));
    EXPECT_EQ(dome->uv()[37], Vector2(0.5f, 0.5f - TWM::DirUVLengthFull)) << "the seed points along +Z";
    EXPECT_EQ(disc->tangents()[9], TWM::TangentWater);

    // A radius of 14000 scales the finished mesh by half instead of building it anew, so applying
    // a time of day can simply set the scale back to one.
    env->InstantDomeModification(14000);
    EXPECT_EQ(env->DomeMesh->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    env->ApplyTimeOfDayPreset(kNight);
    EXPECT_EQ(env->DomeMesh->transform()->localScale(), Vector3::one) << "a time of day resets it";
}

TEST_F(EnvironmentTest, TheOverlayMirrorsANearCameraAndFollowsADeepOne) {
    WorldContainer::Lake lake;
    lake.WaterLevel = 200;
    lake.SubAreas = {RectSrl(5000, 0, 1000, 1000)};
    container->Lakes = {lake};
    // The camera has to move with the world. If it stayed behind, its place in container space
    // would change with the shift and the lake would no longer be under it.
    cams->AddReposObject(camera->transform());  // the lake lies 5 km out: the world shifts under the camera
    Begin();
    struct Case {
        const char* name;
        Vector3 camera;  // in container space
        bool shown;
        float overlayY;
    } cases[] = {
        {"4 m above the sea", {100, 4, 50}, true, -4},
        {"60 m below the sea", {100, -60, 50}, true, -10},
        {"20 m below the sea", {100, -20, 50}, true, 0},
        {"exactly the show height above", {100, 10, 50}, true, -10},
        {"high above", {100, 300, 50}, false, 0},
        {"4 m above a lake", {5000, 204, 0}, true, 196},
    };
    // Near the surface the overlay mirrors the camera: 4 m above gives 4 m below, and over the
    // lake 204 gives 196 about the level of 200. Deeper down it follows from above, at -10 for a
    // camera at -60, but at -20 it stays at the surface.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases may have shifted the world, so the position is converted with the
        // container's present origin.
        camera->transform()->SetPosition(container->ConvertToWorldSpace(c.camera));
        // What the rig does before each render: shift if far out, then tell the receivers.
        cams->ComputeReposition();
        // The receiver is told after the shift, so that it works with the camera's final position
        // and the container's new origin.
        env->OnCamMoved(*cams);
        Transform* overlay = env->Underwater.get();
        EXPECT_EQ(overlay->gameObject()->activeSelf(), c.shown);
        if (c.shown) {
            // Subtracting the container's height undoes the shift, which lets the table give
            // heights in container space.
            EXPECT_NEAR(overlay->position().y - container->OriginY(), c.overlayY, 1e-3f);
        }
        // The camera's position is read again because the shift may have moved it. The environment
        // follows it horizontally and stays at height 0.
        Vector3 cam = camera->transform()->position();
        EXPECT_EQ(env->transform()->position(), Vector3(cam.x, 0, cam.z)) << "it follows the camera";
    }
}

TEST_F(EnvironmentTest, AShiftOfTheWorldReachesTheWaterShader) {
    Begin();
    camera->transform()->SetPosition(Vector3(1500, 200, -300));
    ASSERT_TRUE(cams->ComputeReposition());
    // The world moves by the opposite of the camera's position, which brings what was under the
    // camera to the origin.
    EXPECT_EQ(container->Origin(), Vector3(-1500, -200, 300));
    // The shader gets the same offset, so that the wave pattern can stay fixed to the world
    // instead of jumping with each shift.
    EXPECT_EQ(water.GetVector("_ReposOffset"), Vector4(-1500, -200, 300, 0));
}

TEST_F(EnvironmentTest, WaveOffsetsStayWithinHalfAPeriodAfterDaysAndMoveSteadily) {
    water.SetVector("WaveSpeed", Vector4(1.3f, 0.7f, -2.1f, 1.9f));
    water.SetFloat("_WaveScale", 0.05f);
    Begin();
    auto& clock = world.clock();
    // After three days the time is 259200.37 s, where a float has steps of 1/64 s, almost as
    // coarse as a frame of 0.02 s. Offsets computed from a float time would move in jerks, which
    // the step check below would catch.
    clock.time = clock.fixedTime = 3 * 86400 + 0.37;
    world.Frame(0.02);
    Vector4 a = water.GetVector("_WaveOffset");
    world.Frame(0.02);
    Vector4 b = water.GetVector("_WaveOffset");
    // The third and fourth waves use 0.4 and 0.45 of the scale: 0.05 * 0.4 = 0.02 and 0.05 * 0.45
    // = 0.0225.
    EXPECT_EQ(water.GetVector("_WaveScale4"), Vector4(0.05f, 0.05f, 0.02f, 0.0225f));
    const float speed[] = {1.3f, 0.7f, -2.1f, 1.9f}, scale[] = {0.05f, 0.05f, 0.02f, 0.0225f};
    const float ax[] = {a.x, a.y, a.z, a.w}, bx[] = {b.x, b.y, b.z, b.w};
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(std::fabs(ax[i]), 0.5f) << i;
        // Each frame moves it by dt / 20 x speed x scale.
        float step = std::remainder(bx[i] - ax[i], 1.0f);
        EXPECT_NEAR(step, 0.02 / 20 * speed[i] * scale[i], 1e-6) << i;
    }
}

TEST_F(EnvironmentTest, WeatherSwitchesTheLightningSystemAndRestartsItsTimers) {
    GameObject* flashes = world.Create("Lightning", env->transform());
    // The system starts inactive and does not play on its own, so when it plays below, the weather
    // has started it.
    flashes->SetActive(false);
    auto* lightning = flashes->AddComponent<ParticleSystem>();
    lightning->main.playOnAwake = false;
    env->Lightning = lightning;
    Begin();
    env->ApplyWeatherPreset(kStorm, true);
    EXPECT_TRUE(flashes->activeSelf());
    EXPECT_TRUE(lightning->isPlaying());
    EXPECT_FLOAT_EQ(env->CoolOffLightningTimer(), 1);
    EXPECT_FLOAT_EQ(env->FlashLightningTimer(), 0);
    // Three particles are put in so that the count of 0 after the change proves that they were
    // cleared and not just that none had been emitted.
    lightning->Emit(3);
    env->ApplyWeatherPreset(kClear, true);
    EXPECT_FALSE(flashes->activeSelf());
    EXPECT_FALSE(lightning->isPlaying());
    EXPECT_EQ(lightning->particleCount(), 0);
    TWM::WeatherPreset read;
    env->EditorModifyWeatherPreset(read);
    EXPECT_EQ(read.Lightning, 0);
    // The calm preset's vector of length 1 is read back whole, although its strength is 0: the
    // direction must survive calm air.
    EXPECT_NEAR((read.WindForce - Vector3(0, 0, 1)).magnitude(), 0, 1e-5f);
}

}  // namespace
}  // namespace worldtest
