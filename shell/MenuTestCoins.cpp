/*
 * Passes each activation on to the rewarded-ads box, so that the box sits on this menu while it
 * shows.
 */
#include "shell/MenuTestCoins.h"

#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuTestCoins);

void MenuTestCoins::OneTimeInit(UIManager* uiManager) {
    manager = uiManager;
    adsSystem = uiManager ? uiManager->AdsSystem.get() : nullptr;
}

void MenuTestCoins::SetActive(bool value) {
    MenuBase::SetActive(value);
    if (UIManager* ui = manager.get()) ui->RewardedAds.Reposition(this, value, adsSystem.get());
}
