// The first aircraft flown headless, hands off, towards a terrain wall: the warnings display shows the
// terrain warning first and the pull-up warning after it. The wall is a real collider on the terrain layer.
#include <gtest/gtest.h>

#include <span>

#include "displays/WarningsDisplay.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "foundation/RealDTUpdate.h"
#include "tests/flight/AssistTestSupport.h"

using namespace flighttest;

namespace {

using W = WarningsDisplay::WarnType;

TEST(TerrainWallFlightTest, TerrainThenPullUpOnTheWarningsDisplay) {
    MissionWorld mw;
    World& world = mw.world;
    Useful::CollisionWarnTime = 3.5f;
    world.Create("RealDT")->AddComponent<RealDTUpdate>();

    GameObject* panel = world.Create("Warnings");
    WarningsDisplay* display = panel->AddComponent<WarningsDisplay>();
    for (int i = 0; i < 3; ++i) {
        display->MessageLabels.emplace_back(
            world.Create("Label", panel->transform())->AddComponent<UILabel>());
        display->FrameSprites.emplace_back(
            world.Create("Frame", panel->transform())->AddComponent<UISprite>());
    }
    display->OneTimeInit();

    Built b = LoadTemplate(world, {0, 400, 0});
    ASSERT_NE(b.ap, nullptr);
    float throttle = b.ap->SetInFlight(300, -1);
    auto* seat = b.root->AddComponent<PlayerSeat>();
    Wake(b);
    mw.mission->crtControllable = seat;
    display->LinkToWarningsSource(std::span(b.ap->WarningEventReceivers), true);
    TestPilot* pilot = b.root->AddComponent<TestPilot>();
    pilot->aircraft = b.ap;
    pilot->throttle = throttle;

    const float wallZ = 2000;
    GameObject* wall = world.Create("Wall");
    wall->SetLayer(Layers::NameToLayer("Terrains"));
    wall->transform()->SetPosition({0, 400, wallZ + 50});
    wall->AddComponent<BoxCollider>()->SetSize({4000, 2000, 100});
    std::vector<W> firstSeen;
    std::vector<float> distances;
    for (int i = 0; i < 3000 && b.root->transform()->position().z < wallZ - 20; ++i) {
        world.Frame(0.02);
        for (const auto& slot : display->MsgInstances())
            if ((slot.Warning == W::Terrain || slot.Warning == W::PullUp) &&
                std::find(firstSeen.begin(), firstSeen.end(), slot.Warning) == firstSeen.end()) {
                firstSeen.push_back(slot.Warning);
                distances.push_back(wallZ - b.root->transform()->position().z);
            }
    }
    ASSERT_GT(b.root->transform()->position().z, wallZ - 100) << "the flight reached the wall";
    ASSERT_EQ(firstSeen, (std::vector<W>{W::Terrain, W::PullUp}));
    // Within 3.5 s at about 83 m/s, and the pull-up within 1.4 s (plus a check period).
    const float speed = 300 / 3.6f;
    EXPECT_LE(distances[0], 3.5f * speed + 11);
    EXPECT_LE(distances[1], (1.4f + 0.24f) * speed + 11);
}

}  // namespace
