/*
 * Checks the roll, pitch, steering and tilt calculations that Useful keeps as static functions and
 * settings. The roll and pitch tests write the types, sensitivity and smoothness first, then call
 * the matching Generate function, which fills a 16-point table, and only then read the table or
 * ask for outputs. Steering reads its settings at the call, so no generation step comes between.
 * The elevation average and the tilt calibration carry state from one call to the next, so the
 * order of calls inside those tests is part of what they check.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "foundation/Useful.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace engine;
using MCM = Useful::MobileControlMethod;

namespace {

// The curve settings are process-wide: every test starts from the class defaults and puts back what
// it found.
class ControlCurvesTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    static void Reset() {
        Useful::RollInputType = Useful::RollOutputType = MCM::Joystick;
        Useful::PitchInputType = Useful::PitchOutputType = MCM::Joystick;
        Useful::RollSensitivity = Useful::RollSmoothness = 0;
        Useful::PitchSensitivity = Useful::PitchSmoothness = 0;
        Useful::PitchInvert = Useful::SteerSmooth = false;
        Useful::SteerSensitivity = 0;
        Useful::IsTiltCalibrated = false;
        Useful::tiltCalibrationMatrix = Matrix4x4::identity;
        // The average remembers its last value: without this, the first elevation reading of a
        // test would be blended with one left by an earlier test.
        Useful::ResetAverageElevationInput();
    }
    // Constructed with the fixture, before SetUp runs, so it meets the settings before Reset
    // overwrites them; it is destroyed after the test body.
    testsupport::UsefulSettingsGuard settings;
};

// Sample i of 16 of the Bezier from 0 through c to e.
Vector2 Sample(int i, Vector2 c, Vector2 e) {
    // Sixteen samples span 15 intervals, so i = 0 gives t = 0 and i = 15 gives exactly t = 1.
    float t = i / 15.0f;
    // The (1 - t)^2 term is absent because the curve starts at zero. For i = 3, t = 0.2 and the
    // sample is 0.32 c + 0.04 e: with c = (0.4, 36) and e = (1, 90) that is (0.168, 15.12).
    return c * (2 * (1 - t) * t) + e * (t * t);
}

// One set of settings with the curve it must produce: the end point and the middle control point,
// x being the input and y the output.
struct CurveCase {
    const char* name;
    bool roll;
    MCM input, output;
    float sensitivity, smoothness;
    Vector2 end, control;
};

class CurveShapeTest : public ControlCurvesTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveShapeTest, EndAndControlPoints) {
    const CurveCase& c = GetParam();
    // A reference, not a copy: it is bound before the curves are generated and must show the table
    // as it stands afterwards.
    const auto& points = c.roll ? Useful::RollInputOutput : Useful::PitchInputOutput;
    if (c.roll) {
        Useful::RollInputType = c.input;
        Useful::RollOutputType = c.output;
        Useful::RollSensitivity = c.sensitivity;
        Useful::RollSmoothness = c.smoothness;
        Useful::GenerateRollCurves();
    } else {
        Useful::PitchInputType = c.input;
        Useful::PitchOutputType = c.output;
        Useful::PitchSensitivity = c.sensitivity;
        Useful::PitchSmoothness = c.smoothness;
        Useful::GeneratePitchCurves();
    }
    EXPECT_EQ(points[0], Vector2(0, 0));
    EXPECT_NEAR(points[15].x, c.end.x, 1e-4f);
    EXPECT_NEAR(points[15].y, c.end.y, 1e-4f);
    // Indices 3, 7 and 12 are t = 0.2, 0.467 and 0.8, so a wrong control point shows up even when
    // both ends are right.
    for (int i : {3, 7, 12}) {
        Vector2 want = Sample(i, c.control, c.end);
        EXPECT_NEAR(points[i].x, want.x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, want.y, 1e-4f) << i;
    }
}

// With smoothness 0 the control point is 0.4 times the end point, which makes a straight line;
// with smoothness 1 its output is 0, so the curve starts flat. Smoothness 0.5 lies halfway: (14.4,
// 60) and (36, 0) average to (25.2, 30). The name field becomes part of the test name, so it must
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveShapeTest,
    ::testing::Values(
        // A straight line: output = 90 x input.
        CurveCase{"RollJoystickAngleLinear", true, MCM::Joystick, MCM::Angle, 0, 0, {1, 90}, {0.4f, 36}},
        CurveCase{"RollJoystickRateFull", true, MCM::Joystick, MCM::AngSpeed, 1, 0, {0.4f, 1}, {0.16f, 0.4f}},
        CurveCase{"RollJoystickRateFlat", true, MCM::Joystick, MCM::AngSpeed, 1, 1, {0.4f, 1}, {0.4f, 0}},
        // The lower half of the slider raises the angle only.
        CurveCase{"RollTiltAngleQuarter", true, MCM::Tilt, MCM::Angle, 0.25f, 0, {90, 120}, {36, 48}},
        CurveCase{"RollTiltAngleFull", true, MCM::Tilt, MCM::Angle, 1, 0.5f, {36, 150}, {25.2f, 30}},
        CurveCase{"RollTiltRateHalf", true, MCM::Tilt, MCM::AngSpeed, 0.5f, 0, {63, 1}, {25.2f, 0.4f}},
        CurveCase{"PitchJoystickAngle", false, MCM::Joystick, MCM::Angle, 0, 0, {1, 90}, {0.4f, 36}},
        CurveCase{"PitchJoystickRate", false, MCM::Joystick, MCM::AngSpeed, 0, 1, {1, 1}, {0.4f, 0}},
        // Full sensitivity ends at 18: the flat control point is (18, 0), not (36, 0).
        CurveCase{"PitchTiltFullFlat", false, MCM::Tilt, MCM::Angle, 1, 1, {18, 90}, {18, 0}},
        CurveCase{"PitchTiltElevation", false, MCM::Tilt, MCM::Elevation, 0.5f, 0, {54, 90}, {21.6f, 36}}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST_F(ControlCurvesTest, OutputsAreOddAndSaturateAtTheEndPoint) {
    Useful::RollOutputType = MCM::Angle;
    Useful::GenerateRollCurves();
    EXPECT_NEAR(Useful::GetRollOutput(0.5f), 45, 1e-3f);
    EXPECT_NEAR(Useful::GetRollOutput(1.7f), 90, 1e-4f);
    EXPECT_EQ(Useful::GetRollOutput(0), 0);

    Useful::RollOutputType = MCM::AngSpeed;
    Useful::RollSensitivity = 0.3f;
    Useful::RollSmoothness = 0.8f;
    Useful::GenerateRollCurves();
    Useful::PitchSensitivity = 0.6f;
    Useful::PitchSmoothness = 0.4f;
    Useful::GeneratePitchCurves();
    for (float x : {0.05f, 0.3f, 0.71f, 1.0f, 2.0f}) {
        EXPECT_FLOAT_EQ(Useful::GetRollOutput(-x), -Useful::GetRollOutput(x)) << x;
        EXPECT_FLOAT_EQ(Useful::GetPitchOutput(-x), -Useful::GetPitchOutput(x)) << x;
        // Without a sign check, a function that returned 0 throughout would pass the oddness
        // checks above.
        EXPECT_GT(Useful::GetRollOutput(x), 0) << x;
    }
    float plain = Useful::GetPitchOutput(0.4f);
    // The curves are not generated again: inversion has to act when the output is read.
    Useful::PitchInvert = true;
    EXPECT_FLOAT_EQ(Useful::GetPitchOutput(0.4f), -plain);
    EXPECT_FLOAT_EQ(Useful::GetPitchOutput(-0.4f), plain);
}

TEST_F(ControlCurvesTest, Steering) {
    // At full sensitivity 0.2 becomes 0.6 from tilt but 0.4 otherwise. Smoothing squares the size
    // and keeps the sign, so -0.3 gives -0.09, and -2 is limited to -1.
    struct Case {
        float input, sensitivity;
        bool fromTilt, smooth;
        float out;
    };
    const Case cases[] = {
        {0.5f, 0.5f, true, false, 1},    {-0.5f, 0.5f, true, false, -1}, {0.3f, 0, false, false, 0.3f},
        {-0.3f, 0, false, true, -0.09f}, {0.3f, 0, false, true, 0.09f},  {0.2f, 1, false, false, 0.4f},
        {0.2f, 1, true, false, 0.6f},    {0, 0.5f, false, true, 0},      {-2, 0, false, true, -1},
    };
    for (const Case& c : cases) {
        Useful::SteerSensitivity = c.sensitivity;
        Useful::SteerSmooth = c.smooth;
        EXPECT_NEAR(Useful::GetSteerOutput(c.input, c.fromTilt), c.out, 1e-6f)
            << c.input << " " << c.sensitivity << " " << c.fromTilt << " " << c.smooth;
    }
    // The angle falls linearly from 135 to 45 as sensitivity goes from 0 to 1; settings outside
    // that range count as the nearer end.
    const std::pair<float, float> wheel[] = {{0, 135}, {1, 45}, {0.5f, 90}, {-1, 135}, {2, 45}};
    for (auto [s, angle] : wheel) {
        Useful::SteerSensitivity = s;
        EXPECT_FLOAT_EQ(Useful::GetMaxSteeringWheelAngle(), angle) << s;
    }
}

TEST_F(ControlCurvesTest, AveragedElevationStartsFromTheRawInput) {
    EXPECT_FLOAT_EQ(Useful::GetAverageElevationInput(0.8f, 0.1f), 0.8f);
    // Moves a quarter of the way from 0.8 to 0, giving 0.6; an unclamped fraction of 2 on the next
    // line would overshoot to 1.4.
    EXPECT_FLOAT_EQ(Useful::GetAverageElevationInput(0.0f, 0.25f), 0.6f);
    EXPECT_FLOAT_EQ(Useful::GetAverageElevationInput(1.0f, 2.0f), 1.0f);  // the fraction is clamped
    Useful::ResetAverageElevationInput();
    EXPECT_FLOAT_EQ(Useful::GetAverageElevationInput(-0.3f, 0.1f), -0.3f);
}

TEST_F(ControlCurvesTest, CalibrationMakesTheHeldAttitudeNeutral) {
    World world;
    ScriptedInput input(world);
    // The length is deliberately not 1, so the later check on z shows that calibration turns the
    // reading without rescaling it.
    const Vector3 held = Vector3(0.3f, -0.5f, -0.8f).normalized() * 0.98f;
    input.Accelerometer(held);
    world.Frame(0.02);
    // Gives the average a history. If calibration did not clear it, the reading of 0.2 below would
    // come back as 0.47.
    Useful::GetAverageElevationInput(0.5f, 0.1f);

    Useful::CalibrateTiltControl();
    EXPECT_TRUE(Useful::IsTiltCalibrated);
    EXPECT_FLOAT_EQ(Useful::GetAverageElevationInput(0.2f, 0.1f), 0.2f);  // the average was reset
    bool gyro = true;
    Vector3 t = Useful::GetCalibratedTilt(gyro);
    EXPECT_TRUE(gyro);
    EXPECT_NEAR(t.x, 0, 1e-5f);
    EXPECT_NEAR(t.y, 0, 1e-5f);
    EXPECT_NEAR(t.z, -0.98f, 1e-5f);

    // Tilting on from there reads as the same turn away from flat.
    const Vector3 flat(0, 0, -1);
    input.Accelerometer(flat);
    world.Frame(0.02);
    Vector3 back = Useful::GetCalibratedTilt(gyro);
    EXPECT_NEAR(back.magnitude(), 1, 1e-5f);
    // A rotation keeps angles, so the flat reading must now lie as far from flat as the held
    // attitude did before calibration.
    EXPECT_NEAR(Vector3::Angle(back, flat), Vector3::Angle(held, flat), 1e-3f);
}

}  // namespace
