// The fixed step of the flight model and the general values every sub-step reads.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/math/Mathf.h"
#include "engine/math/SameBits.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

using PitchMode = FlightControls::PitchMode;

AircraftPhysics::~AircraftPhysics() {
    Transform::FreeTally(bladesTally);
    Transform::FreeTally(surfacesTally);
    Transform::FreeTally(enginesTally);
}

void AircraftPhysics::Move(float dt, const FlightControls& c) {
    Move(dt, c.roll, c.pitch, c.yaw, c.throttle, c.brakes, c.rollAbsolute, c.pitchAbsolute, c.throttleState);
}

void AircraftPhysics::Move(float dt, float rollInput, float pitchInput, float yawInput, float throttleInput,
                           float brakesInput, bool rollAbsolute, PitchMode pitchAbsolute,
                           FlightControls::ThrottleState throttleState) {
    // In a large fleet an aircraft's records are seldom still in the cache when its step comes. Asked for
    // together now, the engines' lines arrive at once rather than in turn, and the surfaces' (read near the
    // end) while the stages before them run.
    engine::Prefetch(Engines.data(), Engines.size() * sizeof(EnginePropFan));
    engine::Prefetch(ControlSurfaces.data(), ControlSurfaces.size() * sizeof(ControlSurface));
    // Comes before the inputs are settled, because the check for no active engine below reads
    // EnginesActiveRatio.
    CalculateEnginesActiveRatio();
    bool throttleAbsolute = FlightControls::IsAbsolute(throttleState);
    // The pilot's input is ignored here: the throttle goes to its lowest value, which is 0 for an
    // absolute setting and -1 for a rate, while RollInput, PitchInput and YawInput keep what the
    // last step left in them.
    if (IsMostlyDestroyed) {
        ThrottleInput = throttleAbsolute ? 0.0f : -1.0f;
        BrakesInput = 0;
        rollAbsolute = false;
        pitchAbsolute = PitchMode::Rate;
    } else {
        // A rate is limited to -1..1, so 1.7 becomes 1, but an absolute roll or pitch is an angle
        // in radians and passes unclamped.
        RollInput = rollAbsolute ? rollInput : Mathf::Clamp(rollInput, -1.0f, 1.0f);
        PitchInput = pitchAbsolute != PitchMode::Rate ? pitchInput : Mathf::Clamp(pitchInput, -1.0f, 1.0f);
        YawInput = Mathf::Clamp(yawInput, -1.0f, 1.0f);
        ThrottleInput = Mathf::Clamp(throttleInput, throttleAbsolute ? 0.0f : -1.0f, 1.0f);
        BrakesInput = brakesInput;
        // Switching to an absolute 0 matters with key input, where a rate of 0 would only ask for
        // no change.
        if (EnginesActiveRatio == 0) {
            ThrottleInput = 0;
            throttleAbsolute = true;
        }
        // Tests the raw argument, since ThrottleInput may just have been zeroed: a positive
        // throttle cancels the reverser even with no engine active.
        if (throttleInput > 0 && reverserState != 0) reverserState = 0;
    }
    CalculateTargetSpeed();
    CalculateGeneralValues(dt);
    // CalculateGeneralValues has just stored the current velocity in prevVelocity. The stages up
    // to the release of velocityHeld share that one reading, and clearing flowHeld makes StepFlow
    // work out its direction anew.
    heldVelocity = prevVelocity;
    velocityHeld = true;
    flowHeld = false;
    CalculateForwardSpeed();
    CalculateThrust(dt, throttleAbsolute, FlightControls::IsMoved(throttleState));
    CalculateRollAndPitchAngles();
    AdjustPitchRollYawInputs(rollAbsolute, pitchAbsolute);
    AutoSpeedBrakes();
    CalculateAngleOfAttackAndDeflection();
    CalculateDrag(0);
    float liftFactor = CalculateLiftFactor();
    float aeroFactor = CalculateAerodynamicEffect(dt, liftFactor);
    velocityHeld = flowHeld = false;
    CalculateWind(dt);
    ApplyForces(liftFactor);
    ApplyTorque(aeroFactor);
    Vector3 groundPoint = CalculateAltitudeAndGroundDist();
    UpdateLandingGear(dt, groundPoint);
    UpdateControlSurfaces(dt);
    UpdatePropFans(dt);
    CalculateGFactor();
    CheckForEmergencies(dt);
    if (setInFlightSpeed != 0) setInFlightSpeed = 0;
    // The proxy colliders refresh here once they exist.
}

// Rebuilds the cached pose only when this transform's own version has changed. The global version
// is noted in either case, so poseCheckedAt can be newer than the last rebuild.
void AircraftPhysics::CheckPose() const {
    poseCheckedAt = Transform::latestPoseVersion();
    const Transform* t = transform();
    const uint64_t version = t->poseVersion();
    if (version == pose.version) return;
    pose.position = t->position();
    pose.rotation = t->rotation();
    pose.inverse = Quaternion::Inverse(pose.rotation);
    // The three axes and the angle-of-attack axis in one pass of lanes.
    pose.aoaLocal = axisAoALocal;
    Quaternion::RotateFour(pose.rotation, {Vector3::forward, Vector3::right, Vector3::up, pose.aoaLocal},
                           pose.forward, pose.right, pose.up, pose.aoaWorld);
    pose.version = version;
}

Vector3 AircraftPhysics::StepFlow() {
    if (!velocityHeld) return VeloNorm();
    if (!flowHeld) {
        const float velo = Velo();
        // Velo() already holds this velocity's length, so dividing by it saves a square root. At
        // 0.01 or less the division could blow up or hit zero, and normalized() takes over.
        heldFlow = velo > 0.01f ? heldVelocity / velo : heldVelocity.normalized();
        flowHeld = true;
    }
    return heldFlow;
}

void AircraftPhysics::CalculateGeneralValues(float dt) {
    Vector3 v = Velocity();
    SetVelo(v.magnitude());
    // Must run before prevVelocity is overwritten. Going from 100 to 101 m/s in 0.02 s gives 50
    // m/s²; a zero dt gives no acceleration instead of a division by zero.
    SetAcceleration(dt > 0 ? (v - prevVelocity) / dt : Vector3::zero);
    prevVelocity = v;
    vibration = Mathf::Fmod(vibration + FrequencyVibration * dt, Mathf::TwoPI);
    const BodyPose& body = Pose();
    // The pose's version does not change when only axisAoALocal does, so the cached world axis
    // counts only if it was made from the same local axis.
    axisAoAWorld = SameBits(body.aoaLocal, axisAoALocal) ? body.aoaWorld : body.rotation * axisAoALocal;
    axisWings = axisThrust = axisAoAWorld;
}

void AircraftPhysics::CalculateForwardSpeed() {
    // The angle of attack is worked out later in Move, so this reads the one from the step before.
    // At 10 of a maximum 20, t is 0.5 and speed is measured halfway between the nose and
    // axisMaxAoA.
    float t = Mathf::InverseLerp(0, AngleOfAttackMax, AngleOfAttack);
    // The slerp's ends stay put once initialised: only the point along it changes from step to step.
    if (!SameBits(forwardToMaxAoA.to(), axisMaxAoA))
        forwardToMaxAoA = VectorSlerp(Vector3::forward, axisMaxAoA);
    Vector3 axis = forwardToMaxAoA.At(Mathf::Clamp01(t));
    FwdAndBackSpeed = Vector3::Dot(axis, Pose().inverse * StepVelocity());
    FwdAndBackSpeedAbs = std::fabs(FwdAndBackSpeed);
    // Moving backwards at 3 leaves FwdAndBackSpeed at -3 and its absolute value at 3, but a
    // forward speed of 0.
    SetForwardSpeed(std::max(0.0f, FwdAndBackSpeed));
}

void AircraftPhysics::CalculateRollAndPitchAngles() {
    const BodyPose& pose = Pose();
    const Vector3 forward = pose.forward, right = pose.right;
    Vector3 flat(forward.x, 0, forward.z);
    // With the nose within about 0.001 of vertical there is no usable heading, so pitch, roll and
    // heading keep their last values.
    if (flat.sqrMagnitude() > 1e-6f) {
        flat = flat.normalized();
        // Nose up is negative: a forward.y of 0.5 gives about -0.524, or -30 degrees.
        PitchAngle = -std::atan2(forward.y, Vector3::Dot(flat, forward));
        FlatRight = Vector3::Cross(Vector3::up, flat);
        Vector3 local = pose.inverse * FlatRight;
        // The level right-hand direction seen from the body gives the bank, positive with the
        // right wing down.
        RollAngle = std::atan2(local.y, local.x);
        float angle = Vector3::Angle(Vector3::forward, flat);
        SetHeading(flat.x < 0 ? 360 - angle : angle);
    } else {
        flat.y = 1;
        FlatRight = right;
    }
    FlatForward = flat;
    RealForceUp = Vector3::Cross(axisAoAWorld, right);
}

Vector3 AircraftPhysics::CalculateAltitudeAndGroundDist() {
    Vector3 pos = Pose().position;
    // The container's origin as last read, while its node is unchanged.
    Altitude = pos.y - Useful::UseOriginY() - GroundClearance;
    RaycastHit hit;
    // The ray reaches 10 beyond the height above the origin, so at an altitude of 500 it is 510
    // long.
    if (Physics::Raycast(pos, Vector3::down, hit, std::max(0.0f, Altitude + 10), layerMaskStationary,
                         QueryTriggerInteraction::Ignore)) {
        groundDist = hit.distance - GroundClearance;
        IsOverWater = waterLayer >= 0 && hit.collider && hit.collider->gameObject()->layer() == waterLayer;
        // Over water a negative distance becomes 0 and the ground point sits right under the
        // clearance; over land it stays negative.
        if (groundDist < 0 && IsOverWater) {
            groundDist = 0;
            return pos - Vector3(0, GroundClearance, 0);
        }
        return hit.point;
    }
    // With nothing hit, the origin's height stands in for the ground.
    groundDist = Altitude;
    IsOverWater = false;
    return pos - Vector3(0, Altitude + GroundClearance, 0);
}

void AircraftPhysics::CalculateGFactor() {
    const Vector3 up = Pose().up;
    // Level flight without acceleration gives 1, and the same flight upside down gives -1.
    GFactor = Vector3::Dot(Acceleration(), up) / Useful::Gravity - Vector3::Dot(Vector3::down, up);
}
