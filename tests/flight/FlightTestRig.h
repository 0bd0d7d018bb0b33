// A small rigid-body and wheel stand-in for the flight tests: forces, gravity, the engine's drag law
// (v *= max(0, 1 - drag dt)), a flat ground with a runway and sea, and spring wheels with side grip.
#pragma once
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "flight/FlightLink.h"
#include "foundation/PhysBridge.h"

namespace flighttest {

using namespace engine;

// Holds the state of one body and collects forces and torques. It does not move by itself:
// TestPhysics::Step turns what was collected into motion and then clears it.
class FlightBody : public Behaviour, public FlightRigid {
public:
    float Mass = 1;
    float Drag = 0;
    float AngularDrag = 0.05f;
    template <class V>
    void Fields(V& v) {
        // Hands the three settings to a visitor by name. The motion state below is not among them.
        v("Mass", Mass);
        v("Drag", Drag);
        v("AngularDrag", AngularDrag);
    }

    Vector3 vel, angVel, force, torque;
    // TestPhysics::Step divides by these, so none may be 0. They are moments about the axes given
    // by inertiaRot.
    Vector3 inertia{1, 1, 1};
    Quaternion inertiaRot;
    // The last point and the count are for tests to read; the integration neither uses nor clears
    // them.
    Vector3 lastForcePoint;
    int forcePointCalls = 0;

    Vector3 velocity() const override { return vel; }
    void SetVelocity(const Vector3& v) override { vel = v; }
    Quaternion rotation() const override { return transform()->rotation(); }
    void SetRotation(const Quaternion& q) override { transform()->SetRotation(q); }
    float mass() const override { return Mass; }
    float drag() const override { return Drag; }
    void SetDrag(float d) override { Drag = d; }
    float angularDrag() const override { return AngularDrag; }
    void SetAngularDrag(float d) override { AngularDrag = d; }
    void AddForce(const Vector3& f) override { force += f; }
    void AddForceAtPosition(const Vector3& f, const Vector3& p) override {
        force += f;
        // The lever arm is taken from the transform's position, which Step also uses as the centre
        // of mass.
        torque += Vector3::Cross(p - transform()->position(), f);
        lastForcePoint = p;
        ++forcePointCalls;
    }
    void AddTorque(const Vector3& t) override { torque += t; }
    // Ignored: the centre of mass stays at the transform's position.
    void SetCenterOfMass(const Vector3&) override {}
    void SetInertiaTensor(const Vector3& t) override { inertia = t; }
    void SetInertiaTensorRotation(const Quaternion& q) override { inertiaRot = q; }
};

// A wheel in two halves: the aircraft writes torque, steering and stiffness, and
// TestPhysics::Wheel reads them and writes back grounded, load and contact.
class TestWheel : public Behaviour, public FlightWheel {
public:
    float Radius = 0.6f;
    float SuspensionDistance = 0.5f;
    template <class V>
    void Fields(V& v) {
        v("Radius", Radius);
        v("SuspensionDistance", SuspensionDistance);
    }
    bool on = true, grounded = false;
    float motor = 0, brake = 0, steer = 0, stiffness = 1, load = 0;
    Vector3 contact;

    Transform* wheelTransform() const override { return transform(); }
    float radius() const override { return Radius; }
    float suspensionDistance() const override { return SuspensionDistance; }
    bool wheelEnabled() const override { return on; }
    void SetWheelEnabled(bool e) override { on = e; }
    void SetMotorTorque(float t) override { motor = t; }
    void SetBrakeTorque(float t) override { brake = t; }
    void SetSteerAngle(float a) override { steer = a; }
    float steerAngle() const override { return steer; }
    float rpm() const override { return 0; }
    bool isGrounded() const override { return grounded; }
    bool GetGroundHit(FlightGroundHit& hit) const override {
        // Filled in even when the result is false. In the air the load is 0 and the contact is
        // still the last one touched.
        hit.point = contact;
        hit.normal = Vector3::up;
        hit.force = load;
        return grounded;
    }
    void GetWorldPose(Vector3& p, Quaternion& q) const override {
        p = transform()->position();
        q = transform()->rotation();
    }
    float sprungMass() const override { return 0; }
    void SetWheelDampingRate(float) override {}
    void SetSidewaysStiffness(float s) override { stiffness = s; }
};

// Flat ground at height 0: runway and land for x below SeaStartX, sea beyond it.
class GroundBridge : public PhysBridge {
public:
    GroundBridge(World& world, float seaStartX) : seaStartX_(seaStartX) {
        land_ = world.Create("Runway");
        land_->SetLayer(Layers::NameToLayer("Runway"));
        sea_ = world.Create("Sea");
        sea_->SetLayer(Layers::NameToLayer("Water"));
        // Takes the place of the installed bridge for as long as this object lives; the destructor
        // puts the old one back. Nested bridges must therefore go in the reverse order of their
        // creation.
        previous_ = PhysBridge::Install(this);
    }
    ~GroundBridge() override { PhysBridge::Install(previous_); }
    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask, bool,
                 PhysHit& hit) override {
        // Counts misses as well as hits.
        ++rays;
        // A level or rising ray cannot meet the ground, and this also keeps the division below
        // away from 0.
        if (dir.y >= 0) return false;
        // The side is chosen by where the ray starts, not where it lands: a slanted ray from land
        // that comes down past the shore still hits land.
        GameObject* below = origin.x < seaStartX_ ? land_ : sea_;
        if (!(layerMask & (1 << below->layer()))) return false;
        // Distance along the ray, for a direction of length 1: from 10 m up it is 10 straight down
        // and 20 for dir.y = -0.5. It is negative for a start below the ground.
        float t = origin.y / -dir.y;
        if (t < 0 || t > maxDistance) return false;
        hit.distance = t;
        hit.point = origin + dir * t;
        hit.normal = Vector3::up;
        hit.collider = below->transform();
        return true;
    }
    int rays = 0;

private:
    float seaStartX_;
    GameObject* land_;
    GameObject* sea_;
    PhysBridge* previous_;
};

// Integrates every FlightBody of the world after the fixed step's callbacks.
class TestPhysics : public WorldSystem {
public:
    explicit TestPhysics(World& world) : world_(world) {}
    // Set to false, no wheel touches anything and the ground has no effect on the bodies.
    bool groundContact = true;

    void FixedStep(float dt) override {
        for (FlightBody* b : world_.FindObjectsOfType<FlightBody>()) Step(*b, dt);
    }

    void Step(FlightBody& b, float dt) {
        Transform* t = b.transform();
        const Vector3 com = t->position();
        std::vector<TestWheel*> wheels = b.gameObject()->GetComponentsInChildren<TestWheel>();
        // Wheels come first, since their forces go into the same sums that are integrated below.
        for (TestWheel* w : wheels) Wheel(b, *w, com, wheels.size());
        const float m = b.Mass;
        // Velocity is updated before position, and the position then uses the new velocity.
        // Gravity is added here, so callers must not add it as a force.
        b.vel += (b.force / m + Vector3(0, -9.81f, 0)) * dt;
        Quaternion principal = t->rotation() * b.inertiaRot;
        // The torque is turned into the principal axes, divided there by the moment of each axis,
        // and turned back into world axes.
        Vector3 local = Quaternion::Inverse(principal) * b.torque;
        Vector3 alpha(local.x / b.inertia.x, local.y / b.inertia.y, local.z / b.inertia.z);
        b.angVel += (principal * alpha) * dt;
        // With a drag of 0.5 a 0.02 s step keeps 0.99 of the speed. The cut at 0 stops a very
        // large drag from reversing the motion.
        b.vel *= std::max(0.0f, 1 - b.Drag * dt);
        b.angVel *= std::max(0.0f, 1 - b.AngularDrag * dt);
        t->SetPosition(com + b.vel * dt);
        float rate = b.angVel.magnitude();
        // The axis is the angular velocity divided by its length, so a body that hardly turns is
        // skipped. The turn goes on the left because the axis is in world space, and normalising
        // stops drift over many steps.
        if (rate > 1e-7f)
            t->SetRotation(
                (Quaternion::AngleAxis(rate * dt * Mathf::Rad2Deg, b.angVel / rate) * t->rotation())
                    .normalized());
        // Forces last one step; left in place they would be applied again in the next.
        b.force = b.torque = Vector3::zero;
    }

private:
    void Wheel(FlightBody& b, TestWheel& w, const Vector3& com, size_t count) {
        // Cleared first, so that each early return below leaves the wheel in the air with no load.
        w.grounded = false;
        w.load = 0;
        if (!groundContact || !w.on) return;
        Vector3 p = w.transform()->position();
        float travel = w.SuspensionDistance;
        // How far the spring is pressed in. With travel 0.5 and radius 0.6, a wheel at 0.85 m
        // gives 0.25 m; at 1.1 m or more it is clear of the ground.
        float c = travel + w.Radius - p.y;
        if (c <= 0) return;
        // Limits the force of a wheel that has gone deep into the ground, here at 1 m.
        c = std::min(c, travel * 2);
        Transform* t = b.transform();
        Vector3 vp = b.vel + Vector3::Cross(b.angVel, p - com);
        float share = b.Mass / count;
        // Stiff enough to carry the wheel's equal share of the weight at half its travel, so a
        // level aircraft at rest settles there. The damper is 0.7 of the critical value for that
        // mass.
        float k = share * 9.81f / (0.5f * travel);
        float damper = 2 * std::sqrt(k * share) * 0.7f;
        // Cut at 0: a wheel rising fast may lose its load but is not pulled down by the ground.
        float n = std::max(0.0f, k * c - damper * vp.y);
        Vector3 fwd = Quaternion::AngleAxis(w.steer, t->up()) * t->forward();
        // Steering is laid flat on the ground, so that grip and braking stay horizontal when the
        // body pitches or banks.
        fwd.y = 0;
        fwd = fwd.normalized();
        Vector3 right = Vector3::Cross(Vector3::up, fwd);
        float vf = Vector3::Dot(vp, fwd), vl = Vector3::Dot(vp, right);
        const float mu = 0.8f;
        // Side grip grows with the slip and is full from 0.5 m/s on. Stiffness scales it but
        // counts as at least 0.2.
        float lateral = -Mathf::Clamp(vl / 0.5f, -1.0f, 1.0f) * mu * n * std::max(0.2f, w.stiffness);
        // Acts against the motion and is limited by the load. Below 0.5 m/s it fades out, so that
        // braking brings the wheel to rest instead of pushing it back and forth.
        float braking =
            -Mathf::Sign(vf) * std::min(w.brake / w.Radius, mu * n) * Mathf::Clamp01(std::fabs(vf) / 0.5f);
        float rolling = -0.01f * n * Mathf::Clamp(vf, -1.0f, 1.0f);
        Vector3 f = Vector3::up * n + right * lateral + fwd * (braking + rolling);
        b.force += f;
        // The force acts at the wheel's own position, not at the contact point, so the torque arm
        // is shorter than the full height above the ground.
        b.torque += Vector3::Cross(p - com, f);
        w.grounded = true;
        w.load = n;
        w.contact = Vector3(p.x, 0, p.z);
    }
    World& world_;
};

// Flies the aircraft every fixed step with the inputs it holds; a pitch target (radians, negative nose
// up) turns the pitch input into a simple hold.
class TestPilot : public Behaviour {
public:
    Ref<AircraftPhysics> aircraft;
    float roll = 0, pitch = 0, yaw = 0, throttle = 0, brakes = 0;
    bool holdPitch = false;
    float pitchTarget = 0;
    void FixedUpdate() override {
        if (!aircraft) return;
        float p = pitch;
        // Full input from an error of 0.25 rad on, proportional below that: 0.1 rad off gives 0.4.
        if (holdPitch) p = Mathf::Clamp(4 * (pitchTarget - aircraft->PitchAngle), -1.0f, 1.0f);
        // The step is fixed at 0.02 s here, so the world has to run its fixed steps at the same
        // length.
        aircraft->Move(0.02f, roll, p, yaw, throttle, brakes, false, 0, 2);
    }
};

}  // namespace flighttest
