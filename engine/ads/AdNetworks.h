// The advertising networks a world talks to. This machine has none: by default each network is offline,
// its start fails at once and it never serves an advert, so the game takes its not-operational path.
// Tests put scripted networks in their place before the game starts them.
#pragma once
#include <memory>

#include "engine/ads/PellixAdsSdk.h"
#include "engine/ads/ToviraSdk.h"
#include "engine/core/World.h"

namespace engine {

class AdNetworks final : public WorldSystem {
public:
    explicit AdNetworks(World&);
    ~AdNetworks() override;

    ToviraSdk& tovira() { return *tovira_; }
    PellixAdsSdk& pellixAds() { return *pellixAds_; }

    // The network from now on; returns it for scripting.
    template <class T>
    T& UseTovira(std::unique_ptr<T> sdk) {
        T& ref = *sdk;
        tovira_ = std::move(sdk);
        return ref;
    }
    template <class T>
    T& UsePellixAds(std::unique_ptr<T> sdk) {
        T& ref = *sdk;
        pellixAds_ = std::move(sdk);
        return ref;
    }

    // The networks' answers that are due this frame, after the main-thread queue ran.
    void BeginFrame() override;

    static AdNetworks& Of(World& world) { return world.GetSystem<AdNetworks>(); }

private:
    std::unique_ptr<ToviraSdk> tovira_;
    std::unique_ptr<PellixAdsSdk> pellixAds_;
};

}  // namespace engine
