#include "shell/AdsSystem.h"

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(AdsSystem);

void AdsSystem::OneTimeInit(UIManager* uiManager, const std::string&, int) {
    manager = uiManager;
    missionMng = uiManager ? uiManager->MissionsMng.get() : nullptr;
    LoadWings();
    int stored = engine::Settings::GetInt(GDPRConsentKey, 0);
    if (UsesATT == 0 && stored > 0) SetGDPRConsentAndInit(stored);
}

bool AdsSystem::ShowAd(AdType adType) {
    engine::Log::Debug("Adverts: no network to show a {} advert", static_cast<int>(adType));
    return false;
}

void AdsSystem::SetGDPRConsentAndInit(int consent) {
    if (consent < 0) consent = Consent > 0 ? Consent : 3;
    Consent = consent;
    engine::Settings::SetInt(GDPRConsentKey, consent);
}

void AdsSystem::LoadWings() {
    MissionsManager* m = missionMng.get();
    if (!m) return;
    using engine::Settings;
    // A fresh game starts with the start funds; the stored balances are plain.
    if (m->ResetFunds || !Settings::HasKey(UIManager::CurrentWingsKey)) {
        m->ResetInitialW(m->DefaultStartFunds, m->DefaultStartFunds, 0);
        if (UIManager* ui = manager.get()) ui->SetNumWings(m->DefaultStartFunds, m->DefaultStartFunds, 0);
        return;
    }
    m->ResetInitialW(Settings::GetInt(UIManager::CurrentWingsKey, 0),
                     Settings::GetInt(UIManager::TotalWingsKey, 0),
                     Settings::GetInt(UIManager::PurchasedWingsKey, 0));
}
