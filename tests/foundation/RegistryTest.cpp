#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.h"

#include "ai/TrafficManager.h"
#include "cargo/CargoManager.h"
#include "cargo/FuelingManager.h"
#include "combat/AmmoTargetsManager.h"
#include "combat/WarManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UIRoot.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"
#include "tests/support/TempSettingsStore.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "world/HeightGrid.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"
#include "world/paths/PathsManager.h"

using namespace engine;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Useful::UseUIMaxSidesOffset = 60;
        Useful::FlickerAnim = 0;
        Useful::isAppQuiting = false;  // an earlier test's world ended with its frame-time updater
    }
    // First, so that it puts the settings back after the world (and its quitting flag) is gone.
    testsupport::UsefulSettingsGuard settings;
    World world;
    testsupport::TempSettingsStore store{world};  // the UI manager reads its settings as it starts
};

TEST_F(RegistryTest, ManagersRegisterWhenCreated) {
    auto* wc = world.Create("World")->AddComponent<WorldContainer>();
    auto* tw = world.Create("TW")->AddComponent<TimeWeatherManager>();
    auto* hg = world.Create("HG")->AddComponent<HeightGrid>();
    auto* ui = world.Create("UI")->AddComponent<UIManager>();
    auto* mm = world.Create("MM")->AddComponent<MissionsManager>();
    auto* pm = world.Create("PM")->AddComponent<PathsManager>();
    auto* tm = world.Create("TM")->AddComponent<TrafficManager>();
    auto* fm = world.Create("FM")->AddComponent<FuelingManager>();
    auto* cm = world.Create("CM")->AddComponent<CargoManager>();
    auto* wm = world.Create("WM")->AddComponent<WarManager>();
    auto* am = world.Create("AM")->AddComponent<AmmoTargetsManager>();
    auto* pg = world.Create("PG")->AddComponent<PanelGame>();
    EXPECT_EQ(Useful::UseWorldContainer.get(), wc);
    EXPECT_EQ(Useful::UseTimeWeatherMng.object(), tw);
    EXPECT_EQ(Useful::UseHeightGrid.object(), hg);
    EXPECT_EQ(Useful::UseUIManager.get(), ui);
    EXPECT_EQ(Useful::UseMissionsMng.get(), mm);
    EXPECT_EQ(Useful::UsePathsManager.object(), pm);
    EXPECT_EQ(Useful::UseTrafficManager.object(), tm);
    EXPECT_EQ(Useful::UseFuelingManager.object(), fm);
    EXPECT_EQ(Useful::UseCargoManager.object(), cm);
    EXPECT_EQ(Useful::UseWarManager.object(), wm);
    EXPECT_EQ(Useful::UseAmmoTargetsMng.object(), am);
    // The game panel registers when it is initialised, not when created.
    EXPECT_NE(Useful::UseGamePanel.get(), pg);
    pg->OneTimeInit();
    EXPECT_EQ(Useful::UseGamePanel.get(), pg);

    wc->transform()->SetPosition({-1000, 5, 20});
    EXPECT_EQ(Useful::UseOrigin(), Vector3(-1000, 5, 20));
    EXPECT_FLOAT_EQ(Useful::UseOriginY(), 5);

    // Major components: 1-5, null otherwise.
    auto* cams = world.Create("Cams")->AddComponent<PanelGame>();  // any component stands for the camera rig
    Useful::UseFollowCams.ResetObject(cams);
    using MC = Useful::MajorComponents;
    const std::pair<int, Component*> cases[] = {{0, nullptr}, {1, cams}, {2, wc},      {3, tw},
                                                {4, hg},      {5, ui},   {6, nullptr}, {-1, nullptr}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(Useful::GetMajorComponent(static_cast<MC>(value)), expected) << value;
    Useful::UseFollowCams = nullptr;
}

// The origin and the water under a point are kept between reads: every way the container's place can change
// (its own move, a move of a node above it, a new parent, another container) must show in the next read.
TEST_F(RegistryTest, TheOriginAndTheWaterFollowEveryMoveOfTheContainer) {
    EXPECT_EQ(Useful::UseOrigin(), Vector3::zero) << "no container";
    EXPECT_EQ(Useful::UseWaterY({10, 0, 10}), 0.0f);

    auto makeContainer = [&](const char* name, float lakeLevel) {
        GameObject* go = world.Create(name);
        go->SetActive(false);  // the lakes are set up as it wakes
        auto* wc = go->AddComponent<WorldContainer>();
        WorldContainer::Lake lake;
        lake.WaterLevel = lakeLevel;
        lake.SubAreas = {RectSrl(100, 0, 100, 100)};  // container x 50..150, z -50..50
        wc->Lakes = {lake};
        go->SetActive(true);
        return wc;
    };
    WorldContainer* wc = makeContainer("World", 200);
    Transform* holder = world.Create("Holder")->transform();
    const Vector3 inLake(100, 0, 0), atSea(400, 0, 0);  // container space

    struct Step {
        const char* name;
        std::function<void()> change;
        Vector3 origin;
    };
    const Step steps[] = {
        {"as created", [] {}, Vector3::zero},
        {"moved",
         [&] {
             wc->transform()->SetPosition({-1000, 5, 20});
         },
         {-1000, 5, 20}},
        {"moved again",
         [&] {
             wc->transform()->SetPosition({-1000, -30, 2500});
         },
         {-1000, -30, 2500}},
        {"under a node", [&] { wc->transform()->SetParent(holder, true); }, {-1000, -30, 2500}},
        {"the node moved",
         [&] {
             holder->SetPosition({0, -7, 0});
         },
         {-1000, -37, 2500}},
        // A quarter turn about y takes the local (-1000, -30, 2500) to (2500, -30, 1000).
        {"the node turned", [&] { holder->SetRotation(Quaternion::Euler(0, 90, 0)); }, {2500, -37, 1000}},
        {"a root again", [&] { wc->transform()->SetParent(nullptr, false); }, {-1000, -30, 2500}},
        {"another container",
         [&] {
             world.DestroyImmediate(wc->gameObject());
             wc = makeContainer("World2", 50);
             wc->transform()->SetPosition({300, 1, 0});
         },
         {300, 1, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(Useful::UseOrigin(), wc->Origin());
        EXPECT_NEAR(Useful::UseOrigin().x, step.origin.x, 1e-2f);
        EXPECT_NEAR(Useful::UseOrigin().y, step.origin.y, 1e-2f);
        EXPECT_NEAR(Useful::UseOrigin().z, step.origin.z, 1e-2f);
        EXPECT_EQ(Useful::UseOriginY(), wc->OriginY());
        // The container's own answer, to the bit, in its lake and out at sea.
        for (const Vector3& cont : {inLake, atSea}) {
            const Vector3 p = wc->ConvertToWorldSpace(cont);
            EXPECT_EQ(Useful::UseWaterY(p), wc->GetWaterY(p));
        }
        EXPECT_FLOAT_EQ(Useful::UseWaterY(wc->ConvertToWorldSpace(inLake)),
                        wc->OriginY() + wc->Lakes[0].WaterLevel);
        EXPECT_FLOAT_EQ(Useful::UseWaterY(wc->ConvertToWorldSpace(atSea)), wc->OriginY());
    }
    world.DestroyImmediate(wc->gameObject());
    EXPECT_EQ(Useful::UseOrigin(), Vector3::zero) << "the container gone";
}

struct InsetCase {
    const char* name;
    DeviceScreen device;
    float uiHeight;
    float aspect, maxSides, sides, bottomMenu, bottomGame;
};

TEST_F(RegistryTest, ScreenAspectAndSafeAreaInsets) {
    const InsetCase cases[] = {
        // A notched phone held sideways: 2400 x 1080, notch on the left (60 UI units, the maximum), a home
        // bar below: mean 30, three quarters of the way to 60 rounds up to 53.
        {"phone",
         {2400, 1080, Rect(90, 60, 2400 - 90, 1080 - 60), false},
         720,
         2400.0f / 1080,
         60,
         53,
         12,
         28},
        // A 4:3 tablet with no insets.
        {"tablet", {2048, 1536, Rect(0, 0, 2048, 1536), false}, 720, 1.3333334f, 12, 0, 0, 0},
        // Equal side insets keep their value unrounded.
        {"equal", {1600, 1000, Rect(20, 0, 1560, 1000), false}, 620, 1.6f, 60, 12.4f, 0, 0},
        // No height: aspect 4:3 and no division by zero.
        {"no height", {1000, 0, Rect(0, 0, 1000, 0), false}, 720, 1.3333334f, 12, 0, 0, 0},
    };
    for (const InsetCase& c : cases) {
        World w;
        testsupport::TempSettingsStore wStore(w);
        // The UI manager reads the screen from the platform's device profile.
        DeviceProfile& profile = Device::profile();
        profile.screenWidth = static_cast<int>(c.device.Width);
        profile.screenHeight = static_cast<int>(c.device.Height);
        profile.safeArea = c.device.SafeArea;
        profile.isDesktop = c.device.Desktop;
        Useful::UseUIMaxSidesOffset = 60;
        auto* go = w.Create("UI");
        go->SetActive(false);
        go->AddComponent<UIRoot>()->activeHeight = static_cast<int>(c.uiHeight);
        go->AddComponent<UIManager>();
        go->SetActive(true);
        w.Frame(0.02);  // Start computes the insets
        EXPECT_NEAR(Useful::UseScreenAspect, c.aspect, 1e-5) << c.name;
        EXPECT_NEAR(Useful::UseUIMaxSidesOffset, c.maxSides, 1e-4) << c.name;
        EXPECT_NEAR(Useful::UseUISidesOffset, c.sides, 1e-4) << c.name;
        EXPECT_NEAR(Useful::UseUIBottomOffsetMenu, c.bottomMenu, 1e-4) << c.name;
        EXPECT_NEAR(Useful::UseUIBottomOffsetGame, c.bottomGame, 1e-4) << c.name;
        EXPECT_TRUE(std::isfinite(Useful::UseUISidesOffset)) << c.name;
    }
}

TEST_F(RegistryTest, SideMaximumScalesWithAspect) {
    const std::pair<float, float> cases[] = {{1.3333334f, 12}, {1.4f, 31.2f}, {1.5f, 60}, {16.0f / 9, 60}};
    for (auto [aspect, expected] : cases) {
        Useful::UseUIMaxSidesOffset = 60;
        Useful::UseScreenAspect = aspect;
        Useful::UseUIScreenHeight = 720;
        Useful::Device = {1280, 720, Rect(0, 0, 1280, 720), false};
        Useful::UseScreenSafeArea(12, 28);
        EXPECT_NEAR(Useful::UseUIMaxSidesOffset, expected, 1e-3) << aspect;
    }
}

TEST_F(RegistryTest, UnevenInsetsLeanTowardTheLarger) {
    Useful::UseUIMaxSidesOffset = 60;
    Useful::UseScreenAspect = 2;
    Useful::UseUIScreenHeight = 1000;
    Useful::Device = {2000, 1000, Rect(40, 0, 1960, 1000), false};  // 40 left, 0 right
    Useful::UseScreenSafeArea(12, 28);
    EXPECT_FLOAT_EQ(Useful::UseUISidesOffset, 35);
}

TEST_F(RegistryTest, RealFrameTime) {
    auto* rt = world.Create("RT")->AddComponent<RealDTUpdate>();
    EXPECT_EQ(Useful::RealDT(), 0);
    world.Frame(0.05);
    EXPECT_EQ(Useful::RealDT(), 0) << "first late callback";
    world.Frame(0.05);
    EXPECT_NEAR(Useful::RealDT(), 0.05, 1e-6);
    Time::SetTimeScale(0);
    world.Frame(0.04);
    world.Frame(0.04);
    EXPECT_NEAR(Useful::RealDT(), 0.04, 1e-6) << "paused";
    world.clock().realtimeSinceStartup -= 0.1;  // the clock runs backwards
    world.Frame(0.01);
    EXPECT_EQ(Useful::RealDT(), 0);
    world.Frame(0.03);
    EXPECT_NEAR(Useful::RealDT(), 0.03, 1e-6);
    EXPECT_FALSE(Useful::IsApplicationQuitting());
    world.DestroyImmediate(rt->gameObject());
    EXPECT_TRUE(Useful::IsApplicationQuitting());
}

TEST_F(RegistryTest, BlinkClockHasAHalfSecondPeriod) {
    world.Create("RT")->AddComponent<RealDTUpdate>();
    world.Create("UI")->AddComponent<UIManager>();
    std::vector<bool> on;
    for (int i = 0; i < 12; ++i) {
        // Blinking goes on while paused (the start-up itself runs the menus at 1).
        if (i == 1) Time::SetTimeScale(0);
        world.Frame(0.0625);
        on.push_back(Useful::FlickerOn);
    }
    // The first two frames see no real time yet; then 1/8 of a period per frame, on above half.
    const std::vector<bool> expected = {false, false, false, false, false, false,
                                        true,  true,  true,  false, false, false};
    EXPECT_EQ(on, expected);
    EXPECT_GE(Useful::FlickerAnim, 0);
    EXPECT_LT(Useful::FlickerAnim, 1);
}

}  // namespace
