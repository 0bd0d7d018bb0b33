// The primary flight display and the horizon on the demo flight's aircraft: each second the PFD reads
// what the status line reads, in the player's units, and in level flight the horizon is mid-ladder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "displays/ScreenGYRO.h"
#include "displays/ScreenPFD.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"
#include "flight/DemoFlight.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// The index of the ladder line that is the horizon (only the line character), -1 without one.
int HorizonLine(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i)
        if (line.size() >= 6 && line.find_first_not_of('_') == std::string::npos) return i;
    return -1;
}

TEST(DemoFlightScreens, ThePFDReadsTheFlightEachSecond) {
    World world;
    AircraftPhysics* aircraft = SetUpDemoFlight(world);
    ASSERT_NE(aircraft, nullptr);
    Transform* left = aircraft->transform()->Find("Cockpit/ScreenSlotLeft");
    Transform* right = aircraft->transform()->Find("Cockpit/ScreenSlotRight");
    ASSERT_TRUE(left && right);
    auto* pfd =
        dynamic_cast<ScreenPFD*>(ScreenCockpit::CreateScreen("Templates/Screens/PFD", left, aircraft));
    auto* gyro =
        dynamic_cast<ScreenGYRO*>(ScreenCockpit::CreateScreen("Templates/Screens/GYRO", right, aircraft));
    ASSERT_TRUE(pfd && gyro);

    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *aircraft);
    int seconds = 0, speedOff = 0, altOff = 0, levelChecks = 0, horizonOff = 0;
    const int horizonAt = pfd->GyroTapeTextMidLineIdx * (pfd->GyroSpaceEmptyLines + 1);
    auto line = [&](const std::string& status) {
        float t = 0, kmh = 0, alt = 0;
        if (std::sscanf(status.c_str(), "t=%f speed_kmh=%f alt_m=%f", &t, &kmh, &alt) != 3) return;
        if (t < 1) return;  // the screens have not refreshed before the first frame
        ++seconds;
        // The status line gives the forward speed, the tape the signed speed along the nose: within 1 km/h.
        speedOff += std::fabs(std::stof(pfd->SpeedLabel->text) - kmh) > 1.5f;
        altOff += std::fabs(std::stof(pfd->AltLabel->text) - alt) > 1.0f;
        if (pilot.phase() == DemoFlightPilot::Phase::Level) {
            ++levelChecks;
            horizonOff += HorizonLine(pfd->GyroTape->text) != horizonAt;
        }
    };
    ASSERT_TRUE(RunDemoFlight(world, *aircraft, line, &pilot));
    EXPECT_GT(seconds, 60);
    EXPECT_EQ(speedOff, 0);
    EXPECT_EQ(altOff, 0);
    EXPECT_GT(levelChecks, 20);
    EXPECT_EQ(horizonOff, 0);
    EXPECT_EQ(pfd->SpeedUnitLabel->text, Useful::GetSpeedUnitString(Useful::UnitsMeasureStandard));
    EXPECT_NE(HorizonLine(gyro->GyroTape->text), -1)
        << "the horizon's ladder shows its horizon in level flight";
}

}  // namespace
