// The demo flight's pilot flies the first aircraft through the player's input from rest.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/DemoFlight.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

TEST(DemoFlightTest, ClimbsTo500mWithinThreeMinutesAndTurnsRight90) {
    // The same set-up as `islandflight --headless --demo-flight`.
    World world;
    Useful::UseTouchControls = false;
    AircraftPhysics* ap = SetUpDemoFlight(world);
    ASSERT_NE(ap, nullptr);
    auto* user = ap->GetComponent<AircraftUserInput>();
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->State(), ControlStatus::Active);

    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *ap);
    std::vector<std::string> lines;
    bool ok = RunDemoFlight(
        world, *ap, [&](const std::string& l) { lines.push_back(l); }, &pilot);
    EXPECT_TRUE(ok);
    ASSERT_GE(pilot.ReachedCruiseAt(), 0) << "never reached 500 m";
    EXPECT_LE(pilot.ReachedCruiseAt(), 180);
    EXPECT_NEAR(pilot.HeadingChange(), 90, 10);
    EXPECT_NEAR(ap->Altitude, 500, 60);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("t=0 speed_kmh=", 0), 0u) << lines[0];
}

}  // namespace
