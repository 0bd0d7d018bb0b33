// The guard every fixture that sets Useful's process-wide settings holds, and the reset after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "foundation/Useful.h"
#include "shell/UIManager.h"
#include "tests/support/TempSettingsStore.h"
#include "tests/support/UsefulSettingsGuard.h"

namespace {

TEST(UsefulSettingsGuardTest, NamesWhatChangedAndPutsItBack) {
    const float aspect = Useful::UseScreenAspect;
    const engine::Vector2 firstPoint = Useful::PitchInputOutput[0];
    {
        testsupport::UsefulSettingsGuard guard;
        EXPECT_TRUE(guard.Changed().empty());
        Useful::UseScreenAspect = aspect + 1;
        Useful::isAppQuiting = !Useful::isAppQuiting;
        Useful::PitchInputOutput[0] = firstPoint + engine::Vector2(0.5f, 0.5f);
        EXPECT_EQ(guard.Changed(),
                  (std::vector<std::string>{"UseScreenAspect", "isAppQuiting", "PitchInputOutput"}));
        guard.Restore();
        EXPECT_TRUE(guard.Changed().empty()) << "put back on demand";
        Useful::UseScreenAspect = aspect + 2;
    }
    EXPECT_EQ(Useful::UseScreenAspect, aspect) << "and when the guard goes";
    EXPECT_EQ(Useful::PitchInputOutput[0], firstPoint);
}

// A world that starts a UI manager registers it and reads the screen, and marks the application as
// quitting when it closes: what the next test must not inherit.
TEST(UsefulSettingsGuardTest, AClosedWorldLeavesNothingBehindTheGuard) {
    testsupport::UsefulSettingsGuard guard;
    {
        engine::World world;
        testsupport::TempSettingsStore store{world};
        world.Create("UI")->AddComponent<UIManager>();
        world.Frame(0.02);
        EXPECT_NE(Useful::UseUIManager.object(), nullptr);
    }
    EXPECT_FALSE(guard.Changed().empty()) << "the world changed the settings";
    guard.Restore();
    EXPECT_FALSE(Useful::isAppQuiting);
    EXPECT_EQ(Useful::UseUIManager.object(), nullptr);
}

}  // namespace
