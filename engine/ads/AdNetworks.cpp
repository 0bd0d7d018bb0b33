/*
 * Stands in for two advertising networks where none can be reached, so callers still get their
 * callbacks. Loads, and the second network's start and show, report one shared error. Each
 * callback runs before the call returns, so callers must be ready for it by then.
 */
#include "engine/ads/AdNetworks.h"

namespace engine {

namespace {

constexpr const char* kNoNetworkError = "NetworkUnavailable";
constexpr const char* kNoNetworkMessage = "no advertising network on this machine";

class OfflineTovira final : public ToviraSdk {
public:
    void SetRequestConfiguration(const RequestConfiguration&) override {}
    // Start completes with an empty value and no error; the failure first appears at Load.
    void Initialize(InitCallback done) override { done(std::nullopt); }
    void Load(AdFormat, const std::string&, const AdRequest&, LoadCallback done) override {
        done(nullptr, AdError{kNoNetworkError, kNoNetworkMessage});
    }
    void SetAppVolume(float) override {}
};

class OfflinePellixAds final : public PellixAdsSdk {
public:
    bool IsSupported() const override { return true; }
    // Stays false even after Initialize, which only reports failure to the listener.
    bool IsInitialized() const override { return false; }
    void Initialize(const std::string&, bool, std::shared_ptr<Listener> listener) override {
        // A null listener is accepted here and in Load and Show; the call then does nothing.
        if (listener) listener->OnInitializationFailed(kNoNetworkError, kNoNetworkMessage);
    }
    void SetMetaData(const MetaData&) override {}
    void Load(const std::string& placementId, std::shared_ptr<Listener> listener) override {
        if (listener) listener->OnFailedToLoad(placementId, kNoNetworkError, kNoNetworkMessage);
    }
    void Show(const std::string& placementId, std::shared_ptr<Listener> listener) override {
        if (listener) listener->OnShowFailure(placementId, kNoNetworkError, kNoNetworkMessage);
    }
};

}  // namespace

AdNetworks::AdNetworks(World&)
    : tovira_(std::make_unique<OfflineTovira>()), pellixAds_(std::make_unique<OfflinePellixAds>()) {}

AdNetworks::~AdNetworks() = default;

void AdNetworks::BeginFrame() {
    tovira_->Frame();
    pellixAds_->Frame();
}

}  // namespace engine
