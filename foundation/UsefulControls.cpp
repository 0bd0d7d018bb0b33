// Control-response curves, steering and tilt calibration.
#include <algorithm>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// Where the control point sits, as a fraction of the end point or of the largest input.
constexpr float kBend = 0.4f;

// Quadratic Bezier from the origin through c to e, sampled at 16 evenly spaced parameters.
void FillCurve(std::array<Vector2, Useful::CurvePoints>& points, const Vector2& c, const Vector2& e) {
    // Evaluated by repeated interpolation, with t running from 0 at the first point to exactly 1
    // at the last. The points are even in t, not in x: for c = (0.4, 0) and e = (1, 1), i = 5
    // gives t = 1/3 and the point (0.289, 0.111).
    for (int i = 0; i < Useful::CurvePoints; ++i) {
        float t = static_cast<float>(i) / (Useful::CurvePoints - 1);
        points[i] = Vector2::Lerp(Vector2::Lerp(Vector2::zero, c, t), Vector2::Lerp(c, e, t), t);
    }
}

}  // namespace

void Useful::GenerateRollCurves() {
    float a = RollInputType != MobileControlMethod::Joystick ? RollAngleMaxInput : 1.0f;
    Vector2 e;
    if (RollOutputType == MobileControlMethod::Angle) {
        // The lower half of the slider raises the largest angle, the upper half shortens the input.
        float u = Mathf::InverseLerp(0.5f, 1.0f, RollSensitivity);
        // With RollSensitivity at 0.25, u is 0 and v is 0.5, so the input range stays full and the
        // peak lies midway between RollMedOutput and RollMaxOutput. At 0.75 the peak is
        // RollMaxOutput and the input is halfway to its shortened range.
        float v = Mathf::InverseLerp(0.0f, 0.5f, RollSensitivity);
        e = {a * Mathf::Lerp(1.0f, RollMedInputFactor, u), Mathf::Lerp(RollMedOutput, RollMaxOutput, v)};
    } else {
        e = {a * Mathf::Lerp(1.0f, RollMedInputFactor, RollSensitivity), 1.0f};
    }
    // At smoothness 0 the control point lies on the chord to e, which makes the curve a straight
    // line. At 1 it lies on the input axis, so the response starts flat and steepens later.
    Vector2 c = Vector2::Lerp(e * kBend, Vector2(kBend * a, 0), RollSmoothness);
    FillCurve(RollInputOutput, c, e);
}

// Moves both values so that their mean becomes the requested sensitivity, scaling towards 0 below
// the current mean and towards 1 above it. With roll 0.2 and pitch 0.6, a request of 0.7 gives t =
// 0.5 and the pair 0.6 and 0.8.
void Useful::SpreadRollPitchSensitivity(float sensitivity, float& roll, float& pitch) {
    const float r = roll, p = pitch;
    const float m = (r + p) / 2;
    if (sensitivity <= m) {
        // The test on m avoids dividing by zero when both values are 0.
        const float t = m > 0 ? std::clamp(sensitivity / m, 0.0f, 1.0f) : 0.0f;
        roll = t * r;
        pitch = t * p;
    } else {
        const float t = m < 1 ? std::clamp((sensitivity - m) / (1 - m), 0.0f, 1.0f) : 0.0f;
        roll = r + (1 - r) * t;
        pitch = p + (1 - p) * t;
    }
}

void Useful::GeneratePitchCurves() {
    float a = PitchInputType != MobileControlMethod::Joystick ? PitchAngleMaxInput : 1.0f;
    float m = PitchOutputType == MobileControlMethod::AngSpeed ? 1.0f : PitchMaxOutput;
    Vector2 e{a * Mathf::Lerp(1.0f, PitchMedInputFactor, PitchSensitivity), m};
    // The cap at e.x keeps the control point from passing the end point, which would make the
    // input coordinate run backwards along the curve.
    Vector2 c = Vector2::Lerp(e * kBend, Vector2(std::min(e.x, kBend * a), 0), PitchSmoothness);
    FillCurve(PitchInputOutput, c, e);
}

// The curve covers only non-negative input, so the magnitude is looked up and the sign put back
// afterwards.
float Useful::GetRollOutput(float input) {
    float s = Sign(input);
    return s * GetOutputFromGraph(s * input, RollInputOutput);
}

float Useful::GetPitchOutput(float input) {
    float s = Sign(input);
    float out = GetOutputFromGraph(s * input, PitchInputOutput);
    return PitchInvert ? -s * out : s * out;
}

float Useful::GetSteerOutput(float input, bool fromTilt) {
    float k = fromTilt ? 2.0f : 1.0f;
    float c = std::clamp((k + SteerSensitivity) * input, -1.0f, 1.0f);
    // Squaring softens small inputs but drops the sign, hence the factor. At sensitivity 0.5 an
    // input of 0.4 gives 0.6 without tilt, or 0.36 when smoothed.
    return SteerSmooth ? c * c * Sign(input) : c;
}

float Useful::GetMaxSteeringWheelAngle() {
    return Mathf::Lerp(MaxSteeringWheelAngle, MinSteeringWheelAngle, SteerSensitivity);
}

float Useful::GetAverageElevationInput(float elevationInput, float lerp) {
    // NoAverageElevation marks an empty average: the first sample is then taken whole instead of
    // being blended with the marker.
    averageElevationInput = averageElevationInput != NoAverageElevation
                                ? Mathf::Lerp(averageElevationInput, elevationInput, lerp)
                                : elevationInput;
    return averageElevationInput;
}

void Useful::CalibrateTiltControl() {
    // The rotation leads from the reference direction to the current reading, so its inverse
    // brings a device held in this pose back to (0, 0, -1).
    Quaternion q = Quaternion::FromToRotation(Vector3(0, 0, -1), Input::acceleration());
    tiltCalibrationMatrix = Matrix4x4::Rotate(q).inverse();
    IsTiltCalibrated = true;
    ResetAverageElevationInput();
}

Vector3 Useful::GetCalibratedTilt(bool& /*getGyro*/) {
    return tiltCalibrationMatrix.MultiplyVector(Input::acceleration());
}
