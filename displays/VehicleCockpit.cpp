/*
 * Poses a ground vehicle's controls and gauge needles from its physics state. ExplicitInit finds
 * the vehicle and inverts the gauge full scales once; RefreshCockpit then moves pedals and levers
 * at limited speed and sets the wheel and needles directly, apart from the RPM needle's limited
 * fall.
 */
#include "displays/VehicleCockpit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "flight/FuelSystem.h"
#include "ground/VehiclePhysics.h"

using engine::Mathf;
using engine::Transform;

ENGINE_COMPONENT(VehicleCockpit);

namespace {

constexpr float StandingSpeed = 0.01f;  // m/s from the wheels

float Inverse(float full) {
    return full > 0 ? 1 / full : 0;
}

void MoveX(Transform* t, float target, float step) {
    if (!t) return;
    // The current angle is read back from the transform, so the part itself holds the progress
    // between frames.
    engine::Vector3 e = t->localEulerAngles();
    e.x = Mathf::MoveTowardsAngle(e.x, target, step);
    t->SetLocalEulerAngles(e);
}

}  // namespace

void VehicleCockpit::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    Cockpit::ExplicitInit();
    vehicle = dynamic_cast<VehiclePhysics*>(physSystem.get());
    // A full scale of 0 would put NaN into the needles: they stay at zero instead.
    rpmFullValInv = Inverse(RPMFullVal);
    speedFullValInv = Inverse(SpeedFullVal);
}

float VehicleCockpit::ShifterTarget() const {
    const float p = GearShifterParkAngle, k = GearShifterAngInc;
    const VehiclePhysics& v = *vehicle;
    // The order of the tests decides: both pedals pressed win over reverse, and reverse over
    // standing still. With the default angles the results are 20 parked, 6.667 in reverse, -6.666
    // coasting or with both pedals, and -19.999 under throttle.
    if (v.ThrottleInput > 0 && v.BrakesInput > 0) return p - 2 * k;
    if (v.Reverse) return p - k;
    if (v.CrtAbsSpeedFromWheels < StandingSpeed) return p;
    if (v.ThrottleInput == 0) return p - 2 * k;
    return p - 3 * k;
}

float VehicleCockpit::NextRPMNeedleAngle(float current, float target) {
    // Brings a reading such as 216 back to -144, to match the signed target. Falling from 144 to
    // -144 then takes two frames: first -26, then the target, since the remaining 118 is within
    // the limit.
    const float c = Mathf::DeltaAngle(0, current);
    return c - target > MaxNeedleDropPerFrame ? c - MaxNeedleDropPerFrame : target;
}

void VehicleCockpit::RefreshCockpit() {
    if (!vehicle || !CockpitTransform || !CockpitTransform->gameObject()->activeSelf()) return;
    const VehiclePhysics& v = *vehicle;
    const float dt = static_cast<float>(engine::Time::deltaTime());
    if (SteeringWheel) {
        const float f = Mathf::InverseLerp(-v.MaxSteerAngle, v.MaxSteerAngle, v.crtSteerAngle);
        SteeringWheel->SetLocalEulerAngles({0, Mathf::Lerp(-SteerMaxTurnAngle, SteerMaxTurnAngle, f), 0});
    }
    MoveX(ThrottlePedal.get(), v.ThrottleInput * PedalsMaxPressedAng, PedalsMaxAngSpeed * dt);
    MoveX(BrakesPedal.get(), v.BrakesInput * PedalsMaxPressedAng, PedalsMaxAngSpeed * dt);
    MoveX(GearShifterLever.get(), ShifterTarget(), LeversAngSpeed * dt);
    const bool parked =
        v.CrtAbsSpeedFromWheels < StandingSpeed && v.crtEngineState != VehiclePhysics::EngineState::ON;
    MoveX(HandBrakeLever.get(), parked ? HandBrakeONAngle : HandBrakeOFFAngle, 2 * LeversAngSpeed * dt);
    if (RPMNeedle) {
        const float t =
            Mathf::LerpUnclamped(RPMNeedleZeroAng, RPMNeedleFullAng, v.CrtEngineRPM() * rpmFullValInv);
        RPMNeedle->SetLocalEulerAngles({0, NextRPMNeedleAngle(RPMNeedle->localEulerAngles().y, t), 0});
    }
    if (SpeedNeedle) {
        // 3.6 turns m/s into km/h: 20 m/s is 72 of 160, or 0.45, which puts the needle at -14.4
        // degrees.
        const float f = v.CrtAbsSpeedFromWheels * 3.6f * speedFullValInv;
        SpeedNeedle->SetLocalEulerAngles({0, Mathf::Lerp(SpeedNeedleZeroAng, SpeedNeedleFullAng, f), 0});
    }
    if (FuelNeedle) {
        const float fuel = fuelSystem ? fuelSystem->CrtQuantityNormalized() : 0;
        FuelNeedle->SetLocalEulerAngles({0, Mathf::Lerp(FuelZeroAng, FuelFullAng, fuel), 0});
    }
}
