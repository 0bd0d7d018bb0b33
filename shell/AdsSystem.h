// The adverts that pay coins and come between missions. The networks, the loading schedule and the
// rewards come later; the UI manager already starts it, asks it for the video between missions, and hands
// it the player's consent.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class MissionsManager;
class UIManager;

class AdsSystem : public engine::Behaviour {
public:
    enum class AdType : int { None = 0, Static = 1, Video = 2, Rewarded = 3 };
    enum class AdState : int { Busy = 0, CanLoad = 1, CanShow = 2 };
    enum class AdsNetwork : int { PellixAds = 0, Tovira = 1, Undefined = 255 };

    static constexpr const char* GDPRConsentKey = "GDPRConsent";

    int Consent = 0;  // 0 not asked yet; 1 none, 2 partial, 3 full
    int UsesATT = 0;  // tracking-permission mode instead of the consent box

    template <class V>
    void Fields(V& v) {
        v("UsesATT", UsesATT);
    }

    // At start-up: a consent given before starts the networks without asking again.
    void OneTimeInit(UIManager* uiManager, const std::string& prevVersion, int osVersion);
    // Shows an advert now; false when none could be shown (no network answers yet).
    virtual bool ShowAd(AdType adType);
    // The player's answer; a negative one (the box closed) keeps an earlier answer, else counts as full.
    void SetGDPRConsentAndInit(int consent);
    // The stored coin balances handed to the missions manager; the start funds in a fresh game.
    void LoadWings();
    // The platform's tracking-permission dialog.
    void ShowATTDialog() {}

private:
    engine::Ref<UIManager> manager;
    engine::Ref<MissionsManager> missionMng;
};

ENGINE_ENUM(AdsSystem::AdType, {"None", 0}, {"Static", 1}, {"Video", 2}, {"Rewarded", 3});
