// The adverts that pay coins and come between missions: the stored balances and advert pack, the start of
// both advertising networks once the player's consent is known, a timed schedule that keeps adverts of
// every kind loaded on both networks, showing on one network with a fall-back to the other, and paying
// what the networks report watched. The networks' clients report on the main thread only (their SDKs'
// answers are posted there), and every report is paid, in order, in the next frame step.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class AdsFromPellixAds;
class AdsFromTovira;
class MissionsManager;
class UIManager;

class AdsSystem : public engine::Behaviour {
public:
    enum class AdType : int { None = 0, Static = 1, Video = 2, Rewarded = 3 };
    enum class AdState : int { Busy = 0, CanLoad = 1, CanShow = 2 };
    enum class AdsNetwork : int { PellixAds = 0, Tovira = 1, Undefined = 255 };

    // One entry of the loading schedule: which advert, on which network, and when it is tried next.
    struct AdCacheAttempt {
        AdType TypeAd = AdType::None;
        AdsSystem::AdsNetwork AdsNetwork = AdsSystem::AdsNetwork::Undefined;
        float Timer = 0;    // s until the next try; 0 or below: dormant
        int TimeIndex = 0;  // back-off step, 0..5

        // Above 0: try in that many seconds; 0: very soon, from the first back-off step; below 0: back off.
        void SetToTryAgain(float resetTime);
        // Counts a running timer down; whether it has just run out.
        bool CanTryNow(float dt);
        // 0.1, 2.1, 4.1, 6.1, 8.1 s, then 10.1 s for good.
        void BackOff();
    };

    static constexpr int StaticAdsNumWings = 50;
    static constexpr int RewardedAdsNumWings = 250;
    static constexpr int RegularNumWings = 150;  // a video advert outside a pack
    static constexpr int PackSmallNumWings = 500;
    static constexpr int PackMediumNumWings = 1000;
    static constexpr int PackLargeNumWings = 1500;
    static constexpr float DisabledTime = 1000000.0f;  // s: a timer that never runs out in practice
    static constexpr float DefaultCooloffVideosTime = 20;
    static constexpr int NumCacheAttempts = 5;

    static constexpr const char* ErrorSystemNotReady =
        "The adverts system isn't operational!\n\nMake sure you (RE)START THE APP WITH INTERNET ENABLED "
        "if you wish to watch ads and get rewarded.";
    static constexpr const char* ConsentWarningText =
        "WARNING! There might be fewer ads available because you haven't gave CONSENT.\n\n"
        "To CHANGE CONSENT go back to the main screen and open the PRIVACY POLICY menu.";

    static constexpr const char* GDPRConsentKey = "GDPRConsent";
    static constexpr const char* ValCurentaKey = "ValCurenta";
    static constexpr const char* ValTotalaKey = "ValTotala";
    static constexpr const char* ValCumparataKey = "ValCumparata";
    static constexpr const char* ValImprumutKey = "ValImprumut";
    static constexpr const char* NumRamaseKey = "NumRamase";
    static constexpr const char* NumTotalKey = "NumTotal";
    static constexpr const char* RegularAdsKey = "RegularAds";
    static constexpr const char* SampleAdsKey = "SampleAds";

    // Authored.
    engine::Ref<AdsFromTovira> FromTovira;
    engine::Ref<AdsFromPellixAds> FromPellixAds;
    AdsNetwork StartingAdsNetwork = AdsNetwork::Tovira;  // tried first after start-up
    bool RefreshCacheAds = true;                         // adverts are loaded in advance
    float RetryCacheTime = 10;  // s: a video attempt waiting longer is brought forward when videos are wanted
    float CooloffVideosTime = DefaultCooloffVideosTime;  // s after each video reward without video adverts
    bool TestMode = false;                               // the networks serve their sample adverts
    int UsesATT = 0;  // 0 the consent box; 1 a tracking-permission box instead; 2 it answered

    int Consent = 0;  // 0 not asked yet; 1 none, 2 partial, 3 full

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<AdsSystem>& m);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- Start-up and the networks.
    // The balances and the pack from the store, regular adverts, the networks when a consent was given
    // before, and the schedule.
    void OneTimeInit(UIManager* uiManager, const std::string& prevVersion, int osVersion);
    // The stored coin balances handed to the missions manager; the start funds in a fresh game.
    void LoadWings();
    // Starts both networks, once; false when they were started already.
    bool RunInits();
    // The player's answer; a negative one (the box closed) keeps an earlier answer, else counts as none.
    void SetGDPRConsentAndInit(int consent);
    void SetATTConsentAndInit(int consent);
    // The platform's tracking-permission dialog.
    void ShowATTDialog() {}

    // ---- Showing and paying.
    // Shows an advert now; false when none could be shown.
    virtual bool ShowAd(AdType adType);
    void OnWatchStaticAd();
    void OnWatchRewardedAd();
    void OnWatchVideoAd();
    // A network reports an advert watched: paid in the next frame step, after those reported before.
    void QueueRewardAd(AdType adType);
    void ReceiveRewardAfter(AdType adType);
    // A pack's coins at once, its video adverts to watch from now on; false when no network works.
    bool PrepareAdsPack(int numWings, int numAds);
    void PrepareForRegularAds(bool show);
    void PrepareVideoAds();
    // 0 at the start of the video cool-off, 1 at its end; at most 0.8 while no video advert is ready.
    float CheckVideoCachingProgress() const;
    void TestForceFinishAdsPack();

    // ---- The schedule.
    void TryCacheAds(float dt);
    AdState FindAdState(AdType adType, AdsNetwork network) const;
    AdCacheAttempt* FindCacheAttempt(AdType adType, AdsNetwork network);
    void SetCacheAttemptToTryAgain(AdType adType, AdsNetwork network, float resetTime);
    // A tick-box state: above 0 loads in advance.
    void OnToggleRefreshCache(int val);

    // ---- Stored values.
    void SaveCrtVal(int val);
    void SaveTotVal(int val);
    void SavePurVal(int val);
    int SaveVal(int val, const char* key, bool atStart);
    void SaveLoadPackAds(bool load);

    // ---- The box and the advert log.
    void SetAdsNetworkError(const std::string& errorText);
    void LogAdsNetworkEvent(const std::string& eventText);

    // ---- Reads.
    static const char* AdTypeName(AdType adType);
    AdType ToRewardAd() const { return toRewardAds.empty() ? AdType::None : toRewardAds.front(); }
    const std::vector<AdType>& PendingRewards() const { return toRewardAds; }
    AdType ToShowAd() const { return toShowAd; }
    const std::string& ErrorText() const { return errorText; }
    int SelPackNumWings() const { return selPackNumWings; }
    int SelPackCrtNumAds() const { return selPackCrtNumAds; }
    int SelPackTotalNumAds() const { return selPackTotalNumAds; }
    bool MustShowPackAds() const { return selPackCrtNumAds > 0; }
    bool CanShowRegularAds() const { return showRegularAds; }
    // Also stores the choice.
    void SetCanShowRegularAds(bool show);
    bool InitsCalledAlready() const { return initsCalledAlready; }
    // Empty at full consent.
    std::string ConsentWarning() const { return Consent < 3 ? ConsentWarningText : ""; }
    AdsNetwork CrtAdsNetwork() const { return static_cast<AdsNetwork>(crtAdsNetwork); }
    float CooloffVideosTimer() const { return cooloffVideosTimer; }
    float PauseBetweenAdRequestsTimer() const { return pauseBetweenAdRequestsTimer; }
    const std::array<AdCacheAttempt, NumCacheAttempts>& CacheAttempts() const { return cacheAttempts; }
    UIManager* Manager() const;

private:
    int LoadAdOn(AdsNetwork network, AdType adType);
    int ShowAdOn(AdsNetwork network, AdType adType);
    bool AnyNetworkUsable() const;
    void PlayClick();

    bool initsCalledAlready = false;
    engine::Ref<UIManager> manager;
    engine::Ref<MissionsManager> missionMng;
    std::string errorText;
    int selPackNumWings = 0;
    int selPackCrtNumAds = 0;  // above 0: a pack is in progress
    int selPackTotalNumAds = 0;
    bool showRegularAds = false;
    int crtAdsNetwork = 0;  // the network tried first for the next advert
    bool hasSchedule = false;
    std::array<AdCacheAttempt, NumCacheAttempts> cacheAttempts{};
    AdType toShowAd = AdType::None;
    // Every advert reported watched since the last frame step, in order: one slot would lose the first
    // of two reports that come in one frame.
    std::vector<AdType> toRewardAds;
    float cooloffVideosTimer = 0;
    float pauseBetweenAdRequestsTimer = 0;
};

ENGINE_ENUM(AdsSystem::AdType, {"None", 0}, {"Static", 1}, {"Video", 2}, {"Rewarded", 3});
ENGINE_ENUM(AdsSystem::AdState, {"Busy", 0}, {"CanLoad", 1}, {"CanShow", 2});
ENGINE_ENUM(AdsSystem::AdsNetwork, {"PellixAds", 0}, {"Tovira", 1}, {"Undefined", 255});
