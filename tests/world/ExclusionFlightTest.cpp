// The first aircraft flown in a free flight on the main scene from the main island toward the locked
// archipelago, its heading and height held through the player's keys: the warning comes 2000 m before the
// islands' radius and the flight ends inside it; once the unlock is bought, the next start has no zone
// and the flight goes on over the islands.
//
// The mission's preparation does not yet create its objects or prepare the world items: the test places
// the aircraft as the mission's controllable and calls the world container's mission-start step itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Mathf.h"
#include "engine/store/Settings.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"
#include "tests/support/TempSettingsStore.h"
#include "world/IslandGrid.h"
#include "world/WorldContainer.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// Holds a heading on the rudder, the wings level, a height on the elevator and a speed on the throttle,
// pressing the desktop keys for the coming frame.
class KeyPilot {
public:
    KeyPilot(ScriptedInput& input, AircraftPhysics& ap, float heading, float height)
        : input_(input), ap_(ap), heading_(heading), height_(height) {}

    void Think() {
        const float bank = ap_.RollAngle * Mathf::Rad2Deg;
        input_.Set(KeyCode::D, bank < -1.5f).Set(KeyCode::A, bank > 1.5f);
        const float turn = Mathf::DeltaAngle(ap_.Heading(), heading_);
        input_.Set(KeyCode::E, turn > 0.5f).Set(KeyCode::Q, turn < -0.5f);
        // Nose up reads a negative pitch angle; "Pitch" positive (S) pulls it up.
        const float vy = ap_.Velocity().y;
        const float wanted = Mathf::Clamp(2 + (height_ - ap_.Altitude) * 0.05f - vy * 0.5f, -5.0f, 8.0f);
        const float err = wanted + ap_.PitchAngle * Mathf::Rad2Deg;
        input_.Set(KeyCode::S, err > 0.5f).Set(KeyCode::W, err < -0.5f);
        const float throttle = Mathf::Clamp(0.45f + (kSpeed - ap_.ForwardSpeed()) * 0.08f, 0.05f, 1.0f);
        input_.Set(KeyCode::LeftShift, ap_.Throttle < throttle - 0.02f)
            .Set(KeyCode::LeftControl, ap_.Throttle > throttle + 0.02f);
    }

    static constexpr float kSpeed = 320 / 3.6f;  // m/s

private:
    ScriptedInput& input_;
    AircraftPhysics& ap_;
    float heading_, height_;
};

class ExclusionFlightTest : public ::testing::Test {
protected:
    // 10.5 km south-west of the archipelago's centre, above the sea between the islands.
    const Vector3 kStartCont{15600, 1500, 11700};

    void SetUp() override {
        ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
        for (int i = 0; i < 250; ++i) world.Frame(kDt);  // the start-up and the menu mission
        container = Useful::UseWorldContainer.get();
        missions = Useful::UseMissionsMng.get();
        cams = Useful::UseFollowCams.get();
        ui = Useful::UseUIManager.get();
        ASSERT_TRUE(container && missions && cams && ui);
        archipelago = container->Islands[static_cast<int>(WorldContainer::IslandsEnum::Archipelago)].get();
        ASSERT_NE(archipelago, nullptr);
        ASSERT_EQ(archipelago->UnlockId, "LOC-ARCHIPELAGO");
    }

    // A free flight with the aircraft in the air at the start point, heading for the archipelago.
    void StartFreeFlight() {
        ui->ExecuteStartMission("FREE-FLIGHT", true);
        for (int i = 0;
             i < 300 && !(missions->CrtMission && missions->CrtMission->MissionCode == "FREE-FLIGHT" &&
                          ui->FadeOutTime() > 0);
             ++i)
            world.Frame(kDt);
        Mission* mission = missions->CrtMission.get();
        ASSERT_NE(mission, nullptr);
        ASSERT_EQ(mission->MissionCode, "FREE-FLIGHT");
        ASSERT_EQ(missions->MissionOver, 0);

        auto* tpl = Resources::Load<GameObject>("Templates/Aircraft/TwinTurboprop");
        ASSERT_NE(tpl, nullptr);
        const Vector3 toIslands = archipelago->Centroid() - container->ConvertToWorldSpace(kStartCont);
        heading = Useful::GetVectorHeading(toIslands);
        plane = world.Instantiate(*tpl, container->ConvertToWorldSpace(kStartCont),
                                  Quaternion::Euler(0, heading, 0));
        ap = plane->GetComponent<AircraftPhysics>();
        ASSERT_NE(ap, nullptr);
        auto* user = plane->AddComponent<AircraftUserInput>();
        ap->SetInFlight(320, -1);
        user->SetState(ControlStatus::Active);
        mission->AddControllable(user, 0);
        cams->AddReposObject(plane->transform());
        cams->ResetCamViews(plane->GetComponent<CamViews>(), CamPivot::Flavour::Invalid,
                            CamPivot::Grouping::Any);
        // What the preparation's world-items step does at every start.
        container->InitItemsOnMissionStart(static_cast<int>(mission->Season));
    }
    float PlanarDistanceToIslands() const {
        return Useful::LengthPlanar(plane->transform()->position() - archipelago->Centroid());
    }
    static int Warnings(const LogCapture& log, size_t from) {
        int n = 0;
        for (size_t i = from; i < log.entries().size(); ++i)
            n += log.entries()[i].text.find("warning 104") != std::string::npos;
        return n;
    }

    World world;
    testsupport::TempSettingsStore store{world};
    ScriptedInput input{world};
    WorldContainer* container = nullptr;
    MissionsManager* missions = nullptr;
    FollowCams* cams = nullptr;
    UIManager* ui = nullptr;
    IslandGrid* archipelago = nullptr;
    GameObject* plane = nullptr;
    AircraftPhysics* ap = nullptr;
    float heading = 0;
};

TEST_F(ExclusionFlightTest, AWarningThenTheEndInsideTheLockedIslandsAndOnceBoughtTheFlightGoesOn) {
    const float R = archipelago->ApproxTotalRadius;
    LogCapture log;
    StartFreeFlight();
    ASSERT_TRUE(archipelago->HasExclusionZone()) << "locked: its unlock is not bought";
    KeyPilot pilot(input, *ap, heading, 1500);
    float firstWarning = -1, ended = -1;
    int warnings = 0;
    for (int frame = 0; frame < 100 / kDt && ended < 0; ++frame) {
        pilot.Think();
        world.Frame(kDt);
        warnings = Warnings(log, 0);
        if (warnings > 0 && firstWarning < 0) firstWarning = PlanarDistanceToIslands();
        if (missions->MissionOver != 0) ended = PlanarDistanceToIslands();
    }
    std::printf("locked: first warning %.0f m out, %d warnings, the end %.0f m out\n", firstWarning, warnings,
                ended);
    // The camera rides behind and above the aircraft: the island asks once it is within R + 2000 m in 3D.
    EXPECT_LT(firstWarning, R + 2000);
    EXPECT_GT(firstWarning, R + 1800);
    EXPECT_GT(warnings, 100) << "every frame inside the ring";
    EXPECT_EQ(missions->MissionOver, -1);
    EXPECT_LT(ended, R);
    EXPECT_GT(ended, R - 10) << "on the frame it crossed";
    EXPECT_TRUE(log.Contains("ENTERED THE EXCLUSION ZONE"));
    EXPECT_TRUE(log.Contains("FREE-FLIGHT ENDED"));
    EXPECT_FALSE(ap->IsMostlyDestroyed);
    const size_t afterEnd = log.entries().size();
    for (int i = 0; i < 50; ++i) world.Frame(kDt);
    EXPECT_EQ(Warnings(log, afterEnd), 0) << "no warnings once over";

    // Bought: the next start has no zone.
    Settings::SetInt("LOC-ARCHIPELAGO", 1);
    input.ReleaseAll();
    StartFreeFlight();
    EXPECT_FALSE(archipelago->HasExclusionZone());
    const size_t start = log.entries().size();
    KeyPilot again(input, *ap, heading, 1500);
    float nearest = 1e9f;
    for (int frame = 0; frame < 110 / kDt; ++frame) {
        again.Think();
        world.Frame(kDt);
        nearest = std::min(nearest, PlanarDistanceToIslands());
    }
    std::printf("unlocked: nearest %.0f m from the islands' centre\n", nearest);
    EXPECT_EQ(missions->MissionOver, 0) << "the flight goes on";
    EXPECT_EQ(Warnings(log, start), 0);
    EXPECT_LT(nearest, 1000) << "over the islands";
    EXPECT_NEAR(container->ConvertToWorldCont(plane->transform()->position()).y, 1500, 200);
    EXPECT_FALSE(ap->IsMostlyDestroyed);
}

}  // namespace
