// The first flying lesson: the aircraft holds its speed with every control locked while the tutorial lets
// the player choose units, control method and pitch inversion, frees pitch, roll and yaw one by one, sets
// the tilt sensitivity, and places series of gates ahead of the aircraft to fly through.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "missions/modules/ModTraining.h"

namespace engine {
class UISlider;
}  // namespace engine

class AircraftPhysics;
class AircraftUserInput;
class CheckpointTrigger;

class ModBasicTraining : public ModTraining {
public:
    // Two invisible triggers of the chain that hold a series back, then its gates, the first the reference.
    struct SeriesOfCheckpoints {
        engine::Ref<CheckpointTrigger> Silent1;
        engine::Ref<CheckpointTrigger> Silent2;
        std::vector<engine::Ref<Checkpoint>> Visibles;

        // Opens the series to the chain and moves it rigidly ahead of the aircraft: its first gate
        // `distToCheckpoint` beyond the height change, at a height halfway along the aircraft's climb and
        // within the altitudes (above the world's zero).
        void PrepareCheckpoints(const engine::Transform& aircraft, float distToCheckpoint, float minAltitude,
                                float maxAltitude);
    };

    // Authored.
    float DistToCheckpoint = 1000;
    float MinAltitude = 2500;
    float MaxAltitude = 6500;
    float AutoSpeed = 600;  // km/h
    float WarningMessagesYOffset = -80;

    template <class V>
    void Fields(V& v) {
        ModTraining::Fields(v);
        v("DistToCheckpoint", DistToCheckpoint);
        v("MinAltitude", MinAltitude);
        v("MaxAltitude", MaxAltitude);
        v("AutoSpeed", AutoSpeed);
        v("WarningMessagesYOffset", WarningMessagesYOffset);
    }
    static void Messages(engine::MessageTable<ModBasicTraining>& m);

    // Data: one line per series of checkpoint ids, the two triggers then the gates.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;
    void OnDestroy() override;
    void ExecuteButtonEvent(int idxBttnEvent) override;
    void ExecuteAnimationEvent(int idxAnimEvent) override;

    // The tutorial's boxes name these as their messages.
    void OnEnablePitchControl();
    void OnEnableRollControl();
    void OnEnableYawControl();
    void OnEnableFullControl();
    void OnDisableAllControls();
    void OnSetMixedControlMethod();
    void OnEnableCheckpoints();
    void OnEnableFinalCheckpoints();
    // The sensitivity slider's handler.
    void OnSensitivity(float slider);

    // The colour codes before the markers "]1" to "]3" of a text, for animation event idx.
    static std::string RecolorMarkers(std::string text, int idx);

    const std::vector<SeriesOfCheckpoints>& Series() const { return seriesCheckpoints; }
    float Sensitivity(int idx) const { return sensitivity[static_cast<size_t>(idx & 1)]; }
    int IdxSensitivity() const { return idxSensitivity; }
    engine::UISlider* SensitivitySlider() const { return sensitivitySlider.get(); }

private:
    void SetLimit(int limitedControl);
    void SetControlMethod(int idxPreset, bool trySave);
    void ShowSensitivity(int idx, float value);
    void PlaceSeries(size_t idx);

    engine::Ref<AircraftUserInput> userInput;
    engine::Ref<AircraftPhysics> aircraft;
    std::vector<SeriesOfCheckpoints> seriesCheckpoints;
    engine::Ref<engine::UISlider> sensitivitySlider;
    bool supressSenseSlider = false;
    bool toResetSenseSlider = false;
    float shownSensitivity = -1;  // the slider's value as the code last set it
    int idxSensitivity = 0;
    std::array<float, 2> sensitivity{};
};
