/*
 * Keeps the player's control choices in two places at once: the live values in Useful and the
 * stored ones in Settings. Applying a whole preset or a new sensitivity also rebuilds the roll and
 * pitch curves, while units and pitch inversion just set and store their value. Saving goes
 * through a flat float record instead, put by StoredArrays into the first custom slot that counts
 * as empty.
 */
#include "missions/modules/TrainingControls.h"

#include <algorithm>
#include <array>

#include "engine/math/Mathf.h"
#include "engine/store/Settings.h"
#include "foundation/StoredArrays.h"

using engine::Settings;
using MCM = Useful::MobileControlMethod;

namespace {

// The roll and pitch values of the four authored presets.
const std::array<TrainingControls::Preset, TrainingControls::NumPresets> kPresets = {{
    {MCM::Tilt, MCM::Angle, 0.4f, 0.6f, MCM::Tilt, MCM::Elevation, true, 0.7f, 0.6f},
    {MCM::Tilt, MCM::AngSpeed, 0.6f, 0.4f, MCM::Tilt, MCM::AngSpeed, true, 0.7f, 0.4f},
    {MCM::Joystick, MCM::AngSpeed, 0.6f, 0.3f, MCM::Joystick, MCM::AngSpeed, true, 0.6f, 0.3f},
    {MCM::Tilt, MCM::Angle, 0.5f, 0.5f, MCM::Joystick, MCM::AngSpeed, true, 0.6f, 0.4f},
}};

// A custom preset record: 15 floats, an empty one holds 100 everywhere.
constexpr int kPresetValues = 15;
// Must stay at or above the 99 that IsEmptyPreset tests, or a slot filled with it would count as
// taken.
constexpr float kEmptyValue = 100;

// A record of another length counts as empty too, so the next save may overwrite it. With the
// right length, index 2 decides alone: 100 means empty, a smoothness such as 0.4 means taken.
bool IsEmptyPreset(const std::vector<float>& values) {
    return values.size() != kPresetValues || values[2] >= 99;  // roll smoothness
}

// The order is the stored format. Smoothness comes before sensitivity here, the reverse of Preset,
// and the roll smoothness must stay at index 2, where IsEmptyPreset looks for it.
std::vector<float> CurrentSettingsRecord() {
    return {static_cast<float>(Useful::RollInputType),
            static_cast<float>(Useful::RollOutputType),
            Useful::RollSmoothness,
            Useful::RollSensitivity,
            static_cast<float>(Useful::PitchInputType),
            static_cast<float>(Useful::PitchOutputType),
            Useful::PitchInvert ? 1.0f : 0.0f,
            Useful::PitchSmoothness,
            Useful::PitchSensitivity,
            static_cast<float>(Useful::SteerInputType),
            Useful::SteerDependsOnSpeed ? 1.0f : 0.0f,
            Useful::SteerSmooth ? 1.0f : 0.0f,
            Useful::SteerSensitivity,
            Useful::MoveSensitivity,
            Useful::RotateSensitivity};
}

void StoreRollPitch() {
    Settings::SetInt("RollInput", static_cast<int>(Useful::RollInputType));
    Settings::SetInt("RollOutput", static_cast<int>(Useful::RollOutputType));
    Settings::SetFloat(TrainingControls::RollSenseKey, Useful::RollSensitivity);
    Settings::SetFloat("RollSmooth", Useful::RollSmoothness);
    Settings::SetInt("PitchInput", static_cast<int>(Useful::PitchInputType));
    Settings::SetInt("PitchOutput", static_cast<int>(Useful::PitchOutputType));
    Settings::SetInt(TrainingControls::PitchInvertKey, Useful::PitchInvert ? 1 : 0);
    Settings::SetFloat(TrainingControls::PitchSenseKey, Useful::PitchSensitivity);
    Settings::SetFloat("PitchSmooth", Useful::PitchSmoothness);
}

}  // namespace

const TrainingControls::Preset& TrainingControls::GetPreset(int idx) {
    // The range is tested before the cast, since a negative index would turn into a huge size_t.
    return kPresets[static_cast<size_t>(idx >= 0 && idx < NumPresets ? idx : IdxBeginnerPreset)];
}

void TrainingControls::SetUnitsMeasure(float sliderVal) {
    sliderVal = std::clamp(sliderVal, 0.0f, 1.0f);
    Settings::SetFloat(UnitsMeasureKey, sliderVal);
    // The cast cuts the fraction: 0.49 gives 0, 0.5 gives 1, and 2 is reached only at 1.0.
    Useful::UnitsMeasureStandard = static_cast<Useful::UnitsStandard>(static_cast<int>(2 * sliderVal));
}

void TrainingControls::SetPitchInvert(bool inverted) {
    Useful::PitchInvert = inverted;
    Settings::SetInt(PitchInvertKey, inverted ? 1 : 0);
}

void TrainingControls::SetPreset(int idx) {
    const Preset& p = GetPreset(idx);
    Useful::RollInputType = p.RollInputType;
    Useful::RollOutputType = p.RollOutputType;
    Useful::RollSensitivity = p.RollSensitivity;
    Useful::RollSmoothness = p.RollSmoothness;
    Useful::PitchInputType = p.PitchInputType;
    Useful::PitchOutputType = p.PitchOutputType;
    Useful::PitchInvert = p.PitchInvert;
    Useful::PitchSensitivity = p.PitchSensitivity;
    Useful::PitchSmoothness = p.PitchSmoothness;
    Useful::GenerateRollCurves();
    Useful::GeneratePitchCurves();
    StoreRollPitch();
}

bool TrainingControls::TrySaveCurrentSettingsToPreset() {
    for (const char* key : {CustomPresetAKey, CustomPresetBKey}) {
        // Slot A is tried before B, and a taken slot is passed over, not overwritten.
        if (!IsEmptyPreset(StoredArrays::GetFloatArray(key, kEmptyValue, kPresetValues))) continue;
        const std::vector<float> record = CurrentSettingsRecord();
        return StoredArrays::SetFloatArray(key, record);
    }
    return false;
}

void TrainingControls::ChangeRollPitchSensitivityExternal(float s) {
    Useful::SpreadRollPitchSensitivity(s, Useful::RollSensitivity, Useful::PitchSensitivity);
    Useful::GenerateRollCurves();
    Useful::GeneratePitchCurves();
    Settings::SetFloat(RollSenseKey, Useful::RollSensitivity);
    Settings::SetFloat(PitchSenseKey, Useful::PitchSensitivity);
}

float TrainingControls::GetCrtAverageSensitivity() {
    // After the beginner preset, 0.4 for roll and 0.7 for pitch give 0.55.
    return (Useful::RollSensitivity + Useful::PitchSensitivity) / 2;
}
