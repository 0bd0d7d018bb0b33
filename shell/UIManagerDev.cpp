// The developer's corner of the UI manager: the hidden tap sequence and the menus that open by themselves.
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "shell/MenuCoins.h"
#include "shell/UIManager.h"

// The first seven taps count; later ones, until the next start, do not.
void UIManager::AddDevSequenceItem(int item) {
    if (crtIdxDevSequence >= SizeSequence) return;
    devSequence[static_cast<size_t>(crtIdxDevSequence++)] = item;
    if (crtIdxDevSequence < SizeSequence) return;
    if (DevSequenceCode.size() != devSequence.size() ||
        !std::equal(devSequence.begin(), devSequence.end(), DevSequenceCode.begin()))
        return;
    engine::Log::Info("UIManager: developer mode");
    devModeShown = true;
    if (MenuCoins* coins = CoinsMenu.get(); coins && coins->DevContainer)
        coins->DevContainer->SetActive(true);
    RewardedAds.ToggleAdsNetworkLog();
}

void UIManager::OnLogoClick() {
    AddDevSequenceItem(2);
}

void UIManager::OnSideClick() {
    AddDevSequenceItem(3);
}

engine::Routine UIManager::TestingOpeningMenus() {
    if (TestOpenLevelsMenu > 0) {
        co_await engine::WaitForSeconds{TestOpenLevelsMenu};
        OnPlay();
    }
    if (TestOpenCoinsMenu > 0) {
        co_await engine::WaitForSeconds{TestOpenCoinsMenu};
        OnActivateCoins(StateMenuExternal);
    }
}
