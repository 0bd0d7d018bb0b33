/*
 * Keeps the coins menu in step with the balance and the advert state. OneTimeInit comes first, as
 * it stores the UI manager and advert system the other methods share. Later OnShowRegularAds
 * handles the switch, and SetActive repositions the rewarded-ads box, uses up a pending
 * not-enough-funds request and refreshes the offers.
 */
#include "shell/MenuCoins.h"

#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "missions/MissionsManager.h"
#include "shell/AdsSystem.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuCoins);

void MenuCoins::Messages(engine::MessageTable<MenuCoins>& m) {
    m.On("OnShowRegularAds", &MenuCoins::OnShowRegularAds);
    m.On("OnDevUseSampleAdsNextTime", &MenuCoins::OnDevUseSampleAdsNextTime);
    m.On("OnDevGiveCurrency", &MenuCoins::OnDevGiveCurrency);
    m.On("OnDevFinishPack", &MenuCoins::OnDevFinishPack);
    m.On("OnDevUnlockEssentials", &MenuCoins::OnDevUnlockEssentials);
}

void MenuCoins::OneTimeInit(UIManager* uiManager) {
    manager = uiManager;
    adsSystem = uiManager ? uiManager->AdsSystem.get() : nullptr;
    MissionsManager* m = uiManager ? uiManager->MissionsMng.get() : nullptr;
    ShowFunds(m ? m->GetCrtNumW() : 0);
    // Read before OnShowRegularAds sets the alpha, or the authored dimmed value would be lost.
    if (RegularAdsLabel) disabledRegularAdsAlpha = RegularAdsLabel->alpha();
    // A null sender only paints the switch: nothing is toggled and no click sounds.
    OnShowRegularAds(nullptr);
    if (DevSampleAds) DevSampleAds->gameObject()->SetActive(adsSystem && adsSystem->TestMode);
}

void MenuCoins::ShowFunds(int current) {
    std::string text = std::to_string(current);
    if (FundsLabel) FundsLabel->SetText(text);
    if (FundsLabelOnBttn) FundsLabelOnBttn->SetText(text);
}

void MenuCoins::OnShowRegularAds(engine::GameObject* sender) {
    ::AdsSystem* ads = adsSystem.get();
    if (sender && ads) {
        ads->PrepareForRegularAds(!ads->CanShowRegularAds());
        if (UIManager* ui = manager.get()) ui->PlayClickButtonSound();
    }
    // Asked again after the toggle, so the label shows the state the advert system really has.
    bool on = ads && ads->CanShowRegularAds();
    float alpha = on ? 1.0f : disabledRegularAdsAlpha;
    if (RegularAdsLabel) {
        RegularAdsLabel->SetText(on ? "ENABLED" : "DISABLED");
        RegularAdsLabel->SetAlpha(alpha);
    }
    if (RegularRewardLabel) RegularRewardLabel->SetAlpha(alpha);
    if (RegularWingsSprite) RegularWingsSprite->SetAlpha(alpha);
}

void MenuCoins::SetActive(bool value) {
    MenuBase::SetActive(value);
    UIManager* ui = manager.get();
    if (ui) ui->RewardedAds.Reposition(this, value, adsSystem.get());
    // A request lasts for one opening. Closing the menu does not clear it, so it waits for the
    // next one.
    notEnoughFundsShown = value && EnableNotEnoughFunds;
    if (value) EnableNotEnoughFunds = false;
    if (engine::GameObject* note = NotEnoughFunds.get()) note->SetActive(notEnoughFundsShown);
    if (!value) return;
    if (ui) ui->RefreshRewardedAdsMode();
    // The base call above has already made the object active, which this method requires.
    EnableDisableAdsPacksAndRegulars();
}

void MenuCoins::EnableDisableAdsPacksAndRegulars() {
    if (!ActiveSelf()) return;
    bool packInProgress = adsSystem && adsSystem->MustShowPackAds();
    if (engine::GameObject* packs = ContainerAdsPacks.get()) packs->SetActive(!packInProgress);
    if (engine::GameObject* regulars = ContainerRegulars.get()) regulars->SetActive(!packInProgress);
}
