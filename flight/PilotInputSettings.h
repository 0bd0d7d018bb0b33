// The process-wide control choices and response curves the player's input classes read.
#pragma once
#include "engine/math/Math.h"

class PilotInputSettings {
public:
    enum class Method : int { Joystick = 0, Tilt = 1, Circular = 2, Angle = 2, AngSpeed = 3, Elevation = 4 };

    static inline Method RollInputType = Method::Joystick;
    static inline Method PitchInputType = Method::Joystick;
    static inline Method RollOutputType = Method::Joystick;
    static inline Method PitchOutputType = Method::Joystick;
    static inline bool IsTiltCalibrated = false;
    static inline bool PitchInvert = false;
    static inline engine::Matrix4x4 TiltCalibration = engine::Matrix4x4::identity;
    // Counts clicks so that the button sound can be checked without an audio device.
    static inline int ClicksPlayed = 0;

    // Odd-symmetric response curves; straight lines until the curve editor's tables are wired in.
    static float GetRollOutput(float input);
    static float GetPitchOutput(float input);
    // Smooths successive elevation targets; the first one after a reset is taken as it is.
    static float GetAverageElevationInput(float elevationInput, float lerp);
    static void ResetAverageElevationInput();
    // Device gravity through the calibration.
    static engine::Vector3 GetCalibratedTilt();
    static void PlayClickButtonSound();

    static void ResetToDefaults();

private:
    static inline bool hasAverage = false;
    static inline float averageElevation = 0;
};
