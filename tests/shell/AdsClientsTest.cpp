// The two network clients: their states, answers and log lines, the consent they hand on, and which
// ends of a show pay.
#include <gtest/gtest.h>

#include "tests/shell/AdsFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// An unusable client answers -1 before anything reaches the network, and reports Busy for each
// type, so a caller that goes by the state neither loads nor shows.
TEST(AdsClientsTest, AFailedStartLeavesAClientUnusableAndEveryRequestIsAnsweredMinusOne) {
    StoreFolder store;
    // The function passed to AdsScene runs before the clients start, so answers, settings and
    // identifiers set in it already apply to the start itself.
    AdsScene a(store, [](AdsScene& s) {
        s.tovira->Starts.SetDefault(AdAnswer::Fail("NoNetwork"));
        s.pellix->Starts.SetDefault(AdAnswer::Fail("NoNetwork"));
    });
    EXPECT_TRUE(a.Logged("! - Tovira FAILED INITIALIZATION"));
    EXPECT_TRUE(a.Logged("! - PellixAds FAILED INITIALIZATION: NoNetwork"));
    for (AdType t : {AdType::Static, AdType::Video, AdType::Rewarded}) {
        SCOPED_TRACE(AdsSystem::AdTypeName(t));
        EXPECT_EQ(a.fromTovira->LoadAd(t), -1);
        EXPECT_EQ(a.fromTovira->ShowAd(t), -1);
        EXPECT_EQ(a.fromPellix->LoadAd(t), -1);
        EXPECT_EQ(a.fromPellix->ShowAd(t), -1);
        EXPECT_EQ(a.fromTovira->StateOf(t), AdState::Busy);
        EXPECT_EQ(a.fromPellix->StateOf(t), AdState::Busy);
    }
    // The -1 came from the client itself: no request was sent to either network.
    EXPECT_TRUE(a.tovira->LoadRequests.empty());
    EXPECT_TRUE(a.pellix->LoadRequests.empty());
}

TEST(AdsClientsTest, AStartedClientCanLoadEveryTypeItServes) {
    StoreFolder store;
    AdsScene a(store);
    EXPECT_TRUE(a.Logged("Tovira INITIALIZED"));
    EXPECT_TRUE(a.Logged("PellixAds INITIALIZED"));
    EXPECT_TRUE(a.fromTovira->IsUsable());
    EXPECT_TRUE(a.fromPellix->IsUsable());
    for (AdType t : {AdType::Static, AdType::Video, AdType::Rewarded})
        EXPECT_EQ(a.fromTovira->StateOf(t), AdState::CanLoad);
    EXPECT_EQ(a.fromPellix->VideoAdState(), AdState::CanLoad);
    EXPECT_EQ(a.fromPellix->RewardedAdState(), AdState::CanLoad);
    // The second network has no static adverts.
    EXPECT_EQ(a.fromPellix->StateOf(AdType::Static), AdState::Busy);
    // A type that a usable client does not serve gives 0, nothing started, as opposed to the -1 of
    // a client that failed to start.
    EXPECT_EQ(a.fromPellix->LoadAd(AdType::Static), 0);
    EXPECT_EQ(a.fromTovira->LoadAd(AdType::None), 0);
}

TEST(AdsClientsTest, ToviraLoadsLogTheirOutcomeAndAnAdvertLoadedAlreadyAnswersTwo) {
    struct Case {
        AdType type;
        const char* unit;
        const char* name;
    } cases[] = {{AdType::Static, StaticUnit, "static"},
                 {AdType::Video, VideoUnit, "video"},
                 {AdType::Rewarded, RewardedUnit, "rewarded"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store and scene for each type keep the queued answers, the log and the request
        // counts of one type out of the next.
        StoreFolder store;
        AdsScene a(store, [&](AdsScene& s) {
            // Pushed answers are used up in order, one per load of this unit. The first two loads
            // take these, and the third falls back on the default answer, which succeeds.
            s.tovira->Loads.Push(AdAnswer::Fail("NoFill"), c.unit);
            s.tovira->Loads.Push(AdAnswer::Of({}), c.unit);  // neither an advert nor an error
        });
        const std::string name = c.name;
        // One step per load, in the order of the queued answers. Both failures must return the
        // type to CanLoad, or the next step could not start its load.
        struct Step {
            AdState after;
            std::string line;
        } steps[] = {{AdState::CanLoad, "! - FAIL LOAD Tovira " + name + " ad with error"},
                     {AdState::CanLoad, "! - FAIL LOAD Tovira " + name + " ad: unknown error"},
                     {AdState::CanShow, "LOADED Tovira " + name + " ad"}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.line);
            ASSERT_EQ(a.fromTovira->LoadAd(c.type), 1);
            // The answer is only taken in on a later frame. Until then the type is Busy and a
            // second load is refused with 0.
            EXPECT_EQ(a.fromTovira->StateOf(c.type), AdState::Busy);
            EXPECT_EQ(a.fromTovira->LoadAd(c.type), 0) << "a load runs";
            a.scene.Frames(1);
            EXPECT_TRUE(a.Logged(s.line));
            EXPECT_EQ(a.fromTovira->StateOf(c.type), s.after);
        }
        EXPECT_TRUE(a.Logged(std::string("Issuing Tovira Request for ") + AdsSystem::AdTypeName(c.type)));
        // Counted just before the extra call, so that the comparison isolates it: answer 2 must
        // come without a new request, and the advert already held must not be replaced.
        const size_t requests = a.tovira->LoadRequests.size();
        EXPECT_EQ(a.fromTovira->LoadAd(c.type), 2);
        EXPECT_EQ(a.tovira->LoadRequests.size(), requests);
        EXPECT_EQ(a.tovira->DestroyedAds, 0) << "the loaded advert is kept";
    }
}

TEST(AdsClientsTest, PellixAdsLoadsLogTheirPlacementAndOutcome) {
    StoreFolder store;
    // The failure is queued for the video placement only, so the rewarded load gets the default
    // answer and succeeds.
    AdsScene a(store, [](AdsScene& s) { s.pellix->Loads.Push(AdAnswer::Fail("NoFill"), VideoPlacement); });
    ASSERT_EQ(a.fromPellix->LoadAd(AdType::Video), 1);
    // Started while the video load is still running: being Busy holds for one type, not for the
    // whole client.
    ASSERT_EQ(a.fromPellix->LoadAd(AdType::Rewarded), 1);
    a.scene.Frames(1);
    EXPECT_TRUE(a.Logged("Issuing PellixAds Request for video"));
    EXPECT_TRUE(a.Logged("! - FAIL LOAD PellixAds video : NoFill"));
    EXPECT_TRUE(a.Logged("LOADED PellixAds rewardedVideo"));
    EXPECT_EQ(a.fromPellix->VideoAdState(), AdState::CanLoad);
    EXPECT_EQ(a.fromPellix->RewardedAdState(), AdState::CanShow);
    EXPECT_EQ(a.fromPellix->LoadAd(AdType::Rewarded), 2);
}

TEST(AdsClientsTest, TheConsentReachesBothNetworks) {
    // Levels 1 and 2 differ only in `sameAppKey`; both ask for adverts that are not personalised.
    // Only level 3 turns `npa` to "0" and the second network's consent to "true", so those two
    // strings always move in opposite directions.
    struct Case {
        int consent;
        bool sameAppKey;
        const char* npa;
        const char* gdprConsent;
        const char* logLine;
    } cases[] = {{1, false, "1", "false", "GDPR NO CONSENT"},
                 {2, true, "1", "false", "GDPR PARTIAL CONSENT"},
                 {3, true, "0", "true", "GDPR FULL CONSENT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.consent);
        StoreFolder store;
        AdsScene a(store, [&](AdsScene&) { Settings::SetInt(AdsSystem::GDPRConsentKey, c.consent); });
        EXPECT_TRUE(a.Logged(c.logLine));
        ASSERT_EQ(a.tovira->Configurations.size(), 1u);
        EXPECT_EQ(a.tovira->Configurations[0].SameAppKeyEnabled, c.sameAppKey);
        // The `npa` value travels with each advert request, not with the configuration, so a load
        // is needed before it can be checked.
        a.fromTovira->LoadAd(AdType::Static);
        ASSERT_EQ(a.tovira->LoadRequests.size(), 1u);
        const std::string* npa = a.tovira->LoadRequests[0].Request.Extra("npa");
        // Stops here when the value is missing, since the next line dereferences the pointer.
        ASSERT_NE(npa, nullptr);
        EXPECT_EQ(*npa, c.npa);
        const std::string* gdpr = a.pellix->MetaDataValue("gdpr", "consent");
        ASSERT_NE(gdpr, nullptr);
        EXPECT_EQ(*gdpr, c.gdprConsent);
        EXPECT_EQ(a.scene.ui->RewardedAds.infoText, a.ads->ConsentWarning());
        // Partial consent still carries a warning; only full consent leaves it empty.
        EXPECT_EQ(a.ads->ConsentWarning().empty(), c.consent == 3);
    }
}

// The store may hold what no box answer gives: the player is asked again rather than the networks started
// with a consent nobody gave.
TEST(AdsClientsTest, AStoredConsentThatIsNoAnswerStartsNothingAndIsKeptUntilAsked) {
    // The accepted answers are 1 to 3. The rows take the values just outside on both sides, 0 and
    // 4, a negative one, and the two ends of the range.
    struct Case {
        int stored;
        bool started;
    } cases[] = {{-2, false}, {0, false}, {4, false}, {1, true}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreFolder store;
        AdsScene a(store, [&](AdsScene&) { Settings::SetInt(AdsSystem::GDPRConsentKey, c.stored); });
        EXPECT_EQ(a.ads->InitsCalledAlready(), c.started);
        // A rejected value is not copied into `Consent`, which stays 0.
        EXPECT_EQ(a.ads->Consent, c.started ? c.stored : 0);
        // The fallback -99 equals none of the stored values, so a deleted key would show up as a
        // difference.
        EXPECT_EQ(Settings::GetInt(AdsSystem::GDPRConsentKey, -99), c.stored);
    }
}

TEST(AdsClientsTest, ANewConsentRefreshesTheSecondNetworkWithoutStartingAgain) {
    StoreFolder store;
    AdsScene a(store);
    // The scene has already started both networks, so this second call must only pass the answer
    // on and store it. The counts of 1 below are those of the first start.
    a.ads->SetGDPRConsentAndInit(1);
    EXPECT_EQ(*a.pellix->MetaDataValue("gdpr", "consent"), "false");
    EXPECT_EQ(a.tovira->InitializeCalls, 1);
    EXPECT_EQ(a.pellix->Initializations.size(), 1u);
    EXPECT_EQ(Settings::GetInt(AdsSystem::GDPRConsentKey, -1), 1);
}

TEST(AdsClientsTest, WhichEndsOfAShowPay) {
    // What pays depends on the network and the type. On Tovira a rewarded advert pays on its
    // Rewards event, even one that comes after the close, while a static one pays on closing,
    // skipped or not. On PellixAds a video pays even when skipped, but a rewarded one only when
    // completed. The sums are 50 for static, 150 for video and 250 for rewarded.
    struct Case {
        const char* name;
        AdsNetwork network;
        AdType type;
        std::vector<AdEvent> events;
        int coins;
        std::vector<std::string> lines;
    } cases[] = {
        {"Tovira rewarded closed without its reward",
         AdsNetwork::Tovira,
         AdType::Rewarded,
         {AdEvent::Opens, AdEvent::Completes},
         0,
         {"STARTED Tovira rewarded ad", "COMPLETED Tovira rewarded ad"}},
        {"Tovira rewarded watched",
         AdsNetwork::Tovira,
         AdType::Rewarded,
         {AdEvent::Opens, AdEvent::Rewards, AdEvent::Completes},
         250,
         {"STARTED Tovira rewarded ad", "REWARDED from Tovira rewarded video",
          "COMPLETED Tovira rewarded ad"}},
        {"Tovira static closed",
         AdsNetwork::Tovira,
         AdType::Static,
         {AdEvent::Opens, AdEvent::IsSkipped},
         50,
         {"STARTED Tovira static ad", "COMPLETED & REWARDED Tovira static ad"}},
        {"Tovira video fails to show",
         AdsNetwork::Tovira,
         AdType::Video,
         {AdEvent::Fails},
         0,
         {"FAIL SHOW Tovira video ad"}},
        {"PellixAds video skipped",
         AdsNetwork::PellixAds,
         AdType::Video,
         {AdEvent::Opens, AdEvent::IsSkipped},
         150,
         {"STARTED PellixAds video", "COMPLETED PellixAds video", "REWARDED from PellixAds video"}},
        {"PellixAds rewarded skipped",
         AdsNetwork::PellixAds,
         AdType::Rewarded,
         {AdEvent::Opens, AdEvent::IsSkipped},
         0,
         {"STARTED PellixAds rewardedVideo", "COMPLETED PellixAds rewardedVideo"}},
        {"PellixAds rewarded completed",
         AdsNetwork::PellixAds,
         AdType::Rewarded,
         {AdEvent::Opens, AdEvent::Clicks, AdEvent::Completes},
         250,
         {"STARTED PellixAds rewardedVideo", "COMPLETED PellixAds rewardedVideo",
          "REWARDED from PellixAds rewardedVideo"}},
        {"PellixAds rewarded fails to show",
         AdsNetwork::PellixAds,
         AdType::Rewarded,
         {AdEvent::Fails},
         0,
         {"! - FAIL SHOW PellixAds rewardedVideo : NoFill"}},
        // A network may repeat an event or report a show nobody asked for: each show pays at most once, and
        // only a show the client started pays at all.
        {"Tovira static closed twice",
         AdsNetwork::Tovira,
         AdType::Static,
         {AdEvent::Opens, AdEvent::Completes, AdEvent::Completes},
         50,
         {}},
        {"Tovira rewarded rewarded twice",
         AdsNetwork::Tovira,
         AdType::Rewarded,
         {AdEvent::Opens, AdEvent::Rewards, AdEvent::Rewards, AdEvent::Completes},
         250,
         {}},
        {"Tovira reward after the close",
         AdsNetwork::Tovira,
         AdType::Rewarded,
         {AdEvent::Opens, AdEvent::Completes, AdEvent::Rewards},
         250,
         {}},
        {"Tovira closed after failing to show",
         AdsNetwork::Tovira,
         AdType::Video,
         {AdEvent::Fails, AdEvent::Completes},
         0,
         {}},
        {"PellixAds completed twice",
         AdsNetwork::PellixAds,
         AdType::Rewarded,
         {AdEvent::Opens, AdEvent::Completes, AdEvent::Completes},
         250,
         {}},
        {"PellixAds completed after failing",
         AdsNetwork::PellixAds,
         AdType::Video,
         {AdEvent::Fails, AdEvent::Completes},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder store;
        // The chosen network plays the row's events, in their order, for each show it is asked
        // for.
        AdsScene a(store, [&](AdsScene& s) { s.EveryShowOn(c.network, c.events); });
        a.LoadOnBoth(c.type);
        // Drops the lines of the start and the loads, so that the log compared below holds the
        // show alone.
        a.log.Clear();
        ASSERT_TRUE(a.ads->ShowAd(c.type));
        a.scene.Frames(1);
        // The player begins with 200 coins, so a skipped PellixAds video ends at 350 and a failed
        // show stays at 200.
        EXPECT_EQ(a.Coins(), 200 + c.coins);
        // Rows with an empty list check only coins and state. Where lines are given, the whole log
        // must match in order, which also proves that a click adds no line of its own.
        if (!c.lines.empty()) {
            EXPECT_EQ(a.AdLog(), c.lines);
        }
        // Each way a show can end, failure included, must free the type for a new load; otherwise
        // that network would offer no more adverts of this type.
        EXPECT_EQ(
            c.network == AdsNetwork::Tovira ? a.fromTovira->StateOf(c.type) : a.fromPellix->StateOf(c.type),
            AdState::CanLoad);
    }
}

TEST(AdsClientsTest, AShowNobodyStartedPaysNothingAndLeavesALoadedAdvertReady) {
    StoreFolder store;
    AdsScene a(store);
    a.LoadOnBoth(AdType::Rewarded);
    // Calls the client's listener directly, without a ShowAd before it. The placement and the
    // completed state are those of a paying show, so only the missing start can be the reason for
    // not paying.
    a.fromPellix->OnShowComplete(RewardedPlacement, PellixAdsSdk::CompletionState::Completed);
    // Gives a payment put off to the next frame the chance to arrive before the coins are checked.
    a.scene.Frames(1);
    EXPECT_EQ(a.Coins(), 200);
    EXPECT_EQ(a.fromPellix->RewardedAdState(), AdState::CanShow);
}

// An advert that can no longer be shown would hold its type in CanShow for good.
TEST(AdsClientsTest, AnExpiredToviraAdvertIsDroppedAndItsTypeLoadsAgain) {
    StoreFolder store;
    AdsScene a(store);
    a.fromTovira->LoadAd(AdType::Static);
    a.scene.Frames(1);
    ASSERT_EQ(a.fromTovira->StaticAdState(), AdState::CanShow);
    // The client is not told of this: its state stays CanShow until a show is tried and it finds
    // the advert unusable.
    a.tovira->ExpireLoadedAds();
    // The answer is 0 and not -1, since the client itself still works. The call drops the advert
    // without asking the network to show it.
    EXPECT_EQ(a.fromTovira->ShowAd(AdType::Static), 0);
    EXPECT_EQ(a.fromTovira->StaticAdState(), AdState::CanLoad);
    EXPECT_EQ(a.tovira->DestroyedAds, 1);
    EXPECT_TRUE(a.tovira->ShowRequests.empty());
    // The answer 1 shows a real new request; 2 would mean that the client still counted the
    // expired advert as loaded.
    EXPECT_EQ(a.fromTovira->LoadAd(AdType::Static), 1);
}

TEST(AdsClientsTest, InTestModeToviraUsesTheSampleUnitsAndPellixAdsIsToldSo) {
    StoreFolder store;
    // The key is stored before the start because PellixAds receives the test mode as part of its
    // initialisation.
    AdsScene a(store, [](AdsScene&) { Settings::SetInt(AdsSystem::SampleAdsKey, 1); });
    a.LoadOnBoth(AdType::Rewarded);
    ASSERT_EQ(a.tovira->LoadRequests.size(), 1u);
    EXPECT_EQ(a.tovira->LoadRequests[0].UnitId, AdsFromTovira::SampleRewardedId);
    ASSERT_EQ(a.pellix->Initializations.size(), 1u);
    EXPECT_TRUE(a.pellix->Initializations[0].TestMode);
    // Test mode is a separate flag here: the app identifier is still handed over along with it.
    EXPECT_EQ(a.pellix->Initializations[0].AppId, "islandflight");
}

TEST(AdsClientsTest, PellixAdsStartsOnlyWithAnAppIdentifierOnASupportedPlatform) {
    // The first two rows each lack one of the two conditions, so neither is enough alone.
    struct Case {
        const char* name;
        const char* appId;
        bool supported;
        size_t starts;
    } cases[] = {{"no identifier", "", true, 0},
                 {"unsupported", "islandflight", false, 0},
                 {"both", "islandflight", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder store;
        // Both values have to be in place before the client starts, as they decide whether it
        // calls the network at all.
        AdsScene a(store, [&](AdsScene& s) {
            s.fromPellix->PellixAdsAndroidId = c.appId;
            s.pellix->Supported = c.supported;
        });
        EXPECT_EQ(a.pellix->Initializations.size(), c.starts);
        EXPECT_EQ(a.fromPellix->IsUsable(), c.starts > 0);
    }
}

TEST(AdsClientsTest, AnswersArrivingAfterAClientWentFindNobody) {
    StoreFolder store;
    // Tovira's answers come from another thread, so they can arrive at a moment when no frame is
    // running.
    AdsScene a(store, [](AdsScene& s) { s.tovira->Loads.SetDefault(AdAnswer::Succeed().FromThread()); });
    a.fromTovira->LoadAd(AdType::Rewarded);
    a.fromPellix->LoadAd(AdType::Rewarded);
    // Makes sure the threaded answers have been given before the clients go. No frame has run
    // since the loads, so the clients have not taken them in yet; without the wait, an answer
    // could come too late for the test to notice it.
    a.tovira->WaitForThreads();
    // The clients go at once, with their answers still outstanding. Both pointers in the scene are
    // dangling from here on and must not be used again.
    a.scene.world.DestroyImmediate(a.fromTovira);
    a.scene.world.DestroyImmediate(a.fromPellix);
    // Removes the lines about the requests, so any line found after the frames would come from an
    // answer that still reached a client.
    a.log.Clear();
    a.scene.Frames(2);
    EXPECT_TRUE(a.AdLog().empty());
}

}  // namespace
