// The stand-in advertising layer: the offline networks the game gets on this machine, and the scripted
// ones tests use, answering as queued at once, frames later or from a thread of their own.
#include <gtest/gtest.h>

#include <thread>

#include "engine/ads/AdAnswerQueue.h"
#include "engine/ads/AdDelivery.h"
#include "engine/ads/AdNetworks.h"
#include "engine/ads/ScriptedPellixAds.h"
#include "engine/ads/ScriptedTovira.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

using Event = AdAnswer::Event;

// Every notification of the second network, as a line.
struct RecordingListener : PellixAdsSdk::Listener {
    // Lines are appended without a lock and in the order the calls arrive, so this suits answers
    // given on the test's own thread. Comparing the whole list checks order as well as content.
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("started"); }
    void OnInitializationFailed(const std::string& e, const std::string&) override {
        heard.push_back("start failed " + e);
    }
    void OnLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnFailedToLoad(const std::string& p, const std::string&, const std::string&) override {
        // Only the first argument is kept, so an expected line for a failed load shows no error,
        // while a failed show's line ends with one.
        heard.push_back("load failed " + p);
    }
    void OnShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnShowComplete(const std::string& p, PellixAdsSdk::CompletionState s) override {
        // Any state other than Skipped is written as completed.
        heard.push_back((s == PellixAdsSdk::CompletionState::Skipped ? "skipped " : "completed ") + p);
    }
    void OnShowFailure(const std::string& p, const std::string& e, const std::string&) override {
        heard.push_back("show failed " + p + " " + e);
    }
};

// Each queued answer is used up by one Take, while the default can be taken again and again. The
// error text serves as a label that tells which source an answer came from.
TEST(AdAnswerQueueTest, AnIdentifiersOwnAnswersComeFirstThenTheSharedOnesThenTheDefault) {
    AdAnswerQueue q;
    q.Push(AdAnswer::Fail("shared"));
    // Pushed after the shared answer and still taken first, so the identifier decides before the
    // order of pushing does.
    q.Push(AdAnswer::Fail("own"), "unit");
    q.SetDefault(AdAnswer::Fail("default"));
    struct Step {
        const char* id;
        // For "unit" the three takes empty its own queue, then the shared one, then reach the
        // default. "other" finds the shared answer already used and gets the default too.
        const char* error;
    } steps[] = {{"unit", "own"}, {"unit", "shared"}, {"unit", "default"}, {"other", "default"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.error);
        std::optional<AdAnswer> a = q.Take(s.id);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->Error, s.error);
    }
    // Both queues are empty by now, so without the default Take has nothing to return.
    q.ClearDefault();
    EXPECT_FALSE(q.Take("unit").has_value()) << "with nothing queued the call is never answered";
}

TEST(AdDeliveryTest, WorkRunsWithinTheCallAfterItsFramesOrOnAThreadOfItsOwn) {
    AdDelivery d;
    std::vector<std::string> ran;
    // Queued first but run last: the number of frames sets the order, not the order of the Deliver
    // calls.
    d.Deliver(AdAnswer::Succeed().AfterFrames(2), [&] { ran.push_back("two frames"); });
    d.Deliver(AdAnswer::Succeed().AfterFrames(1), [&] { ran.push_back("one frame"); });
    d.Deliver(AdAnswer::Succeed(), [&] { ran.push_back("at once"); });
    // No Frame call has been made yet, so only the work without a delay has run.
    EXPECT_EQ(ran, std::vector<std::string>{"at once"});
    d.Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"at once", "one frame"}));
    d.Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"at once", "one frame", "two frames"}));
    EXPECT_EQ(d.Waiting(), 0u);

    std::thread::id worker;
    d.Deliver(AdAnswer::Succeed().FromThread(), [&] { worker = std::this_thread::get_id(); });
    // The join must come before worker is read: it makes sure the work has finished and its write
    // is visible here.
    d.JoinThreads();
    // A default-constructed id stands for no thread, so this shows that the work ran at all. The
    // next check shows that it ran elsewhere.
    EXPECT_NE(worker, std::thread::id());
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(AdNetworksTest, OfflineNetworksFailEveryStartAndLoad) {
    World world;
    AdNetworks& n = AdNetworks::Of(world);
    // Starts as true so that the false below can only come from the callback, which must therefore
    // have run before Initialize returned.
    bool started = true;
    n.tovira().Initialize([&](std::optional<ToviraSdk::InitStatus> s) { started = s.has_value(); });
    EXPECT_FALSE(started);
    std::optional<ToviraSdk::AdError> loadError;
    n.tovira().Load(ToviraSdk::AdFormat::Rewarded, "unit", {},
                    [&](std::shared_ptr<ToviraSdk::FullScreenAd> ad, std::optional<ToviraSdk::AdError> e) {
                        EXPECT_EQ(ad, nullptr);
                        loadError = e;
                    });
    ASSERT_TRUE(loadError.has_value());
    EXPECT_EQ(loadError->Name, "NetworkUnavailable");

    auto listener = std::make_shared<RecordingListener>();
    // The same listener goes to all three calls, so one list holds the start, load and show
    // failures in order.
    n.pellixAds().Initialize("app", false, listener);
    n.pellixAds().Load("video", listener);
    n.pellixAds().Show("video", listener);
    EXPECT_FALSE(n.pellixAds().IsInitialized());
    EXPECT_EQ(listener->heard,
              (std::vector<std::string>{"start failed NetworkUnavailable", "load failed video",
                                        "show failed video NetworkUnavailable"}));
}

// A loaded first-network advert and the events its show reports.
struct LoadedAd {
    // Must be set before Listen, which writes the handlers into the advert.
    std::shared_ptr<ToviraSdk::FullScreenAd> ad;
    std::vector<std::string> events;
    int rewards = 0;

    // The handlers capture this, so the struct must stay where it is, and alive, for as long as
    // the advert may report. Call it before Show, or the events are missed.
    void Listen() {
        ad->OnOpened = [this] { events.push_back("opened"); };
        ad->OnClosed = [this] { events.push_back("closed"); };
        ad->OnFailedToShow = [this](const ToviraSdk::AdError& e) { events.push_back("failed " + e.Name); };
    }
};

TEST(ScriptedToviraTest, LoadsAreRecordedWithTheirRequestAndShowsReportTheirEventsInOrder) {
    World world;  // the records take the real time
    ScriptedTovira t;
    t.Loads.SetDefault(AdAnswer::Succeed());
    t.Shows.Push(AdAnswer::Show({Event::Opens, Event::Rewards, Event::Completes}), "rewarded");
    // A reward is scripted here as well, so the count of 0 expected for this unit comes from its
    // format and not from a script without a reward.
    t.Shows.Push(AdAnswer::Show({Event::Opens, Event::Rewards, Event::IsSkipped}), "static");
    ToviraSdk::AdRequest request{{{"npa", "0"}}};
    struct Case {
        const char* unit;
        ToviraSdk::AdFormat format;
        int rewards;  // a full-screen advert ignores the reward callback
    } cases[] = {{"rewarded", ToviraSdk::AdFormat::Rewarded, 1},
                 {"static", ToviraSdk::AdFormat::FullScreen, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        LoadedAd loaded;
        t.Load(c.format, c.unit, request,
               [&](std::shared_ptr<ToviraSdk::FullScreenAd> ad, std::optional<ToviraSdk::AdError>) {
                   loaded.ad = std::move(ad);
               });
        ASSERT_NE(loaded.ad, nullptr);
        loaded.Listen();
        EXPECT_TRUE(loaded.ad->CanShowAd());
        loaded.ad->Show([&](const ToviraSdk::Reward&) { ++loaded.rewards; });
        // Both scripts give the same list: a completed and a skipped show each end in closed, and
        // a reward arrives through the callback passed to Show, not as an event.
        EXPECT_EQ(loaded.events, (std::vector<std::string>{"opened", "closed"}));
        EXPECT_EQ(loaded.rewards, c.rewards);
        EXPECT_FALSE(loaded.ad->CanShowAd()) << "an advert is shown once";
        EXPECT_EQ(t.LoadRequests.back().UnitId, c.unit);
        ASSERT_NE(t.LoadRequests.back().Request.Extra("npa"), nullptr);
        EXPECT_EQ(*t.LoadRequests.back().Request.Extra("npa"), "0");
    }
    ASSERT_EQ(t.ShowRequests.size(), 2u);
    EXPECT_TRUE(t.ShowRequests[0].WithReward);
    // False even though this show was given a reward callback too. The records follow the order of
    // the shows, so index 1 is "static".
    EXPECT_FALSE(t.ShowRequests[1].WithReward);
}

TEST(ScriptedToviraTest, ExpiredAndDestroyedAdvertsCanNoLongerBeShown) {
    World world;  // the records take the real time
    ScriptedTovira t;
    t.Loads.SetDefault(AdAnswer::Succeed());
    std::vector<std::shared_ptr<ToviraSdk::FullScreenAd>> ads;
    for (const char* unit : {"a", "b"})
        t.Load(ToviraSdk::AdFormat::FullScreen, unit, {},
               [&](std::shared_ptr<ToviraSdk::FullScreenAd> ad, std::optional<ToviraSdk::AdError>) {
                   ads.push_back(std::move(ad));
               });
    ASSERT_EQ(ads.size(), 2u);
    ads[1]->Destroy();
    // Repeated on purpose: the second call must leave the counter at 1.
    ads[1]->Destroy();
    EXPECT_EQ(t.DestroyedAds, 1) << "destroying twice counts once";
    EXPECT_FALSE(ads[1]->CanShowAd());
    // Destroying one advert leaves the other showable, which also proves that the expiry below is
    // what ends it.
    EXPECT_TRUE(ads[0]->CanShowAd());
    t.ExpireLoadedAds();
    EXPECT_FALSE(ads[0]->CanShowAd());
}

TEST(ScriptedToviraTest, AnAnswerFromAThreadCallsBackOnThatThread) {
    World world;  // the records take the real time
    ScriptedTovira t;
    t.Starts.Push(AdAnswer::Succeed().FromThread());
    std::thread::id caller;
    bool started = false;
    t.Initialize([&](std::optional<ToviraSdk::InitStatus> s) {
        caller = std::this_thread::get_id();
        started = s.has_value();
    });
    // Needed before the locals are read, since the callback writes them from the other thread
    // through references.
    t.WaitForThreads();
    // Also guards the next check, because a caller id that was never set would differ from this
    // thread's id as well.
    EXPECT_TRUE(started);
    EXPECT_NE(caller, std::this_thread::get_id());
    EXPECT_EQ(t.InitializeCalls, 1);
}

TEST(ScriptedPellixAdsTest, ShowsReportCompletedOrSkippedAndTheLastMetaDataCounts) {
    World world;
    ScriptedPellixAds p;
    p.Starts.Push(AdAnswer::Succeed());
    p.Shows.Push(AdAnswer::Show({Event::Opens, Event::IsSkipped}), "video");
    // A failing show still reports its start first, so "rewarded" adds two lines to the list.
    p.Shows.Push(AdAnswer::ShowFails("NoFill"), "rewarded");
    auto listener = std::make_shared<RecordingListener>();
    p.Initialize("app", true, listener);
    EXPECT_TRUE(p.IsInitialized());
    p.Show("video", listener);
    p.Show("rewarded", listener);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"started", "start video", "skipped video",
                                                         "start rewarded", "show failed rewarded NoFill"}));
    ASSERT_EQ(p.Initializations.size(), 1u);
    EXPECT_TRUE(p.Initializations[0].TestMode);

    p.SetMetaData({"gdpr", {{"consent", "false"}}});
    // Uses the same key under another category, to show that it does not disturb the "gdpr" value.
    p.SetMetaData({"other", {{"consent", "x"}}});
    p.SetMetaData({"gdpr", {{"consent", "true"}}});
    ASSERT_NE(p.MetaDataValue("gdpr", "consent"), nullptr);
    EXPECT_EQ(*p.MetaDataValue("gdpr", "consent"), "true");
    // An unknown key gives null, which a caller can tell apart from an empty value.
    EXPECT_EQ(p.MetaDataValue("gdpr", "missing"), nullptr);
}

}  // namespace
