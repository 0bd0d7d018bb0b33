// The coins menu: the balance, the three advert packs and the regular-adverts switch; the rewarded-ads box
// sits on it while it shows.
#pragma once
#include "engine/ui/UIButton.h"
#include "shell/MenuBase.h"

class AdsSystem;
class UIManager;

#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

class MenuCoins : public MenuBase {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;
    engine::Ref<engine::UILabel> FundsLabel, FundsLabelOnBttn;  // on the menu and on its button
    engine::Ref<engine::UILabel> RegularAdsLabel, RegularRewardLabel;
    engine::Ref<engine::UISprite> RegularWingsSprite;
    engine::Ref<engine::GameObject> ContainerAdsPacks, ContainerRegulars;
    engine::Ref<engine::GameObject> NotEnoughFunds;
    engine::Ref<engine::GameObject> DevContainer;
    engine::Ref<engine::UISprite> DevSampleAds;  // developer marker: sample adverts in use

    template <class V>
    void Fields(V& v) {
        v("MenuCheckbox", MenuCheckbox);
        v("FundsLabel", FundsLabel);
        v("FundsLabelOnBttn", FundsLabelOnBttn);
        v("RegularAdsLabel", RegularAdsLabel);
        v("RegularRewardLabel", RegularRewardLabel);
        v("RegularWingsSprite", RegularWingsSprite);
        v("ContainerAdsPacks", ContainerAdsPacks);
        v("ContainerRegulars", ContainerRegulars);
        v("NotEnoughFunds", NotEnoughFunds);
        v("DevContainer", DevContainer);
        v("DevSampleAds", DevSampleAds);
    }
    static void Messages(engine::MessageTable<MenuCoins>& m);

    // Shown, and cleared, when the menu next becomes active.
    bool EnableNotEnoughFunds = false;

    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
    void SetActive(bool value) override;
    virtual void OneTimeInit(UIManager* uiManager);
    // With a sender (the switch's button) regular adverts are toggled; the switch then shows the state.
    void OnShowRegularAds(engine::GameObject* sender);
    // While the menu shows: the offers and the regular block only while no pack is in progress.
    void EnableDisableAdsPacksAndRegulars();
    void ShowFunds(int current);
    bool NotEnoughFundsShown() const { return notEnoughFundsShown; }

    // ---- The developer buttons, shown once the hidden sequence was tapped.
    // Sample adverts from the next start on.
    void OnDevUseSampleAdsNextTime();
    void OnDevGiveCurrency();
    void OnDevFinishPack();
    // The in-person feature, as if the lesson that opens it had been passed.
    void OnDevUnlockEssentials();
    static constexpr int DevCurrency = 100000;
    static constexpr const char* DevEssentialsMission = "T-03";

protected:
    engine::Ref<UIManager> manager;
    engine::Ref<::AdsSystem> adsSystem;
    float disabledRegularAdsAlpha = 0.5f;  // the switch text's alpha as the scene has it

private:
    bool notEnoughFundsShown = false;
};
