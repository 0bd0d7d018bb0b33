// The first aircraft flown 30 km across the main island at night in the main scene: the floating origin
// shifts the world some thirty times under it, and every obstruction light stays on its mast or turbine,
// while the water heights and the safe peak height stay the same in container space.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"
#include "tests/support/TempSettingsStore.h"
#include "world/Structure.h"
#include "world/TimeWeatherManager.h"
#include "world/WindTurbine.h"
#include "world/WorldContainer.h"

using namespace engine;

namespace {

// Holds a heading and a height in container space, wings level otherwise.
class HoldingPilot : public Behaviour {
public:
    Ref<AircraftPhysics> aircraft;
    float throttle = 0;
    float heading = 90;
    float altitude = 1900;

    void FixedUpdate() override {
        AircraftPhysics* ap = aircraft.get();
        if (!ap) return;
        float bank = Mathf::Clamp(Mathf::DeltaAngle(ap->Heading(), heading), -15.0f, 15.0f) * Mathf::Deg2Rad;
        float roll = Mathf::Clamp(3 * (bank - ap->RollAngle), -1.0f, 1.0f);
        // Nose up reads a negative pitch angle.
        float noseUp = Mathf::Clamp((altitude - ap->Altitude) * 0.002f, -0.08f, 0.08f);
        float pitch = Mathf::Clamp(4 * (-noseUp - ap->PitchAngle), -1.0f, 1.0f);
        FlightControls controls;
        controls.roll = roll;
        controls.pitch = pitch;
        controls.throttle = throttle;
        controls.rollAbsolute = false;
        controls.pitchAbsolute = FlightControls::PitchMode::Rate;
        controls.throttleState = FlightControls::ThrottleState::AbsoluteMoved;
        ap->Move(0.02f, controls);
    }
};
ENGINE_COMPONENT(HoldingPilot);

// Counts the shifts the floating origin makes.
class ShiftCounter : public Behaviour {
public:
    int shifts = 0;
    void OnWorldRepositioned(const Vector3&) { ++shifts; }
};
ENGINE_COMPONENT(ShiftCounter);

TEST(NightFlightTest, AcrossTheIslandAtNightTheLightsStayOnTheGroundThroughEveryShift) {
    World world;
    testsupport::TempSettingsStore store(world);  // the scene's UI manager reads its settings as it starts
    LogCapture log;
    ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
    WorldContainer* container = Useful::UseWorldContainer.get();
    TimeWeatherManager* env = Useful::UseTimeWeatherMng.get();
    ASSERT_NE(container, nullptr);
    ASSERT_NE(env, nullptr);

    // The scene's camera rig shifts the world once it is 1000 m out: the container, and the missions
    // manager whose missions' checkpoints lie in container space.
    FollowCams* cams = Useful::UseFollowCams.get();
    ASSERT_NE(cams, nullptr);
    ASSERT_EQ(cams->RepositionObjects.size(), 2u);
    EXPECT_EQ(cams->RepositionObjects[0].get(), container->transform());
    EXPECT_EQ(cams->RepositionObjects[1].get(), Useful::UseMissionsMng->transform());
    auto* counter = world.Create("Counter")->AddComponent<ShiftCounter>();
    cams->AddWorldReposReceiver(counter->gameObject(), {counter, &ShiftCounter::OnWorldRepositioned}, 50);
    // The menu mission's start, which clears the roots added at run time, is over before the flight.
    for (int i = 0; i < 20; ++i) world.Frame(0.02);

    // A night mission starts: the turbines and the mast light up.
    env->ApplyTimeOfDayPreset(3);
    env->ApplyWeatherPreset(0, true);
    env->ApplyAmbientConditions(0);
    container->InitItemsOnMissionStart(0);
    ASSERT_TRUE(env->LowLighting());
    ParticleSystem* lights = container->SignalLights.get();
    const int itemLights = lights->particleCount();
    ASSERT_EQ(itemLights, 8);
    // Where each light belongs: on its turbine's rotor and nacelle, on the mast's bulbs.
    std::vector<std::pair<Transform*, Vector3>> owners;
    for (const auto& item : container->ItemsInitOnMissionStart) {
        if (auto* t = dynamic_cast<WindTurbine*>(item.get())) {
            owners.emplace_back(t->transform(), t->PosLightRotor);
            owners.emplace_back(t->transform(), t->PosLightNacelle);
        } else if (auto* s = dynamic_cast<Structure*>(item.get())) {
            for (const auto& bulb : s->Bulbs) owners.emplace_back(s->transform(), bulb.Location);
        }
    }
    ASSERT_EQ(static_cast<int>(owners.size()), itemLights);
    const Vector3 lakeCont(5200, 0, -3000);
    const float lakeLevel =
        container->GetWaterY(container->ConvertToWorldSpace(lakeCont)) - container->OriginY();
    const float safePeak = container->SafePeakY() - container->OriginY();

    // The twin turboprop in flight 15 km west of the island's centre, heading east above the peaks.
    auto* tpl = Resources::Load<GameObject>("Templates/Aircraft/TwinTurboprop");
    ASSERT_NE(tpl, nullptr);
    GameObject* plane = world.Instantiate(*tpl, container->ConvertToWorldSpace(Vector3(-15000, 1900, 500)),
                                          Quaternion::Euler(0, 90, 0));
    auto* ap = plane->GetComponent<AircraftPhysics>();
    ASSERT_NE(ap, nullptr);
    auto* pilot = plane->AddComponent<HoldingPilot>();
    pilot->aircraft = ap;
    pilot->throttle = ap->SetInFlight(320, -1);
    // The rig watches it from its first view, and it moves with the world at each shift.
    cams->ResetCamViews(plane->GetComponent<CamViews>(), CamPivot::Flavour::Invalid, CamPivot::Grouping::Any);
    cams->AddReposObject(plane->transform());
    const Vector3 startCont = container->ConvertToWorldCont(plane->transform()->position());
    float worst = 0;
    for (int frame = 0; frame < 30000; ++frame) {
        world.Frame(0.02);
        if (container->ConvertToWorldCont(plane->transform()->position()).x > startCont.x + 30000) break;
        if (frame % 25 != 0) continue;
        std::vector<Particle> now(static_cast<size_t>(lights->particleCount()));
        lights->GetParticles(now);
        ASSERT_GE(static_cast<int>(now.size()), itemLights);
        for (int i = 0; i < itemLights; ++i) {
            Vector3 drawn = lights->transform()->TransformPoint(now[i].position);
            Vector3 onItem = owners[i].first->TransformPoint(owners[i].second);
            worst = std::max(worst, Vector3::Distance(drawn, onItem));
        }
        ASSERT_FLOAT_EQ(container->GetWaterY(container->ConvertToWorldSpace(lakeCont)) - container->OriginY(),
                        lakeLevel);
        ASSERT_FLOAT_EQ(container->SafePeakY() - container->OriginY(), safePeak);
    }
    const Vector3 endCont = container->ConvertToWorldCont(plane->transform()->position());
    EXPECT_GT(endCont.x - startCont.x, 30000) << "flew across the island";
    EXPECT_NEAR(endCont.y, 1900, 150) << "held its height";
    EXPECT_NEAR(endCont.z, startCont.z, 500) << "held its heading";
    EXPECT_FALSE(ap->IsMostlyDestroyed);
    EXPECT_GE(counter->shifts, 25) << "the world was shifted under it all the way";
    EXPECT_LT(plane->transform()->position().magnitude(), 1100) << "and stayed near the origin";
    EXPECT_LT(worst, 0.05f) << "every item light stayed on its item";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
