// A ground vehicle's cockpit: the steering wheel, pedals, shifter and hand brake follow the driver, the
// needles the vehicle.
#pragma once
#include "displays/Cockpit.h"
#include "foundation/Useful.h"

class VehiclePhysics;

class VehicleCockpit : public Cockpit {
public:
    engine::Ref<engine::Transform> SteeringWheel;
    float SteerMaxTurnAngle = 175;
    Useful::ElemName SteerAxis = Useful::ElemName::Y;
    engine::Ref<engine::Transform> ThrottlePedal, BrakesPedal;
    float PedalsMaxPressedAng = -20;
    float PedalsMaxAngSpeed = 60;
    engine::Ref<engine::Transform> GearShifterLever;  // may be absent
    float GearShifterParkAngle = 20;
    float GearShifterAngInc = 13.333f;
    engine::Ref<engine::Transform> HandBrakeLever;  // may be absent
    float HandBrakeOFFAngle = 90, HandBrakeONAngle = 45;
    float LeversAngSpeed = 90;
    engine::Ref<engine::Transform> RPMNeedle;
    float RPMNeedleZeroAng = -144, RPMNeedleFullAng = 144;
    float RPMFullVal = 4000;
    engine::Ref<engine::Transform> SpeedNeedle;
    float SpeedNeedleZeroAng = -144, SpeedNeedleFullAng = 144;
    float SpeedFullVal = 160;  // km/h
    engine::Ref<engine::Transform> FuelNeedle;
    float FuelZeroAng = -72, FuelFullAng = 72;

    template <class V>
    void Fields(V& v) {
        Cockpit::Fields(v);
        v("SteeringWheel", SteeringWheel);
        v("SteerMaxTurnAngle", SteerMaxTurnAngle);
        v("SteerAxis", SteerAxis);
        v("ThrottlePedal", ThrottlePedal);
        v("BrakesPedal", BrakesPedal);
        v("PedalsMaxPressedAng", PedalsMaxPressedAng);
        v("PedalsMaxAngSpeed", PedalsMaxAngSpeed);
        v("GearShifterLever", GearShifterLever);
        v("GearShifterParkAngle", GearShifterParkAngle);
        v("GearShifterAngInc", GearShifterAngInc);
        v("HandBrakeLever", HandBrakeLever);
        v("HandBrakeOFFAngle", HandBrakeOFFAngle);
        v("HandBrakeONAngle", HandBrakeONAngle);
        v("LeversAngSpeed", LeversAngSpeed);
        v("RPMNeedle", RPMNeedle);
        v("RPMNeedleZeroAng", RPMNeedleZeroAng);
        v("RPMNeedleFullAng", RPMNeedleFullAng);
        v("RPMFullVal", RPMFullVal);
        v("SpeedNeedle", SpeedNeedle);
        v("SpeedNeedleZeroAng", SpeedNeedleZeroAng);
        v("SpeedNeedleFullAng", SpeedNeedleFullAng);
        v("SpeedFullVal", SpeedFullVal);
        v("FuelNeedle", FuelNeedle);
        v("FuelZeroAng", FuelZeroAng);
        v("FuelFullAng", FuelFullAng);
    }

    // A falling RPM needle drops at most this much in one frame.
    static constexpr float MaxNeedleDropPerFrame = 170;

    void ExplicitInit() override;
    void RefreshCockpit() override;
    // The shifter's angle for the driver's inputs and the vehicle's state.
    float ShifterTarget() const;
    // The RPM needle's next angle from where it stands now.
    static float NextRPMNeedleAngle(float current, float target);

private:
    engine::Ref<VehiclePhysics> vehicle;
    float rpmFullValInv = 0, speedFullValInv = 0;
};
