// The shell's fixture scene with both advertising networks scripted: by default both start at once and
// every load succeeds at once; nothing shows unless a test queues the show's answer.
#pragma once
#include <string>
#include <vector>

#include "engine/ads/AdNetworks.h"
#include "engine/ads/ScriptedPellixAds.h"
#include "engine/ads/ScriptedTovira.h"
#include "shell/AdsFromPellixAds.h"
#include "shell/AdsFromTovira.h"
#include "tests/shell/ShellFixture.h"

namespace shelltest {

using AdType = AdsSystem::AdType;
using AdState = AdsSystem::AdState;
using AdsNetwork = AdsSystem::AdsNetwork;
using AdEvent = AdAnswer::Event;

// The unit and placement identifiers the fixture scene authors.
inline constexpr const char* StaticUnit = "islandflight/static";
inline constexpr const char* VideoUnit = "islandflight/video";
inline constexpr const char* RewardedUnit = "islandflight/rewarded";
inline constexpr const char* VideoPlacement = AdsFromPellixAds::DefaultVideoPlacement;
inline constexpr const char* RewardedPlacement = AdsFromPellixAds::DefaultRewardedPlacement;

class AdsScene {
public:
    // `script` runs before the scene wakes: the place to change the networks' answers, the stored values
    // or the adverts system's authored fields. The schedule is off (RefreshCacheAds): tests drive it.
    explicit AdsScene(const StoreFolder& store, const std::function<void(AdsScene&)>& script = {})
        : scene(store, [&](ShellScene& sc) {
              AdNetworks& n = AdNetworks::Of(sc.world);
              tovira = &n.UseTovira(std::make_unique<ScriptedTovira>());
              pellix = &n.UsePellixAds(std::make_unique<ScriptedPellixAds>());
              tovira->Starts.SetDefault(AdAnswer::Succeed());
              pellix->Starts.SetDefault(AdAnswer::Succeed());
              tovira->Loads.SetDefault(AdAnswer::Succeed());
              pellix->Loads.SetDefault(AdAnswer::Succeed());
              ads = sc.world.FindObjectsOfType<AdsSystem>(true).front();
              fromTovira = sc.world.FindObjectsOfType<AdsFromTovira>(true).front();
              fromPellix = sc.world.FindObjectsOfType<AdsFromPellixAds>(true).front();
              // Tests drive the schedule themselves.
              ads->RefreshCacheAds = false;
              if (script) script(*this);
          }) {
        // The start-up runs and the networks' start answers reach the clients.
        scene.FramesUntil([this] { return ads->InitsCalledAlready(); });
        scene.Frames(2);
    }

    // Before the scene wakes: every show on either network reports these events (a failure as "NoFill"),
    // and adverts are shown first on `network`.
    void EveryShowOn(AdsNetwork network, const std::vector<AdEvent>& events) {
        AdAnswer answer;
        answer.Events = events;
        answer.Error = "NoFill";
        tovira->Shows.SetDefault(answer);
        pellix->Shows.SetDefault(answer);
        ads->StartingAdsNetwork = network;
    }
    // Loads the type on both networks (as the schedule would) and lets the answers arrive.
    void LoadOnBoth(AdType type) {
        fromTovira->LoadAd(type);
        fromPellix->LoadAd(type);
        scene.Frames(1);
    }
    int Coins() const { return scene.manager->GetCrtNumW(); }
    int StoredCoins() const { return Settings::GetInt(AdsSystem::ValCurentaKey, -1); }
    // The advert log's lines since the capture began, without their numbers.
    std::vector<std::string> AdLog() const {
        std::vector<std::string> out;
        const std::string mark = "Advert log ";
        for (const LogEntry& e : log.entries()) {
            if (e.text.rfind(mark, 0) != 0) continue;
            size_t dot = e.text.find(". ");
            if (dot != std::string::npos) out.push_back(e.text.substr(dot + 2));
        }
        return out;
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : AdLog())
            if (l == line) return true;
        return false;
    }

    LogCapture log;
    ScriptedTovira* tovira = nullptr;
    ScriptedPellixAds* pellix = nullptr;
    AdsSystem* ads = nullptr;
    AdsFromTovira* fromTovira = nullptr;
    AdsFromPellixAds* fromPellix = nullptr;
    ShellScene scene;
};

}  // namespace shelltest
