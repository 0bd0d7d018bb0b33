// The coins menu and the rewarded-ads box: the regular-adverts switch, packs bought and watched to their
// end, the banner after each reward on real time, and the developer's advert log.
#include <gtest/gtest.h>

#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "shell/MenuCoins.h"
#include "shell/MenuEndMission.h"
#include "tests/shell/AdsFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// Creates a named object under the parent and returns the component added to it, so that a label
// or sprite can be assigned to a menu field in one expression. Parts that the tests switch on and
// off as objects are made with World::Create directly, because those fields hold the object and
// not a component.
template <class W>
W* Widget(World& world, const char* name, Transform* parent) {
    return world.Create(name, parent)->AddComponent<W>();
}

// The fixture scene's coins menu with its labels and blocks, and the UI manager's box with its parts.
void BuildCoinsMenuAndBox(AdsScene& a) {
    World& w = a.scene.world;
    UIManager& ui = *a.scene.ui;
    MenuCoins* coins = ui.CoinsMenu.get();
    Transform* c = coins->transform();
    coins->FundsLabel = Widget<UILabel>(w, "Funds", c);
    coins->FundsLabelOnBttn = Widget<UILabel>(w, "FundsOnBttn", c);
    coins->RegularAdsLabel = Widget<UILabel>(w, "Regular", c);
    // This alpha is the look of the switch while it is off. The menu has to take it from the
    // scene: the first test expects 1 while adverts are on and 0.4 again after the tap.
    coins->RegularAdsLabel->SetAlpha(0.4f);
    coins->RegularRewardLabel = Widget<UILabel>(w, "RegularReward", c);
    coins->RegularWingsSprite = Widget<UISprite>(w, "RegularCoin", c);
    coins->ContainerAdsPacks = w.Create("Packs", c);
    coins->ContainerRegulars = w.Create("Regulars", c);
    coins->NotEnoughFunds = w.Create("NotEnough", c);

    UIManager::RewardedAdsContainer& box = ui.RewardedAds;
    GameObject* root = w.Create("Box", ui.transform());
    Transform* r = root->transform();
    box.Container = root;
    GameObject* banner = w.Create("Banner", ui.transform());
    auto* tween = banner->AddComponent<TweenAlpha>();
    banner->AddComponent<UISprite>();
    // The receiver is called by a name held in a string, which the compiler can't check. If the
    // handler is renamed, only the test that waits for the banner to leave will notice.
    tween->eventReceiver = ui.gameObject();
    tween->callWhenFinished = "OnAfterRewardTweenComplete";
    // Five frames of 50 ms, short enough for the tween to end within the ten frames the banner
    // test allows it.
    tween->duration = 0.25f;
    box.AfterRewardTweener = tween;
    box.AfterRewardLargeLabel = Widget<UILabel>(w, "Large", banner->transform());
    box.AfterRewardSmallLabel = Widget<UILabel>(w, "Small", banner->transform());
    banner->SetActive(false);
    box.SubContainerRewarded = w.Create("Rewarded", r);
    // Four different numbers, so that a test can tell which one was used: the coins menu takes its
    // x from the first, the end menu its x from the third and its y from the fourth. PosInfoAd
    // below is read the same way.
    box.PosRewarded = {10, 20, 30, 40};
    box.SubContainerOnePack = w.Create("OnePack", r);
    box.SubContainerCrtPack = w.Create("CrtPack", r);
    box.SubContainerCrtPack->SetActive(false);
    box.PosPack = {1, 2, 3, 4};
    Transform* pack = box.SubContainerCrtPack->transform();
    box.CrtPackLabel = Widget<UILabel>(w, "Chose", pack);
    box.RemainingLabel = Widget<UILabel>(w, "Left", pack);
    box.NumAdsLabel = Widget<UILabel>(w, "Num", pack);
    box.ButtonLabel = Widget<UILabel>(w, "Button", pack);
    // The bar gets a parent of its own because the tests read from that parent whether the loading
    // display is shown.
    GameObject* loading = w.Create("Loading", pack);
    box.LoadingBar = Widget<UISprite>(w, "Bar", loading->transform());
    box.InfoAdNetwork = w.Create("Info", r);
    box.InfoAdNetworkLabel = Widget<UILabel>(w, "Text", box.InfoAdNetwork->transform());
    box.PosInfoAd = {5, 6, 7, 8};
    box.LogAdNetwork = w.Create("Log", r);
    for (int i = 0; i < 3; ++i) {
        UILabel* l = Widget<UILabel>(w, "Line", box.LogAdNetwork->transform());
        // The labels stand at heights 100, 80 and 60. The log test expects index 0 to stay the
        // highest after the texts have moved up, so the order of creation matters.
        l->transform()->SetLocalPosition(Vector3(0, 100.0f - 20 * i, 0));
        box.LogAdNetworkLabels.emplace_back(l);
    }
    // The box starts switched off, so a container found active later was switched on by a menu
    // taking the box.
    root->SetActive(false);
}

// An advert scene with the coins menu and the box already wired. The optional callback runs after
// both exist, so a test can still change them or set how the networks answer.
struct CoinsScene {
    explicit CoinsScene(const StoreFolder& store, const std::function<void(AdsScene&)>& more = {})
        : a(store, [&](AdsScene& s) {
              BuildCoinsMenuAndBox(s);
              // Calling an empty std::function throws, and most tests pass none.
              if (more) more(s);
          }) {}
    MenuCoins* Coins() const { return a.scene.ui->CoinsMenu.get(); }
    UIManager::RewardedAdsContainer& Box() const { return a.scene.ui->RewardedAds; }
    // Activates the menu and runs one frame, after which the tests expect the box to belong to the
    // coins menu and to stand at its position there.
    void ShowCoins() {
        Coins()->SetActive(true);
        a.scene.Frames(1);
    }
    AdsScene a;
};

TEST(CoinsMenuTest, TheSwitchShowsWhetherRegularAdvertsAreOnAndThePlayersTapTogglesIt) {
    StoreFolder store;
    CoinsScene s(store);
    auto click = GiveClickSound(*s.a.scene.ui);
    MenuCoins* coins = s.Coins();
    // The menu has not been shown in this test, so both labels must already be filled when the
    // scene is ready.
    EXPECT_EQ(coins->FundsLabel->text, std::to_string(s.a.Coins()));
    EXPECT_EQ(coins->FundsLabelOnBttn->text, std::to_string(s.a.Coins()));
    ASSERT_TRUE(s.a.ads->CanShowRegularAds()) << "a fresh install shows regular adverts";
    EXPECT_EQ(coins->RegularAdsLabel->text, "ENABLED");
    EXPECT_FLOAT_EQ(coins->RegularAdsLabel->alpha(), 1);
    // Counted before the two calls below, so that the last check proves that exactly one of them
    // clicked.
    int clicks = s.a.scene.Clicks();
    // A sender marks the call as the player's tap. The same handler called with null below must
    // leave the setting as it is.
    coins->OnShowRegularAds(coins->gameObject());
    EXPECT_FALSE(s.a.ads->CanShowRegularAds());
    // The default of -1 differs from both values of the switch, so a key that was never written
    // fails here instead of passing as off.
    EXPECT_EQ(Settings::GetInt(AdsSystem::RegularAdsKey, -1), 0);
    EXPECT_EQ(coins->RegularAdsLabel->text, "DISABLED");
    EXPECT_FLOAT_EQ(coins->RegularAdsLabel->alpha(), 0.4f) << "the alpha the scene gave it";
    EXPECT_FLOAT_EQ(coins->RegularRewardLabel->alpha(), 0.4f);
    EXPECT_FLOAT_EQ(coins->RegularWingsSprite->alpha(), 0.4f);
    coins->OnShowRegularAds(nullptr);
    EXPECT_FALSE(s.a.ads->CanShowRegularAds()) << "without a sender only the text is refreshed";
    EXPECT_EQ(s.a.scene.Clicks(), clicks + 1) << "only the player's tap clicks";
}

TEST(CoinsMenuTest, APackGrantsItsCoinsAtOnceAndHidesTheOffersUntilItsLastAdvert) {
    StoreFolder store;
    CoinsScene s(store);
    s.ShowCoins();
    auto& box = s.Box();
    EXPECT_EQ(box.Menu(), s.Coins());
    EXPECT_FALSE(box.SubContainerOnePack->activeSelf()) << "the coins menu has its three offers";
    EXPECT_FLOAT_EQ(box.SubContainerRewarded->transform()->localPosition().x, 10);
    // The tests compare with the balance found at the start and so don't depend on what a new
    // player owns.
    int before = s.a.Coins();
    s.a.scene.ui->OnGet6AdsPack();
    EXPECT_EQ(s.a.Coins(), before + 1000);
    EXPECT_EQ(s.Coins()->FundsLabel->text, std::to_string(before + 1000));
    EXPECT_FALSE(s.Coins()->ContainerAdsPacks->activeSelf());
    EXPECT_FALSE(s.Coins()->ContainerRegulars->activeSelf());
    EXPECT_TRUE(box.SubContainerCrtPack->activeSelf());
    EXPECT_EQ(box.CrtPackLabel->text, "YOU CHOSE AN ADS-PACK FOR +1000");
    EXPECT_EQ(box.RemainingLabel->text, "6 ADS LEFT TO WATCH");
    EXPECT_EQ(box.NumAdsLabel->text, "6 / 6");
    EXPECT_EQ(box.afterRewardLargeText, "YOU GOT +1000");
    EXPECT_EQ(box.afterRewardSmallText, "FROM ADS-PACK");

    // Five of the six adverts are paid here, counting down from 5 to 1. The last one is left for
    // the code below because it ends the pack and has results of its own.
    for (int left = 5; left >= 1; --left) {
        s.a.ads->QueueRewardAd(AdType::Video);
        s.a.scene.Frames(1);
        s.a.scene.ui->RefreshRewardedAdsMode();
        EXPECT_EQ(box.NumAdsLabel->text, std::to_string(left) + " / 6");
    }
    EXPECT_EQ(box.RemainingLabel->text, "1 AD LEFT TO WATCH");
    EXPECT_FALSE(s.Coins()->ContainerAdsPacks->activeSelf());
    // No refresh is called by hand after this one: finishing the pack must itself bring the offers
    // back.
    s.a.ads->QueueRewardAd(AdType::Video);
    s.a.scene.Frames(1);
    EXPECT_EQ(box.afterRewardLargeText, "ADS-PACK");
    EXPECT_EQ(box.afterRewardSmallText, "COMPLETED");
    EXPECT_FALSE(box.SubContainerCrtPack->activeSelf());
    EXPECT_FALSE(box.SubContainerOnePack->activeSelf()) << "not on the coins menu";
    EXPECT_TRUE(s.Coins()->ContainerAdsPacks->activeSelf());
    EXPECT_TRUE(s.Coins()->ContainerRegulars->activeSelf());
    EXPECT_EQ(s.a.Coins(), before + 1000) << "the pack's adverts pay nothing more";
}

TEST(CoinsMenuTest, OnTheEndMenuTheFinishedPackGivesWayToTheSingleOffer) {
    StoreFolder store;
    CoinsScene s(store);
    // A pack of a single advert, so that one reward finishes it. It is prepared in the adverts
    // system and not by a button, hence the explicit refresh further down.
    ASSERT_TRUE(s.a.ads->PrepareAdsPack(AdsSystem::PackSmallNumWings, 1));
    auto& box = s.Box();
    box.Reposition(s.a.scene.ui->EndMissionMenu.get(), true, s.a.ads);
    EXPECT_FLOAT_EQ(box.SubContainerRewarded->transform()->localPosition().x, 30);
    EXPECT_FLOAT_EQ(box.InfoAdNetwork->transform()->localPosition().y, 8);
    s.a.scene.ui->RefreshRewardedAdsMode();
    EXPECT_TRUE(box.SubContainerCrtPack->activeSelf());
    EXPECT_FALSE(box.SubContainerOnePack->activeSelf());
    s.a.ads->QueueRewardAd(AdType::Video);
    s.a.scene.Frames(1);
    EXPECT_FALSE(box.SubContainerCrtPack->activeSelf());
    EXPECT_TRUE(box.SubContainerOnePack->activeSelf());
    // Taken off only by the menu it sits on.
    box.Reposition(s.Coins(), false, s.a.ads);
    EXPECT_TRUE(box.Container->activeSelf());
    box.Reposition(s.a.scene.ui->EndMissionMenu.get(), false, s.a.ads);
    EXPECT_FALSE(box.Container->activeSelf());
}

TEST(CoinsMenuTest, WithNoNetworkAPackGrantsNothingAndTheBoxSaysSo) {
    StoreFolder store;
    CoinsScene s(store, [](AdsScene& a) {
        // Both networks answer every start with a failure, which leaves none to deliver the pack's
        // videos.
        a.tovira->Starts.SetDefault(AdAnswer::Fail("NoNetwork"));
        a.pellix->Starts.SetDefault(AdAnswer::Fail("NoNetwork"));
    });
    s.ShowCoins();
    int before = s.a.Coins();
    s.a.scene.ui->OnGet4AdsPack();
    // A pack pays in advance, so the refusal has to come before any coins are added. The offers
    // stay visible for another try.
    EXPECT_EQ(s.a.Coins(), before);
    EXPECT_TRUE(s.Box().InfoAdNetwork->activeSelf());
    EXPECT_EQ(s.Box().InfoAdNetworkLabel->text, AdsSystem::ErrorSystemNotReady);
    EXPECT_TRUE(s.Coins()->ContainerAdsPacks->activeSelf());
}

TEST(CoinsMenuTest, ThePacksWatchButtonLoadsDuringTheCoolOffAndWithoutAReadyVideo) {
    StoreFolder store;
    CoinsScene s(store);
    s.ShowCoins();
    auto& box = s.Box();
    s.a.scene.ui->OnGet4AdsPack();
    // No video loaded yet: held below full.
    EXPECT_EQ(box.ButtonLabel->text, "LOADING...");
    EXPECT_TRUE(box.LoadingBar->transform()->parent()->gameObject()->activeSelf());
    s.a.LoadOnBoth(AdType::Video);
    s.a.scene.Frames(1);
    EXPECT_EQ(box.ButtonLabel->text, "WATCH\nONE AD");
    EXPECT_FALSE(box.LoadingBar->transform()->parent()->gameObject()->activeSelf());
    // A video paid starts the cool-off.
    s.a.ads->QueueRewardAd(AdType::Video);
    // There is no refresh by hand here, so the box has to pick up the cool-off through its own
    // frames.
    s.a.scene.Frames(2);
    EXPECT_EQ(box.ButtonLabel->text, "LOADING...");
    EXPECT_LT(box.LoadingBar->fillAmount, 1);
    EXPECT_EQ(box.RemainingLabel->text, "3 ADS LEFT TO WATCH");
}

TEST(RewardBannerTest, TheBannerComesInTenFramesAfterARewardAndLeavesFourSecondsLaterOnRealTime) {
    StoreFolder store;
    CoinsScene s(store);
    auto& box = s.Box();
    GameObject* banner = box.AfterRewardTweener->gameObject();
    // The time scale is global and would slow later tests, so it is set back at the end. Only
    // non-fatal checks lie between, so a failing one does not skip that line.
    Time::SetTimeScale(0);  // a paused mission
    s.a.scene.ui->AfterAdShown(AdType::Rewarded, 250);
    EXPECT_EQ(box.AfterRewardLargeLabel->text, "YOU GOT +250");
    EXPECT_EQ(box.AfterRewardSmallLabel->text, "FROM REWARDED AD");
    // Nine frames and then one more pin the delay to exactly ten.
    s.a.scene.Frames(9);
    EXPECT_FALSE(banner->activeSelf());
    s.a.scene.Frames(1);
    EXPECT_TRUE(banner->activeSelf()) << "in after ten frames";
    // A second reward while it shows: new texts, and the count starts again.
    s.a.scene.Frames(20);  // 1 s
    s.a.scene.ui->AfterAdShown(AdType::Video, 150);
    EXPECT_EQ(box.AfterRewardSmallLabel->text, "FROM VIDEO AD");
    // The second reward waits its own ten frames, and its four seconds start only then. 79 frames
    // are 3.95 s, so the banner must still show. Counted from the first reward it would have been
    // up for 109 frames, about 5.5 s, and already be gone. The last ten frames cover the remaining
    // 50 ms and the 0.25 s tween.
    s.a.scene.Frames(10);
    // 4 s of real time (frames of 50 ms) at time scale 0, then the tween goes out and the banner with it.
    s.a.scene.Frames(79);
    EXPECT_TRUE(banner->activeSelf());
    s.a.scene.Frames(10);
    EXPECT_FALSE(banner->activeSelf()) << "out four seconds later";
    Time::SetTimeScale(1);
}

TEST(RewardBannerTest, ABannerStillToComeIsDroppedWhenTheGameShows) {
    StoreFolder store;
    CoinsScene s(store);
    auto& box = s.Box();
    s.a.scene.ui->AfterReimbursement(300);
    EXPECT_EQ(box.afterRewardSmallText, "AS REIMBURSEMENT");
    // Three of the ten frames have passed, so the banner is still pending when it is dropped.
    // Twenty more would have brought it in.
    s.a.scene.Frames(3);
    box.AfterRewardTweenCompleted(true);
    s.a.scene.Frames(20);
    EXPECT_FALSE(box.AfterRewardTweener->gameObject()->activeSelf());
}

TEST(AdsLogTest, TheLogKeepsAsManyLinesAsLabelsTheNewestLast) {
    StoreFolder store;
    CoinsScene s(store);
    auto& box = s.Box();
    int first = box.crtLogIndex + 1;
    for (const char* e : {"one", "two", "three", "four"}) s.a.scene.ui->LogAdsNetworkEvent(e);
    ASSERT_EQ(box.LogAdNetworkLabels.size(), 3u);
    const char* want[] = {"two", "three", "four"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(box.LogAdNetworkLabels[i]->text,
                  std::to_string(first + 1 + static_cast<int>(i)) + ". " + want[i]);
        EXPECT_FLOAT_EQ(box.LogAdNetworkLabels[i]->transform()->localPosition().y,
                        100.0f - 20 * static_cast<float>(i));
    }
    // Compared with the state before the call, as the button toggles the log and does not simply
    // open it.
    bool shown = box.LogAdNetwork->activeSelf();
    s.a.scene.ui->OnShowAdsLog();
    EXPECT_NE(box.LogAdNetwork->activeSelf(), shown);
}

}  // namespace
