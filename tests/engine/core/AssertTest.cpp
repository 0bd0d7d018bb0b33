// Programmer errors stop the run where they happen in test builds, with a message saying what went wrong.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

TEST(EngineAssertDeathTest, ReachingTheCurrentWorldWithoutOneStops) {
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_DEATH(World::Current(), "no current world");
}

TEST(EngineAssertDeathTest, AFailedConditionNamesItselfAndTheMessage) {
    int slot = 3, size = 2;
    EXPECT_DEATH(ENGINE_ASSERT(slot < size, "slot out of the table"), "slot out of the table.*slot < size");
    ENGINE_ASSERT(slot > size, "a holding condition goes on");
}

}  // namespace
