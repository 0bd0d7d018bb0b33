// The demo flight from the captain's seat: the seat's preset screens and the HUD in the captain's glass
// all the way, the HUD's speed reading the flight's; the outside head-up view then takes the HUD. With
// the engine page in the seat's second slot, the levers and the page follow the engines and the gear; with
// the moving map there, the runway's marker falls behind and turns with the turn while the zoom steps out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "displays/ScreenECAM.h"
#include "displays/ScreenNAV.h"
#include "engine/math/Mathf.h"
#include "tests/displays/CockpitFixture.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"

using namespace engine;

namespace {

// Flies the demo flight three times from the captain's seat, comparing the cockpit with the flight
// on the way. The tests set up their screens, select the seat, and hand RunDemoFlight a pilot and
// a callback that receives status text. The callback reads the time from that text, skips the
// first second and adds each mismatch to a counter. The counters are checked after the flight, so
// one bad reading does not stop the run. Screen presets have to be changed before the seat is
// selected, as the screens are looked up right after.
TEST_F(CockpitFixture, TheDemoFlightFromTheCaptainsSeat) {
    ASSERT_TRUE(cams->SelectCamPivot(F::Cockpit_Captain, true, CamPivot::Grouping::Any));
    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *aircraft);
    int seconds = 0, wrongScreens = 0, hudElsewhere = 0, speedOff = 0;
    auto line = [&](const std::string& status) {
        float t = 0, kmh = 0;
        // sscanf returns how many values it read, so a line without both numbers is dropped before
        // it can be counted.
        if (std::sscanf(status.c_str(), "t=%f speed_kmh=%f", &t, &kmh) != 2 || t < 1) return;
        ++seconds;
        wrongScreens += Shown() != std::vector<std::string>{"PFD", "GYRO"};
        hudElsewhere +=
            Container()->transform()->parent() != SlotPivot(Pivot::Captain) || !Container()->activeSelf();
        // With 250 on the label, a flight speed of 251.4 passes and 252 counts as off. std::stof
        // throws on text that does not start with a number, so an unfilled label also fails the
        // test.
        speedOff += std::fabs(std::stof(hud->SpeedLabel->text) - kmh) > 1.5f;
    };
    ASSERT_TRUE(RunDemoFlight(world, *aircraft, line, &pilot));
    // Guards the zero checks below: if no status line could be read, those counters would be zero
    // as well.
    EXPECT_GT(seconds, 60);
    EXPECT_EQ(wrongScreens, 0);
    EXPECT_EQ(hudElsewhere, 0);
    EXPECT_EQ(speedOff, 0);

    ASSERT_TRUE(cams->SelectCamPivot(F::Front_HUD, true, CamPivot::Grouping::Any));
    Frames(1);
    EXPECT_EQ(Container()->transform()->parent(), SlotPivot(Pivot::Outside));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", ""}));
}

TEST_F(CockpitFixture, TheDemoFlightsLeversAndEnginePage) {
    // The indices point into ScreensPrefabsNames, so the next check pins entry 8 to the engine
    // page. A reordered list then fails here and not later with a puzzling screen.
    missions->VehiclesPrep[0].ScreensPresets[0].Indices = {0, 8};
    ASSERT_EQ(cockpit->ScreensPrefabsNames[8], "Templates/Screens/ECAM");
    ASSERT_TRUE(cams->SelectCamPivot(F::Cockpit_Captain, true, CamPivot::Grouping::Any));
    Frames(2);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"PFD", "ECAM"}));
    auto* page = cockpit->SlotsCockpitScreens[1].Pivot->GetChild(0)->gameObject()->GetComponent<ScreenECAM>();
    ASSERT_NE(page, nullptr);
    const Transform* thrust = cockpit->ThrustLevers[0].get();
    const Transform* gear = cockpit->GearLever.get();
    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *aircraft);
    int rollSeconds = 0, leverOff = 0, gearLeverOff = 0, lightOff = 0;
    // A negative firstPower means that no reading has been taken yet. The huge lowestLever gives
    // way to the first lever angle, and would fail the final comparison if the roll were never
    // sampled.
    float firstPower = -1, lastRollPower = -1, lowestLever = 1e9f;
    auto line = [&](const std::string& status) {
        float t = 0;
        if (std::sscanf(status.c_str(), "t=%f", &t) != 1 || t < 1) return;
        // Turns the angle into a signed one, so 330 degrees reads as -30. Without this a lever
        // just below zero would seem almost a full turn away from its target.
        const float x = Mathf::DeltaAngle(0, thrust->localEulerAngles().x);
        const float gearX = Mathf::DeltaAngle(0, gear->localEulerAngles().x);
        // The expected lever position comes from the gear's animation, not from the pilot's
        // command.
        const bool down = AircraftCockpit::IsGearLeverDown(aircraft->GearStateByAnimation());
        if (pilot.phase() == DemoFlightPilot::Phase::TakeOffRoll) {
            ++rollSeconds;
            // The lever runs at 120 degrees a second: it keeps within a frame or two of its engine.
            leverOff += std::fabs(x - cockpit->ThrustLeverTarget(0)) > 5;
            lowestLever = std::min(lowestLever, x);
            const float power = std::stof(page->EnginesDispPrms[0].PowerLabel->text);
            if (firstPower < 0) firstPower = power;
            lastRollPower = power;
        }
        // A lever settles within half a second of the gear's move.
        if (pilot.GearUpAt() < 0 || t > pilot.GearUpAt() + 0.5f)
            gearLeverOff +=
                std::fabs(gearX - (down ? cockpit->GearDownAngleX : cockpit->GearUpAngleX)) > 0.5f;
        // Expects the light only at a state of exactly 1, so it has to be dark while the gear is
        // still moving.
        lightOff +=
            cockpit->GearDownLight->gameObject()->activeSelf() != (aircraft->GearStateByAnimation() == 1);
    };
    ASSERT_TRUE(RunDemoFlight(world, *aircraft, line, &pilot));
    EXPECT_GT(rollSeconds, 5);
    EXPECT_EQ(leverOff, 0);
    // The limit is the midpoint between idle and full. With idle at 20 and full at -20 it is 20 -
    // 0.5 * 40 = 0, and the lever has to get below that.
    EXPECT_LT(lowestLever,
              cockpit->ThrustIdleAngleX - 0.5f * (cockpit->ThrustIdleAngleX - cockpit->ThrustFullAngleX))
        << "the throttle goes forward on the roll";
    EXPECT_GT(lastRollPower, firstPower) << "the page's power rises with the spool";
    EXPECT_EQ(gearLeverOff, 0);
    EXPECT_EQ(lightOff, 0);
    EXPECT_GT(pilot.GearUpAt(), 0);
    EXPECT_NEAR(Mathf::DeltaAngle(0, gear->localEulerAngles().x), cockpit->GearUpAngleX, 0.5f);
    EXPECT_FALSE(cockpit->GearDownLight->gameObject()->activeSelf()) << "the light went out with the gear";
}

TEST_F(CockpitFixture, TheDemoFlightsMovingMap) {
    // The test ground's strip as an airport's runway, riding along with the floating origin.
    GameObject* strip = world.Find("Runway");
    ASSERT_NE(strip, nullptr);
    auto* container = Useful::UseWorldContainer.get();
    ASSERT_NE(container, nullptr);
    // As a child of the strip, the airport is carried along whenever the strip is moved.
    GameObject* airportObject = world.Create("Airport", strip->transform());
    airportObject->SetActive(false);
    auto* airport = airportObject->AddComponent<Airport>();
    auto* runway = world.Create("Strip", airportObject->transform())->AddComponent<Runway>();
    runway->Length = 2000;
    airport->Runways.push_back(runway);
    // The runway has to be registered before the seat is selected, because the map's items are
    // counted two frames after that.
    container->Airports.push_back(airport);

    missions->VehiclesPrep[0].ScreensPresets[0].Indices = {0, 9};
    ASSERT_EQ(cockpit->ScreensPrefabsNames[9], "Templates/Screens/NAV");
    ASSERT_TRUE(cams->SelectCamPivot(F::Cockpit_Captain, true, CamPivot::Grouping::Any));
    Frames(2);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"PFD", "NAV"}));
    auto* nav = cockpit->SlotsCockpitScreens[1].Pivot->GetChild(0)->gameObject()->GetComponent<ScreenNAV>();
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(nav->ItemsShown().size(), 1u) << "the one runway";
    // This pointer is read during the whole flight and once after it, so the map must keep the
    // same item until the test ends.
    const MapItem* item = nav->ItemsShown().front().get();
    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *aircraft);
    float firstY = 0, lastClimbY = 0, startTurn = 0;
    int climbLines = 0, risingY = 0, zoomIns = 0;
    // The high prevY keeps the first sample from counting as a rise.
    float prevY = 1e9f, prevZoom = nav->CrtZoom(), lowestZoom = nav->CrtZoom();
    auto line = [&](const std::string& status) {
        float t = 0;
        if (std::sscanf(status.c_str(), "t=%f", &t) != 1 || t < 1) return;
        // Metres ahead, whatever the zoom: a zoom step alone moves the marker too.
        const float y =
            (item->MarkerTrans->localPosition().y - nav->ItemsOffsetY) / (nav->CrtZoom() * nav->ItemsScale);
        const float turn = Mathf::DeltaAngle(0, item->MarkerTrans->localEulerAngles().z);
        const DemoFlightPilot::Phase phase = pilot.phase();
        if (phase == DemoFlightPilot::Phase::TakeOffRoll && firstY == 0) firstY = y;
        // startTurn is overwritten on each climb line, so it ends up as the marker's angle at the
        // last climb sample, the baseline for measuring the turn.
        if (phase == DemoFlightPilot::Phase::Climb) {
            ++climbLines;
            risingY += y > prevY + 1e-3f;
            lastClimbY = y;
            startTurn = turn;
        }
        // Updated in every phase, so the first climb line is compared with the sample just before
        // the climb.
        prevY = y;
        zoomIns += nav->CrtZoom() > prevZoom;
        prevZoom = nav->CrtZoom();
        lowestZoom = std::min(lowestZoom, nav->CrtZoom());
    };
    ASSERT_TRUE(RunDemoFlight(world, *aircraft, line, &pilot));
    EXPECT_GT(climbLines, 3);
    EXPECT_EQ(risingY, 0) << "in the climb the runway only falls behind";
    EXPECT_LT(lastClimbY, firstY);
    const float endTurn = Mathf::DeltaAngle(0, item->MarkerTrans->localEulerAngles().z);
    // The difference is taken the short way round: from 170 to -170 degrees is 20, not -340.
    EXPECT_NEAR(Mathf::DeltaAngle(startTurn, endTurn), pilot.HeadingChange(), 3)
        << "the marker turns with the turn";
    EXPECT_LT(lowestZoom, 4) << "the zoom steps out as the speed grows";
    EXPECT_EQ(zoomIns, 0);
}

}  // namespace
