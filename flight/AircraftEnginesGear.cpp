// Engines and gear: the least the flight step needs (active engines, RPM following the throttle, wheels
// on the ground, brakes and steering); reversers, start-up, blade pitch and the gear animation come with
// the engines and gear code.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

void AircraftPhysics::CalculateEnginesActiveRatio() {
    if (Engines.empty()) {
        EnginesActiveRatio = 1;
        return;
    }
    int running = 0;
    for (const EnginePropFan& e : Engines)
        if (e.RPM >= EngineIdleRPM && e.RPM > 0) ++running;
    EnginesActiveRatio = static_cast<float>(running) / Engines.size();
}

void AircraftPhysics::UpdateLandingGear(float dt, const Vector3&) {
    bool grounded = false;
    for (FlightWheel* w : wheelColliders)
        if (w->wheelEnabled() && w->isGrounded()) grounded = true;
    if (wheelColliders.empty()) grounded = groundDist <= 0.05f;
    IsGrounded = grounded;

    float speed = FwdAndBackSpeedAbs;
    float brake =
        BrakesInput > 0 ? BrakesInput * Useful::GetOutputFromGraph(speed, GearSpeedBrakesEffect) : 0;
    for (FlightWheel* w : wheelColliders) {
        w->SetBrakeTorque(std::max(0.0f, brake));
        w->SetMotorTorque(brake > 0 ? 0.0f : SmallMotorTorque);
    }
    if (steeringUsable && steerableWheel) {
        SteerAngle = Mathf::MoveTowards(SteerAngle, YawInput * MaxSteerAngle, ChangeSteerAngleRate * dt);
        steerableWheel->SetSteerAngle(SteerAngle);
        float k = SideStiffnessSteerWheel.z > 0 ? Mathf::Clamp01(speed * SideStiffnessSteerWheel.z) : 0;
        steerableWheel->SetSidewaysStiffness(
            Mathf::Lerp(SideStiffnessSteerWheel.x, SideStiffnessSteerWheel.y, k));
    } else {
        SteerAngle = 0;
    }
}

void AircraftPhysics::UpdatePropFans(float dt) {
    float target = Mathf::Lerp(EngineIdleRPM, EngineFullRPM, Throttle);
    float rate = std::max(1.0f, (EngineFullRPM - EngineIdleRPM) * ThrottleChangeRate) * dt;
    for (EnginePropFan& e : Engines)
        if (e.RPM >= EngineIdleRPM && e.RPM > 0) e.RPM = Mathf::MoveTowards(e.RPM, target, rate);
}

// Gear and flap damage come with the damage effects.
bool AircraftPhysics::GearDamagedShortcut() const {
    return false;
}

bool AircraftPhysics::FlapsDamagedShortcut() const {
    return false;
}
