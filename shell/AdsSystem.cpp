#include "shell/AdsSystem.h"

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(AdsSystem);

void AdsSystem::OneTimeInit(UIManager* uiManager, const std::string&, int) {
    manager = uiManager;
    missionMng = uiManager ? uiManager->MissionsMng.get() : nullptr;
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
