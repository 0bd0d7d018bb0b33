#include "shell/MenuCoins.h"

#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuCoins);

void MenuCoins::OneTimeInit(UIManager* uiManager) {
    manager = uiManager;
}

void MenuCoins::SetActive(bool value) {
    MenuBase::SetActive(value);
    if (!value) return;
    notEnoughFundsShown = EnableNotEnoughFunds;
    EnableNotEnoughFunds = false;
}
