/*
 * Drives Platform::System() while a World is alive and reads back what it holds: the count of
 * move-to-back requests, the hook that carries them out, the sleep time-out and the sensor flag.
 */
#include <gtest/gtest.h>

#include "engine/core/Platform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

TEST(PlatformTest, MovingTheTaskToTheBackIsRecordedHandedToTheWindowAndEndsNothing) {
    World world;
    world.Frame(0.02);
    EXPECT_EQ(Platform::System().moveTaskToBackRequests(), 0);
    Platform::MoveTaskToBack();  // no window: only recorded
    int iconified = 0;
    Platform::System().SetMoveTaskToBackHook([&] { ++iconified; });
    // The count reaches 2 because the request made before the hook was set still counts, while the
    // hook runs once: setting it does not replay the earlier request.
    Platform::MoveTaskToBack();
    EXPECT_EQ(Platform::System().moveTaskToBackRequests(), 2);
    EXPECT_EQ(iconified, 1);
    world.Frame(0.02);
    EXPECT_FALSE(world.quitRequested());
    EXPECT_FALSE(world.isQuitting());
}

TEST(PlatformTest, TheSleepTimeOutAndTheSensorsStayAsTheDeviceHasThemUntilAsked) {
    World world;
    EXPECT_EQ(Platform::System().sleepTimeout(), PlatformSystem::SystemSetting);
    EXPECT_FALSE(Platform::System().compensateSensors());
    Platform::System().SetSleepTimeout(PlatformSystem::NeverSleep);
    Platform::System().SetCompensateSensors(true);
    EXPECT_EQ(Platform::System().sleepTimeout(), PlatformSystem::NeverSleep);
    EXPECT_TRUE(Platform::System().compensateSensors());
}

}  // namespace
