// The second network for tests: every call is recorded, and each start, load and show answers as scripted
// (loads and shows by placement). Unscripted calls are never answered.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "engine/ads/AdAnswerQueue.h"
#include "engine/ads/AdDelivery.h"
#include "engine/ads/PellixAdsSdk.h"

namespace engine {

class ScriptedPellixAds final : public PellixAdsSdk {
public:
    struct InitRecord {
        std::string AppId;
        bool TestMode;
    };
    struct LoadRecord {
        std::string PlacementId;
        double Time;  // real time of the call
    };

    AdAnswerQueue Starts, Loads, Shows;
    bool Supported = true;

    std::vector<InitRecord> Initializations;
    std::vector<MetaData> MetaDataSet;
    std::vector<LoadRecord> LoadRequests;
    std::vector<std::string> ShowRequests;

    ~ScriptedPellixAds() override { delivery_.JoinThreads(); }

    bool IsSupported() const override { return Supported; }
    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& appId, bool testMode, std::shared_ptr<Listener> listener) override;
    void SetMetaData(const MetaData& data) override { MetaDataSet.push_back(data); }
    void Load(const std::string& placementId, std::shared_ptr<Listener> listener) override;
    void Show(const std::string& placementId, std::shared_ptr<Listener> listener) override;
    void Frame() override { delivery_.Frame(); }

    void WaitForThreads() { delivery_.JoinThreads(); }
    // The metadata entry last set under that category and key, or none.
    const std::string* MetaDataValue(const std::string& category, const std::string& key) const;

private:
    AdDelivery delivery_;
    // Set by the start's answer, which may come on another thread.
    std::atomic<bool> initialized_ = false;
};

}  // namespace engine
