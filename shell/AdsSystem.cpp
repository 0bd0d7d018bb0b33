/*
 * Decides when each network loads an advert, which network shows one and what a finished advert
 * pays. A consent answer starts the clients once; from then on Update pays queued rewards, then
 * serves a requested show or else steps the load schedule. The watch buttons only note the wanted
 * type and the clients only queue rewards, so both take effect inside Update. A schedule entry
 * counts down to a load request and then lies idle until a show attempt arms it again. OneTimeInit
 * has to come first, as it restores the stored values and fills the schedule.
 */
#include "shell/AdsSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"
#include "shell/AdsFromPellixAds.h"
#include "shell/AdsFromTovira.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(AdsSystem);

using engine::Log;
using engine::Settings;

template <class V>
void AdsSystem::Fields(V& v) {
    v("FromTovira", FromTovira);
    v("FromPellixAds", FromPellixAds);
    v("StartingAdsNetwork", StartingAdsNetwork);
    v("RefreshCacheAds", RefreshCacheAds);
    v("RetryCacheTime", RetryCacheTime);
    v("CooloffVideosTime", CooloffVideosTime);
    v("TestMode", TestMode);
    v("UsesATT", UsesATT);
}
template void AdsSystem::Fields(engine::FieldVisitor&);

// The buttons of the rewarded-ads box and the developer switch.
void AdsSystem::Messages(engine::MessageTable<AdsSystem>& m) {
    m.On("OnWatchStaticAd", &AdsSystem::OnWatchStaticAd);
    m.On("OnWatchRewardedAd", &AdsSystem::OnWatchRewardedAd);
    m.On("OnWatchVideoAd", &AdsSystem::OnWatchVideoAd);
    m.On("OnToggleRefreshCache", &AdsSystem::OnToggleRefreshCache);
}

namespace {

using AdType = AdsSystem::AdType;
using AdState = AdsSystem::AdState;
using AdsNetwork = AdsSystem::AdsNetwork;

// The schedule's first delays, s.
constexpr float kFirstDelayStatic = 3;
constexpr float kFirstDelayVideo = 9;
constexpr float kFirstDelayRewarded = 4.5f;
// After a request the schedule waits this long before the next one, s.
constexpr float kPauseBetweenRequests = 1;
// A shown advert's type is loaded again on its network this long after, s.
constexpr float kReloadAfterShown = 1;
// Videos wanted again come this soon, s.
constexpr float kVideoBroughtForward = 0.5f;
// However long a frame took (the app was in the background), the cool-off counts at most this much of it.
constexpr float kMaxCooloffStep = 1;
// The progress shown while no video advert is ready to play.
constexpr float kProgressWithoutVideo = 0.8f;
// Back-off: 2 × step + 0.1 s, the step growing to 5.
constexpr float kBackOffPerStep = 2;
constexpr float kBackOffBase = 0.1f;
constexpr int kLastBackOffStep = 5;
constexpr int kMaxConsent = 3;
constexpr int kNoConsent = 1;

AdsNetwork Other(AdsNetwork n) {
    return n == AdsNetwork::Tovira ? AdsNetwork::PellixAds : AdsNetwork::Tovira;
}

}  // namespace

// ---- The schedule's entries.

void AdsSystem::AdCacheAttempt::BackOff() {
    // The wait uses the step before it grows: from step 0 the waits are 0.1, 2.1, 4.1, 6.1, 8.1
    // and then 10.1 s each time, as the step stops at 5.
    Timer = kBackOffPerStep * static_cast<float>(TimeIndex) + kBackOffBase;
    if (TimeIndex < kLastBackOffStep) ++TimeIndex;
}

// The sign picks the case: a positive time is taken as it is and leaves the step alone, zero
// restarts the back-off at 0.1 s with 2.1 s to follow, and a negative time takes the next back-off
// step.
void AdsSystem::AdCacheAttempt::SetToTryAgain(float resetTime) {
    if (resetTime > 0) {
        Timer = resetTime;
    } else if (resetTime == 0) {
        Timer = kBackOffBase;
        TimeIndex = 1;
    } else {
        BackOff();
    }
}

bool AdsSystem::AdCacheAttempt::CanTryNow(float dt) {
    if (Timer <= 0) return false;
    Timer -= dt;
    return Timer <= 0;
}

// ---- Start-up.

void AdsSystem::Awake() {
    // The progress divides by it.
    if (!(CooloffVideosTime > 0)) {
        // The condition is written as a negation so that a NaN is replaced too, not just zero and
        // negative values.
        Log::Warning("AdsSystem: CooloffVideosTime {} is not a duration; {} s are used", CooloffVideosTime,
                     DefaultCooloffVideosTime);
        CooloffVideosTime = DefaultCooloffVideosTime;
    }
}

// The order matters: the managers are set first because the balances need them, the pack and
// regular settings are restored before the video delays that depend on them, and the test switch
// is read before a stored consent can start the clients.
void AdsSystem::OneTimeInit(UIManager* uiManager, const std::string& prevVersion, int) {
    manager = uiManager;
    missionMng = uiManager ? uiManager->MissionsMng.get() : nullptr;
    MissionsManager* m = missionMng.get();
    // With a funds reset the stored pack is not read back; the present values of the fields are
    // written over it.
    const bool loading = !(m && m->ResetFunds);

    LoadWings();
    SaveLoadPackAds(loading);
    SetCanShowRegularAds(prevVersion.empty() || Settings::GetInt(RegularAdsKey, 1) > 0);
    if (Settings::GetInt(SampleAdsKey, 0) > 0) TestMode = true;

    if (StartingAdsNetwork != AdsNetwork::PellixAds && StartingAdsNetwork != AdsNetwork::Tovira) {
        Log::Warning("AdsSystem: no starting network set; PellixAds is tried first");
        StartingAdsNetwork = AdsNetwork::PellixAds;
    }
    crtAdsNetwork = static_cast<int>(StartingAdsNetwork);

    int stored = Settings::GetInt(GDPRConsentKey, 0);
    if (stored > kMaxConsent) {
        // Not an answer the box gives: asked again, and the stored value kept until then.
        Log::Warning("AdsSystem: the stored consent {} is no answer; the player is asked again", stored);
        stored = 0;
    }
    if (UsesATT == 0 && stored > 0) SetGDPRConsentAndInit(stored);

    const bool videos = MustShowPackAds() || showRegularAds;
    const float videoDelay = videos ? kFirstDelayVideo : DisabledTime;
    // Entries of one network stand together: TryCacheAds compares each entry only with the last
    // network it asked, so mixing them could give one network two requests in a pass. PellixAds
    // has no static entry.
    cacheAttempts = {{{AdType::Static, AdsNetwork::Tovira, kFirstDelayStatic, 0},
                      {AdType::Video, AdsNetwork::Tovira, videoDelay, 0},
                      {AdType::Rewarded, AdsNetwork::Tovira, kFirstDelayRewarded, 0},
                      {AdType::Video, AdsNetwork::PellixAds, videoDelay, 0},
                      {AdType::Rewarded, AdsNetwork::PellixAds, kFirstDelayRewarded, 0}}};
    hasSchedule = true;
}

// Starts both clients on the first call and answers false on later ones, which tells
// SetGDPRConsentAndInit to pass on a changed consent instead. A missing client is only logged, so
// the other is still started.
bool AdsSystem::RunInits() {
    if (initsCalledAlready) return false;
    initsCalledAlready = true;
    if (AdsFromTovira* t = FromTovira.get())
        t->Init(this, TestMode);
    else
        Log::Warning("AdsSystem: no client of network Tovira");
    if (AdsFromPellixAds* p = FromPellixAds.get())
        p->Init(this, TestMode);
    else
        Log::Warning("AdsSystem: no client of network PellixAds");
    return true;
}

// A negative value is resolved first: with Consent at 2 it becomes 2, with Consent at 0 it becomes
// 1. The resolved answer is stored, so OneTimeInit can start from it next time.
void AdsSystem::SetGDPRConsentAndInit(int consent) {
    // The box closed without a choice keeps an earlier answer; with none it is no consent, never a full
    // one the player did not give.
    if (consent < 0) consent = Consent > 0 ? Consent : kNoConsent;
    // Set before RunInits, because the Tovira client reads Consent in its Init.
    Consent = consent;
    Settings::SetInt(GDPRConsentKey, consent);
    LogAdsNetworkEvent(consent == 3   ? "GDPR FULL CONSENT"
                       : consent == 2 ? "GDPR PARTIAL CONSENT"
                                      : "GDPR NO CONSENT");
    SetAdsNetworkError(ConsentWarning());
    if (!RunInits())
        if (AdsFromPellixAds* p = FromPellixAds.get()) p->RefreshGDPRConsent();
}

void AdsSystem::SetATTConsentAndInit(int consent) {
    // Reduces the answer to full or none: 3 and above give 3, while 0, 1 and 2 give 1. Unlike the
    // GDPR answer it is not stored here.
    Consent = consent >= kMaxConsent ? kMaxConsent : 1;
    LogAdsNetworkEvent(consent >= kMaxConsent ? "ATT ALLOW" : consent == 0 ? "ATT UNKNOWN" : "ATT DENIED");
    SetAdsNetworkError(ConsentWarning());
    if (UsesATT == 1) {
        // Moving UsesATT to 2 makes this a one-time step; later answers change Consent without
        // starting anything.
        UsesATT = 2;
        RunInits();
    }
}

void AdsSystem::OnDestroy() {
    if (AdsFromTovira* t = FromTovira.get()) t->Cleanup();
}

// ---- The frame step.

void AdsSystem::Update() {
    if (!initsCalledAlready) return;
    const float dt = Useful::RealDT();
    if (cooloffVideosTimer > 0)
        cooloffVideosTimer = std::max(0.0f, cooloffVideosTimer - std::min(dt, kMaxCooloffStep));
    if (!toRewardAds.empty()) {
        // Paying may report more (it never does today); those wait for the next frame.
        std::vector<AdType> due;
        // The queue is swapped out first, so a push during payment cannot invalidate the loop.
        // Rewards come before the show, so a video paid in this frame starts its cool-off before
        // another video is considered.
        due.swap(toRewardAds);
        for (AdType t : due) ReceiveRewardAfter(t);
    }
    if (toShowAd != AdType::None) {
        // ShowAd reads whether the player's video button asked.
        ShowAd(toShowAd);
        toShowAd = AdType::None;
    } else if (RefreshCacheAds) {
        TryCacheAds(dt);
    }
}

// ---- The schedule.

AdState AdsSystem::FindAdState(AdType adType, AdsNetwork network) const {
    if (network == AdsNetwork::Tovira) {
        const AdsFromTovira* t = FromTovira.get();
        // A missing client reads as Busy, so the schedule backs off and sends it no request.
        return t ? t->StateOf(adType) : AdState::Busy;
    }
    if (network == AdsNetwork::PellixAds) {
        const AdsFromPellixAds* p = FromPellixAds.get();
        return p ? p->StateOf(adType) : AdState::Busy;
    }
    return AdState::Busy;
}

AdsSystem::AdCacheAttempt* AdsSystem::FindCacheAttempt(AdType adType, AdsNetwork network) {
    if (!hasSchedule) return nullptr;
    for (AdCacheAttempt& a : cacheAttempts)
        if (a.TypeAd == adType && a.AdsNetwork == network) return &a;
    return nullptr;
}

void AdsSystem::SetCacheAttemptToTryAgain(AdType adType, AdsNetwork network, float resetTime) {
    if (AdCacheAttempt* a = FindCacheAttempt(adType, network)) a->SetToTryAgain(resetTime);
}

int AdsSystem::LoadAdOn(AdsNetwork network, AdType adType) {
    if (network == AdsNetwork::Tovira) {
        AdsFromTovira* t = FromTovira.get();
        return t ? t->LoadAd(adType) : -1;
    }
    AdsFromPellixAds* p = FromPellixAds.get();
    return p ? p->LoadAd(adType) : -1;
}

// Counts the entries down and, as one runs out, acts on its state: Busy waits for the next
// back-off time, CanLoad asks for a load, and CanShow leaves the entry idle until a show attempt
// sets its timer again.
void AdsSystem::TryCacheAds(float dt) {
    if (!hasSchedule || Consent <= 0) return;
    // The pause holds all entries, not just those of the network asked, and the frame in which it
    // ends is used up too.
    if (pauseBetweenAdRequestsTimer > 0) {
        pauseBetweenAdRequestsTimer -= dt;
        return;
    }
    AdsNetwork last = AdsNetwork::Undefined;
    for (AdCacheAttempt& a : cacheAttempts) {
        // One request per network and pass.
        if (a.AdsNetwork == last || a.Timer <= 0) continue;
        // A skipped entry keeps its time: if Tovira's static and rewarded entries would run out in
        // the same frame, static is asked and rewarded goes on counting after the pause.
        a.Timer -= dt;
        if (a.Timer > 0) continue;
        switch (FindAdState(a.TypeAd, a.AdsNetwork)) {
            case AdState::Busy:
                a.BackOff();
                break;
            case AdState::CanLoad:
                last = a.AdsNetwork;
                pauseBetweenAdRequestsTimer = kPauseBetweenRequests;
                if (LoadAdOn(a.AdsNetwork, a.TypeAd) == 0) a.BackOff();
                break;
            case AdState::CanShow:
                break;
        }
    }
}

void AdsSystem::PrepareVideoAds() {
    for (AdsNetwork n : {AdsNetwork::Tovira, AdsNetwork::PellixAds}) {
        if (FindAdState(AdType::Video, n) != AdState::CanLoad) continue;
        AdCacheAttempt* a = FindCacheAttempt(AdType::Video, n);
        // Only an attempt further off than RetryCacheTime is moved; a nearer one keeps its time.
        if (a && a->Timer > RetryCacheTime) a->Timer = kVideoBroughtForward;
    }
}

void AdsSystem::OnToggleRefreshCache(int val) {
    RefreshCacheAds = val > 0;
    LogAdsNetworkEvent(std::string("Refresh Cache ") + (RefreshCacheAds ? "ON" : "OFF"));
    if (val == 2 || val == -2) PlayClick();
}

// ---- Showing.

const char* AdsSystem::AdTypeName(AdType adType) {
    switch (adType) {
        case AdType::Static:
            return "Static";
        case AdType::Video:
            return "Video";
        case AdType::Rewarded:
            return "Rewarded";
        default:
            return "None";
    }
}

int AdsSystem::ShowAdOn(AdsNetwork network, AdType adType) {
    if (network == AdsNetwork::Tovira) {
        AdsFromTovira* t = FromTovira.get();
        return t ? t->ShowAd(adType) : -1;
    }
    AdsFromPellixAds* p = FromPellixAds.get();
    return p ? p->ShowAd(adType) : -1;
}

// Asks the current network and, if it shows nothing, the other one. A video refused by the two
// early tests leaves errorText and the network turn as they were.
bool AdsSystem::ShowAd(AdType adType) {
    if (adType == AdType::Video) {
        // Between missions only with regular adverts or a pack; the player's own button always.
        if (!showRegularAds && !MustShowPackAds() && toShowAd != AdType::Video) return false;
        if (cooloffVideosTimer > 0) return false;
    }
    errorText.clear();
    bool shown = false;
    for (int tries = 0; tries < 2 && !shown; ++tries) {
        const AdsNetwork network = CrtAdsNetwork();
        const int answer = ShowAdOn(network, adType);
        // The turn passes after each try, shown or not. If PellixAds shows at the first try,
        // Tovira is asked first next time; after two tries the turn is back where it began.
        crtAdsNetwork = static_cast<int>(Other(network));
        if (answer == 1) {
            errorText.clear();
            // An entry that runs out while the type is still Busy backs off and tries again, so
            // this short delay need not outlast the advert.
            SetCacheAttemptToTryAgain(adType, network, kReloadAfterShown);
            shown = true;
        } else if (answer == 0) {
            errorText = AdTypeName(adType);
            // A Busy type keeps its timer; any other gets the next back-off step, so a type whose
            // Tovira advert expired, now CanLoad, is loaded again.
            if (FindAdState(adType, network) != AdState::Busy) SetCacheAttemptToTryAgain(adType, network, -1);
        } else {
            errorText = ErrorSystemNotReady;
        }
    }
    if (shown) {
        SetAdsNetworkError({});
        return true;
    }
    if (errorText == ErrorSystemNotReady)
        LogAdsNetworkEvent("! - Ads System Not Initialized -");
    else
        errorText =
            engine::Format("Could not show {0} ad at the moment!\n\nPlease try later.", AdTypeName(adType));
    SetAdsNetworkError(errorText);
    return false;
}

void AdsSystem::OnWatchStaticAd() {
    toShowAd = AdType::Static;
    PlayClick();
}

void AdsSystem::OnWatchRewardedAd() {
    toShowAd = AdType::Rewarded;
    PlayClick();
}

void AdsSystem::OnWatchVideoAd() {
    toShowAd = AdType::Video;
    PlayClick();
}

// ---- Paying.

void AdsSystem::QueueRewardAd(AdType adType) {
    // Only the three kinds pay; anything else a client passes on changes no coins.
    if (adType != AdType::Static && adType != AdType::Video && adType != AdType::Rewarded) {
        Log::Warning("AdsSystem: a reward for advert kind {} is not paid", static_cast<int>(adType));
        return;
    }
    // Only queued: the next Update pays, so the clients do not touch the coins in their handlers.
    toRewardAds.push_back(adType);
}

void AdsSystem::ReceiveRewardAfter(AdType adType) {
    int reward = StaticAdsNumWings;
    if (adType == AdType::Rewarded) {
        reward = RewardedAdsNumWings;
    } else if (adType == AdType::Video) {
        cooloffVideosTimer = CooloffVideosTime;
        // With a pack of 3 the counter goes 2, 1, 0 over three videos, none of which pays coins;
        // at 0 the pack values are cleared and stored.
        if (MustShowPackAds()) {
            // The pack's coins were paid when it was chosen.
            if (--selPackCrtNumAds <= 0) {
                selPackCrtNumAds = 0;
                selPackNumWings = 0;
                selPackTotalNumAds = 0;
            }
            SaveLoadPackAds(false);
            reward = 0;
        } else {
            reward = RegularNumWings;
        }
    }
    if (MissionsManager* m = missionMng.get()) m->AddW(reward, false);
    if (UIManager* ui = manager.get()) ui->AfterAdShown(adType, reward);
}

bool AdsSystem::AnyNetworkUsable() const {
    const AdsFromTovira* t = FromTovira.get();
    const AdsFromPellixAds* p = FromPellixAds.get();
    return (t && t->IsUsable()) || (p && p->IsUsable());
}

// Pays the pack's coins at once and books the videos owed for them. The network check comes first
// because the coins go out before a video has played; when it fails, only errorText changes.
bool AdsSystem::PrepareAdsPack(int numWings, int numAds) {
    if (!AnyNetworkUsable()) {
        errorText = ErrorSystemNotReady;
        return false;
    }
    if (MissionsManager* m = missionMng.get()) m->AddW(numWings, false);
    selPackNumWings = numWings;
    selPackCrtNumAds = numAds;
    selPackTotalNumAds = numAds;
    SaveLoadPackAds(false);
    PrepareVideoAds();
    return true;
}

void AdsSystem::PrepareForRegularAds(bool show) {
    SetCanShowRegularAds(show);
    if (show) PrepareVideoAds();
}

float AdsSystem::CheckVideoCachingProgress() const {
    // With a CooloffVideosTime of 60 and 15 s left this is 0.75, rising to 1 at the end. Without a
    // loaded video the result stops at 0.8, so full progress means that a video is ready.
    float progress = std::clamp(1 - cooloffVideosTimer / CooloffVideosTime, 0.0f, 1.0f);
    bool ready = FindAdState(AdType::Video, AdsNetwork::Tovira) == AdState::CanShow ||
                 FindAdState(AdType::Video, AdsNetwork::PellixAds) == AdState::CanShow;
    return ready ? progress : std::min(progress, kProgressWithoutVideo);
}

// Ends the pack without playing the rest: coins already paid stay, no cool-off starts, and the
// interface is told as after a pack video.
void AdsSystem::TestForceFinishAdsPack() {
    selPackNumWings = 0;
    selPackCrtNumAds = 0;
    selPackTotalNumAds = 0;
    SaveLoadPackAds(false);
    if (UIManager* ui = manager.get()) ui->AfterAdShown(AdType::Video, 0);
}

// ---- Stored values.

void AdsSystem::SaveCrtVal(int val) {
    Settings::SetInt(ValCurentaKey, val);
}

void AdsSystem::SaveTotVal(int val) {
    Settings::SetInt(ValTotalaKey, val);
}

void AdsSystem::SavePurVal(int val) {
    Settings::SetInt(ValCumparataKey, val);
}

// At the start the stored value wins and val is the default; later val wins. Either way the result
// is written and returned, so the key exists afterwards.
int AdsSystem::SaveVal(int val, const char* key, bool atStart) {
    if (atStart) val = Settings::GetInt(key, val);
    Settings::SetInt(key, val);
    return val;
}

void AdsSystem::SaveLoadPackAds(bool load) {
    if (load) {
        selPackNumWings = Settings::GetInt(ValImprumutKey, 0);
        selPackCrtNumAds = Settings::GetInt(NumRamaseKey, 0);
        selPackTotalNumAds = Settings::GetInt(NumTotalKey, 0);
    }
    Settings::SetInt(ValImprumutKey, selPackNumWings);
    Settings::SetInt(NumRamaseKey, selPackCrtNumAds);
    Settings::SetInt(NumTotalKey, selPackTotalNumAds);
}

void AdsSystem::SetCanShowRegularAds(bool show) {
    showRegularAds = show;
    Settings::SetInt(RegularAdsKey, show ? 1 : 0);
}

// ---- The box and the log.

UIManager* AdsSystem::Manager() const {
    return manager.get();
}

void AdsSystem::SetAdsNetworkError(const std::string& text) {
    if (UIManager* ui = manager.get()) ui->SetAdsNetworkError(text);
}

void AdsSystem::LogAdsNetworkEvent(const std::string& eventText) {
    if (UIManager* ui = manager.get())
        ui->LogAdsNetworkEvent(eventText);
    else
        Log::Debug("Adverts: {}", eventText);
}

void AdsSystem::PlayClick() {
    if (UIManager* ui = manager.get()) ui->PlayClickButtonSound();
}

void AdsSystem::LoadWings() {
    MissionsManager* m = missionMng.get();
    if (!m) return;
    using engine::Settings;
    // A fresh game starts with the start funds; the stored balances are plain.
    if (m->ResetFunds || !Settings::HasKey(UIManager::CurrentWingsKey)) {
        // Current and total both begin at the start funds and purchased at 0: start funds of 500
        // would give 500, 500 and 0.
        m->ResetInitialW(m->DefaultStartFunds, m->DefaultStartFunds, 0);
        if (UIManager* ui = manager.get()) ui->SetNumWings(m->DefaultStartFunds, m->DefaultStartFunds, 0);
        return;
    }
    m->ResetInitialW(Settings::GetInt(UIManager::CurrentWingsKey, 0),
                     Settings::GetInt(UIManager::TotalWingsKey, 0),
                     Settings::GetInt(UIManager::PurchasedWingsKey, 0));
}
