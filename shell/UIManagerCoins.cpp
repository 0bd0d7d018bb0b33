// The UI manager's side of the coins menu: the advert packs, the advert log's button and the banner's end.
#include "engine/text/Format.h"
#include "shell/AdsSystem.h"
#include "shell/MenuCoins.h"
#include "shell/UIManager.h"

// Each string is the name a message arrives under, so renaming a method is harmless while its
// string stays, but changing the string cuts off its senders.
void UIManager::CoinsMessages(engine::MessageTable<UIManager>& m) {
    m.On("OnGet4AdsPack", &UIManager::OnGet4AdsPack);
    m.On("OnGet6AdsPack", &UIManager::OnGet6AdsPack);
    m.On("OnGet8AdsPack", &UIManager::OnGet8AdsPack);
    m.On("OnShowAdsLog", &UIManager::OnShowAdsLog);
    m.On("OnAfterRewardTweenComplete", &UIManager::OnAfterRewardTweenComplete);
}

void UIManager::OnGet4AdsPack() {
    OnGetAdsPack(::AdsSystem::PackSmallNumWings, 4);
}

void UIManager::OnGet6AdsPack() {
    OnGetAdsPack(::AdsSystem::PackMediumNumWings, 6);
}

void UIManager::OnGet8AdsPack() {
    OnGetAdsPack(::AdsSystem::PackLargeNumWings, 8);
}

// The test stops at a null pointer, so a missing adverts system and a refused pack both land in
// the else branch. That is why the error text there checks the pointer again. The click sounds on
// either outcome.
void UIManager::OnGetAdsPack(int numWings, int numAds) {
    ::AdsSystem* ads = AdsSystem.get();
    if (ads && ads->PrepareAdsPack(numWings, numAds)) {
        RefreshRewardedAdsMode();
        if (MenuCoins* coins = CoinsMenu.get()) coins->EnableDisableAdsPacksAndRegulars();
        // The banner is built from numWings alone: with numWings at 50 it reads "YOU GOT +50",
        // whatever numAds was.
        RewardedAds.ShowAfterReward(engine::Format("YOU GOT +{0}", numWings), "FROM ADS-PACK");
    } else {
        RewardedAds.EnableDisableInfoAdsNetwork(ads ? ads->ErrorText() : ::AdsSystem::ErrorSystemNotReady);
    }
    PlayClickButtonSound();
}

void UIManager::OnShowAdsLog() {
    RewardedAds.ToggleAdsNetworkLog();
    PlayClickButtonSound();
}

void UIManager::OnAfterRewardTweenComplete() {
    RewardedAds.AfterRewardTweenCompleted(false);
}
