#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/WheelModel.h"

using namespace engine;
using namespace engine::wheel;

namespace {

TEST(WheelFrictionCurveTest, RisesToTheExtremumThenBlendsToTheAsymptote) {
    WheelFrictionCurve fwd = DefaultForwardFriction();  // (0.4, 1, 0.8, 0.5)
    struct Case {
        float slip, value;
    } cases[] = {{0, 0},       {0.2f, 0.5f}, {0.4f, 1},     {0.6f, 0.75f},
                 {0.8f, 0.5f}, {3, 0.5f},    {-0.2f, 0.5f}, {-3, 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(fwd.Evaluate(c.slip), c.value, 1e-5f) << c.slip;
    // The blend is monotonic between the two points.
    float prev = fwd.Evaluate(0.4f);
    for (float s = 0.42f; s <= 0.8f; s += 0.02f) {
        EXPECT_LE(fwd.Evaluate(s), prev + 1e-6f);
        prev = fwd.Evaluate(s);
    }
    WheelFrictionCurve flat{0.3f, 1, 0.3f, 0.6f, 1};  // asymptote at the extremum: a step down
    EXPECT_NEAR(flat.Evaluate(0.15f), 0.5f, 1e-6f);
    EXPECT_NEAR(flat.Evaluate(0.31f), 0.6f, 1e-6f);
}

TEST(WheelFrictionCurveTest, GripSticksInTheRisingPartAndSlidesBeyond) {
    WheelFrictionCurve side = DefaultSidewaysFriction();  // (0.2, 1, 0.5, 0.75)
    side.stiffness = 0.5f;
    EXPECT_NEAR(GripLimit(side, 0.0f, 1000), 500, 1e-3f);
    EXPECT_NEAR(GripLimit(side, -0.2f, 1000), 500, 1e-3f);
    EXPECT_NEAR(GripLimit(side, 0.9f, 1000), 375, 1e-3f);
    EXPECT_EQ(GripLimit(side, 0.1f, 0), 0);
}

TEST(WheelSlipTest, LongitudinalAndLateral) {
    struct Case {
        float omega, radius, vx, slip;
    } lon[] = {
        {20, 0.5f, 10, 0},       // rolling
        {0, 0.5f, 10, -1},       // locked
        {0, 0.5f, 0.5f, -0.5f},  // locked, slow: divided by 1
        {4, 0.5f, 0, 2},         // spinning at rest
        {-20, 0.5f, -10, 0},     // rolling backwards
        {-10, 0.5f, -10, 0.5f},  // backwards, tyre slower than the ground
    };
    for (const Case& c : lon) EXPECT_NEAR(LongitudinalSlip(c.omega, c.radius, c.vx), c.slip, 1e-6f);
    EXPECT_NEAR(LateralSlip(10, 1), std::atan2(1.0f, 10.0f), 1e-6f);
    EXPECT_NEAR(LateralSlip(-10, 1), std::atan2(1.0f, 10.0f), 1e-6f);
    EXPECT_NEAR(LateralSlip(0.3f, -0.5f), std::atan2(-0.5f, 1.0f), 1e-6f);
}

TEST(WheelFrictionCircleTest, CombinedForceStaysWithinTheEllipse) {
    Vector2 inside = ClampToFrictionEllipse({300, 400}, 1000, 1000);
    EXPECT_NEAR(inside.x, 300, 1e-3f);
    EXPECT_NEAR(inside.y, 400, 1e-3f);
    Vector2 out = ClampToFrictionEllipse({3000, 4000}, 1000, 1000);
    EXPECT_NEAR(out.magnitude(), 1000, 1e-2f);
    EXPECT_NEAR(out.x / out.y, 0.75f, 1e-5f);  // direction kept
    Vector2 ellipse = ClampToFrictionEllipse({2000, 2000}, 1000, 500);
    EXPECT_NEAR(std::pow(ellipse.x / 1000, 2) + std::pow(ellipse.y / 500, 2), 1, 1e-4f);
    Vector2 noGrip = ClampToFrictionEllipse({2000, 100}, 0, 500);
    EXPECT_EQ(noGrip.x, 0);
    EXPECT_NEAR(noGrip.y, 100, 1e-5f);
}

TEST(WheelSuspensionTest, RestsAtTheTargetPositionWhateverTheSpring) {
    for (float k : {5000.0f, 35000.0f, 900000.0f})
        for (float target : {0.0f, 0.3f, 0.5f, 1.0f}) {
            WheelSpring spring{k, 3000, target};
            SuspensionState s;
            s.travel = 0.4f;
            s.sprungMass = 300;
            s.compression = RestCompression(spring, s.travel);
            EXPECT_NEAR(s.compression, (1 - target) * 0.4f, 1e-6f);
            EXPECT_NEAR(SuspensionForce(spring, s), 300 * 9.81f, 0.5f) << k << " " << target;
        }
}

TEST(WheelSuspensionTest, SpringDamperNeverPullsAndDamperCannotLaunch) {
    WheelSpring spring{35000, 4500, 0.5f};
    SuspensionState s;
    s.travel = 0.3f;
    s.sprungMass = 300;
    s.compression = 0.25f;  // 10 cm past rest
    EXPECT_NEAR(SuspensionForce(spring, s), 300 * 9.81f + 3500, 0.5f);
    s.compression = 0.5f;  // clamped to the travel
    EXPECT_NEAR(SuspensionForce(spring, s), 300 * 9.81f + 35000 * 0.15f, 0.5f);
    s.compression = 0;
    s.compressionRate = -5;  // extending fast
    EXPECT_EQ(SuspensionForce(spring, s), 0);
    // A hard touch-down: the damper gives at most what stops the compression in one step.
    WheelSpring stiffDamper{35000, 1e7f, 0.5f};
    s.compression = 0.15f;
    s.compressionRate = 4;
    EXPECT_NEAR(SuspensionForce(stiffDamper, s), 300 * 9.81f + 300 * 4 / 0.02f, 1.0f);
}

TEST(WheelSpinTest, DampingDecaysAndBrakesLockWithoutReversing) {
    float inertia = WheelInertia(20, 0.5f);
    EXPECT_NEAR(inertia, 2.5f, 1e-6f);
    float w = 50;
    for (int i = 0; i < 50; ++i) w = IntegrateFreeSpin(w, inertia, 0, 0, 0.25f, 0.02f);
    EXPECT_LT(w, 50 * std::exp(-0.25f / 2.5f) * 1.01f);  // about e^(-rate/I · t) after 1 s
    EXPECT_GT(w, 50 * std::exp(-0.25f / 2.5f) * 0.99f);
    for (float start : {30.0f, -30.0f}) {
        float s = start;
        for (int i = 0; i < 100; ++i) s = IntegrateFreeSpin(s, inertia, 0, 500, 0.25f, 0.02f);
        EXPECT_EQ(s, 0) << start;
    }
    // A brake stronger than the motor holds the wheel still.
    EXPECT_EQ(IntegrateFreeSpin(0, inertia, 100, 200, 0, 0.02f), 0);
    EXPECT_GT(IntegrateFreeSpin(0, inertia, 100, 0, 0, 0.02f), 0);
}

float Centroid(const std::vector<Vector2>& p, const std::vector<float>& m, int axis) {
    float sum = 0, total = 0;
    for (size_t i = 0; i < p.size(); ++i) sum += p[i][axis] * m[i], total += m[i];
    return sum / total;
}

TEST(WheelSprungMassTest, CentroidOfTheSharesIsTheCentreOfMass) {
    struct Case {
        const char* name;
        std::vector<Vector2> wheels;
        Vector2 centre;
    } cases[] = {
        {"car centred", {{-0.8f, 1.3f}, {0.8f, 1.3f}, {-0.8f, -1.3f}, {0.8f, -1.3f}}, {0, 0}},
        {"car nose-heavy", {{-0.8f, 1.3f}, {0.8f, 1.3f}, {-0.8f, -1.3f}, {0.8f, -1.3f}}, {0.1f, 0.3f}},
        {"aircraft", {{0, 10}, {-3, -1}, {3, -1}}, {0, 0}},
        {"six-wheel truck", {{-1, 3}, {1, 3}, {-1, -1}, {1, -1}, {-1, -2.5f}, {1, -2.5f}}, {0, 0.5f}},
    };
    for (const Case& c : cases) {
        std::vector<float> m(c.wheels.size());
        SplitSprungMass(c.wheels, c.centre, 1200, m);
        float total = 0;
        for (float x : m) {
            EXPECT_GE(x, 0) << c.name;
            total += x;
        }
        EXPECT_NEAR(total, 1200, 1e-2f) << c.name;
        EXPECT_NEAR(Centroid(c.wheels, m, 0), c.centre.x, 1e-4f) << c.name;
        EXPECT_NEAR(Centroid(c.wheels, m, 1), c.centre.y, 1e-4f) << c.name;
    }
    std::vector<float> m(4);
    SplitSprungMass(cases[0].wheels, {0, 0}, 1200, m);
    for (float x : m) EXPECT_NEAR(x, 300, 1e-3f);
    // Three wheels: the barycentric split (nose 1/11 of the mass with the centre 1 m ahead of the mains).
    std::vector<float> a(3);
    SplitSprungMass(cases[2].wheels, {0, 0}, 30000, a);
    EXPECT_NEAR(a[0], 30000.0f / 11, 0.5f);
}

TEST(WheelSprungMassTest, DegenerateLayouts) {
    std::vector<float> one(1);
    SplitSprungMass(std::vector<Vector2>{{5, 5}}, {0, 0}, 100, one);
    EXPECT_NEAR(one[0], 100, 1e-4f);
    // A bicycle: only the position along the line counts.
    std::vector<Vector2> line{{0, 1}, {0, -1}};
    std::vector<float> two(2);
    SplitSprungMass(line, {0.3f, 0.5f}, 100, two);
    EXPECT_NEAR(two[0], 75, 1e-3f);
    EXPECT_NEAR(two[1], 25, 1e-3f);
    // A centre beyond the wheels: no negative share, all of the mass given out.
    SplitSprungMass(line, {0, 3}, 100, two);
    EXPECT_NEAR(two[0], 100, 1e-3f);
    EXPECT_NEAR(two[1], 0, 1e-3f);
    std::vector<Vector2> same{{1, 1}, {1, 1}};
    SplitSprungMass(same, {0, 0}, 100, two);
    EXPECT_NEAR(two[0], 50, 1e-3f);
}

// The rolling direction is the node's forward turned about its up by the steer, to the bit as the engine's
// own rotation turns it: unsteered too, where the turn's zero terms still meet parts at ±0.
TEST(WheelSteerTest, TheForwardTurnedAboutUpAsTheRotationTurnsIt) {
    struct Case {
        Vector3 up, forward;
        float steer;
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, 1}, 0},
        {{0, 1, 0}, {-0.0f, 0, 1}, 0},
        {{0, 1, 0}, {0, -0.0f, -1}, -0.0f},
        {{0.01f, 0.999f, 0.02f}, {0.3f, -0.01f, 0.95f}, 0},
        {{0.01f, 0.999f, 0.02f}, {0.3f, -0.01f, 0.95f}, -0.0f},
        {{0.01f, 0.98f, 0.02f}, {0.3f, 0.0f, 0.95f}, 0},
        {{-0.02f, 0.97f, -0.0f}, {0, -0.0f, 1}, -0.0f},
        {{-0.02f, -0.97f, 0.03f}, {-0.0f, 0.2f, 0}, 0},
        {{0, 0, 0}, {0.3f, -0.01f, 0.95f}, 0},
        {{0, 0, 0}, {0.3f, -0.0f, 0.95f}, 0},
        {{0, 1, 0}, {0, 0, 1}, 30},
        {{0.01f, 0.999f, 0.02f}, {0.3f, -0.01f, 0.95f}, -12.5f},
    };
    for (const Case& c : cases) {
        WheelMount mount;
        mount.up = c.up;
        mount.forward = c.forward;
        mount.steerAngle = c.steer;
        const Vector3 expected = Quaternion::AngleAxis(c.steer, c.up) * c.forward;
        const Vector3 got = SteeredForward(mount);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i], expected[i]) << i << " steer " << c.steer;
            EXPECT_EQ(std::signbit(got[i]), std::signbit(expected[i])) << i << " steer " << c.steer;
        }
    }
    WheelMount right;
    right.up = Vector3::up;
    right.forward = Vector3::forward;
    right.steerAngle = 90;
    EXPECT_NEAR(SteeredForward(right).x, 1, 1e-6f) << "a positive steer turns to the right";
}

// Tyres grip by the contact's velocity relative to the ground: a car on a carrier sees what the same car sees
// on still ground at its velocity less the carrier's, whichever way the carrier goes.
TEST(WheelSolveTest, OnACarrierAsOnStillGroundAtTheSameRelativeVelocity) {
    const Vector3 relative{0.4f, 0, 2.5f};  // forward and a little to the right
    const Vector3 carriers[] = {{0, 0, 0}, {0, 0, 7}, {-5, 0, 0}, {3, 0.5f, -4}};
    auto solve = [&](const Vector3& carrier) {
        WheelBody body;
        body.mass = 1200;
        body.inertiaTensor = {1500, 1800, 600};
        body.velocity = relative + carrier;
        body.angularVelocity = {0, 0.2f, 0};
        std::vector<WheelContact> contacts;
        for (Vector3 corner : {Vector3(-0.8f, -0.5f, 1.3f), Vector3(0.8f, -0.5f, 1.3f),
                               Vector3(-0.8f, -0.5f, -1.3f), Vector3(0.8f, -0.5f, -1.3f)}) {
            WheelContact c;
            c.point = corner;
            c.up = {0, 1, 0};
            c.forward = {0, 0, 1};
            c.sideways = {1, 0, 0};
            c.groundVelocity = carrier;
            c.load = 3000;
            c.omega = 4.5f;  // a little slower than rolling
            c.brakeTorque = corner.z < 0 ? 200.0f : 0.0f;
            contacts.push_back(c);
        }
        SolveWheelContacts(body, contacts, 0.02f);
        return contacts;
    };
    const std::vector<WheelContact> still = solve(Vector3::zero);
    for (const Vector3& carrier : carriers) {
        const std::vector<WheelContact> carried = solve(carrier);
        for (size_t i = 0; i < still.size(); ++i) {
            const std::string name =
                "wheel " + std::to_string(i) + " on carrier " + std::to_string(&carrier - carriers);
            EXPECT_NEAR(carried[i].forwardForce, still[i].forwardForce, 1.0f) << name;
            EXPECT_NEAR(carried[i].sidewaysForce, still[i].sidewaysForce, 1.0f) << name;
            EXPECT_NEAR(carried[i].omega, still[i].omega, 1e-3f) << name;
            EXPECT_NEAR(carried[i].forwardSlip, still[i].forwardSlip, 1e-4f) << name;
            EXPECT_NEAR(carried[i].sidewaysSlip, still[i].sidewaysSlip, 1e-4f) << name;
        }
    }
}

// A tonne with a unit inertia of 1000 in each axis, and a wheel half a metre below it on level ground
// carrying 5 kN: the bodies the solve's worked values below are made for.
WheelBody TonneBody() {
    WheelBody body;
    body.mass = 1000;
    body.inertiaTensor = {1000, 1000, 1000};
    return body;
}
WheelContact LoadedContactBelow() {
    WheelContact c;
    c.point = {0, -0.5f, 0};
    c.up = {0, 1, 0};
    c.forward = {0, 0, 1};
    c.sideways = {1, 0, 0};
    c.load = 5000;
    return c;
}

// At full compression the stop takes what the spring cannot: it ends the fall within the step and never
// pulls.
TEST(WheelSolveTest, TheStopEndsTheFallAtFullCompressionAndNeverPulls) {
    struct Case {
        bool bottomedOut;
        float fallSpeed;  // m/s down
        float stop;       // N
    } cases[] = {
        // (fall + (m·g - load)·dt / m) · m / dt with m 1000, load 5000, dt 0.02
        {true, 3, (3 + (9810 - 5000) * 0.02f / 1000) * 1000 / 0.02f},
        {true, 0.5f, (0.5f + (9810 - 5000) * 0.02f / 1000) * 1000 / 0.02f},
        {true, -1, 0},  // rising: nothing to stop
        {false, 3, 0},  // travel left: the spring's alone
    };
    for (const Case& k : cases) {
        WheelBody body = TonneBody();
        body.velocity = {0, -k.fallSpeed, 0};
        WheelContact c = LoadedContactBelow();
        c.bottomedOut = k.bottomedOut;
        std::vector<WheelContact> contacts{c};
        SolveWheelContacts(body, contacts, 0.02f);
        const std::string name = std::to_string(k.bottomedOut) + " at " + std::to_string(k.fallSpeed);
        EXPECT_NEAR(contacts[0].stopForce, k.stop, 0.5f) << name;
        EXPECT_GE(contacts[0].stopForce, 0) << name;
    }
}

// A locked tyre sliding far beyond its grip gives the whole of it, shared out on the friction ellipse against
// the slide; a curve without stiffness gives nothing along its axis.
TEST(WheelSolveTest, ALockedSlidingTyreGivesItsGripOnTheEllipseAgainstTheSlide) {
    struct Case {
        float forwardStiffness, sidewaysStiffness;
    } cases[] = {{1, 1}, {1, 0.5f}, {0.3f, 1}, {0, 1}, {1, 0}};
    for (const Case& k : cases) {
        WheelBody body = TonneBody();
        body.velocity = {6, 0, 10};  // to the right and forward, far faster than one step's grip can stop
        WheelContact c = LoadedContactBelow();
        c.brakeTorque = 1e5f;
        c.forwardFriction.stiffness = k.forwardStiffness;
        c.sidewaysFriction.stiffness = k.sidewaysStiffness;
        std::vector<WheelContact> contacts{c};
        SolveWheelContacts(body, contacts, 0.02f);
        const WheelContact& out = contacts[0];
        float gripX = GripLimit(out.forwardFriction, out.forwardSlip, out.load);
        float gripY = GripLimit(out.sidewaysFriction, out.sidewaysSlip, out.load);
        std::string name = std::to_string(k.forwardStiffness) + "/" + std::to_string(k.sidewaysStiffness);
        EXPECT_EQ(out.omega, 0) << name;
        EXPECT_EQ(gripX == 0, k.forwardStiffness == 0) << name;
        EXPECT_EQ(gripY == 0, k.sidewaysStiffness == 0) << name;
        float ex = 0, ey = 0;
        if (gripX == 0) {
            EXPECT_EQ(out.forwardForce, 0) << name;
        } else {
            ex = out.forwardForce / gripX;
            EXPECT_LT(ex, 0) << name;  // against the slide forward
        }
        if (gripY == 0) {
            EXPECT_EQ(out.sidewaysForce, 0) << name;
        } else {
            ey = out.sidewaysForce / gripY;
            EXPECT_LT(ey, 0) << name;  // against the slide to the right
        }
        EXPECT_NEAR(ex * ex + ey * ey, 1, 1e-4f) << name;
    }
}

// A rigid body over a plane, integrated as the physics step does (forces into velocity, then position), so
// the solver can be driven end to end without a physics world.
struct RigWheel {
    Vector3 local;
    float radius = 0.35f, travel = 0.3f, mass = 20;
    WheelSpring spring{35000, 4500, 0.5f};
    WheelFrictionCurve fwd = DefaultForwardFriction(), side = DefaultSidewaysFriction();
    float motor = 0, brake = 0, steer = 0, damping = 0.25f;
    bool enabled = true;
    float omega = 0, sprung = 0, compression = 0;
    bool grounded = false;
};

struct Rig {
    float mass = 1200;
    Vector3 inertia{1600, 1900, 500};
    Vector3 pos{0, 0.8f, 0};
    Quaternion rot;
    Vector3 vel, angVel;
    Vector3 normal{0, 1, 0};  // ground plane through the origin
    std::vector<RigWheel> wheels;
    float dt = 0.02f;

    static Rig Car() {
        Rig r;
        for (Vector3 p : {Vector3(-0.8f, -0.3f, 1.3f), Vector3(0.8f, -0.3f, 1.3f),
                          Vector3(-0.8f, -0.3f, -1.3f), Vector3(0.8f, -0.3f, -1.3f)}) {
            RigWheel w;
            w.local = p;
            r.wheels.push_back(w);
        }
        return r;
    }

    void Step() {
        WheelBody body;
        body.mass = mass;
        body.centerOfMass = pos;
        body.velocity = vel;
        body.angularVelocity = angVel;
        body.inertiaTensor = inertia;
        body.inertiaRotation = rot;
        std::vector<Vector2> at;
        for (RigWheel& w : wheels)
            if (w.enabled) at.emplace_back(w.local.x, w.local.z);
        std::vector<float> share(at.size());
        SplitSprungMass(at, {0, 0}, mass, share);
        std::vector<WheelContact> contacts;
        std::vector<RigWheel*> touching;
        size_t k = 0;
        for (RigWheel& w : wheels) {
            w.grounded = false;
            if (!w.enabled) continue;
            w.sprung = share[k++];
            WheelMount m;
            m.origin = pos + rot * w.local;
            m.up = rot * Vector3::up;
            m.forward = rot * Vector3::forward;
            m.steerAngle = w.steer;
            m.radius = w.radius;
            m.travel = w.travel;
            m.spring = w.spring;
            m.sprungMass = w.sprung;
            WheelTyre tyre{w.mass, w.omega, w.motor, w.brake, w.damping, w.fwd, w.side};
            // The ground plane through the origin stands in for the ray.
            float along = Vector3::Dot(m.up, normal);
            float t = along > 0 ? Vector3::Dot(m.origin, normal) / along : -1;
            WheelGround g;
            g.point = m.origin - m.up * t;
            g.normal = normal;
            g.distance = t;
            bool onGround = t >= 0 && t <= w.travel + w.radius;
            WheelContact c;
            w.grounded = PrepareWheel(m, tyre, onGround ? &g : nullptr, body, dt, c, w.compression);
            w.omega = tyre.omega;
            if (!w.grounded) continue;
            contacts.push_back(c);
            touching.push_back(&w);
        }
        SolveWheelContacts(body, contacts, dt);
        Vector3 force = body.gravity * mass, torque;
        for (size_t i = 0; i < contacts.size(); ++i) {
            touching[i]->omega = contacts[i].omega;
            force += contacts[i].Force();
            torque += Vector3::Cross(contacts[i].point - pos, contacts[i].Force());
        }
        vel += force * (dt / mass);
        angVel += body.ApplyInverseInertia(torque) * dt;
        pos += vel * dt;
        float rate = angVel.magnitude();
        if (rate > 0)
            rot = (Quaternion::AngleAxis(rate * dt * Mathf::Rad2Deg, angVel / rate) * rot).normalized();
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) Step();
    }
    float ForwardSpeed() const { return Vector3::Dot(vel, rot * Vector3::forward); }
    void SetAll(float motor, float brake) {
        for (RigWheel& w : wheels) w.motor = motor, w.brake = brake;
    }
};

TEST(WheelSolverRigTest, TorqueAcceleratesAtTheExpectedRateAndRpmFollowsRolling) {
    Rig car = Rig::Car();
    car.Run(1);  // settle
    const float a = 2;
    car.SetAll(car.mass * a * 0.35f / 4, 0);
    car.Run(1);
    float v1 = car.ForwardSpeed();
    car.Run(2);
    float v3 = car.ForwardSpeed();
    EXPECT_NEAR((v3 - v1) / 2, a, 0.1f * a);
    for (const RigWheel& w : car.wheels) {
        EXPECT_TRUE(w.grounded);
        EXPECT_NEAR(w.omega * w.radius, v3, 0.01f * v3);
    }
    EXPECT_NEAR(car.vel.x, 0, 1e-3f);
    // Coasting: only the wheels' damping slows it.
    car.SetAll(0, 0);
    car.Run(3);
    EXPECT_GT(car.ForwardSpeed(), 0.97f * v3);
    EXPECT_LE(car.ForwardSpeed(), v3 + 1e-4f);
}

TEST(WheelSolverRigTest, BrakesStopTheCarWithoutRollingBack) {
    Rig car = Rig::Car();
    car.Run(1);
    car.vel = Vector3(0, 0, 15);
    for (RigWheel& w : car.wheels) w.omega = 15 / w.radius;
    const float decel = 6;
    car.SetAll(0, car.mass * decel * 0.35f / 4);
    car.Run(1);
    EXPECT_NEAR(car.ForwardSpeed(), 15 - decel, 0.1f * decel);
    // The body rocks on its springs as it stops, but the wheels never turn back and it does not roll back.
    float furthest = -1e9f, lowestSpin = 1e9f;
    for (int i = 0; i < 200; ++i) {
        car.Step();
        furthest = std::max(furthest, car.pos.z);
        for (const RigWheel& w : car.wheels) lowestSpin = std::min(lowestSpin, w.omega);
    }
    EXPECT_GE(lowestSpin, 0);
    EXPECT_GT(car.pos.z, furthest - 0.02f);
    EXPECT_NEAR(car.ForwardSpeed(), 0, 1e-3f);
    for (const RigWheel& w : car.wheels) EXPECT_EQ(w.omega, 0);
}

TEST(WheelSolverRigTest, SteerTurnsRightAtTheKinematicRate) {
    for (float steer : {10.0f, -10.0f}) {
        Rig car = Rig::Car();
        car.Run(1);
        car.vel = Vector3(0, 0, 5);
        for (RigWheel& w : car.wheels) w.omega = 5 / w.radius;
        car.wheels[0].steer = car.wheels[1].steer = steer;
        car.Run(2);
        float expected = car.ForwardSpeed() * std::tan(steer * Mathf::Deg2Rad) / 2.6f;
        EXPECT_NEAR(car.angVel.y, expected, 0.1f * std::fabs(expected)) << steer;
        Vector3 heading = car.rot * Vector3::forward;
        EXPECT_EQ(heading.x > 0, steer > 0) << steer;  // positive steer heads to the right
    }
}

struct SlopeCase {
    const char* name;
    float yaw;  // 0 faces uphill
};

class WheelSlopeTest : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(WheelSlopeTest, BrakedCarHoldsOnTenPercentWithoutCreepOrJitter) {
    Rig car = Rig::Car();
    car.normal = Vector3(0, 1, -0.1f).normalized();
    car.rot = Quaternion::FromToRotation(Vector3::up, car.normal) * Quaternion::Euler(0, GetParam().yaw, 0);
    car.pos = car.normal * 0.8f;
    car.SetAll(0, 2000);
    car.Run(3);  // settle on the springs
    Vector3 start = car.pos;
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
        car.Step();
        worst = std::max(worst, car.vel.magnitude());
    }
    EXPECT_LT((car.pos - start).magnitude(), 1e-3f);
    EXPECT_LT(worst, 1e-3f);
    for (const RigWheel& w : car.wheels) EXPECT_TRUE(w.grounded);
}

INSTANTIATE_TEST_SUITE_P(Headings, WheelSlopeTest,
                         ::testing::Values(SlopeCase{"uphill", 0}, SlopeCase{"downhill", 180},
                                           SlopeCase{"across", 90}, SlopeCase{"diagonal", 45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WheelSolverRigTest, AircraftOnThreeWheelsSettlesOnItsSpringsAndKeepsStill) {
    Rig plane;
    plane.mass = 30000;
    plane.inertia = Vector3(110, 133, 30) * 30000;
    plane.wheels.resize(3);
    plane.wheels[0].local = {0, -2, 10};
    plane.wheels[1].local = {-3, -2, -1};
    plane.wheels[2].local = {3, -2, -1};
    for (RigWheel& w : plane.wheels) {
        w.radius = 0.6f, w.travel = 0.5f, w.mass = 80;
        w.spring = {400000, 40000, 0.5f};
        w.brake = 60000;
    }
    plane.pos = {0, 2 + 0.25f + 0.6f + 0.1f, 0};  // 10 cm above rest
    float highest = plane.pos.y;
    for (int i = 0; i < 500; ++i) {
        plane.Step();
        highest = std::max(highest, plane.pos.y);
    }
    EXPECT_LE(highest, 2.95f + 1e-4f);  // no launch off the touch-down
    for (const RigWheel& w : plane.wheels) {
        EXPECT_TRUE(w.grounded);
        EXPECT_NEAR(w.compression, 0.25f, 0.01f);
        EXPECT_EQ(w.omega, 0);
    }
    EXPECT_LT(plane.vel.magnitude(), 1e-3f);
    EXPECT_LT(Vector2(plane.pos.x, plane.pos.z).magnitude(), 1e-3f);
}

TEST(WheelSolverRigTest, WheelInTheAirSpinsDownAndTinyTorqueChangesNothing) {
    Rig car = Rig::Car();
    car.Run(1);
    Vector3 start = car.pos;
    car.SetAll(0.02f, 0);
    car.Run(5);
    EXPECT_LT((car.pos - start).magnitude(), 0.01f);
    RigWheel& w = car.wheels[0];
    car.pos.y += 2;  // lifted off
    car.SetAll(0, 0);
    w.omega = 40;
    car.Step();
    EXPECT_FALSE(w.grounded);
    float before = w.omega;
    car.Step();
    EXPECT_LT(w.omega, before);
    EXPECT_GT(w.omega, 0);
}

TEST(WheelSolverRigTest, DisablingAWheelDropsItsCorner) {
    Rig car = Rig::Car();
    for (RigWheel& w : car.wheels) w.local.z -= 0.1f;  // centre of mass a little ahead of the middle
    car.Run(2);
    auto cornerHeight = [&] { return (car.pos + car.rot * Vector3(-0.8f, -0.3f, 1.2f)).y; };
    float before = cornerHeight();
    car.wheels[0].enabled = false;
    car.Run(0.5f);
    EXPECT_LT(cornerHeight(), before - 0.05f);
    EXPECT_FALSE(car.wheels[0].grounded);
}

}  // namespace
