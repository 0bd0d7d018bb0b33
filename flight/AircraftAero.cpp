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

// The tuned shapes of the flight model, each with what it shapes.
// Spoilers in the air open from this share at the approach speed ...
constexpr float kSpoilersAtApproach = 0.2f;
// ... by this much more towards the landing speed (50 % there).
constexpr float kSpoilersApproachToLanding = 0.3f;
// The thrust follows its target by this share per step: engines spool up and down over a few steps.
constexpr float kThrustFollowPerStep = 0.3f;
// A damaged gear hangs out only partly: this share of its drag.
constexpr float kDamagedGearDragShare = 0.75f;
// Flaps short of the wanted step cost lift: 1 - kFlapsShortLoss * (steps short)^kFlapsShortExponent.
constexpr float kFlapsShortLoss = 0.5f;
constexpr float kFlapsShortExponent = 0.4f;
// On the ground the take-off flaps come out above the stall speed, or above this share of it at ...
constexpr float kTakeOffFlapsStallShare = 0.5f;
// ... more than this throttle.
constexpr float kTakeOffFlapsThrottle = 0.75f;
// Below this thrust share with the gear down, a descent keeps the landing flaps.
constexpr float kLandingFlapsThrustShare = 0.5f;
// Lift against the angle of attack: 0 at the in-flight angle, this at the take-off angle, 1 at the
// optimal angle and kLiftAtStallAngle at the stall angle.
constexpr float kLiftAtTakeOffAngle = 0.65f;
constexpr float kLiftAtStallAngle = 0.7f;
// How lift builds with speed below full lift: 1 - (1 - s)^e, e from the first (a low angle: at once)
// to the second (a high angle: late) with the angle factor.
constexpr float kLiftBuildExponentLow = 0.2f;
constexpr float kLiftBuildExponentHigh = 3.0f;
// Lift fades to nothing this far above the ceiling (m).
constexpr float kCeilingFade = 1000;
// Near the ground above its shake speed the aircraft shakes at this strength.
constexpr float kGroundShakeStrength = 0.5f;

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
    float brakes = SpeedHoldBrakes() ? 1.0f : BrakesInput;
    if (brakes <= 0) return brakes;
    if (IsGrounded) return brakes;
    if (speed > ApproachSpeed) return 0;
    return brakes * (Mathf::InverseLerp(ApproachSpeed, LandingSpeed, speed) * kSpoilersApproachToLanding +
                     kSpoilersAtApproach);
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
    ThrustAcc = Mathf::Lerp(ThrustAcc, target, kThrustFollowPerStep);
}

float AircraftPhysics::GetAdjustedThrustAcc() const {
    return ThrustAcc * (1 - PropsBrakeIntensity());
}

void AircraftPhysics::CalculateAngleOfAttackAndDeflection() {
    if (ForwardSpeed() > 0.1f) {
        const Vector3 flow = StepFlow();
        const BodyPose& pose = Pose();
        AngleOfAttack = Vector3::Angle(pose.up, flow) - 90;
        AngleDeflection = 90 - Vector3::Angle(pose.right, flow);
    } else {
        AngleOfAttack = 180;
        AngleDeflection = 0;
    }
}

void AircraftPhysics::CalculateDrag(float suplimentaryDragFactor) {
    if (IsFullyDestroyed() || !rigid) return;
    double dragFactor = AdditionalDragFactor + suplimentaryDragFactor;
    if (SpeedHoldBrakes() || BrakesInput > 0) {
        dragFactor += SpoilerBrakeIntensity() * SpoilersEffect;
        dragFactor += PropsBrakeIntensity() * PropsEffect;
    }
    if (GearDown) dragFactor += GearAddedDragFactor * (GearDamagedShortcut() ? kDamagedGearDragShare : 1.0f);
    if (flapsIndex >= 1) dragFactor += FlapsPosition * FullFlapsDragFactor;
    if (FwdAndBackSpeed < 0)
        dragFactor += static_cast<double>(FwdAndBackSpeed) * FwdAndBackSpeed * ReverseMoveDragFactor;
    if (AngleOfAttack > AngleOfAttackTakeOff) {
        float pastTakeOff = Mathf::InverseLerp(AngleOfAttackTakeOff, AngleOfAttackMax, AngleOfAttack);
        dragFactor += pastTakeOff * pastTakeOff * AngleOfAttackMaxDragFactor;
    }
    double speed = Velo();
    double drag = dynamicDragFactor * speed * speed * dragFactor;
    if (DragVersion != 0) drag += staticDragFactor;
    rigid->drag = static_cast<float>(drag);
    rigid->angularDrag = std::max(MinimumAngularDrag, originalAngularDrag * ForwardSpeed());
}

float AircraftPhysics::CalculateLiftFactor() {
    float airSpeed = ForwardSpeed();
    int optimal = ComputeOptimalFlaps(airSpeed);
    float flapsFactor = 1;
    if (AutoFlaps) {
        flapsIndex = optimal;
        FlapsPosition = FlapsFraction(optimal);
    } else if (optimal > flapsIndex) {
        flapsFactor =
            1 - kFlapsShortLoss * std::pow(static_cast<float>(optimal - flapsIndex), kFlapsShortExponent);
    }
    if (AngleOfAttack >= AngleOfAttackMax || wingsHealth == 0) return 0;
    return ComputeLiftFactorTotal(flapsFactor, AngleOfAttack, airSpeed) * wingsHealth;
}

int AircraftPhysics::ComputeOptimalFlaps(float airSpeed) const {
    if (!flapsUsable) return 0;
    const float v = airSpeed;
    float steps;
    if (IsGrounded) {
        if (v >= FullLiftSpeed) return 0;
        if (v > StallSpeed || (v > StallSpeed * kTakeOffFlapsStallShare && Throttle > kTakeOffFlapsThrottle))
            return IdxFlapsTakeOff;
        return 0;
    }
    if (v >= FullLiftSpeed) return 0;
    // Halfway between the landing and the stall speed the flaps go past the landing step.
    float slowApproach = (LandingSpeed + StallSpeed) * 0.5f;
    if (v <= slowApproach) {
        steps = Mathf::Lerp(static_cast<float>(IdxFlapsLanding + 1), static_cast<float>(IdxFlapsFull),
                            Mathf::InverseLerp(slowApproach, StallSpeed, v));
    } else if (ThrustAcc / MaxThrustAcc < kLandingFlapsThrustShare && GearDown) {
        return IdxFlapsLanding;
    } else if (v >= TakeOffSpeed) {
        steps = Mathf::Lerp(1.0f, static_cast<float>(IdxFlapsTakeOff),
                            Mathf::InverseLerp(FullLiftSpeed, TakeOffSpeed, v));
    } else {
        steps = Mathf::Lerp(static_cast<float>(IdxFlapsTakeOff), static_cast<float>(IdxFlapsLanding),
                            Mathf::InverseLerp(TakeOffSpeed, slowApproach, v));
    }
    return Mathf::RoundToInt(steps);
}

float AircraftPhysics::GetAltitudeLerp(float firstPadding, float secondPadding) const {
    return Mathf::InverseLerp(MaxAltitude + firstPadding, MaxAltitude + secondPadding, Altitude);
}

float AircraftPhysics::ComputeLiftFactorTotal(float flapsLiftFactor, float wingsAngleOfAttack,
                                              float airSpeed) const {
    const float a = wingsAngleOfAttack, v = airSpeed;
    const float speedFactor = Mathf::InverseLerp(offsetStallSpeed, TakeOffSpeed, v) *
                              Mathf::InverseLerp(offsetStallSpeed, FullLiftSpeed, v) *
                              GetAltitudeLerp(kCeilingFade, 0);
    // Full speed up to the optimal angle: full lift, whatever the angle's own factor.
    if (!(speedFactor < 1) && a <= AngleOfAttackOptimal) return 1.0f;
    float angleFactor;
    if (a < AngleOfAttackTakeOff)
        angleFactor =
            Mathf::InverseLerp(AngleOfAttackInFlight, AngleOfAttackTakeOff, a) * kLiftAtTakeOffAngle;
    else if (a < AngleOfAttackOptimal)
        angleFactor = Mathf::Lerp(kLiftAtTakeOffAngle, 1.0f,
                                  Mathf::InverseLerp(AngleOfAttackTakeOff, AngleOfAttackOptimal, a));
    else
        angleFactor = Mathf::Lerp(1.0f, kLiftAtStallAngle,
                                  Mathf::InverseLerp(AngleOfAttackOptimal, AngleOfAttackMax, a));
    if (speedFactor < 1)
        return (1 - std::pow(1 - speedFactor,
                             Mathf::Lerp(kLiftBuildExponentLow, kLiftBuildExponentHigh, angleFactor))) *
               flapsLiftFactor;
    return angleFactor * flapsLiftFactor;
}

float AircraftPhysics::CalculateAerodynamicEffect(float dt, float liftFactor) {
    float velo = Velo();
    if (velo <= 0.1f || !rigid) return 0;
    const Vector3 flow = StepFlow();
    // The share of the take-off speed, and of it along the nose: control and bending grow with its square.
    float takeOffShare = Mathf::InverseLerp(0, TakeOffSpeed, ForwardSpeed());
    float alongNose = takeOffShare * Vector3::Dot(flow, axisAoAWorld);
    float aeroFactor = alongNose * alongNose;
    float effect = AerodynamicEffect * liftFactor * dt;
    if (IsStallingHighAbove()) {
        effect = Mathf::Lerp(effect, AerodynamicEffect * StallAutoRecover * dt,
                             Mathf::InverseLerp(0, StallRecoveryFallSpeed, -Velocity().y));
        Quaternion intoWind = Quaternion::LookRotation(flow, Pose().up);
        rigid->SetRotation(Quaternion::Slerp(rigid->rotation(), intoWind, effect));
    } else {
        Vector3 bendTo = GetAxisToBendVelocityVector(flow).normalized();
        if (AerodynamicEffectVariance == 1)
            effect *= takeOffShare;
        else if (AerodynamicEffectVariance >= 2)
            effect *= takeOffShare * takeOffShare;
        const Vector3 bent =
            Vector3::Lerp(flow, bendTo, aeroFactor * effect * GetFactorBendVelocityVector()) * velo;
        velocityHeld = flowHeld = false;
        rigid->SetVelocity(bent);
    }
    return aeroFactor;
}

Vector3 AircraftPhysics::GetAxisToBendVelocityVector(const Vector3& veloNorm) const {
    // Wings level: the nose's own climb; wings vertical: the velocity's.
    Vector3 axis = axisAoAWorld;
    axis.y = Mathf::Lerp(veloNorm.y, axisAoAWorld.y, std::fabs(Pose().up.y));
    if (axis.sqrMagnitude() < 1e-4f) axis.y = 0.02f;
    return axis;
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
    float thrustAcc = GetAdjustedThrustAcc();
    float sign = reverserState == 1 ? -1.0f : 1.0f;
    Vector3 central;
    if (!PropsInterlinked) {
        if (Vector3 centre; RunningEnginesCentre(centre)) {
            const BodyPose& pose = Pose();
            const Vector3 right = pose.right, position = pose.position;
            Vector3 offset = centre - position;
            Vector3 point = position + right * Vector3::Dot(offset, right);
            Vector3 thrust = axisThrust * (thrustAcc * sign);
            rigid->AddForceAtPosition(thrust * mass, point);
            DebugForces += thrust;
        }
    } else if (ThrustAcc > 0.001f) {
        central += axisThrust * (thrustAcc * sign);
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

// While the engines' tally shows no write but the hubs' own spins since the places were taken, a hub's
// place below the body holds: none of the nodes between is read.
bool AircraftPhysics::RunningEnginesCentre(Vector3& centre) {
    if (enginesTally == 0) enginesTally = Transform::NewTally();
    if (Transform::TallyCount(enginesTally) != enginesTallySeen)
        for (EnginePropFan& e : Engines) e.place.Drop();
    const Transform& body = *transform();
    Vector3 sum;
    int running = 0;
    for (EnginePropFan& e : Engines) {
        Transform* hub = e.Trans.get();
        if (!hub || !(e.RPM >= EngineIdleRPM)) continue;
        if (!e.place.held() || e.placeKey.key != e.Trans.key()) TakeEnginePlace(e, *hub);
        sum += e.place.held() ? e.place.PositionFrom(body, *hub) : hub->positionFromParent();
        ++running;
    }
    // Every place held was found untouched or taken just now.
    enginesTallySeen = Transform::TallyCount(enginesTally);
    if (running == 0) return false;
    centre = sum / static_cast<float>(running);
    return true;
}

void AircraftPhysics::TakeEnginePlace(EnginePropFan& e, Transform& hub) {
    e.placeKey.key = e.Trans.key();
    e.place.Drop();
    // A hub's spin is the one write its tally lets pass: a hub turning another engine's place holds none.
    const Transform* body = transform();
    for (const Transform* t = hub.parent(); t && t != body; t = t->parent())
        for (const EnginePropFan& other : Engines)
            if (other.Trans == t) return;
    e.place.Take(hub, *body, enginesTally);
}

void AircraftPhysics::ApplyTorque(float aeroFactor) {
    if (!rigid) return;
    const BodyPose& pose = Pose();
    float base, turn;
    Vector3 vib;
    if (IsMostlyDestroyed) {
        base = turn = Velo();
    } else {
        base = GetTorqueFactor(aeroFactor);
        turn = ForwardSpeed() * aeroFactor;
        float strength = std::max(
            VibrationFactor(),
            ForwardSpeed() > GroundShakeSpeed && groundDist < GroundShakeDist ? kGroundShakeStrength : 0.0f);
        if (strength > 0) {
            vib = pose.forward * (strength * AmplitudeVibration * std::sin(vibration));
            if (strength >= 1) {
                vib += pose.right * (Mathf::Sign(pose.up.y) * AmplitudeVibration);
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
    // The pitch authority peaks at the full-lift speed.
    float speed = ForwardSpeed();
    float pitchBoost = speed < FullLiftSpeed ? Mathf::InverseLerp(TakeOffSpeed, FullLiftSpeed, speed)
                                             : Mathf::InverseLerp(MaxSpeed, FullLiftSpeed, speed);
    // Damage above may have moved the node: the pose is asked for again.
    const BodyPose& now = Pose();
    Vector3 control = now.right * (PitchInput * GetPitchTorqueFactor(base) *
                                   (1 + pitchBoost * pitchBoost * AdjustSlowPitchEffect)) -
                      axisAoAWorld * (RollInput * GetRollTorqueFactor(base)) +
                      RealForceUp * (YawInput * GetYawTorqueFactor(base));
    if (bankedTurnAmount != 0 && FlatForward.y < 1) {
        Vector3 axis =
            Vector3::Lerp(Vector3::Cross(axisAoAWorld, FlatRight), now.up, bankedTurnUpAxisLerp).normalized();
        control += axis * (turn * bankedTurnAmount * BankedTurnEffect);
    }
    rigid->AddTorque((control + vib) * (MassFractionUsedForTorque * rigid->mass));
    DebugTorque = control;
}
