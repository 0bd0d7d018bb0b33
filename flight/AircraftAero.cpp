// Thrust, angle of attack, drag, lift, the bending of the velocity towards the nose, wind, forces and
// torques.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

Vector3 BodyGravity(const Rigidbody& body) {
    return body.useGravity ? Physics::gravity() : Vector3::zero;
}

}  // namespace

bool AircraftPhysics::IsStalling() const {
    return ForwardSpeed() < StallSpeed || AngleOfAttack >= AngleOfAttackMax ||
           AngleDeflection >= AngleDeflectionMax;
}

bool AircraftPhysics::IsStallingHighAbove() const {
    return groundDist > Dimensions().y && IsStalling();
}

float AircraftPhysics::SpoilerBrakeIntensity() const {
    float speed = ForwardSpeed();
    if (speed < 2) return 0;
    float b = SpeedHoldBrakes() ? 1.0f : BrakesInput;
    if (b <= 0) return b;
    if (IsGrounded) return b;
    if (speed > ApproachSpeed) return 0;
    return b * (Mathf::InverseLerp(ApproachSpeed, LandingSpeed, speed) * 0.3f + 0.2f);
}

float AircraftPhysics::PropsBrakeIntensity() const {
    if (reverserState == 1 || !ThrustAngMostlyForward()) return 0;
    return SpeedHoldBrakes() ? 1.0f : BrakesInput;
}

void AircraftPhysics::CalculateThrust(float dt, bool throttleAbsolute, bool) {
    float target;
    if (reverserState == 1) {
        target = (BrakesInput != 0 && FwdAndBackSpeed <= 0.01f)
                     ? 0.0f
                     : EnginesActiveRatio * ReverserPercentage * MaxThrustAcc;
        ThrottleInput = 0;
        if (Throttle != 0) Throttle = Mathf::MoveTowards(Throttle, 0, ThrottleChangeRate * dt);
    } else {
        if (throttleAbsolute) {
            if (Throttle != ThrottleInput)
                Throttle = Mathf::MoveTowards(Throttle, ThrottleInput, ThrottleChangeRate * dt);
        } else {
            Throttle = Mathf::Clamp01(Throttle + ThrottleInput * ThrottleChangeRate * dt);
        }
        target = EnginesActiveRatio * Throttle * MaxThrustAcc;
    }
    ThrustAcc = Mathf::Lerp(ThrustAcc, target, 0.3f);
}

float AircraftPhysics::GetAdjustedThrustAcc() const {
    return ThrustAcc * (1 - PropsBrakeIntensity());
}

void AircraftPhysics::CalculateAngleOfAttackAndDeflection() {
    if (ForwardSpeed() > 0.1f) {
        Vector3 u = VeloNorm();
        AngleOfAttack = Vector3::Angle(transform()->up(), u) - 90;
        AngleDeflection = 90 - Vector3::Angle(transform()->right(), u);
    } else {
        AngleOfAttack = 180;
        AngleDeflection = 0;
    }
}

void AircraftPhysics::CalculateDrag(float s) {
    if (IsFullyDestroyed() || !rigid) return;
    double f = AdditionalDragFactor + s;
    if (SpeedHoldBrakes() || BrakesInput > 0) {
        f += SpoilerBrakeIntensity() * SpoilersEffect;
        f += PropsBrakeIntensity() * PropsEffect;
    }
    if (GearDown) f += GearAddedDragFactor * (GearDamagedShortcut() ? 0.75f : 1.0f);
    if (flapsIndex >= 1) f += FlapsPosition * FullFlapsDragFactor;
    if (FwdAndBackSpeed < 0)
        f += static_cast<double>(FwdAndBackSpeed) * FwdAndBackSpeed * ReverseMoveDragFactor;
    if (AngleOfAttack > AngleOfAttackTakeOff) {
        float k = Mathf::InverseLerp(AngleOfAttackTakeOff, AngleOfAttackMax, AngleOfAttack);
        f += k * k * AngleOfAttackMaxDragFactor;
    }
    double v = Velo();
    double drag = dynamicDragFactor * v * v * f;
    if (DragVersion != 0) drag += staticDragFactor;
    rigid->drag = static_cast<float>(drag);
    rigid->angularDrag = std::max(MinimumAngularDrag, originalAngularDrag * ForwardSpeed());
}

float AircraftPhysics::CalculateLiftFactor() {
    float airSpeed = ForwardSpeed();
    int optimal = ComputeOptimalFlaps(airSpeed);
    float flaps = 1;
    if (AutoFlaps) {
        flapsIndex = optimal;
        FlapsPosition = FlapsFraction(optimal);
    } else if (optimal > flapsIndex) {
        flaps = 1 - 0.5f * std::pow(static_cast<float>(optimal - flapsIndex), 0.4f);
    }
    if (AngleOfAttack >= AngleOfAttackMax || wingsHealth == 0) return 0;
    return ComputeLiftFactorTotal(flaps, AngleOfAttack, airSpeed) * wingsHealth;
}

int AircraftPhysics::ComputeOptimalFlaps(float v) const {
    if (!flapsUsable) return 0;
    float steps;
    if (IsGrounded) {
        if (v >= FullLiftSpeed) return 0;
        if (v > StallSpeed || (v > StallSpeed * 0.5f && Throttle > 0.75f)) return IdxFlapsTakeOff;
        return 0;
    }
    if (v >= FullLiftSpeed) return 0;
    float m = (LandingSpeed + StallSpeed) * 0.5f;
    if (v <= m) {
        steps = Mathf::Lerp(static_cast<float>(IdxFlapsLanding + 1), static_cast<float>(IdxFlapsFull),
                            Mathf::InverseLerp(m, StallSpeed, v));
    } else if (ThrustAcc / MaxThrustAcc < 0.5f && GearDown) {
        return IdxFlapsLanding;
    } else if (v >= TakeOffSpeed) {
        steps = Mathf::Lerp(1.0f, static_cast<float>(IdxFlapsTakeOff),
                            Mathf::InverseLerp(FullLiftSpeed, TakeOffSpeed, v));
    } else {
        steps = Mathf::Lerp(static_cast<float>(IdxFlapsTakeOff), static_cast<float>(IdxFlapsLanding),
                            Mathf::InverseLerp(TakeOffSpeed, m, v));
    }
    return Mathf::RoundToInt(steps);
}

float AircraftPhysics::GetAltitudeLerp(float firstPadding, float secondPadding) const {
    return Mathf::InverseLerp(MaxAltitude + firstPadding, MaxAltitude + secondPadding, Altitude);
}

float AircraftPhysics::ComputeLiftFactorTotal(float flaps, float a, float v) const {
    float k;
    if (a < AngleOfAttackTakeOff)
        k = Mathf::InverseLerp(AngleOfAttackInFlight, AngleOfAttackTakeOff, a) * 0.65f;
    else if (a < AngleOfAttackOptimal)
        k = Mathf::Lerp(0.65f, 1.0f, Mathf::InverseLerp(AngleOfAttackTakeOff, AngleOfAttackOptimal, a));
    else
        k = Mathf::Lerp(1.0f, 0.7f, Mathf::InverseLerp(AngleOfAttackOptimal, AngleOfAttackMax, a));
    float s = Mathf::InverseLerp(offsetStallSpeed, TakeOffSpeed, v) *
              Mathf::InverseLerp(offsetStallSpeed, FullLiftSpeed, v) * GetAltitudeLerp(1000, 0);
    if (s < 1) return (1 - std::pow(1 - s, Mathf::Lerp(0.2f, 3.0f, k))) * flaps;
    return a <= AngleOfAttackOptimal ? 1.0f : k * flaps;
}

float AircraftPhysics::CalculateAerodynamicEffect(float dt, float liftFactor) {
    float velo = Velo();
    if (velo <= 0.1f || !rigid) return 0;
    Vector3 u = VeloNorm();
    float q = Mathf::InverseLerp(0, TakeOffSpeed, ForwardSpeed());
    float qd = q * Vector3::Dot(u, axisAoAWorld);
    float r = qd * qd;
    float e = AerodynamicEffect * liftFactor * dt;
    if (IsStallingHighAbove()) {
        e = Mathf::Lerp(e, AerodynamicEffect * StallAutoRecover * dt,
                        Mathf::InverseLerp(0, StallRecoveryFallSpeed, -Velocity().y));
        Quaternion look = Quaternion::LookRotation(u, transform()->up());
        rigid->SetRotation(Quaternion::Slerp(rigid->rotation(), look, e));
    } else {
        Vector3 w = GetAxisToBendVelocityVector(u).normalized();
        if (AerodynamicEffectVariance == 1)
            e *= q;
        else if (AerodynamicEffectVariance >= 2)
            e *= q * q;
        rigid->SetVelocity(Vector3::Lerp(u, w, r * e * GetFactorBendVelocityVector()) * velo);
    }
    return r;
}

Vector3 AircraftPhysics::GetAxisToBendVelocityVector(const Vector3& u) const {
    Vector3 w = axisAoAWorld;
    w.y = Mathf::Lerp(u.y, axisAoAWorld.y, std::fabs(transform()->up().y));
    if (w.sqrMagnitude() < 1e-4f) w.y = 0.02f;
    return w;
}

bool AircraftPhysics::CalculateWind(float) {
    if (TotalWind < 0) TotalWind = WindForce.magnitude();
    if (IsGrounded || groundDist < 2 || TotalWind == 0) {
        LateralWind = 0;
        return false;
    }
    LateralWind = Vector3::Dot(WindForce, FlatRight);
    return true;
}

void AircraftPhysics::ApplyForces(float liftFactor) {
    DebugForces = Vector3::zero;
    if (!rigid) return;
    const float mass = rigid->mass;
    float t = GetAdjustedThrustAcc();
    float sign = reverserState == 1 ? -1.0f : 1.0f;
    Vector3 central;
    if (!PropsInterlinked) {
        Vector3 sum;
        int running = 0;
        for (const EnginePropFan& e : Engines)
            if (e.Trans && e.RPM >= EngineIdleRPM) {
                sum += e.Trans->position();
                ++running;
            }
        if (running > 0) {
            Transform* self = transform();
            Vector3 right = self->right();
            Vector3 offset = sum / static_cast<float>(running) - self->position();
            Vector3 point = self->position() + right * Vector3::Dot(offset, right);
            Vector3 thrust = axisThrust * (t * sign);
            rigid->AddForceAtPosition(thrust * mass, point);
            DebugForces += thrust;
        }
    } else if (ThrustAcc > 0.001f) {
        central += axisThrust * (t * sign);
    }
    if (!IsMostlyDestroyed) {
        central +=
            RealForceUp * (Useful::Gravity * liftFactor) + FlatRight * LateralWind + FlatForward * LongitWind;
        rigid->AddForce(central * mass);
        DebugForces += central;
        DebugUpDir = RealForceUp;
    } else if (IsFullyDestroyed()) {
        rigid->AddForce(BodyGravity(*rigid) * (2 * mass));
    }
}

void AircraftPhysics::ApplyTorque(float aeroFactor) {
    if (!rigid) return;
    Transform* self = transform();
    float base, turn;
    Vector3 vib;
    if (IsMostlyDestroyed) {
        base = turn = Velo();
    } else {
        base = GetTorqueFactor(aeroFactor);
        turn = ForwardSpeed() * aeroFactor;
        float strength =
            std::max(VibrationFactor(),
                     ForwardSpeed() > GroundShakeSpeed && groundDist < GroundShakeDist ? 0.5f : 0.0f);
        if (strength > 0) {
            vib = self->forward() * (strength * AmplitudeVibration * std::sin(vibration));
            if (strength >= 1) {
                vib += self->right() * (Mathf::Sign(self->up().y) * AmplitudeVibration);
                if (damageable) {
                    if (VibrationDmgTypes.empty())
                        damageable->ApplyDamage(Damageable::DamageType::Tail,
                                                Damageable::DamageMsgParam::None, false);
                    for (Damageable::DamageType type : VibrationDmgTypes)
                        damageable->ApplyDamage(type, Damageable::DamageMsgParam::None, false);
                }
            }
        }
    }
    float speed = ForwardSpeed();
    float b = speed < FullLiftSpeed ? Mathf::InverseLerp(TakeOffSpeed, FullLiftSpeed, speed)
                                    : Mathf::InverseLerp(MaxSpeed, FullLiftSpeed, speed);
    Vector3 control =
        self->right() * (PitchInput * GetPitchTorqueFactor(base) * (1 + b * b * AdjustSlowPitchEffect)) -
        axisAoAWorld * (RollInput * GetRollTorqueFactor(base)) +
        RealForceUp * (YawInput * GetYawTorqueFactor(base));
    if (bankedTurnAmount != 0 && FlatForward.y < 1) {
        Vector3 axis =
            Vector3::Lerp(Vector3::Cross(axisAoAWorld, FlatRight), self->up(), bankedTurnUpAxisLerp)
                .normalized();
        control += axis * (turn * bankedTurnAmount * BankedTurnEffect);
    }
    rigid->AddTorque((control + vib) * (MassFractionUsedForTorque * rigid->mass));
    DebugTorque = control;
}
