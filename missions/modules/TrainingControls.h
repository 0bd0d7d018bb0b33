// What the first flying lesson changes of the player's control settings: the units, the pitch inversion,
// the touch control method and one overall tilt sensitivity. Each change goes to the shared control
// settings and is stored under the controls menu's own keys, so the menus find it when they open.
#pragma once

#include "foundation/Useful.h"

class TrainingControls {
public:
    TrainingControls() = delete;

    // The roll and pitch part of an authored control preset.
    struct Preset {
        Useful::MobileControlMethod RollInputType = Useful::MobileControlMethod::Joystick;
        Useful::MobileControlMethod RollOutputType = Useful::MobileControlMethod::Angle;
        float RollSensitivity = 0.5f;
        float RollSmoothness = 0.5f;
        Useful::MobileControlMethod PitchInputType = Useful::MobileControlMethod::Joystick;
        Useful::MobileControlMethod PitchOutputType = Useful::MobileControlMethod::Angle;
        bool PitchInvert = false;
        float PitchSensitivity = 0.5f;
        float PitchSmoothness = 0.5f;

        float AverageRollPitchSense() const { return (RollSensitivity + PitchSensitivity) / 2; }
    };
    static constexpr int IdxBeginnerPreset = 0;
    static constexpr int IdxMixedPreset = 3;
    static constexpr int NumPresets = 4;
    // Beginner tilt, full tilt, full joystick, mixed.
    static const Preset& GetPreset(int idx);

    // 0 metric, 0.5 aviation, 1 imperial: the standard is the whole part of twice the value.
    static void SetUnitsMeasure(float sliderVal);
    static void SetPitchInvert(bool inverted);
    // Applies an authored preset (an index outside them: the beginner's).
    static void SetPreset(int idx);
    // The player's own settings kept in the first empty custom preset; false when both are taken.
    static bool TrySaveCurrentSettingsToPreset();
    // One sensitivity 0..1 spread over roll and pitch: their mean moves to it, their spread kept.
    static void ChangeRollPitchSensitivityExternal(float sensitivity);
    static float GetCrtAverageSensitivity();

    static constexpr const char* UnitsMeasureKey = "UnitsMeasure";
    static constexpr const char* PitchInvertKey = "PitchInvert";
    static constexpr const char* RollSenseKey = "RollSense";
    static constexpr const char* PitchSenseKey = "PitchSense";
    static constexpr const char* CustomPresetAKey = "CustomPresetA";
    static constexpr const char* CustomPresetBKey = "CustomPresetB";
};
