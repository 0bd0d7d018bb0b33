// Cockpits with round gauges: the aircraft's gyro spheres and needle dials, and a ground vehicle's wheel,
// pedals, shifter, hand brake and needles.
#include <gtest/gtest.h>

#include <cmath>

#include "displays/AircraftCockpitPlus.h"
#include "displays/HeadsUpDisplayBase.h"
#include "displays/VehicleCockpit.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/FuelSystem.h"
#include "ground/VehiclePhysics.h"
#include "tests/displays/ControlsFixture.h"

using namespace engine;

namespace {

using Dial = AircraftCockpitPlus::InstrDial;
using DialType = AircraftCockpitPlus::InstrDialType;
using Units = Useful::UnitsStandard;

// Pins the player's units to metric, so that dials without a unit of their own read the same on
// any machine. The setting is static, so it is saved before the change and put back after each
// test.
class GaugeAircraft : public ControlsFixture<AircraftPhysics, AircraftCockpitPlus> {
protected:
    void SetUp() override {
        saved = Useful::UnitsMeasureStandard;
        Useful::UnitsMeasureStandard = Units::Metric;
        ControlsFixture::SetUp();
    }
    void TearDown() override { Useful::UnitsMeasureStandard = saved; }

    // Dials without a unit follow the player's setting. The returned reference points into the
    // cockpit's vector and may dangle after the next AddDial, so tests that add several dials
    // index the vector instead.
    Dial& AddDial(DialType type, float perTurn, Units unit = Units::None) {
        Dial d;
        d.DialType = type;
        d.ValuePerFullNeedleTurn = perTurn;
        d.Unit = unit;
        d.Needle = Part("Needle");
        d.NumericLabel = Part("Label")->gameObject()->AddComponent<UILabel>();
        cockpit->Dials.push_back(d);
        return cockpit->Dials.back();
    }
    Units saved = Units::Metric;
};

TEST_F(GaugeAircraft, GyroSpheresTurnWithPitchAndTheirMountsWithRoll) {
    Transform* mount = Part("Mount");
    Transform* sphere = Part("Sphere");
    // The sphere hangs under its mount, so the roll goes to the parent and the pitch to the child,
    // and each shows up on one local axis. The body holds radians, while the transforms are read
    // in degrees.
    sphere->SetParent(mount, false);
    cockpit->GyroSpheres.push_back(sphere);
    Start();
    body->PitchAngle = 10 * Mathf::Deg2Rad;
    body->RollAngle = -20 * Mathf::Deg2Rad;
    Refresh();
    EXPECT_NEAR(X(sphere), 10, 0.01f);
    EXPECT_NEAR(Z(mount), -20, 0.01f);
}

TEST_F(GaugeAircraft, DialsShowSpeedAndAltitudeInTheirUnits) {
    // The needle shows value / perTurn * 360: 50 m/s is 180 km/h, and 180 / 400 of a turn is 162
    // degrees. 1250 m on a 1000 m dial is one turn plus 90 degrees, and a negative perTurn
    // reverses the direction. An altitude below zero reads 0, and a perTurn of 0 rests the needle
    // while the label still shows the value.
    struct Case {
        const char* name;
        DialType type;
        Units unit;
        float perTurn, speed, altitude;
        int flapsNotch;
        const char* label;
        float needle;
    } cases[] = {
        {"speed in the player's km/h", DialType::Speed, Units::None, 400, 50, 0, 0, "180", 162},
        {"speed in knots", DialType::Speed, Units::Aviation, 200, 50, 0, 0, "97", 97.19f * 1.8f},
        {"altitude past one turn", DialType::Altitude, Units::Metric, 1000, 0, 1250, 0, "1250", 90},
        {"altitude in feet", DialType::Altitude, Units::Imperial, 1000, 0, 1000, 0, "3281", 280.84f * 0.36f},
        {"altitude below the sea", DialType::Altitude, Units::Metric, 1000, 0, -20, 0, "0", 0},
        {"reversed dial", DialType::Altitude, Units::Metric, -1000, 0, 250, 0, "250", -90},
        {"flaps notch", DialType::Flaps, Units::None, 8, 0, 0, 2, "2", 90},
        {"a full turn of nothing", DialType::Altitude, Units::Metric, 0, 0, 1250, 0, "1250", 0},
    };
    for (const Case& c : cases) AddDial(c.type, c.perTurn, c.unit);
    Start();
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->SetForwardSpeed(c.speed);
        body->Altitude = c.altitude;
        body->flapsIndex = c.flapsNotch;
        Refresh();
        // Dials were added in table order, so the running index pairs each case with its own dial.
        // The other dials refresh along with it but are not checked.
        const Dial& d = cockpit->Dials[static_cast<size_t>(i++)];
        EXPECT_EQ(d.NumericLabel->text, c.label);
        const Vector3 e = d.Needle->localEulerAngles();
        ASSERT_FALSE(std::isnan(e.z));
        // Compared through DeltaAngle because angles are equal modulo 360: the reversed dial's -90
        // may be read back as 270.
        EXPECT_NEAR(Mathf::DeltaAngle(c.needle, e.z), 0, 0.05f);
        EXPECT_NEAR(Signed(e.x), 0, 0.01f);
        EXPECT_NEAR(Signed(e.y), 0, 0.01f);
    }
}

TEST_F(GaugeAircraft, ASecondInitialisationKeepsAReversedDialReversed) {
    AddDial(DialType::Altitude, -1000, Units::Metric);
    Start();
    // The direction must survive being initialised twice: 250 on a scale of -1000 still has to
    // give -90, not 90.
    cockpit->ExplicitInit();  // as a mission's creation call after its own initialisation
    body->Altitude = 250;
    Refresh();
    EXPECT_NEAR(Z(cockpit->Dials[0].Needle.get()), -90, 0.01f);
}

TEST_F(GaugeAircraft, TheDialsRestWhileTheViewIsOutside) {
    AddDial(DialType::Altitude, 1000, Units::Metric);
    // Started with the view outside. The altitude of 250 would put the needle at 90 and fill the
    // label, so 0 and an empty text show that the refresh was skipped.
    Start(false);
    body->Altitude = 250;
    Refresh();
    EXPECT_NEAR(Z(cockpit->Dials[0].Needle.get()), 0, 0.01f);
    EXPECT_EQ(cockpit->Dials[0].NumericLabel->text, "");
}

class GaugeVehicle : public ControlsFixture<VehiclePhysics, VehicleCockpit> {
protected:
    static constexpr float P = 20, K = 13.333f;
};

TEST_F(GaugeVehicle, TheShifterShowsTheGearTheDriverAsks) {
    cockpit->GearShifterLever = Part("Shifter");
    // Fast enough for the lever to reach its target within one refresh, so each case can check the
    // target and the lever together.
    cockpit->LeversAngSpeed = 1e5f;
    Start();
    // The four positions lie K apart, from 20 through 6.67 and -6.67 down to -20 degrees. The
    // first row shows the precedence: throttle and brakes together give the third position even
    // with Reverse set. Throttle at zero speed still counts as standing.
    struct Case {
        const char* name;
        float throttle, brakes;
        bool reverse;
        float speed, angle;
    } cases[] = {
        {"throttle and brakes together, reversing", 0.5f, 0.5f, true, 3, P - 2 * K},
        {"reversing", -0.5f, 0, true, 3, P - K},
        {"standing", 0.5f, 0, false, 0, P},
        {"rolling free", 0, 0, false, 3, P - 2 * K},
        {"driving", 0.5f, 0, false, 3, P - 3 * K},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->ThrottleInput = c.throttle;
        body->BrakesInput = c.brakes;
        body->Reverse = c.reverse;
        body->CrtAbsSpeedFromWheels = c.speed;
        EXPECT_NEAR(cockpit->ShifterTarget(), c.angle, 1e-4f);
        Refresh();
        EXPECT_NEAR(X(cockpit->GearShifterLever.get()), c.angle, 0.01f);
    }
}

TEST_F(GaugeVehicle, AFallingRPMNeedleDropsAtMost170DegreesAFrame) {
    cockpit->RPMNeedle = Part("RPM");
    Start();
    body->crtEngineState = VehiclePhysics::EngineState::OFF;  // 0 RPM: the target is -144
    // From 150 down to -144 is a fall of 294 degrees. The first refresh covers 170 and stops at
    // -20; the remaining 124 fit into the second.
    cockpit->RPMNeedle->SetLocalEulerAngles({0, 150, 0});
    Refresh();
    EXPECT_NEAR(Y(cockpit->RPMNeedle.get()), -20, 0.01f);
    Refresh();
    EXPECT_NEAR(Y(cockpit->RPMNeedle.get()), -144, 0.01f);
    // Rising, it jumps.
    body->crtEngineState = VehiclePhysics::EngineState::ON;
    body->CrtEngineRPMNormalized = 1;
    Refresh();
    EXPECT_NEAR(Y(cockpit->RPMNeedle.get()), 144, 0.01f);
}

TEST_F(GaugeVehicle, TheSpeedNeedleReadsKilometresPerHourWhateverTheUnit) {
    cockpit->SpeedNeedle = Part("Speed");
    Start();
    // The scale runs from -144 to 144 degrees, so half of 160 km/h lands on 0. The expected angle
    // is the same for each unit setting.
    body->CrtAbsSpeedFromWheels = 80 / 3.6f;  // half of the 160 km/h scale
    const Units saved = Useful::UnitsMeasureStandard;
    for (Units u : {Units::Metric, Units::Imperial, Units::Aviation}) {
        SCOPED_TRACE(static_cast<int>(u));
        Useful::UnitsMeasureStandard = u;
        Refresh();
        EXPECT_NEAR(Y(cockpit->SpeedNeedle.get()), 0, 0.01f);
    }
    // The loop uses EXPECT, which carries on after a failure, so the static setting is put back
    // either way.
    Useful::UnitsMeasureStandard = saved;
}

TEST_F(GaugeVehicle, ScalesOfZeroLeaveTheNeedlesAtTheirZero) {
    cockpit->RPMNeedle = Part("RPM");
    cockpit->SpeedNeedle = Part("Speed");
    // A full-scale value of zero would otherwise be a divisor. The needles must stay at the low
    // end, -144, even with the engine at full speed and the vehicle moving.
    cockpit->RPMFullVal = 0;
    cockpit->SpeedFullVal = 0;
    Start();
    body->CrtEngineRPMNormalized = 1;
    body->CrtAbsSpeedFromWheels = 20;
    Refresh();
    for (const Transform* t : {cockpit->RPMNeedle.get(), cockpit->SpeedNeedle.get()}) {
        const Vector3 e = t->localEulerAngles();
        ASSERT_FALSE(std::isnan(e.y));
        EXPECT_NEAR(Signed(e.y), -144, 0.01f);
    }
}

TEST_F(GaugeVehicle, TheWheelPedalsHandBrakeAndFuelFollowTheVehicle) {
    cockpit->SteeringWheel = Part("Wheel");
    cockpit->ThrottlePedal = Part("Throttle");
    cockpit->BrakesPedal = Part("Brakes");
    cockpit->HandBrakeLever = Part("HandBrake");
    cockpit->FuelNeedle = Part("Fuel");
    // The fuel system joins the vehicle before Start, so it is already there when the cockpit
    // starts up.
    auto* fuel = object->AddComponent<FuelSystem>();
    Start();
    fuel->SetCrtQuantityNormalized(0.25f);
    body->crtSteerAngle = body->MaxSteerAngle / 2;
    body->ThrottleInput = 1;
    body->BrakesInput = 0.5f;
    body->crtEngineState = VehiclePhysics::EngineState::OFF;
    Refresh();
    EXPECT_NEAR(Y(cockpit->SteeringWheel.get()), 87.5f, 0.01f) << "set at once";
    // After one refresh the pedal has moved 60 degrees per second times Dt. After 50 more it rests
    // at -20 for full throttle, and the brake pedal at -10 for half.
    EXPECT_NEAR(X(cockpit->ThrottlePedal.get()), -60 * Dt, 0.01f) << "at the pedals' speed";
    Refresh(50);
    EXPECT_NEAR(X(cockpit->ThrottlePedal.get()), -20, 0.01f);
    EXPECT_NEAR(X(cockpit->BrakesPedal.get()), -10, 0.01f);
    EXPECT_NEAR(X(cockpit->HandBrakeLever.get()), 45, 0.01f) << "standing with the engine off";
    EXPECT_NEAR(Y(cockpit->FuelNeedle.get()), -36, 0.01f);
    body->crtEngineState = VehiclePhysics::EngineState::ON;
    Refresh(50);
    EXPECT_NEAR(X(cockpit->HandBrakeLever.get()), 90, 0.01f);
}

TEST_F(GaugeVehicle, NothingMovesWhileTheCockpitIsHidden) {
    cockpit->SteeringWheel = Part("Wheel");
    Start();
    // Hidden after Start, so the cockpit is fully set up and only its visibility holds the wheel.
    // Half lock turns the wheel by 87.5 degrees in the test above, so full lock would show
    // plainly.
    cockpit->CockpitTransform->gameObject()->SetActive(false);
    body->crtSteerAngle = body->MaxSteerAngle;
    Refresh();
    EXPECT_NEAR(Y(cockpit->SteeringWheel.get()), 0, 0.01f);
}

}  // namespace
