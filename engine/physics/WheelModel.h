// The wheel's physics without any world: friction curves, slips, suspension load, spin, the sprung-mass
// split and the per-body tyre solve. WheelCollider gathers the rays and body state and applies the result.
#pragma once
#include <algorithm>
#include <cmath>
#include <span>

#include "engine/math/Math.h"

namespace engine {

// Tyre grip against slip: linear from 0 up to the extremum, blending down to the asymptote, flat beyond.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Curve value at |slip|, without the stiffness.
    float Evaluate(float slip) const;

    template <class V>
    void Fields(V& v) {
        v("extremumSlip", extremumSlip);
        v("extremumValue", extremumValue);
        v("asymptoteSlip", asymptoteSlip);
        v("asymptoteValue", asymptoteValue);
        v("stiffness", stiffness);
    }
};

// Suspension spring: targetPosition 1 rests fully extended, 0 fully compressed.
struct WheelSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;

    template <class V>
    void Fields(V& v) {
        v("spring", spring);
        v("damper", damper);
        v("targetPosition", targetPosition);
    }
};

namespace wheel {

inline WheelFrictionCurve DefaultForwardFriction() {
    return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
}
inline WheelFrictionCurve DefaultSidewaysFriction() {
    return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
}

// (omega·r - vx) / max(|vx|, 1): positive when the tyre spins faster than the ground goes by.
float LongitudinalSlip(float omega, float radius, float vx);
// atan2(vy, max(|vx|, 1)), in radians; positive when the contact slides to the wheel's right.
float LateralSlip(float vx, float vy);

// Grip a tyre may give at this slip: in the rising part the tyre sticks, so up to the extremum; beyond it the
// sliding value. Times stiffness and load.
float GripLimit(const WheelFrictionCurve& curve, float slip, float load);

// Scales (fx, fy) onto the ellipse of half-axes (maxX, maxY) when outside; a zero half-axis zeroes its part.
// The tyre solve does the same on both parts at once in its sweeps: a change here goes there too.
inline Vector2 ClampToFrictionEllipse(Vector2 force, float maxX, float maxY) {
    if (maxX <= 0) force.x = 0;
    if (maxY <= 0) force.y = 0;
    float ex = maxX > 0 ? force.x / maxX : 0.0f;
    float ey = maxY > 0 ? force.y / maxY : 0.0f;
    float e = ex * ex + ey * ey;
    if (e <= 1.0f) return force;
    float k = 1.0f / std::sqrt(e);
    return {force.x * k, force.y * k};
}

struct SuspensionState {
    float compression = 0;      // m, 0 fully extended
    float compressionRate = 0;  // m/s, positive compressing
    float travel = 0.3f;        // suspensionDistance
    float sprungMass = 0;       // kg
    float gravity = 9.81f;      // magnitude
    float dt = 0.02f;
};
// sprungMass·g + spring·(c - c0) + damper·ċ along the suspension axis, never pulling. The damper never
// gives more than the force that stops the compression within the step, so a touch-down cannot launch.
float SuspensionForce(const WheelSpring& spring, const SuspensionState& s);
// Compression the wheel rests at: (1 - targetPosition) × travel.
float RestCompression(const WheelSpring& spring, float travel);

// Moment of inertia of the wheel as a disc: ½·m·r². In line: every grounded wheel asks it each step.
inline float WheelInertia(float mass, float radius) {
    return std::max(0.5f * mass * radius * radius, 1e-4f);
}

// One step of a wheel off the ground: motor and damping, then brakes that stop it but never reverse it.
float IntegrateFreeSpin(float omega, float inertia, float motorTorque, float brakeTorque, float dampingRate,
                        float dt);

// Splits mass over wheels at `positions` (in the body's ground plane) so that their weighted centroid is
// `centre`, as evenly as that allows; no share is negative (a centre outside the wheels is then missed).
// With a single wheel it takes everything; with all wheels in a line only the position along it is kept.
void SplitSprungMass(std::span<const Vector2> positions, Vector2 centre, float mass, std::span<float> out);

// The vehicle body at the start of the step, in world space.
struct WheelBody {
    float mass = 1;
    Vector3 centerOfMass;
    Vector3 velocity;
    Vector3 angularVelocity;
    Vector3 inertiaTensor{1, 1, 1};         // principal moments
    Quaternion inertiaRotation;             // principal frame in world space
    Vector3 gravity{0, -9.81f, 0};          // zero when the body ignores gravity
    Vector3 externalForce, externalTorque;  // other forces already queued for this step

    Vector3 PointVelocity(const Vector3& point) const;
    Vector3 ApplyInverseInertia(const Vector3& torque) const;
};

// One grounded wheel's contact for the solve.
struct WheelContact {
    // In.
    Vector3 point;     // where the forces act (contact raised by forceAppPointDistance)
    Vector3 up;        // suspension axis
    Vector3 forward;   // rolling direction in the ground plane
    Vector3 sideways;  // to the wheel's right in the ground plane
    Vector3 groundVelocity;
    float load = 0;            // suspension force, N
    bool bottomedOut = false;  // at full compression: the stop may push further along up
    float radius = 0.5f;
    float inertia = 1;
    float omega = 0;  // rad/s, positive rolling forward; updated
    float motorTorque = 0, brakeTorque = 0, dampingRate = 0;
    WheelFrictionCurve forwardFriction, sidewaysFriction;
    // Out.
    float forwardForce = 0, sidewaysForce = 0, stopForce = 0;
    float forwardSlip = 0, sidewaysSlip = 0;  // at the start of the step

    // The whole force on the body at `point`.
    Vector3 Force() const {
        return up * (load + stopForce) + forward * forwardForce + sideways * sidewaysForce;
    }
};

// A wheel's mounting in world space for this step.
struct WheelMount {
    Vector3 origin;        // node + center: the top of the suspension travel
    Vector3 up;            // node's up; the ray goes along -up
    Vector3 forward;       // node's forward, before steering
    float steerAngle = 0;  // degrees, positive to the right
    float radius = 0.5f;
    float travel = 0.3f;
    float forceAppPointDistance = 0;
    WheelSpring spring;
    float sprungMass = 0;
};

// What the ray found: distance from the origin along -up (travel + radius at most).
struct WheelGround {
    Vector3 point, normal{0, 1, 0};
    float distance = 0;
    Vector3 groundVelocity;
};

// What turns: the wheel's own mass, its spin and the torques and tyre curves acting on it this step.
struct WheelTyre {
    float mass = 20;
    float omega = 0;  // rad/s, positive rolling forward
    float motorTorque = 0, brakeTorque = 0, dampingRate = 0.25f;
    WheelFrictionCurve forwardFriction = DefaultForwardFriction();
    WheelFrictionCurve sidewaysFriction = DefaultSidewaysFriction();
};

// Where a wheel's node puts it this step: node + center in world space and in the body's frame, and the
// node's up and forward, from the node's world matrix and rotation and the body's inverse matrix.
struct WheelPlacement {
    Vector3 origin, inBody, up, forward;
};
WheelPlacement PlaceWheel(const Matrix4x4& nodeToWorld, const Quaternion& rotation, const Vector3& center,
                          const Matrix4x4& worldToBody);
// The same for a node right under `parentToWorld` (world rotation `parentRotation`), its world matrix and
// rotation made from its local pose as the node's own cache makes them, to the bit, without writing that
// cache: `localRotationScale` is Matrix4x4::TRS(zero, localRotation, localScale), kept while those stay.
WheelPlacement PlaceWheelUnder(const Matrix4x4& parentToWorld, const Quaternion& parentRotation,
                               const Vector3& localPosition, const Quaternion& localRotation,
                               const Matrix4x4& localRotationScale, const Vector3& center,
                               const Matrix4x4& worldToBody);
// PlaceWheelUnder in two parts: what comes of the parent and the node's local rotation and scale alone (the
// first three columns of the node's world matrix, its up and forward), the same for every node under that
// parent with that rotation and scale, and then the node's position and the wheel's centre.
struct WheelFrame {
    float columns[12];
    Vector3 up, forward;
};
WheelFrame FrameUnder(const Matrix4x4& parentToWorld, const Quaternion& parentRotation,
                      const Quaternion& localRotation, const Matrix4x4& localRotationScale);
WheelPlacement PlaceWheelInFrame(const WheelFrame& frame, const Matrix4x4& parentToWorld,
                                 const Vector3& localPosition, const Vector3& center,
                                 const Matrix4x4& worldToBody);

// The rolling direction after steering (positive angles turn it to the right, about up).
Vector3 SteeredForward(const WheelMount& mount);
// Fills the contact's geometry and suspension load from a ray hit; returns the compression (0..travel).
float BuildContact(const WheelMount& mount, const WheelGround& ground, const WheelBody& body, float dt,
                   WheelContact& contact);
// A grounded wheel's spin and tyre, into its contact for SolveWheelContacts.
inline void FillTyre(WheelContact& c, float inertia, float omega, float motorTorque, float brakeTorque,
                     float dampingRate, const WheelFrictionCurve& forward,
                     const WheelFrictionCurve& sideways) {
    c.inertia = inertia;
    c.omega = omega;
    c.motorTorque = motorTorque;
    c.brakeTorque = brakeTorque;
    c.dampingRate = dampingRate;
    c.forwardFriction = forward;
    c.sidewaysFriction = sideways;
}
// One wheel's step before the solve, for the test rigs (the component takes the same steps from its own
// fields). With ground under it the wheel fills `contact` for SolveWheelContacts (geometry, load, spin and
// tyre) and returns true; in the air its spin runs free (motor, damping, brakes) into `tyre.omega` and it
// returns false. `compression` gets the suspension travel used, 0 in the air.
bool PrepareWheel(const WheelMount& mount, WheelTyre& tyre, const WheelGround* ground, const WheelBody& body,
                  float dt, WheelContact& contact, float& compression);

// Solves the tyre forces of one body's grounded wheels together for a step: each tyre sticks (no creep, no
// overshoot: its impulse at most cancels its contact's velocity, gravity and the loads included) up to its
// grip, then slides with the curve; brakes hold the spin at 0 up to their torque.
void SolveWheelContacts(const WheelBody& body, std::span<WheelContact> contacts, float dt,
                        int iterations = 12);

}  // namespace wheel
}  // namespace engine
