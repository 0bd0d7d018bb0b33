/*
 * Plays the network from a script and hands out adverts that report back to it. Initialize and
 * Load record the call, take an answer from their queue and pass delivery_ the callback to run. A
 * loaded Ad routes its Show to ShowAd, which records it and replays the scripted events on the
 * advert's handlers in the same way. Calls without an answer are recorded and then dropped.
 */
#include "engine/ads/ScriptedTovira.h"

#include "engine/core/Time.h"

namespace engine {

// An advert that knows its network only through a weak pointer, so that showing or destroying it
// after the network is gone does nothing there. Its three flags only ever go from false to true,
// so once CanShowAd() is false it stays false.
class ScriptedTovira::Ad final : public ToviraSdk::FullScreenAd {
public:
    Ad(std::weak_ptr<ScriptedTovira*> network, AdFormat format, std::string unitId)
        : network_(std::move(network)), format_(format), unitId_(std::move(unitId)) {}

    bool CanShowAd() const override { return !shown_ && !destroyed_ && !expired_; }
    void Show(std::function<void(const Reward&)> onReward) override {
        if (auto n = network_.lock()) (*n)->ShowAd(*this, std::move(onReward));
    }
    void Destroy() override {
        // A second Destroy must not count again in DestroyedAds.
        if (destroyed_) return;
        destroyed_ = true;
        if (auto n = network_.lock()) ++(*n)->DestroyedAds;
    }

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    void MarkShown() { shown_ = true; }
    void Expire() { expired_ = true; }

private:
    std::weak_ptr<ScriptedTovira*> network_;
    AdFormat format_;
    std::string unitId_;
    bool shown_ = false, destroyed_ = false, expired_ = false;
};

namespace {
constexpr const char* kScriptedMessage = "scripted";
}  // namespace

// self_ is the sole lasting owner of a small cell holding this; adverts keep weak references to
// the cell. When self_ goes with the network, their lock() yields null.
ScriptedTovira::ScriptedTovira() : self_(std::make_shared<ScriptedTovira*>(this)) {}

ScriptedTovira::~ScriptedTovira() {
    // Answers still running on their threads call back into callers, never into this.
    delivery_.JoinThreads();
}

void ScriptedTovira::SetRequestConfiguration(const RequestConfiguration& config) {
    Configurations.push_back(config);
}

void ScriptedTovira::Initialize(InitCallback done) {
    ++InitializeCalls;
    std::optional<AdAnswer> answer = Starts.Take({});
    if (!answer) return;
    bool ok = answer->Has(AdAnswer::Event::Succeeds);
    delivery_.Deliver(*answer, [done = std::move(done), ok] {
        // A failed start is reported as an empty optional, not by silence.
        done(ok ? std::optional<InitStatus>(InitStatus{"scripted start"}) : std::nullopt);
    });
}

void ScriptedTovira::Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                          LoadCallback done) {
    LoadRequests.push_back({format, unitId, request, Time::realtimeSinceStartupAsDouble()});
    std::optional<AdAnswer> answer = Loads.Take(unitId);
    if (!answer) return;
    std::shared_ptr<Ad> ad;
    std::optional<AdError> error;
    // An answer with neither Succeeds nor Fails leaves both the advert and the error empty, which
    // scripts the rare "neither" result that LoadCallback allows.
    if (answer->Has(AdAnswer::Event::Succeeds)) {
        ad = std::make_shared<Ad>(self_, format, unitId);
        // The list holds weak references and does not keep adverts alive, so entries whose advert
        // is gone are cleared here before it grows.
        std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
        ads_.push_back(ad);
    } else if (answer->Has(AdAnswer::Event::Fails)) {
        error = AdError{answer->Error, kScriptedMessage};
    }
    delivery_.Deliver(
        *answer, [done = std::move(done), ad = std::move(ad), error = std::move(error)] { done(ad, error); });
}

void ScriptedTovira::ShowAd(Ad& ad, std::function<void(const Reward&)> onReward) {
    bool rewarded = ad.format() == AdFormat::Rewarded;
    ShowRequests.push_back({ad.unitId(), rewarded && onReward != nullptr});
    // Comes before the answer is looked up, so an advert counts as shown even if the show is never
    // answered.
    ad.MarkShown();
    std::optional<AdAnswer> answer = Shows.Take(ad.unitId());
    if (!answer) return;
    // Full-screen adverts ignore the reward handler, so a scripted Rewards event finds none and
    // does nothing.
    if (!rewarded) onReward = nullptr;
    // Copies of the handlers as they stand now: the work may run on another thread.
    auto work = [events = answer->Events, error = answer->Error, opened = ad.OnOpened,
                 impression = ad.OnImpression, clicked = ad.OnClicked, closed = ad.OnClosed,
                 failed = ad.OnFailedToShow, reward = std::move(onReward)] {
        auto call = [](const std::function<void()>& f) {
            if (f) f();
        };
        for (AdAnswer::Event e : events) {
            switch (e) {
                case AdAnswer::Event::Opens:
                    call(opened);
                    call(impression);
                    break;
                case AdAnswer::Event::Clicks:
                    call(clicked);
                    break;
                case AdAnswer::Event::Rewards:
                    if (reward) reward(Reward{"coins", 1});
                    break;
                // This network has one closing event for both outcomes; only a separate Rewards
                // event tells a finished advert from a skipped one.
                case AdAnswer::Event::Completes:
                case AdAnswer::Event::IsSkipped:
                    call(closed);
                    break;
                case AdAnswer::Event::Fails:
                    if (failed) failed(AdError{error, kScriptedMessage});
                    break;
                default:
                    break;
            }
        }
    };
    delivery_.Deliver(*answer, std::move(work));
}

void ScriptedTovira::ExpireLoadedAds() {
    // Adverts loaded later are unaffected; they start unexpired.
    for (auto& weak : ads_)
        if (auto ad = weak.lock()) ad->Expire();
}

}  // namespace engine
