// The first network for tests: every call is recorded, and each start, load and show answers as scripted
// (loads and shows by advert unit). Unscripted calls are never answered.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdAnswerQueue.h"
#include "engine/ads/AdDelivery.h"
#include "engine/ads/ToviraSdk.h"

namespace engine {

class ScriptedTovira final : public ToviraSdk {
public:
    struct LoadRecord {
        AdFormat Format;
        std::string UnitId;
        AdRequest Request;
        double Time;  // real time of the call
    };
    struct ShowRecord {
        std::string UnitId;
        bool WithReward;
    };

    AdAnswerQueue Starts, Loads, Shows;

    std::vector<RequestConfiguration> Configurations;
    int InitializeCalls = 0;
    std::vector<LoadRecord> LoadRequests;
    std::vector<ShowRecord> ShowRequests;
    std::vector<float> Volumes;
    int DestroyedAds = 0;

    ScriptedTovira();
    ~ScriptedTovira() override;

    void SetRequestConfiguration(const RequestConfiguration& config) override;
    void Initialize(InitCallback done) override;
    void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
              LoadCallback done) override;
    void SetAppVolume(float volume) override { Volumes.push_back(volume); }
    void Frame() override { delivery_.Frame(); }

    // Every advert loaded so far and not destroyed can no longer be shown (it timed out).
    void ExpireLoadedAds();
    void WaitForThreads() { delivery_.JoinThreads(); }

private:
    class Ad;
    void ShowAd(Ad& ad, std::function<void(const Reward&)> onReward);

    AdDelivery delivery_;
    std::vector<std::weak_ptr<Ad>> ads_;
    // Adverts may outlive the network (held by posted work): they reach it only while this lives.
    std::shared_ptr<ScriptedTovira*> self_;
};

}  // namespace engine
