/*
 * Runs the video and rewarded ads of one ad network, each type with its own state. A finished
 * start makes both types CanLoad; LoadAd turns a type Busy until the ad has arrived and it is
 * CanShow, and ShowAd turns it Busy again until the show ends and it is back at CanLoad. The SDK's
 * answers pass through Relay, which posts them to the main thread, where the handlers of the same
 * names change the state. Rewards are queued with the parent AdsSystem from OnShowComplete alone.
 */
#include "shell/AdsFromPellixAds.h"

#include "engine/ads/AdNetworks.h"
#include "engine/core/Log.h"

ENGINE_COMPONENT(AdsFromPellixAds);

using AdType = AdsSystem::AdType;
using AdState = AdsSystem::AdState;
using Completion = engine::PellixAdsSdk::CompletionState;

// Hears the SDK on its threads and hands each notification to the client on the main thread. It keeps no
// reference to the client that other threads could copy: only the guard's token and the plain pointer,
// used on the main thread while the guard lives.
class AdsFromPellixAds::Relay final : public engine::PellixAdsSdk::Listener {
public:
    Relay(engine::MainThreadGuard::Token token, AdsFromPellixAds* client)
        : token_(std::move(token)), client_(client) {}

    void OnInitializationComplete() override {
        Post([](AdsFromPellixAds& c) { c.OnInitializationComplete(); });
    }
    void OnInitializationFailed(const std::string& error, const std::string& message) override {
        // The strings are copied into the task, since the SDK's references may be gone by the time
        // the main thread runs it.
        Post([error, message](AdsFromPellixAds& c) { c.OnInitializationFailed(error, message); });
    }
    void OnLoaded(const std::string& placementId) override {
        Post([placementId](AdsFromPellixAds& c) { c.OnLoaded(placementId); });
    }
    void OnFailedToLoad(const std::string& placementId, const std::string& error,
                        const std::string& message) override {
        Post([placementId, error, message](AdsFromPellixAds& c) {
            c.OnFailedToLoad(placementId, error, message);
        });
    }
    void OnShowStart(const std::string& placementId) override {
        Post([placementId](AdsFromPellixAds& c) { c.OnShowStart(placementId); });
    }
    void OnShowClick(const std::string& placementId) override {
        Post([placementId](AdsFromPellixAds& c) { c.OnShowClick(placementId); });
    }
    void OnShowComplete(const std::string& placementId, Completion state) override {
        Post([placementId, state](AdsFromPellixAds& c) { c.OnShowComplete(placementId, state); });
    }
    void OnShowFailure(const std::string& placementId, const std::string& error,
                       const std::string& message) override {
        Post([placementId, error, message](AdsFromPellixAds& c) {
            c.OnShowFailure(placementId, error, message);
        });
    }

private:
    template <class F>
    void Post(F f) const {
        // Copies the client pointer instead of capturing this, so a queued task doesn't depend on
        // the relay still existing.
        token_.Post([client = client_, f = std::move(f)] { f(*client); });
    }
    engine::MainThreadGuard::Token token_;
    AdsFromPellixAds* client_;
};

engine::PellixAdsSdk& AdsFromPellixAds::Sdk() {
    return engine::AdNetworks::Of(world()).pellixAds();
}

std::shared_ptr<AdsFromPellixAds::Relay> AdsFromPellixAds::Listener() {
    // Made on first use and then shared by the start, load and show calls.
    if (!relay) relay = std::make_shared<Relay>(guard.token(), this);
    return relay;
}

void AdsFromPellixAds::OnDestroy() {
    // Revoking is what cuts off notifications still on their way; dropping the relay would not be
    // enough, because the SDK may hold a reference of its own.
    guard.Revoke();
    relay.reset();
}

void AdsFromPellixAds::Log(const std::string& line) {
    // Before Init has set the parent, or once it is gone, the line goes to the engine's log
    // instead.
    if (AdsSystem* p = parent.get())
        p->LogAdsNetworkEvent(line);
    else
        engine::Log::Debug("PellixAds: {}", line);
}

AdType AdsFromPellixAds::TypeOf(const std::string& placementId) const {
    // Every id other than the video one counts as rewarded, even an unknown one. The result is
    // thus a type that has slots, which lets the show handlers use ShowingSlot without a null
    // check.
    return placementId == IdPellixVideoAd ? AdType::Video : AdType::Rewarded;
}

AdState* AdsFromPellixAds::StateSlot(AdType adType) {
    switch (adType) {
        case AdType::Video:
            return &videoAdState;
        case AdType::Rewarded:
            return &rewardedAdState;
        default:
            // Null marks a type this client doesn't serve; LoadAd and ShowAd then answer 0.
            return nullptr;
    }
}

bool* AdsFromPellixAds::ShowingSlot(AdType adType) {
    switch (adType) {
        case AdType::Video:
            return &videoShowing;
        case AdType::Rewarded:
            return &rewardedShowing;
        default:
            return nullptr;
    }
}

AdState AdsFromPellixAds::StateOf(AdType adType) const {
    switch (adType) {
        case AdType::Video:
            return videoAdState;
        case AdType::Rewarded:
            return rewardedAdState;
        default:
            // Busy suits a type without a slot, as it permits neither loading nor showing.
            return AdState::Busy;
    }
}

const std::string* AdsFromPellixAds::Placement(AdType adType) const {
    switch (adType) {
        case AdType::Video:
            return &IdPellixVideoAd;
        case AdType::Rewarded:
            return &IdPellixRewardedAd;
        default:
            return nullptr;
    }
}

void AdsFromPellixAds::Init(AdsSystem* adsSystem, bool testMode) {
    parent = adsSystem;
    engine::PellixAdsSdk& sdk = Sdk();
    // The parent is set before this check, so logging reaches it even when the start is left out.
    if (PellixAdsAndroidId.empty() || sdk.IsInitialized() || !sdk.IsSupported()) return;
    sdk.Initialize(PellixAdsAndroidId, testMode, Listener());
}

void AdsFromPellixAds::RefreshGDPRConsent() {
    // Nothing is sent before the start has finished; OnInitializationComplete calls this again, so
    // a consent given earlier still gets through.
    if (!isUsable) return;
    AdsSystem* p = parent.get();
    // Any value but 3, and a missing parent, is sent as no consent.
    bool full = p && p->Consent == 3;
    Sdk().SetMetaData({"gdpr", {{"consent", full ? "true" : "false"}}});
}

void AdsFromPellixAds::ChangeAdState(const std::string& placementId, AdState newAdState) {
    if (AdState* s = StateSlot(TypeOf(placementId))) *s = newAdState;
}

// Answers -1 before the SDK is ready, 0 if the type is busy or not served, 1 when a request goes
// out and 2 when an ad is already waiting.
int AdsFromPellixAds::LoadAd(AdType adType) {
    if (!isUsable) return -1;
    AdState* state = StateSlot(adType);
    if (!state) return 0;
    if (*state == AdState::CanShow) return 2;
    if (*state != AdState::CanLoad) return 0;
    *state = AdState::Busy;
    // Placement can't be null here, as it serves the same two types as StateSlot, which has just
    // accepted this one.
    const std::string& placement = *Placement(adType);
    Log("Issuing PellixAds Request for " + placement);
    Sdk().Load(placement, Listener());
    return 1;
}

// Answers -1 before the SDK is ready, 0 unless an ad is loaded, and 1 when the show is requested.
int AdsFromPellixAds::ShowAd(AdType adType) {
    if (!isUsable) return -1;
    AdState* state = StateSlot(adType);
    if (!state || *state != AdState::CanShow) return 0;
    *state = AdState::Busy;
    *ShowingSlot(adType) = true;
    // The showing flag has to be set before this call, because the handlers for the end of a show
    // ignore a placement whose flag is not set.
    Sdk().Show(*Placement(adType), Listener());
    return 1;
}

void AdsFromPellixAds::OnInitializationComplete() {
    isUsable = true;
    // Needs isUsable already set, or it would return without sending. It also comes before the
    // types become CanLoad, so the consent is out ahead of the first request.
    RefreshGDPRConsent();
    videoAdState = AdState::CanLoad;
    rewardedAdState = AdState::CanLoad;
    Log("PellixAds INITIALIZED");
}

void AdsFromPellixAds::OnInitializationFailed(const std::string& error, const std::string& message) {
    // The states and isUsable are left alone, so after a failed first start LoadAd and ShowAd go
    // on answering -1.
    Log("! - PellixAds FAILED INITIALIZATION: " + error);
    engine::Log::Debug("PellixAds: the start failed: {} ({})", error, message);
}

void AdsFromPellixAds::OnLoaded(const std::string& placementId) {
    ChangeAdState(placementId, AdState::CanShow);
    Log("LOADED PellixAds " + placementId);
}

void AdsFromPellixAds::OnFailedToLoad(const std::string& placementId, const std::string& error,
                                      const std::string&) {
    // The type is free for another LoadAd, but no retry is started here.
    ChangeAdState(placementId, AdState::CanLoad);
    Log("! - FAIL LOAD PellixAds " + placementId + " : " + error);
}

void AdsFromPellixAds::OnShowStart(const std::string& placementId) {
    Log("STARTED PellixAds " + placementId);
}

void AdsFromPellixAds::OnShowFailure(const std::string& placementId, const std::string& error,
                                     const std::string&) {
    bool* showing = ShowingSlot(TypeOf(placementId));
    // A failure without a running show is dropped; otherwise it could throw a loaded ad from
    // CanShow back to CanLoad.
    if (!*showing) return;
    *showing = false;
    ChangeAdState(placementId, AdState::CanLoad);
    Log("! - FAIL SHOW PellixAds " + placementId + " : " + error);
}

void AdsFromPellixAds::OnShowComplete(const std::string& placementId, Completion state) {
    AdType type = TypeOf(placementId);
    // The network's word alone pays nothing: only the end of a show this client started counts, once.
    bool* showing = ShowingSlot(type);
    if (!*showing) {
        engine::Log::Debug("PellixAds: {} completed without a show running; ignored", placementId);
        return;
    }
    *showing = false;
    // Freed before the reward is decided, so the next ad can be loaded even if this one was
    // skipped.
    ChangeAdState(placementId, AdState::CanLoad);
    Log("COMPLETED PellixAds " + placementId);
    // A video pays however it ended; a rewarded placement only when watched to the end.
    bool rewards = type == AdType::Video || state == Completion::Completed;
    if (!rewards) return;
    Log("REWARDED from PellixAds " + placementId);
    // Without a parent the reward is dropped, as nothing here keeps it for later.
    if (AdsSystem* p = parent.get()) p->QueueRewardAd(type);
}
