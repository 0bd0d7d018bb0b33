// The GL backend drawing small scenes, checked by the colours of regions of what it drew.
#include "tests/engine/platform/GlSceneFixture.h"

using namespace engine;

TEST_F(GlSceneTest, ShadowFallsAwayFromTheSunOnly) {
    // Looking straight down with +Z up the screen: a box on grey ground, the sun low in the south.
    AddCamera(Vector3(0, 60, 0), Vector3(90, 0, 0));
    AddSun(Vector3(40, 0, 0), true);  // light travels down and north
    AddBox(Vector3(0, -0.5f, 0), Vector3(200, 1, 200), Plain(Color(0.8f, 0.8f, 0.8f, 1)));
    AddBox(Vector3(0, 4, 0), Vector3(6, 8, 6), Plain(Color(1, 0, 0, 1)));
    Draw();
    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_GT(At(cx, cy).r, 150) << "the box in the middle";
    // The box is 8 m high: its shadow reaches about 9.5 m north of it, nothing lies south.
    int north = Brightness(At(cx, cy + 40)), south = Brightness(At(cx, cy - 40));
    int east = Brightness(At(cx + 60, cy)), far = Brightness(At(cx, cy + 100));
    EXPECT_LT(north, south - 150) << "north " << north << " south " << south;
    EXPECT_NEAR(south, east, 10);
    EXPECT_NEAR(far, south, 10) << "one shadow only";
}
