// The demo flight from the captain's seat: the seat's preset screens and the HUD in the captain's glass
// all the way, the HUD's speed reading the flight's; the outside head-up view then takes the HUD.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/displays/CockpitFixture.h"

using namespace engine;

namespace {

TEST_F(CockpitFixture, TheDemoFlightFromTheCaptainsSeat) {
    ASSERT_TRUE(cams->SelectCamPivot(F::Cockpit_Captain, true, CamPivot::Grouping::Any));
    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *aircraft);
    int seconds = 0, wrongScreens = 0, hudElsewhere = 0, speedOff = 0;
    auto line = [&](const std::string& status) {
        float t = 0, kmh = 0;
        if (std::sscanf(status.c_str(), "t=%f speed_kmh=%f", &t, &kmh) != 2 || t < 1) return;
        ++seconds;
        wrongScreens += Shown() != std::vector<std::string>{"PFD", "GYRO"};
        hudElsewhere +=
            Container()->transform()->parent() != SlotPivot(Pivot::Captain) || !Container()->activeSelf();
        speedOff += std::fabs(std::stof(hud->SpeedLabel->text) - kmh) > 1.5f;
    };
    ASSERT_TRUE(RunDemoFlight(world, *aircraft, line, &pilot));
    EXPECT_GT(seconds, 60);
    EXPECT_EQ(wrongScreens, 0);
    EXPECT_EQ(hudElsewhere, 0);
    EXPECT_EQ(speedOff, 0);

    ASSERT_TRUE(cams->SelectCamPivot(F::Front_HUD, true, CamPivot::Grouping::Any));
    Frames(1);
    EXPECT_EQ(Container()->transform()->parent(), SlotPivot(Pivot::Outside));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", ""}));
}

}  // namespace
