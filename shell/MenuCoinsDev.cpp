// The coins menu's developer buttons.
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/ui/UISprite.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/AdsSystem.h"
#include "shell/MenuCoins.h"
#include "shell/UIManager.h"

void MenuCoins::OnDevUseSampleAdsNextTime() {
    bool on = false;
    // The marker, where there is one, holds the state: a tap flips it and the new value is stored.
    // Without it the stored number is flipped instead, so 0 or a missing key becomes 1.
    if (engine::UISprite* marker = DevSampleAds.get()) {
        on = !marker->gameObject()->activeSelf();
        marker->gameObject()->SetActive(on);
    } else {
        on = engine::Settings::GetInt(AdsSystem::SampleAdsKey, 0) <= 0;
    }
    // Read once at start-up: the running networks keep their mode.
    engine::Settings::SetInt(AdsSystem::SampleAdsKey, on ? 1 : 0);
    if (UIManager* ui = manager.get()) ui->PlayClickButtonSound();
}

void MenuCoins::OnDevGiveCurrency() {
    // Without a missions manager nothing is added, but the click still sounds.
    if (MissionsManager* m = manager ? manager->MissionsMng.get() : nullptr) m->AddW(DevCurrency, false);
    if (UIManager* ui = manager.get()) ui->PlayClickButtonSound();
}

void MenuCoins::OnDevFinishPack() {
    if (::AdsSystem* ads = adsSystem.get()) ads->TestForceFinishAdsPack();
    if (UIManager* ui = manager.get()) ui->PlayClickButtonSound();
}

void MenuCoins::OnDevUnlockEssentials() {
    MissionsManager* m = manager ? manager->MissionsMng.get() : nullptr;
    // A mission can only be found through m, so the block below uses m without another test.
    if (Mission* mission = m ? m->FindMission(DevEssentialsMission, true) : nullptr) {
        mission->CheckRewardsWon(1, 1);
        m->ChangeMissionLockStatus(mission, 1);
    } else {
        engine::Log::Debug("MenuCoins: no mission '{}' to pass", DevEssentialsMission);
    }
    // Comes after the mission's rewards and lock status are dealt with, and runs even when that
    // mission was not found.
    if (m) m->CheckSavedUnlockStatus(m->InPersonUnlockId, true);
    if (UIManager* ui = manager.get()) ui->PlayClickButtonSound();
}
