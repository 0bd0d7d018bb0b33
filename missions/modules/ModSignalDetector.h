// The distress-signal search: a detector display whose beeps and words tell the pilot whether the
// aircraft is closing on the source, checking more often the nearer it gets. Found once the aircraft is
// close over it; the mission then ends well and the aircraft climbs away.
#pragma once
#include <cfloat>
#include <string>

#include "engine/audio/AudioClip.h"
#include "missions/modules/ModMission.h"

class AircraftPhysics;
class PanelGame;
namespace engine {
class AudioSource;
class UILabel;
class UISprite;
}  // namespace engine

class ModSignalDetector : public ModMission {
public:
    float TimeCheckRange = 2;          // s between checks from CloseRange on
    float TimeCheckRangeClose = 0.4f;  // s between checks next to the source
    float CloseRange = 4000;           // m
    float FoundRange = 800;            // m, horizontally
    float FoundAltitude = 1600;        // m above the source at most
    std::string NameRangeLabel = "RangeLabel";
    std::string NameBeepSprite = "BeepSprite";
    float BeepVolume = 0.2f;
    float BeepPitchVariation = 0.2f;
    engine::Ref<engine::GameObject> PrefabDetectorUI;
    engine::Ref<engine::AudioClip> BeepClip;

    template <class V>
    void Fields(V& v) {
        v("TimeCheckRange", TimeCheckRange);
        v("TimeCheckRangeClose", TimeCheckRangeClose);
        v("CloseRange", CloseRange);
        v("FoundRange", FoundRange);
        v("FoundAltitude", FoundAltitude);
        v("NameRangeLabel", NameRangeLabel);
        v("NameBeepSprite", NameBeepSprite);
        v("BeepVolume", BeepVolume);
        v("BeepPitchVariation", BeepPitchVariation);
        v("PrefabDetectorUI", PrefabDetectorUI);
        v("BeepClip", BeepClip);
    }

    // Data: the aircraft's object id and the signal source's object id.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;
    void OnDestroy() override;

    bool Found() const { return checkTimer == FLT_MAX; }
    engine::GameObject* DetectorUI() const { return detectorUI.get(); }
    engine::UILabel* RangeLabel() const;
    engine::UISprite* BeepSprite() const;
    engine::AudioSource* BeepSource() const;

private:
    void Check();
    void ShowBeep(const engine::Color& labelColor, const engine::Color* spriteColor);
    engine::Color PanelColor(bool selected) const;

    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<engine::Transform> targetSignal;
    engine::Ref<PanelGame> gamePanel;
    engine::Ref<engine::GameObject> detectorUI;
    engine::Ref<engine::UILabel> rangeLabel;
    engine::Ref<engine::UISprite> beepSprite;
    engine::Ref<engine::AudioSource> beepSource;
    float lastDist = FLT_MAX;
    float checkTimer = 0;
    float beepTimer = 0;
};
