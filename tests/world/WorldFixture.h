// A small static world: a camera, the world container with its signal lights, the environment manager
// with its sun, dome, water, overlay and wind, and presets of day (id 0), night (id 3), fog and wind.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "foundation/Useful.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"

namespace worldtest {

using namespace engine;
using TWM = TimeWeatherManager;

// SetUp() builds the container and the environment manager inactive, so a test can still change
// their fields before Begin() wakes them. Fields read during start-up, such as lakes, have to be
// set before that call.
class WorldTest : public ::testing::Test {
protected:
    // These ids are also the positions of the presets in the lists SetUp() fills, so a list must
    // stay in id order for both uses to agree.
    static constexpr int kDay = 0, kNight = 3;
    static constexpr int kClear = 0, kFog = 2, kWindy = 3, kStorm = 4;

    void SetUp() override {
        camera = world.Create("MainCamera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        camera->transform()->SetPosition(Vector3(0, 100, 0));

        GameObject* root = world.Create("WorldContainer");
        // Adding a component to an active object would run its Awake at once, before the signal
        // lights are assigned. The manager's object below is held inactive for the same reason.
        root->SetActive(false);
        container = root->AddComponent<WorldContainer>();
        GameObject* lights = world.Create("SignalLights", root->transform());
        signal = lights->AddComponent<ParticleSystem>();
        signal->main.playOnAwake = false;
        signal->main.maxParticles = 10000;
        // With its own emission off and no play on awake, the system adds no particles by itself,
        // so Lights() shows just what other code emitted.
        signal->emission.enabled = false;
        container->SignalLights = signal;

        GameObject* tw = world.Create("TimeWeather");
        tw->SetActive(false);
        env = tw->AddComponent<TWM>();
        GameObject* lightBox = world.Create("LightContainer", tw->transform());
        env->MainLight = world.Create("Sun", lightBox->transform())->AddComponent<Light>();
        env->LimitedLightDir = world.Create("LimitedLightDir", lightBox->transform())->transform();
        GameObject* sky = world.Create("DomeAndWater", tw->transform());
        GameObject* dome = world.Create("Dome", sky->transform());
        env->DomeMesh = dome->AddComponent<MeshFilter>();
        // The materials are members of the fixture and are passed by address, so each test starts
        // with fresh ones.
        dome->AddComponent<MeshRenderer>()->SetSharedMaterial(&domeMaterial);
        env->WaterMesh = world.Create("Water", sky->transform())->AddComponent<MeshFilter>();
        env->WaterMaterial = &water;
        env->ShadowOnWaterMaterial = &shadowOnWater;
        env->UnderwaterMaterial = &underwater;
        env->UnderwaterCapMaterial = &underwaterCap;
        env->Underwater = world.Create("Underwater", tw->transform())->transform();
        env->Wind = world.Create("Wind", tw->transform())->transform();
        env->rotDivision = Quaternion::Euler(0, 10, 0);
        env->BaseTemperaturesPerSeason = {25, 15, 0, 12};

        // Presets 1 and 2 differ from the first day preset only in their id.
        env->TimeOfDayPresets = {Day(kDay), Day(1), Day(2), Night(kNight)};
        // The winds differ in direction as well as strength: 10 along +X for windy, 7 along -Z for
        // storm and 1 along +Z for the rest. A result therefore shows which preset it came from.
        env->WeatherPresets = {
            Weather(kClear, 0.00005f, Vector3(0, 0, 1)), Weather(1, 0.0003f, Vector3(0, 0, 1)),
            Weather(kFog, 0.0015f, Vector3(0, 0, 1)), Weather(kWindy, 0.0001f, Vector3(10, 0, 0)),
            Weather(kStorm, 0.0002f, Vector3(0, 0, -7))};
        env->WeatherPresets[4].Lightning = 0.6f;
    }

    // Activates both managers (their Awake) and runs the first frame (their Start).
    void Begin() {
        // The container wakes before the environment manager, so it is already active when the
        // manager's Awake runs.
        container->gameObject()->SetActive(true);
        env->gameObject()->SetActive(true);
        world.Frame(0.02);
    }

    static TWM::TimeOfDayPreset Day(int id) {
        TWM::TimeOfDayPreset p(id, "day");
        p.MainLightColor = Color(1, 1, 1, 1);
        p.MainLightIntensity = 1;
        p.AmbientLightColor = Color(0.5f, 0.5f, 0.5f, 1);
        p.AmbientLightIntensity = 1;
        p.MainLightElevation = 50;
        p.LightContainerAzimuth = 140;
        return p;
    }
    // The azimuth is not set here and keeps the preset's default, unlike in Day().
    static TWM::TimeOfDayPreset Night(int id) {
        TWM::TimeOfDayPreset p(id, "night");
        p.MainLightPerPixel = false;
        p.MainLightColor = Color(0.2f, 0.2f, 0.3f, 1);
        p.MainLightIntensity = 0.5f;
        p.AmbientLightColor = Color(0.1f, 0.1f, 0.2f, 1);
        p.AmbientLightIntensity = 1;
        p.MainLightElevation = 20;
        return p;
    }
    // Everything not set here, lightning included, keeps its default; SetUp() raises lightning for
    // the storm alone.
    static TWM::WeatherPreset Weather(int id, float fog, Vector3 wind) {
        TWM::WeatherPreset w;
        w.UniqueId = id;
        w.FogDensity = fog;
        w.WindForce = wind;
        return w;
    }

    // An airport at a place, with one runway of that length along +Z.
    Airport* MakeAirport(const char* name, const Vector3& pos, float runwayLength = 1000) {
        // As a child of the container, the airport moves with the ground when the origin shifts.
        GameObject* go = world.Create(name, container->transform());
        // The airport stays inactive until its runway and light tower are set, so its Awake finds
        // them in place.
        go->SetActive(false);
        // The position is in world space, so the airport's place within the container depends on
        // where the origin is at the time of the call.
        go->transform()->SetPosition(pos);
        auto* airport = go->AddComponent<Airport>();
        auto* runway = world.Create("Runway", go->transform())->AddComponent<Runway>();
        runway->Length = runwayLength;
        runway->HalfWidth = 20;
        airport->Runways.emplace_back(runway);
        airport->PosLightTower = Vector3(100, 30, 0);
        go->SetActive(true);
        // The airport is entered in the container's list by hand, in order of creation. Tests of
        // equally near airports rely on that order.
        container->Airports.emplace_back(airport);
        return airport;
    }

    // Returns a copy of the live particles; the vector is sized first because GetParticles() fills
    // the elements it is given.
    std::vector<Particle> Lights() const {
        std::vector<Particle> out(static_cast<size_t>(signal->particleCount()));
        signal->GetParticles(out);
        return out;
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest whole number of 0.02 s frames. One second gives 50
        // frames even if the float division lands just below 50, where plain truncation would give
        // 49.
        for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) world.Frame(0.02);
    }

    // The world holds the objects; the pointers below only refer to them and are set anew by
    // SetUp() for each test.
    World world;
    GameObject* camera = nullptr;
    WorldContainer* container = nullptr;
    ParticleSystem* signal = nullptr;
    TWM* env = nullptr;
    Material domeMaterial{"Dome"}, water{"Water"}, shadowOnWater{"ShadowOnWater"}, underwater{"Underwater"},
        underwaterCap{"UnderwaterCap"};
};

}  // namespace worldtest
