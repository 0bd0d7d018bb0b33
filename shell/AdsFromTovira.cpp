/*
 * Runs one small state machine per advert type for a network's full-screen adverts. A slot is Busy
 * until the SDK is up, then CanLoad, Busy during a load, CanShow once an advert has arrived, and
 * Busy while it is shown, until its close or failure makes it CanLoad again. SDK callbacks touch
 * no slot: they post through a guard token, so the slots need no lock. LoadAd and ShowAd refuse
 * until the answer to Init has come, and rewards go to the adverts system's queue instead of being
 * paid here.
 */
#include "shell/AdsFromTovira.h"

#include <algorithm>

#include "engine/ads/AdNetworks.h"
#include "engine/core/Log.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(AdsFromTovira);

using AdType = AdsSystem::AdType;
using AdState = AdsSystem::AdState;
using Sdk = engine::ToviraSdk;

namespace {

// The advert log names the types in lower case.
const char* LogName(AdType adType) {
    switch (adType) {
        case AdType::Static:
            return "static";
        case AdType::Video:
            return "video";
        default:
            return "rewarded";
    }
}

std::string Line(const char* before, AdType adType, const char* after) {
    return std::string(before) + LogName(adType) + after;
}

}  // namespace

int AdsFromTovira::SlotIndex(AdType adType) {
    switch (adType) {
        case AdType::Static:
            return kStatic;
        case AdType::Video:
            return kVideo;
        case AdType::Rewarded:
            return kRewarded;
        default:
            return -1;
    }
}

AdsFromTovira::Slot* AdsFromTovira::SlotOf(AdType adType) {
    int i = SlotIndex(adType);
    return i < 0 ? nullptr : &slots[i];
}

AdState AdsFromTovira::StateOf(AdType adType) const {
    int i = SlotIndex(adType);
    return i < 0 ? AdState::Busy : slots[i].state;
}

const std::string& AdsFromTovira::UnitId(AdType adType) const {
    switch (adType) {
        case AdType::Static:
            return AndroidStaticId;
        case AdType::Video:
            return AndroidVideoId;
        default:
            return AndroidRewardedId;
    }
}

engine::ToviraSdk& AdsFromTovira::Sdk() {
    return engine::AdNetworks::Of(world()).tovira();
}

void AdsFromTovira::Log(const std::string& line) {
    if (AdsSystem* p = parent.get())
        p->LogAdsNetworkEvent(line);
    else
        engine::Log::Debug("Tovira: {}", line);
}

void AdsFromTovira::OnDestroy() {
    // Answers still on their way find nobody.
    guard.Revoke();
    Cleanup();
}

void AdsFromTovira::Init(AdsSystem* adsSystem, bool testMode) {
    parent = adsSystem;
    if (testMode) {
        AndroidStaticId = SampleStaticId;
        AndroidVideoId = SampleVideoId;
        AndroidRewardedId = SampleRewardedId;
    }
    // The flag is true for consent 2 and 3, false for 1 or without an adverts system. It is sent
    // only here; a consent changed later reaches the network through the "npa" value of each
    // request.
    Sdk().SetRequestConfiguration({adsSystem && adsSystem->Consent > 1});
    // The callback may run on another thread, so it uses only its copied token and the status
    // there. The members are touched inside the posted call, which a revoked guard drops.
    Sdk().Initialize([token = guard.token(), this](std::optional<Sdk::InitStatus> status) {
        token.Post([this, withStatus = status.has_value()] { OnInitialized(withStatus); });
    });
}

void AdsFromTovira::OnInitialized(bool withStatus) {
    // Without a status the slots stay Busy and isUsable stays false, so LoadAd and ShowAd go on
    // answering -1.
    if (!withStatus) {
        Log("! - Tovira FAILED INITIALIZATION");
        return;
    }
    isUsable = true;
    for (Slot& s : slots) s.state = AdState::CanLoad;
    Log("Tovira INITIALIZED");
}

int AdsFromTovira::LoadAd(AdType adType) {
    if (!isUsable) return -1;
    int i = SlotIndex(adType);
    if (i < 0) return 0;
    if (slots[i].state == AdState::CanShow) return 2;
    if (slots[i].state != AdState::CanLoad) return 0;
    LoadFullScreen(adType);
    return 1;
}

Sdk::AdRequest AdsFromTovira::IssueToviraRequest(AdType infoAdType) {
    Log(std::string("Issuing Tovira Request for ") + AdsSystem::AdTypeName(infoAdType));
    AdsSystem* p = parent.get();
    // Consent 3 alone sends "0"; 1, 2 and a missing adverts system send "1". It is read for each
    // request, so a changed answer counts from the next load.
    bool fullConsent = p && p->Consent == 3;
    return {{{"npa", fullConsent ? "0" : "1"}}};
}

void AdsFromTovira::LoadFullScreen(AdType adType) {
    int i = SlotIndex(adType);
    if (i < 0) return;
    // Being Busy before the request goes out keeps LoadAd from starting a second one for the type;
    // OnLoaded ends it either way.
    slots[i].state = AdState::Busy;
    // A shown advert stays in its slot after the close, so it is released here, before the next
    // one is asked for.
    DestroyAd(adType);
    Sdk::AdRequest request = IssueToviraRequest(adType);
    Sdk::AdFormat format = adType == AdType::Rewarded ? Sdk::AdFormat::Rewarded : Sdk::AdFormat::FullScreen;
    Sdk().Load(format, UnitId(adType), request,
               [token = guard.token(), this, adType](std::shared_ptr<Sdk::FullScreenAd> ad,
                                                     std::optional<Sdk::AdError> error) {
                   token.Post([this, adType, ad = std::move(ad), error = std::move(error)] {
                       OnLoaded(adType, ad, error);
                   });
               });
}

void AdsFromTovira::OnLoaded(AdType adType, std::shared_ptr<Sdk::FullScreenAd> ad,
                             const std::optional<Sdk::AdError>& error) {
    Slot* found = SlotOf(adType);
    if (!found) return;
    Slot& slot = *found;
    if (error) {
        Log(Line("! - FAIL LOAD Tovira ", adType, " ad with error"));
        engine::Log::Debug("Tovira: the {} advert did not load: {} ({})", LogName(adType), error->Name,
                           error->Message);
        slot.state = AdState::CanLoad;
        return;
    }
    if (!ad) {
        Log(Line("! - FAIL LOAD Tovira ", adType, " ad: unknown error"));
        slot.state = AdState::CanLoad;
        return;
    }
    Log(Line("LOADED Tovira ", adType, " ad"));
    // The SDK calls these from any thread: each only posts.
    engine::MainThreadGuard::Token token = guard.token();
    // Builds the callback for one handler. It holds the token and the advert type, not the advert,
    // so an advert does not keep itself alive through its own callbacks.
    auto post = [token, this, adType](void (AdsFromTovira::*handler)(AdType)) {
        return [token, this, adType, handler] {
            token.Post([this, adType, handler] { (this->*handler)(adType); });
        };
    };
    ad->OnPaid = [] {};
    ad->OnImpression = [] {};
    ad->OnClicked = [] {};
    ad->OnOpened = post(&AdsFromTovira::OnOpened);
    ad->OnClosed = post(&AdsFromTovira::OnClosed);
    ad->OnFailedToShow = [show = post(&AdsFromTovira::OnFailedToShow)](const Sdk::AdError&) { show(); };
    // The handlers are attached before the state turns CanShow, so no show begins without them.
    slot.ad = std::move(ad);
    slot.state = AdState::CanShow;
}

void AdsFromTovira::OnOpened(AdType adType) {
    Log(Line("STARTED Tovira ", adType, " ad"));
}

void AdsFromTovira::OnClosed(AdType adType) {
    Slot* slot = SlotOf(adType);
    if (!slot) return;
    // The network's word alone pays nothing: only the close of an advert this client is showing counts.
    if (!slot->showing) {
        engine::Log::Debug("Tovira: a {} advert closed that was not showing; ignored", LogName(adType));
        return;
    }
    // With the flag cleared, a second close of the same show stops at the test above, so a show
    // pays once.
    slot->showing = false;
    slot->state = AdState::CanLoad;
    // A rewarded advert pays through its reward callback alone: closing it early pays nothing.
    if (adType != AdType::Rewarded) {
        slot->rewardOwed = false;
        if (AdsSystem* p = parent.get()) p->QueueRewardAd(adType);
    }
    Log(adType == AdType::Rewarded ? "COMPLETED Tovira rewarded ad"
                                   : Line("COMPLETED & REWARDED Tovira ", adType, " ad"));
}

void AdsFromTovira::OnFailedToShow(AdType adType) {
    Slot* slot = SlotOf(adType);
    if (!slot || !slot->showing) return;
    slot->showing = false;
    slot->rewardOwed = false;
    slot->state = AdState::CanLoad;
    Log(Line("FAIL SHOW Tovira ", adType, " ad"));
}

void AdsFromTovira::OnRewarded() {
    // One reward per show; it may come after the close.
    Slot& slot = slots[kRewarded];
    // rewardOwed is separate from showing because OnClosed clears showing first when the reward
    // comes late. A close followed by a reward still pays; a second reward is dropped.
    if (!slot.rewardOwed) {
        engine::Log::Debug("Tovira: a reward no show is owed; not paid");
        return;
    }
    slot.rewardOwed = false;
    Log("REWARDED from Tovira rewarded video");
    if (AdsSystem* p = parent.get()) p->QueueRewardAd(AdType::Rewarded);
}

int AdsFromTovira::ShowAd(AdType adType) {
    if (!isUsable) return -1;
    int i = SlotIndex(adType);
    if (i < 0 || slots[i].state != AdState::CanShow) return 0;
    Slot& slot = slots[i];
    // Cleanup releases adverts without changing the state, so a slot can say CanShow and hold
    // nothing; CanLoad lets it be filled again.
    if (!slot.ad) {
        slot.state = AdState::CanLoad;
        return 0;
    }
    if (!slot.ad->CanShowAd()) {
        // An advert that can no longer be shown (it expired) would hold the type's state for good: it goes,
        // and the schedule loads another.
        DestroyAd(adType);
        slot.state = AdState::CanLoad;
        return 0;
    }
    // State and flags are set before Show, so the handlers recognise this show. The slot stays
    // Busy until OnClosed or OnFailedToShow.
    slot.state = AdState::Busy;
    slot.showing = true;
    slot.rewardOwed = true;
    std::function<void(const Sdk::Reward&)> onReward;
    if (adType == AdType::Rewarded)
        onReward = [token = guard.token(), this](const Sdk::Reward&) {
            token.Post([this] { OnRewarded(); });
        };
    slot.ad->Show(std::move(onReward));
    return 1;
}

void AdsFromTovira::DestroyAd(AdType adType) {
    int i = SlotIndex(adType);
    // An empty slot is skipped, so the adverts system and OnDestroy may both call Cleanup without
    // destroying an advert twice.
    if (i < 0 || !slots[i].ad) return;
    slots[i].ad->Destroy();
    slots[i].ad.reset();
}

void AdsFromTovira::Cleanup() {
    DestroyStaticAd();
    DestroyVideoAd();
    DestroyRewardedAd();
}

void AdsFromTovira::RefreshAdsVolume() {
    // Maps a master volume of -1 to 1 onto 0 to 1: -1 gives 0, 0 gives 0.5 and 1 gives 1; values
    // outside are clamped.
    Sdk().SetAppVolume(std::clamp((Useful::SoundMasterVolume + 1) * 0.5f, 0.0f, 1.0f));
}
