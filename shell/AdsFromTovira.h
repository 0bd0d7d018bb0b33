// The client of advertising network Tovira (static, video and rewarded adverts): starts its SDK, loads and
// shows adverts when the adverts system asks, keeps one state per advert type and reports every event to
// the advert log. The SDK answers on any thread: each answer is posted to the main thread and handled at
// the next frame start, so states, log lines and rewards change only there.
#pragma once
#include <memory>
#include <string>

#include "engine/ads/ToviraSdk.h"
#include "engine/core/Behaviour.h"
#include "engine/core/MainThreadGuard.h"
#include "shell/AdsSystem.h"

class AdsFromTovira : public engine::Behaviour {
public:
    // Authored: the network's advert units (those of the other platform are kept, not used).
    std::string AndroidStaticId, AndroidVideoId, AndroidRewardedId;
    std::string IOSStaticId, IOSVideoId, IOSRewardedId;

    // The network's sample units, which serve test adverts only.
    static constexpr const char* SampleStaticId = "tovira-sample/full-screen";
    static constexpr const char* SampleVideoId = "tovira-sample/full-screen-video";
    static constexpr const char* SampleRewardedId = "tovira-sample/rewarded";

    template <class V>
    void Fields(V& v) {
        v("AndroidStaticId", AndroidStaticId);
        v("AndroidVideoId", AndroidVideoId);
        v("AndroidRewardedId", AndroidRewardedId);
        v("IOSStaticId", IOSStaticId);
        v("IOSVideoId", IOSVideoId);
        v("IOSRewardedId", IOSRewardedId);
    }

    void Init(AdsSystem* adsSystem, bool testMode);
    // -1 not usable; 0 nothing done; 1 a load started; 2 already loaded.
    int LoadAd(AdsSystem::AdType adType);
    // -1 not usable; 0 nothing shown; 1 showing.
    int ShowAd(AdsSystem::AdType adType);
    void LoadStaticAd() { LoadFullScreen(AdsSystem::AdType::Static); }
    void LoadVideoAd() { LoadFullScreen(AdsSystem::AdType::Video); }
    void LoadRewardedAd() { LoadFullScreen(AdsSystem::AdType::Rewarded); }
    engine::ToviraSdk::AdRequest IssueToviraRequest(AdsSystem::AdType infoAdType);
    // Releases the loaded adverts (when the adverts system goes).
    void Cleanup();
    void DestroyStaticAd() { DestroyAd(AdsSystem::AdType::Static); }
    void DestroyVideoAd() { DestroyAd(AdsSystem::AdType::Video); }
    void DestroyRewardedAd() { DestroyAd(AdsSystem::AdType::Rewarded); }
    void RefreshAdsVolume();

    bool IsUsable() const { return isUsable; }
    AdsSystem::AdState StaticAdState() const { return slots[kStatic].state; }
    AdsSystem::AdState VideoAdState() const { return slots[kVideo].state; }
    AdsSystem::AdState RewardedAdState() const { return slots[kRewarded].state; }
    AdsSystem::AdState StateOf(AdsSystem::AdType adType) const;

protected:
    void OnDestroy() override;

private:
    // One advert type: its state and its loaded advert.
    struct Slot {
        AdsSystem::AdState state = AdsSystem::AdState::Busy;
        std::shared_ptr<engine::ToviraSdk::FullScreenAd> ad;
        bool showing = false;     // shown and not closed or failed yet
        bool rewardOwed = false;  // the show's one reward is still to come
    };
    static constexpr int kStatic = 0, kVideo = 1, kRewarded = 2, kSlots = 3;

    static int SlotIndex(AdsSystem::AdType adType);
    Slot* SlotOf(AdsSystem::AdType adType);
    const std::string& UnitId(AdsSystem::AdType adType) const;
    engine::ToviraSdk& Sdk();
    void LoadFullScreen(AdsSystem::AdType adType);
    void DestroyAd(AdsSystem::AdType adType);
    void Log(const std::string& line);

    // What the SDK reported, on the main thread.
    void OnInitialized(bool withStatus);
    void OnLoaded(AdsSystem::AdType adType, std::shared_ptr<engine::ToviraSdk::FullScreenAd> ad,
                  const std::optional<engine::ToviraSdk::AdError>& error);
    void OnOpened(AdsSystem::AdType adType);
    void OnClosed(AdsSystem::AdType adType);
    void OnFailedToShow(AdsSystem::AdType adType);
    void OnRewarded();

    bool isUsable = false;
    Slot slots[kSlots];
    engine::Ref<AdsSystem> parent;
    engine::MainThreadGuard guard;
};
