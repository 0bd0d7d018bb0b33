// The first advertising network as the game calls it: a start with a completion report, a request
// configuration, and full-screen (static or video) and rewarded adverts loaded by unit identifier, each
// with its events. Callbacks and events may come on any thread and at any moment; callers post them to
// the main thread. Nothing here throws: every failure comes back through a callback.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ToviraSdk {
public:
    // What a completed start reports.
    struct InitStatus {
        std::string Description;
    };
    // Applies to every request made after it is set.
    struct RequestConfiguration {
        bool SameAppKeyEnabled = false;
    };
    struct AdRequest {
        std::vector<std::pair<std::string, std::string>> Extras;
        // The extra of that key, or none.
        const std::string* Extra(std::string_view key) const {
            for (const auto& [k, v] : Extras)
                if (k == key) return &v;
            return nullptr;
        }
    };
    struct AdError {
        std::string Name;
        std::string Message;
    };
    struct Reward {
        std::string Type;
        double Amount = 0;
    };
    enum class AdFormat { FullScreen, Rewarded };

    // A loaded advert. Its handlers are set on the main thread before it is shown; the network calls them
    // from any thread.
    class FullScreenAd {
    public:
        virtual ~FullScreenAd() = default;

        std::function<void()> OnPaid, OnImpression, OnClicked, OnOpened, OnClosed;
        std::function<void(const AdError&)> OnFailedToShow;

        // False once it was shown, destroyed or has expired.
        virtual bool CanShowAd() const = 0;
        // onReward is called for a rewarded advert watched far enough; a full-screen advert ignores it.
        virtual void Show(std::function<void(const Reward&)> onReward) = 0;
        virtual void Destroy() = 0;
    };

    // No status: the start failed.
    using InitCallback = std::function<void(std::optional<InitStatus>)>;
    // An advert, or an error, or (rarely) neither.
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

    virtual ~ToviraSdk() = default;
    virtual void SetRequestConfiguration(const RequestConfiguration& config) = 0;
    virtual void Initialize(InitCallback done) = 0;
    virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                      LoadCallback done) = 0;
    // 0..1, the adverts' sound relative to the device's.
    virtual void SetAppVolume(float volume) = 0;
    // Once per frame, after the main-thread queue ran: answers that are due now.
    virtual void Frame() {}
};

}  // namespace engine
