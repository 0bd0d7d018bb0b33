// The main scene's free flight composed through the set-up steps: its weather is the free-flight preset as
// the player set it, and the start aircraft flies off at the speed and heading it was given.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/Useful.h"
#include "freeflight/ControllableItem.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"
#include "tests/support/TempSettingsStore.h"
#include "world/TimeWeatherManager.h"

using namespace engine;

namespace {

// The test loads the real main scene into a World, composes a flight with one aircraft, starts it
// and compares the running weather and physics with the values passed in. The managers are reached
// through the Useful globals, which are read only after the scene has loaded. Frames are stepped
// by hand at 0.02 s, so the waits are simulated time: 3 s before composing and 1 s after the
// start.
TEST(MainSceneFreeFlight, TheComposedWeatherAndStartAircraftAreWhatTheFlightStartsWith) {
    World world;
    testsupport::TempSettingsStore store{world};
    ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
    MissionsManager* manager = Useful::UseMissionsMng.get();
    UIManager* ui = Useful::UseUIManager.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(ui, nullptr);
    for (int i = 0; i < 150; ++i) world.Frame(0.02);

    Mission* flight = manager->FindMission(Mission::UniqueIdFreeFlight, true);
    ASSERT_NE(flight, nullptr);
    int nextId = 0, nextUser = 0;
    // The 0.5 and the 90 return below as the normalized wind strength and the wind direction,
    // whose x is 1 at heading 90.
    flight->Step1FreeFlightSetupPreset(0, 1, 0.3f, 0.5f, 90, 0);
    flight->Step2aFreeFlightSetupTraffic(0, 0, false, false);
    flight->Step3FreeFlightSetupArray(nextId, nextUser);
    const ControllableItem start("TWIN", "TwinTurbopropPlayer",
                                 {FFParam(FFParamType::LocationInFlight, "MAIN-ISLAND 90", "300")});
    // The height is given relative to the world origin, and the last check subtracts the origin's
    // height again, so the result does not depend on where the origin lies.
    flight->Step4FreeFlightSetupAircraft(nextId, nextUser, start, Useful::UseOrigin() + Vector3(0, 900, 0),
                                         {0, 90, 0}, true);
    ui->ExecuteStartMission(Mission::UniqueIdFreeFlight, true);
    for (int i = 0; i < 50; ++i) world.Frame(0.02);

    TimeWeatherManager* tw = Useful::UseTimeWeatherMng.get();
    ASSERT_NE(tw, nullptr);
    EXPECT_EQ(tw->CrtWeatherPreset().UniqueId, manager->FreeFlightWeatherPresetId);
    EXPECT_NEAR(tw->WindDirection().x, 1, 1e-3f) << "from heading 90";
    EXPECT_NEAR(tw->WindStrengthNormalized(), 0.5f, 1e-3f);
    EXPECT_EQ(flight->Season, TimeWeatherManager::Season::Autumn);

    auto* user = dynamic_cast<AircraftUserInput*>(flight->CrtControllable());
    ASSERT_NE(user, nullptr);
    auto* aircraft = user->GetComponent<AircraftPhysics>();
    ASSERT_NE(aircraft, nullptr);
    // The factor 3.6 turns metres per second into km/h: 300 km/h is about 83.3 m/s. The margins
    // here and below leave room for one second of real flight, including a height loss of just
    // under 50 m.
    EXPECT_NEAR(aircraft->ForwardSpeed() * 3.6f, 300, 30) << "it flies at the speed it was given";
    EXPECT_NEAR(user->transform()->eulerAngles().y, 90, 5);
    EXPECT_GT(user->transform()->position().y - Useful::UseOriginY(), 850) << "in flight, not on the ground";
}

}  // namespace
