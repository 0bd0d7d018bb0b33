/*
 * Shows that the maths header builds and forward is +Z.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"

TEST(MathSmoke, Builds) { EXPECT_EQ(engine::Vector3::forward, engine::Vector3(0, 0, 1)); }
