// The client of advertising network PellixAds (video and rewarded placements): starts its SDK with the
// app's identifier, hands it the consent, loads and shows placements when the adverts system asks, keeps
// one state per advert type and reports every event to the advert log. It hears the SDK through a relay
// that posts each notification to the main thread, where it is handled at the next frame start.
#pragma once
#include <memory>
#include <string>

#include "engine/ads/PellixAdsSdk.h"
#include "engine/core/Behaviour.h"
#include "engine/core/MainThreadGuard.h"
#include "shell/AdsSystem.h"

class AdsFromPellixAds : public engine::Behaviour {
public:
    static constexpr const char* DefaultVideoPlacement = "video";
    static constexpr const char* DefaultRewardedPlacement = "rewardedVideo";

    // Authored.
    std::string PellixAdsAndroidId;  // the app's identifier at the network
    std::string PellixAdsIOSId;      // the other platform's; not used
    std::string IdPellixVideoAd = DefaultVideoPlacement;
    std::string IdPellixRewardedAd = DefaultRewardedPlacement;

    template <class V>
    void Fields(V& v) {
        v("PellixAdsAndroidId", PellixAdsAndroidId);
        v("PellixAdsIOSId", PellixAdsIOSId);
        v("IdPellixVideoAd", IdPellixVideoAd);
        v("IdPellixRewardedAd", IdPellixRewardedAd);
    }

    void Init(AdsSystem* adsSystem, bool testMode);
    // The consent as the network's "gdpr" metadata.
    void RefreshGDPRConsent();
    // -1 not usable; 0 nothing done; 1 a load started; 2 already loaded.
    int LoadAd(AdsSystem::AdType adType);
    // -1 not usable; 0 nothing shown; 1 showing.
    int ShowAd(AdsSystem::AdType adType);
    void ChangeAdState(const std::string& placementId, AdsSystem::AdState newAdState);

    // The SDK's notifications, on the main thread.
    void OnInitializationComplete();
    void OnInitializationFailed(const std::string& error, const std::string& message);
    void OnLoaded(const std::string& placementId);
    void OnFailedToLoad(const std::string& placementId, const std::string& error, const std::string& message);
    void OnShowStart(const std::string& placementId);
    void OnShowClick(const std::string& /*placementId*/) {}
    void OnShowComplete(const std::string& placementId, engine::PellixAdsSdk::CompletionState state);
    void OnShowFailure(const std::string& placementId, const std::string& error, const std::string& message);

    bool IsUsable() const { return isUsable; }
    AdsSystem::AdState VideoAdState() const { return videoAdState; }
    AdsSystem::AdState RewardedAdState() const { return rewardedAdState; }
    // Busy for a type the network does not serve.
    AdsSystem::AdState StateOf(AdsSystem::AdType adType) const;

protected:
    void OnDestroy() override;

private:
    class Relay;

    // Any placement other than the video one is taken as the rewarded one.
    AdsSystem::AdType TypeOf(const std::string& placementId) const;
    AdsSystem::AdState* StateSlot(AdsSystem::AdType adType);
    bool* ShowingSlot(AdsSystem::AdType adType);
    const std::string* Placement(AdsSystem::AdType adType) const;
    engine::PellixAdsSdk& Sdk();
    std::shared_ptr<Relay> Listener();
    void Log(const std::string& line);

    bool isUsable = false;
    AdsSystem::AdState videoAdState = AdsSystem::AdState::Busy;
    AdsSystem::AdState rewardedAdState = AdsSystem::AdState::Busy;
    // A show of the type runs: its end pays at most once.
    bool videoShowing = false, rewardedShowing = false;
    engine::Ref<AdsSystem> parent;
    engine::MainThreadGuard guard;
    std::shared_ptr<Relay> relay;
};
