// The adverts system: stored balances and pack, the loading schedule, showing with the fall-back to the
// other network, and paying what the networks report watched.
#include <gtest/gtest.h>

#include <thread>

#include "tests/shell/AdsFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

constexpr const char* CouldNotShowRewarded = "Could not show Rewarded ad at the moment!\n\nPlease try later.";

TEST(AdsSystemTest, AFreshInstallStoresTheStartFundsAnEmptyPackAndRegularAdverts) {
    StoreFolder store;
    AdsScene a(store);
    struct Key {
        const char* key;
        int value;
    } keys[] = {{AdsSystem::ValCurentaKey, 200}, {AdsSystem::ValTotalaKey, 200},
                {AdsSystem::ValCumparataKey, 0}, {AdsSystem::ValImprumutKey, 0},
                {AdsSystem::NumRamaseKey, 0},    {AdsSystem::NumTotalKey, 0},
                {AdsSystem::RegularAdsKey, 1}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        // The -1 passed to GetInt is the answer for a key not stored, so the expected zeros prove
        // that the keys were really written.
        EXPECT_EQ(Settings::GetInt(k.key, -1), k.value);
    }
    EXPECT_EQ(a.Coins(), 200);
    EXPECT_TRUE(a.ads->CanShowRegularAds());
    // Videos are wanted with regular adverts on.
    EXPECT_FLOAT_EQ(a.ads->CacheAttempts()[1].Timer, 9);
}

// One store serves the three cases, so the script writes every value anew before each scene wakes.
// A video is wanted when either the pack or the regular adverts call for one; with neither, both
// video timers get DisabledTime.
TEST(AdsSystemTest, StoredBalancesAndPackAreLoadedAndVideosWaitWithoutPackOrRegularAdverts) {
    StoreFolder store;
    struct Case {
        const char* name;
        int packAds;
        int regular;
        float videoDelay;
    } cases[] = {
        {"neither", 0, 0, AdsSystem::DisabledTime},
        {"a pack in progress", 3, 0, 9},
        {"regular adverts", 0, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsScene a(store, [&](AdsScene&) {
            Settings::SetInt(AdsSystem::ValCurentaKey, 730);
            Settings::SetInt(AdsSystem::ValTotalaKey, 1900);
            Settings::SetInt(AdsSystem::ValCumparataKey, 40);
            Settings::SetInt(AdsSystem::NumRamaseKey, c.packAds);
            Settings::SetInt(AdsSystem::NumTotalKey, c.packAds);
            Settings::SetInt(AdsSystem::RegularAdsKey, c.regular);
            // Not a fresh install: the stored regular-adverts choice holds.
            Settings::SetString(UIManager::VersionKey, "1.2.0");
        });
        EXPECT_EQ(a.Coins(), 730);
        EXPECT_EQ(a.scene.manager->GetTotNumW(), 1900);
        EXPECT_EQ(a.scene.manager->GetPurNumW(), 40);
        EXPECT_EQ(a.ads->SelPackCrtNumAds(), c.packAds);
        // Entries by position: 0 is the static advert, 1 and 3 the videos of the two networks, 2
        // and 4 the rewarded adverts of Tovira and PellixAds. Other tests here use the same
        // positions.
        const auto& attempts = a.ads->CacheAttempts();
        EXPECT_FLOAT_EQ(attempts[1].Timer, c.videoDelay);
        EXPECT_FLOAT_EQ(attempts[3].Timer, c.videoDelay);
        EXPECT_FLOAT_EQ(attempts[0].Timer, 3);
        EXPECT_FLOAT_EQ(attempts[2].Timer, 4.5f);
    }
}

// The wait is 0.1 s plus 2 s for each step of TimeIndex, which stops at 5. From index 0 the calls
// give 0.1, 2.1, 4.1 and so on; the sixth gives 10.1 and the seventh repeats it.
TEST(AdsSystemTest, BackOffRunsInTwoSecondStepsUpToTenAndTryAgainHasThreeRules) {
    AdsSystem::AdCacheAttempt a{AdType::Rewarded, AdsNetwork::Tovira, 4.5f, 0};
    const float steps[] = {0.1f, 2.1f, 4.1f, 6.1f, 8.1f, 10.1f, 10.1f};
    for (float expected : steps) {
        a.BackOff();
        EXPECT_FLOAT_EQ(a.Timer, expected);
    }
    struct Case {
        const char* name;
        float resetTime;
        float timer;
        int index;
    } cases[] = {{"in a second", 1, 1, 5}, {"very soon", 0, 0.1f, 1}, {"a back-off step", -1, 10.1f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a copy of `a`, by then at index 5. A reset time of 1 becomes the
        // timer and leaves the index; 0 restarts the steps, giving 0.1 s and index 1; -1 takes one
        // more back-off step, here again 10.1 s.
        AdsSystem::AdCacheAttempt b = a;
        b.SetToTryAgain(c.resetTime);
        EXPECT_FLOAT_EQ(b.Timer, c.timer);
        EXPECT_EQ(b.TimeIndex, c.index);
    }
    // CanTryNow takes the step off the timer and answers true on the call that uses it up: 0.5 to
    // 0.25 is no, 0.25 to 0 is yes. After that it stays false, so one wait gives one try.
    AdsSystem::AdCacheAttempt c{AdType::Static, AdsNetwork::Tovira, 0.5f, 0};
    EXPECT_FALSE(c.CanTryNow(0.25f));
    EXPECT_TRUE(c.CanTryNow(0.25f));
    EXPECT_FALSE(c.CanTryNow(0.25f)) << "a dormant timer stays dormant";
}

// Steps of a quarter second (exact in binary), loads never answered: each request keeps its type busy.
TEST(AdsSystemTest, TheScheduleRequestsOncePerNetworkAndPassWithASecondBetweenRequests) {
    StoreFolder store;
    // With the default answers cleared the loads stay open, so nothing becomes ready and no type
    // is requested a second time.
    AdsScene a(store, [](AdsScene& s) {
        s.tovira->Loads.ClearDefault();
        s.pellix->Loads.ClearDefault();
    });
    struct Request {
        float time;
        AdsNetwork network;
        AdType type;
    };
    std::vector<Request> made;
    size_t tovira = 0, pellix = 0;
    const float dt = 0.25f;
    // Eighty steps are 20 s, well past the last request at 13.25 s, so a repeated request would
    // show up as a sixth entry.
    for (int step = 1; step <= 80; ++step) {
        a.ads->TryCacheAds(dt);
        // The index runs on from step to step, so requests new in this step get its time; step 12,
        // for example, is 3 s.
        for (; tovira < a.tovira->LoadRequests.size(); ++tovira) {
            const std::string& unit = a.tovira->LoadRequests[tovira].UnitId;
            made.push_back({step * dt, AdsNetwork::Tovira,
                            unit == StaticUnit  ? AdType::Static
                            : unit == VideoUnit ? AdType::Video
                                                : AdType::Rewarded});
        }
        for (; pellix < a.pellix->LoadRequests.size(); ++pellix)
            made.push_back({step * dt, AdsNetwork::PellixAds,
                            a.pellix->LoadRequests[pellix].PlacementId == VideoPlacement ? AdType::Video
                                                                                         : AdType::Rewarded});
    }
    // Static at its 3 s; Tovira's rewarded attempt is passed over in that pass and during the pause, so
    // PellixAds' rewarded runs out first (at 5.5 s: 4.5 s plus the 1 s pause), Tovira's 1.25 s later; the
    // videos likewise at 12 and 13.25 s.
    const Request expected[] = {{3, AdsNetwork::Tovira, AdType::Static},
                                {5.5f, AdsNetwork::PellixAds, AdType::Rewarded},
                                {6.75f, AdsNetwork::Tovira, AdType::Rewarded},
                                {12, AdsNetwork::PellixAds, AdType::Video},
                                {13.25f, AdsNetwork::Tovira, AdType::Video}};
    ASSERT_EQ(made.size(), std::size(expected));
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(made[i].time, expected[i].time);
        EXPECT_EQ(made[i].network, expected[i].network);
        EXPECT_EQ(made[i].type, expected[i].type);
    }
}

TEST(AdsSystemTest, WithoutConsentNothingStartsAndNothingIsLoaded) {
    StoreFolder store;
    AdsScene a(store, [](AdsScene&) { Settings::DeleteKey(AdsSystem::GDPRConsentKey); });
    a.ads->RefreshCacheAds = true;
    a.scene.Frames(200);
    EXPECT_FALSE(a.ads->InitsCalledAlready());
    EXPECT_EQ(a.tovira->InitializeCalls, 0);
    EXPECT_TRUE(a.pellix->Initializations.empty());
    // Even with the schedule driven by hand.
    a.ads->Consent = 0;
    // A hundred steps are 25 s, longer than the 13.25 s in which the schedule test sees all five
    // requests.
    for (int i = 0; i < 100; ++i) a.ads->TryCacheAds(0.25f);
    EXPECT_TRUE(a.tovira->LoadRequests.empty());
    EXPECT_TRUE(a.pellix->LoadRequests.empty());
}

// No show answer is queued, so an advert once shown stays on show and its network stays busy for
// that type. That is how two successful shows, one on each network, lead to the third call finding
// neither free.
TEST(AdsSystemTest, AShownAdvertMovesTheNextToTheOtherNetworkAndTwoFailuresKeepTheStart) {
    StoreFolder store;
    AdsScene a(store);
    ASSERT_EQ(a.ads->CrtAdsNetwork(), AdsNetwork::Tovira);
    a.LoadOnBoth(AdType::Rewarded);
    EXPECT_TRUE(a.ads->ShowAd(AdType::Rewarded));
    EXPECT_EQ(a.tovira->ShowRequests.size(), 1u);
    EXPECT_EQ(a.ads->CrtAdsNetwork(), AdsNetwork::PellixAds);
    EXPECT_FLOAT_EQ(a.ads->CacheAttempts()[2].Timer, 1) << "loaded again a second later";
    EXPECT_TRUE(a.ads->ShowAd(AdType::Rewarded));
    EXPECT_EQ(a.pellix->ShowRequests, std::vector<std::string>{RewardedPlacement});
    EXPECT_EQ(a.ads->CrtAdsNetwork(), AdsNetwork::Tovira);

    // Both busy showing now: two failures.
    EXPECT_FALSE(a.ads->ShowAd(AdType::Rewarded));
    EXPECT_EQ(a.ads->CrtAdsNetwork(), AdsNetwork::Tovira);
    EXPECT_EQ(a.ads->ErrorText(), CouldNotShowRewarded);
    // A busy network is not backed off.
    EXPECT_FLOAT_EQ(a.ads->CacheAttempts()[2].Timer, 1);
}

TEST(AdsSystemTest, NothingReadyBacksOffEachNetworkTried) {
    StoreFolder store;
    AdsScene a(store);
    // Nothing was loaded, so ShowAd tries Tovira, then PellixAds, and each takes the first
    // back-off step: 0.1 s, with index 1 making the next one 2.1 s.
    EXPECT_FALSE(a.ads->ShowAd(AdType::Rewarded));
    EXPECT_EQ(a.ads->ErrorText(), CouldNotShowRewarded);
    EXPECT_FLOAT_EQ(a.ads->CacheAttempts()[2].Timer, 0.1f);
    EXPECT_FLOAT_EQ(a.ads->CacheAttempts()[4].Timer, 0.1f);
    EXPECT_EQ(a.ads->CacheAttempts()[2].TimeIndex, 1);
}

// The fixture's PellixAds has a video and a rewarded placement but none for static adverts, so its
// try fails without a show request and Tovira takes over. The show on Tovira then passes the turn
// to PellixAds, which is the starting network again.
TEST(AdsSystemTest, AStaticAdvertFailsOnPellixAdsWithoutBackOffAndShowsOnTovira) {
    StoreFolder store;
    AdsScene a(store, [](AdsScene& s) { s.ads->StartingAdsNetwork = AdsNetwork::PellixAds; });
    ASSERT_EQ(a.ads->CrtAdsNetwork(), AdsNetwork::PellixAds);
    a.fromTovira->LoadAd(AdType::Static);
    a.scene.Frames(1);
    const auto before = a.ads->CacheAttempts();
    EXPECT_TRUE(a.ads->ShowAd(AdType::Static));
    EXPECT_TRUE(a.pellix->ShowRequests.empty());
    ASSERT_EQ(a.tovira->ShowRequests.size(), 1u);
    EXPECT_EQ(a.tovira->ShowRequests[0].UnitId, StaticUnit);
    EXPECT_EQ(a.ads->CrtAdsNetwork(), AdsNetwork::PellixAds);
    // Starts at 1 because entry 0, the static advert just shown, is free to change.
    for (size_t i = 1; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(a.ads->CacheAttempts()[i].Timer, before[i].Timer);
    // The message belongs to the failure of both networks; a fall-back that works leaves none.
    EXPECT_TRUE(a.ads->ErrorText().empty());
}

TEST(AdsSystemTest, TheVideoBetweenMissionsNeedsRegularAdvertsOrAPackButThePlayersButtonAlwaysWorks) {
    StoreFolder store;
    AdsScene a(store, [](AdsScene& s) {
        s.tovira->Shows.SetDefault(AdAnswer::Show({AdEvent::Opens, AdEvent::Completes}));
        s.pellix->Shows.SetDefault(AdAnswer::Show({AdEvent::Opens, AdEvent::Completes}));
    });
    // With no regular adverts and no pack, ShowAd refuses a video before asking either network and
    // sets no message, though both have one loaded. The player's button goes round this rule, but
    // not round the cool-off that the first paid video starts.
    a.ads->PrepareForRegularAds(false);
    EXPECT_EQ(Settings::GetInt(AdsSystem::RegularAdsKey, -1), 0);
    a.LoadOnBoth(AdType::Video);
    EXPECT_FALSE(a.ads->ShowAd(AdType::Video));
    EXPECT_TRUE(a.tovira->ShowRequests.empty());
    EXPECT_TRUE(a.ads->ErrorText().empty()) << "refused without a message";

    a.ads->OnWatchVideoAd();
    a.scene.Frames(2);
    ASSERT_EQ(a.tovira->ShowRequests.size(), 1u);
    EXPECT_EQ(a.Coins(), 200 + AdsSystem::RegularNumWings);
    EXPECT_FLOAT_EQ(a.ads->CooloffVideosTimer(), 20);

    // PellixAds has one ready, but the cool-off runs.
    a.ads->OnWatchVideoAd();
    a.scene.Frames(2);
    EXPECT_TRUE(a.pellix->ShowRequests.empty());
    EXPECT_EQ(a.ads->ToShowAd(), AdType::None);
}

TEST(AdsSystemTest, TheCoolOffCountsAtMostASecondOfAnyFrame) {
    StoreFolder store;
    AdsScene a(store);
    a.ads->QueueRewardAd(AdType::Video);
    a.scene.Frames(1);
    ASSERT_FLOAT_EQ(a.ads->CooloffVideosTimer(), 20);
    a.scene.frameDt = 5;
    // The first long frame is measured at its end and counts in the next one.
    a.scene.Frames(3);
    // The first of the three frames still counts the fixture's usual 0.05 s, the next two count 5
    // s cut to 1 s each: 20 - 0.05 - 1 - 1 = 17.95.
    EXPECT_NEAR(a.ads->CooloffVideosTimer(), 20 - 0.05f - 1 - 1, 1e-4);
}

TEST(AdsSystemTest, EachKindPaysItsCoinsAndStoresTheBalance) {
    struct Case {
        AdType type;
        int coins;
        const char* banner;
    } cases[] = {{AdType::Static, 50, "FROM SKIPPABLE AD"},
                 {AdType::Video, 150, "FROM VIDEO AD"},
                 {AdType::Rewarded, 250, "FROM REWARDED AD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(AdsSystem::AdTypeName(c.type));
        // A new store for each kind, so each starts from the 200 coins of a fresh install; a
        // shared one would carry the last payment over.
        StoreFolder store;
        AdsScene a(store);
        a.ads->QueueRewardAd(c.type);
        a.scene.Frames(1);
        EXPECT_EQ(a.Coins(), 200 + c.coins);
        EXPECT_EQ(a.StoredCoins(), 200 + c.coins);
        EXPECT_EQ(Settings::GetInt(AdsSystem::ValTotalaKey, -1), 200 + c.coins);
        EXPECT_EQ(a.scene.ui->RewardedAds.afterRewardLargeText, "YOU GOT +" + std::to_string(c.coins));
        EXPECT_EQ(a.scene.ui->RewardedAds.afterRewardSmallText, c.banner);
    }
}

TEST(AdsSystemTest, APackPaysAtOnceItsAdvertsPayNothingAndTheLastClearsIt) {
    StoreFolder store;
    // Regular adverts off since an earlier start: no videos are wanted until the pack.
    AdsScene a(store, [](AdsScene&) {
        Settings::SetString(UIManager::VersionKey, "1.2.0");
        Settings::SetInt(AdsSystem::RegularAdsKey, 0);
    });
    ASSERT_FLOAT_EQ(a.ads->CacheAttempts()[1].Timer, AdsSystem::DisabledTime);
    // The pack's 500 are paid before a single advert is watched: 200 + 500 = 700. The same sum is
    // stored under ValImprumutKey until the pack is done, and the four adverts are stored both as
    // remaining and as total.
    ASSERT_TRUE(a.ads->PrepareAdsPack(AdsSystem::PackSmallNumWings, 4));
    EXPECT_EQ(a.Coins(), 700);
    EXPECT_EQ(Settings::GetInt(AdsSystem::ValImprumutKey, -1), 500);
    EXPECT_EQ(Settings::GetInt(AdsSystem::NumRamaseKey, -1), 4);
    EXPECT_EQ(Settings::GetInt(AdsSystem::NumTotalKey, -1), 4);
    // The videos wanted now are brought forward.
    EXPECT_FLOAT_EQ(a.ads->CacheAttempts()[1].Timer, 0.5f);
    EXPECT_FLOAT_EQ(a.ads->CacheAttempts()[3].Timer, 0.5f);
    // The reports are queued directly, so the video cool-off does not hold them back. Each takes
    // one off the pack and leaves the coins at 700; the fourth reaches 0 and clears the stored
    // pack.
    for (int left = 3; left >= 0; --left) {
        SCOPED_TRACE(left);
        a.ads->QueueRewardAd(AdType::Video);
        a.scene.Frames(1);
        EXPECT_EQ(a.Coins(), 700);
        EXPECT_EQ(a.ads->SelPackCrtNumAds(), left);
        EXPECT_EQ(Settings::GetInt(AdsSystem::NumRamaseKey, -1), left);
    }
    EXPECT_FALSE(a.ads->MustShowPackAds());
    EXPECT_EQ(Settings::GetInt(AdsSystem::ValImprumutKey, -1), 0);
    EXPECT_EQ(Settings::GetInt(AdsSystem::NumTotalKey, -1), 0);
    EXPECT_EQ(a.scene.ui->RewardedAds.afterRewardLargeText, "ADS-PACK");
    EXPECT_EQ(a.scene.ui->RewardedAds.afterRewardSmallText, "COMPLETED");
    // Outside a pack a video pays again.
    a.ads->QueueRewardAd(AdType::Video);
    a.scene.Frames(1);
    EXPECT_EQ(a.Coins(), 850);
}

TEST(AdsSystemTest, WithNeitherNetworkUsableNothingShowsAndNoPackIsSold) {
    StoreFolder store;
    AdsScene a(store, [](AdsScene& s) {
        s.tovira->Starts.SetDefault(AdAnswer::Fail("NoNetwork"));
        s.pellix->Starts.SetDefault(AdAnswer::Fail("NoNetwork"));
    });
    // Both starts fail, so the message is the one for a system not ready, not the "try later" one
    // given when started networks have nothing to show.
    EXPECT_FALSE(a.ads->ShowAd(AdType::Rewarded));
    EXPECT_EQ(a.ads->ErrorText(), AdsSystem::ErrorSystemNotReady);
    EXPECT_EQ(a.scene.ui->RewardedAds.infoText, AdsSystem::ErrorSystemNotReady);
    EXPECT_TRUE(a.Logged("! - Ads System Not Initialized -"));
    EXPECT_FALSE(a.ads->PrepareAdsPack(AdsSystem::PackLargeNumWings, 8));
    EXPECT_EQ(a.Coins(), 200);
    EXPECT_FALSE(a.ads->MustShowPackAds());
}

// The progress is 1 minus the cool-off left over its 20 s: 0 at the start, about half at 10 s. Up
// to 0.8, reached with 4 s left, a ready video makes no difference; beyond that the value is held
// at 0.8 unless one is loaded.
TEST(AdsSystemTest, TheVideoProgressRunsWithTheCoolOffButStopsAtFourFifthsWithoutAReadyVideo) {
    struct Case {
        const char* name;
        bool videoReady;
        float atEnd;
    } cases[] = {{"none ready", false, 0.8f}, {"one ready", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder store;
        AdsScene a(store);
        if (c.videoReady) a.LoadOnBoth(AdType::Video);
        a.ads->QueueRewardAd(AdType::Video);
        a.scene.Frames(1);
        EXPECT_FLOAT_EQ(a.ads->CheckVideoCachingProgress(), 0);
        a.scene.frameDt = 0.5;
        a.scene.FramesUntil([&] { return a.ads->CooloffVideosTimer() <= 10; });
        EXPECT_NEAR(a.ads->CheckVideoCachingProgress(), 1 - a.ads->CooloffVideosTimer() / 20, 1e-6);
        a.scene.FramesUntil([&] { return a.ads->CooloffVideosTimer() == 0; });
        EXPECT_FLOAT_EQ(a.ads->CheckVideoCachingProgress(), c.atEnd);
    }
}

TEST(AdsSystemTest, ACoolOffOfNoDurationIsReportedOnceAndTheDefaultIsUsed) {
    StoreFolder store;
    AdsScene a(store, [](AdsScene& s) { s.ads->CooloffVideosTime = 0; });
    EXPECT_EQ(LinesWith(a.log, "CooloffVideosTime").size(), 1u);
    // The progress is measured against this duration, so a zero has to be replaced before anything
    // is divided by it.
    EXPECT_FLOAT_EQ(a.ads->CooloffVideosTime, AdsSystem::DefaultCooloffVideosTime);
    a.ads->QueueRewardAd(AdType::Video);
    a.scene.Frames(1);
    EXPECT_FLOAT_EQ(a.ads->CheckVideoCachingProgress(), 0);
}

TEST(AdsSystemTest, OnlyTheThreeKindsOfAdvertArePaid) {
    StoreFolder store;
    AdsScene a(store);
    a.ads->QueueRewardAd(AdType::None);
    // 7 lies outside the three paid kinds. Like None it earns nothing, and neither may stay
    // pending, or it would be met again in later frames.
    a.ads->QueueRewardAd(static_cast<AdType>(7));
    a.scene.Frames(1);
    EXPECT_EQ(a.Coins(), 200);
    EXPECT_TRUE(a.ads->PendingRewards().empty());
}

// The single pending slot the networks once wrote lost the first of two reports in a frame; every report
// is paid now, and none of them touches the game off the main thread.
TEST(AdsSystemTest, TwoRewardsReportedFromWorkerThreadsInOneFrameAreBothPaid) {
    StoreFolder store;
    AdsScene a(store, [](AdsScene& s) {
        s.tovira->Shows.Push(
            AdAnswer::Show({AdEvent::Opens, AdEvent::Rewards, AdEvent::Completes}).FromThread());
        s.pellix->Shows.Push(AdAnswer::Show({AdEvent::Opens, AdEvent::Completes}).FromThread());
    });
    // Only the rewarded advert is loaded on Tovira and only the video on PellixAds. The first show
    // passes the turn on, so each call finds its advert at once.
    a.fromTovira->LoadAd(AdType::Rewarded);
    a.fromPellix->LoadAd(AdType::Video);
    a.scene.Frames(1);
    ASSERT_TRUE(a.ads->ShowAd(AdType::Rewarded));  // on Tovira
    ASSERT_TRUE(a.ads->ShowAd(AdType::Video));     // on PellixAds
    // Both threads must be done before the next frame; otherwise a report could miss it and the
    // result would depend on timing.
    a.tovira->WaitForThreads();
    a.pellix->WaitForThreads();
    const size_t lines = a.AdLog().size();
    EXPECT_EQ(a.fromTovira->RewardedAdState(), AdState::Busy) << "the threads changed nothing themselves";
    EXPECT_EQ(a.fromPellix->VideoAdState(), AdState::Busy);
    EXPECT_EQ(a.AdLog().size(), lines);
    a.scene.Frames(1);
    // Tovira reports both Rewards and Completes for its advert, yet it is paid and counted once:
    // 200 + 250 + 150 = 600.
    EXPECT_EQ(a.Coins(), 200 + 250 + 150);
    EXPECT_EQ(a.StoredCoins(), 600);
    EXPECT_EQ(a.scene.ui->AnalyticsAdsRewarded(), 1);
    EXPECT_EQ(a.scene.ui->AnalyticsAdsVideo(), 1);
    EXPECT_EQ(a.fromTovira->RewardedAdState(), AdState::CanLoad);
    EXPECT_EQ(a.fromPellix->VideoAdState(), AdState::CanLoad);
}

}  // namespace
