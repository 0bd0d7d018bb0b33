/*
 * Hands the input classes their response curves, smoothed elevation and calibrated tilt. All of it
 * is static, so callers share one running average and one calibration.
 */
#include "flight/PilotInputSettings.h"

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

float PilotInputSettings::GetRollOutput(float input) {
    return input;
}

float PilotInputSettings::GetPitchOutput(float input) {
    return input;
}

float PilotInputSettings::GetAverageElevationInput(float elevationInput, float lerp) {
    if (!hasAverage) {
        hasAverage = true;
        averageElevation = elevationInput;
    } else {
        // Moves the average part of the way to the input: from 0.2 toward 0.6 with lerp 0.25 it
        // becomes 0.3.
        averageElevation = engine::Mathf::Lerp(averageElevation, elevationInput, lerp);
    }
    return averageElevation;
}

void PilotInputSettings::ResetAverageElevationInput() {
    // The old average stays stored, but the next input overwrites it.
    hasAverage = false;
}

engine::Vector3 PilotInputSettings::GetCalibratedTilt() {
    return TiltCalibration.MultiplyVector(engine::Input::acceleration());
}

void PilotInputSettings::PlayClickButtonSound() {
    ++ClicksPlayed;
}

void PilotInputSettings::ResetToDefaults() {
    RollInputType = PitchInputType = RollOutputType = PitchOutputType = Method::Joystick;
    IsTiltCalibrated = false;
    PitchInvert = false;
    TiltCalibration = engine::Matrix4x4::identity;
    ClicksPlayed = 0;
    hasAverage = false;
}
