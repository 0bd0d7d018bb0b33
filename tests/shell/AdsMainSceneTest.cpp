// The adverts on the main scene as authored: offline, as the game runs on this machine, and with both
// networks scripted, where the schedule loads on both and a paid advert outlives a restart.
#include <gtest/gtest.h>

#include "engine/data/SceneManager.h"
#include "tests/shell/AdsFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// One start of the game on the main scene, with the player's consent given before.
class MainSceneStart {
public:
    // The order matters: the store is opened in the world before the consent is written to
    // Settings, and the networks are scripted before the scene loads, so the scene's objects meet
    // both when they start. When the scene does not load, `ads` stays null, which is why the tests
    // assert `loaded` first.
    MainSceneStart(const StoreFolder& store, bool scripted) {
        store.OpenIn(world);
        Settings::SetInt(AdsSystem::GDPRConsentKey, 3);
        if (scripted) {
            AdNetworks& n = AdNetworks::Of(world);
            tovira = &n.UseTovira(std::make_unique<ScriptedTovira>());
            pellix = &n.UsePellixAds(std::make_unique<ScriptedPellixAds>());
            tovira->Starts.SetDefault(AdAnswer::Succeed());
            pellix->Starts.SetDefault(AdAnswer::Succeed());
            // Loads are answered three frames late, 0.3 s at the 0.1 s frames used here, so the
            // schedule has to live with loads still under way.
            tovira->Loads.SetDefault(AdAnswer::Succeed().AfterFrames(3));
            pellix->Loads.SetDefault(AdAnswer::Succeed().AfterFrames(3));
            tovira->Shows.SetDefault(AdAnswer::Show({AdEvent::Opens, AdEvent::Rewards, AdEvent::Completes}));
            pellix->Shows.SetDefault(AdAnswer::Show({AdEvent::Opens, AdEvent::Completes}));
        }
        loaded = world.GetSystem<SceneSystem>().LoadScene("Main");
        if (!loaded) return;
        auto found = world.FindObjectsOfType<AdsSystem>(true);
        ads = found.empty() ? nullptr : found.front();
    }
    // The shutdown runs in the destructor's body, while the log capture and the world still exist.
    // In the restart test it ends the first start before the second opens the same store.
    ~MainSceneStart() { world.Shutdown(); }

    // Frames of 0.1 s until the condition holds, at most `limit`; whether it held.
    bool FramesUntil(const std::function<bool()>& condition, int limit = 400) {
        // The condition is looked at after each frame, so at least one frame runs even if it
        // already held. The default of 400 frames is 40 s of game time.
        for (int i = 0; i < limit; ++i) {
            world.Frame(0.1);
            if (condition()) return true;
        }
        return false;
    }
    MissionsManager* Missions() {
        auto found = world.FindObjectsOfType<MissionsManager>(true);
        return found.empty() ? nullptr : found.front();
    }

    LogCapture log;
    World world;
    bool loaded = false;
    AdsSystem* ads = nullptr;
    ScriptedTovira* tovira = nullptr;
    ScriptedPellixAds* pellix = nullptr;
};

TEST(AdsMainSceneTest, OfflineBothNetworksFailToStartAndAnAdvertAskedForIsNotOperational) {
    StoreFolder store;
    MainSceneStart s(store, false);
    ASSERT_TRUE(s.loaded);
    ASSERT_NE(s.ads, nullptr);
    ASSERT_TRUE(s.FramesUntil([&] { return s.ads->InitsCalledAlready(); }));
    // The condition never holds, so this simply runs 100 frames, 10 s, for the networks' failures
    // to arrive; the result is of no interest.
    s.FramesUntil([] { return false; }, 100);
    EXPECT_TRUE(s.log.Contains("! - Tovira FAILED INITIALIZATION"));
    EXPECT_TRUE(s.log.Contains("! - PellixAds FAILED INITIALIZATION: NetworkUnavailable"));
    EXPECT_FALSE(s.ads->ShowAd(AdsSystem::AdType::Rewarded));
    EXPECT_EQ(s.ads->ErrorText(), AdsSystem::ErrorSystemNotReady);
    EXPECT_EQ(s.log.Count(LogLevel::Error), 0);
}

TEST(AdsMainSceneTest, TheScheduleLoadsOnBothNetworksAndARewardedAdvertIsStillPaidAfterARestart) {
    StoreFolder store;
    int before = 0;
    {
        MainSceneStart s(store, true);
        ASSERT_TRUE(s.loaded);
        ASSERT_NE(s.ads, nullptr);
        ASSERT_NE(s.Missions(), nullptr);
        auto* tovira = s.world.FindObjectsOfType<AdsFromTovira>(true).front();
        auto* pellix = s.world.FindObjectsOfType<AdsFromPellixAds>(true).front();
        ASSERT_TRUE(s.FramesUntil([&] {
            return tovira->RewardedAdState() == AdState::CanShow &&
                   pellix->RewardedAdState() == AdState::CanShow;
        }));
        EXPECT_FALSE(s.tovira->LoadRequests.empty());
        EXPECT_FALSE(s.pellix->LoadRequests.empty());
        before = s.Missions()->GetCrtNumW();
        s.ads->OnWatchRewardedAd();
        // The reward may take a few frames to arrive; ten frames, 1 s, is the most it gets.
        ASSERT_TRUE(s.FramesUntil([&] { return s.Missions()->GetCrtNumW() != before; }, 10));
        EXPECT_EQ(s.Missions()->GetCrtNumW(), before + AdsSystem::RewardedAdsNumWings);
        EXPECT_EQ(s.log.Count(LogLevel::Error), 0);
    }
    // By now the first world is shut down. This start is offline, so the raised balance can come
    // from the store alone, not from another advert.
    MainSceneStart again(store, false);
    ASSERT_TRUE(again.loaded);
    ASSERT_TRUE(again.FramesUntil([&] { return again.ads->InitsCalledAlready(); }));
    ASSERT_NE(again.Missions(), nullptr);
    EXPECT_EQ(again.Missions()->GetCrtNumW(), before + AdsSystem::RewardedAdsNumWings);
    EXPECT_EQ(Settings::GetInt(AdsSystem::ValCurentaKey, -1), before + AdsSystem::RewardedAdsNumWings);
}

}  // namespace
