/*
 * Builds small vehicles from a rigid body, a box shell and child wheel nodes, steps the world at
 * 0.02 s and compares the motion with hand-worked mechanics. The shared fixture lays flat ground
 * with its top at y = 0, and its builders place vehicles relative to that height. Tests usually
 * let a vehicle settle first, then set torques, steering or mass, step again and read back wheel
 * and body state. Two tests stand apart from driving: one compares batched with single pushes, the
 * other compares two ways of placing a wheel, both bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/SameBits.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/CaseNames.h"

using namespace engine;

namespace {

// Plain pointers into objects created by the World; destroying the root leaves them dangling, so
// build a new Vehicle afterwards.
struct Vehicle {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;

    // Signed speed along the root's forward axis: negative when rolling backwards, and blind to
    // sideways or vertical motion along the other body axes.
    float Speed() const { return Vector3::Dot(body->velocity(), root->transform()->forward()); }
    // The torques are per wheel, not shared out: a car given 210 is driven by 840 in total. Both
    // values are overwritten, so passing zero for one clears it.
    void SetAll(float motor, float brake) {
        for (WheelCollider* w : wheels) w->motorTorque = motor, w->brakeTorque = brake;
    }
};

class WheelColliderTest : public ::testing::Test {
protected:
    World world;
    GameObject* ground = nullptr;

    void SetUp() override {
        // The world has to be current before the objects and physics of the test are used, so this
        // comes first.
        world.MakeCurrent();
        ground = world.Create("Ground");
        auto* box = ground->AddComponent<BoxCollider>();
        box->SetSize(Vector3(4000, 1, 4000));
        // Half the box's height of 1 down, which puts the top face at y = 0 and through the node's
        // origin.
        box->SetCenter(Vector3(0, -0.5f, 0));
    }

    // The turn is about the origin, which lies on the top face, so the surface still passes
    // through it. A positive angle raises the +z side.
    void Tilt(float degrees) { ground->transform()->SetRotation(Quaternion::Euler(-degrees, 0, 0)); }

    // Makes the vehicle at its starting pose with one wheel node per entry of wheelAt, in that
    // order; tests rely on the order when they index wheels. The wheels share radius, travel and
    // spring, and the caller may change single wheels afterwards.
    Vehicle Build(float mass, const std::vector<Vector3>& wheelAt, float radius, float travel,
                  WheelSpring spring, Vector3 boxSize, Vector3 inertia, Vector3 position,
                  Quaternion rotation = Quaternion::identity) {
        Vehicle v;
        v.root = world.Create("Vehicle");
        v.root->transform()->SetPositionAndRotation(position, rotation);
        auto* shell = v.root->AddComponent<BoxCollider>();
        shell->SetSize(boxSize);
        // Puts the underside of the shell 0.2 below the body's origin whatever its height, so a
        // resting car has 0.6 m of clearance and stands on its wheels alone.
        shell->SetCenter(Vector3(0, boxSize.y * 0.5f - 0.2f, 0));
        v.body = v.root->AddComponent<Rigidbody>();
        v.body->mass = mass;
        // Centre of mass and inertia are set by hand, so the expected loads follow from the wheel
        // positions and not from the shell, whose centre lies higher.
        v.body->SetCenterOfMass(Vector3::zero);
        v.body->SetInertiaTensor(inertia);
        for (size_t i = 0; i < wheelAt.size(); ++i) {
            GameObject* node = world.Create("Wheel" + std::to_string(i), v.root->transform());
            node->transform()->SetLocalPosition(wheelAt[i]);
            auto* w = node->AddComponent<WheelCollider>();
            w->radius = radius;
            w->suspensionDistance = travel;
            w->suspensionSpring = spring;
            v.wheels.push_back(w);
        }
        return v;
    }

    // A 1,200 kg car whose wheels rest at half travel with the body's origin 0.8 m above the ground.
    Vehicle Car(Vector3 position = Vector3(0, 0.8f, 0), Quaternion rotation = Quaternion::identity) {
        // Wheels 0 and 1 are the front pair, 2 and 3 the rear, left before right. The nodes stand
        // at 0.8 - 0.3 = 0.5 m, which is the radius 0.35 plus half the 0.3 travel.
        return Build(
            1200, {{-0.8f, -0.3f, 1.3f}, {0.8f, -0.3f, 1.3f}, {-0.8f, -0.3f, -1.3f}, {0.8f, -0.3f, -1.3f}},
            0.35f, 0.3f, {35000, 4500, 0.5f}, {1.8f, 0.8f, 4.2f}, {1600, 1900, 500}, position, rotation);
    }

    void Run(float seconds) {
        // Rounds to the nearest step count, since a float quotient can land just under a whole
        // number and truncation would then drop a step. Run(0.5f) makes 25 steps.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) world.Frame(0.02);
    }
};

TEST_F(WheelColliderTest, IsAShapelessColliderWithTheAuthoredFieldNames) {
    ASSERT_NE(TypeRegistry::Find("WheelCollider"), nullptr);
    Vehicle car = Car();
    std::vector<Collider*> colliders = car.root->GetComponentsInChildren<Collider>();
    EXPECT_EQ(colliders.size(), 5u);  // the shell and four wheels
    EXPECT_NE(dynamic_cast<WheelCollider*>(colliders.back()), nullptr);
    EXPECT_EQ(car.wheels[0]->Shape().kind, ColliderShape::Kind::None);

    // Collects field names and goes into record fields with a second visitor, joining the names
    // with a dot, as in suspensionSpring.damper. The record's own name is kept too.
    struct Names : FieldVisitor {
        std::vector<std::string> names;
        void Visit(const char* name, const FieldRef& f) override {
            names.push_back(name);
            if (f.kind == FieldKind::Record) {
                Names inner;
                f.visitRecord(f.ptr, inner);
                for (const std::string& n : inner.names) names.push_back(std::string(name) + "." + n);
            }
        }
    } names;
    TypeRegistry::Find("WheelCollider")->visitFields(*car.wheels[0], names);
    // A set, because only the presence of the names matters, not their order.
    std::set<std::string> got(names.names.begin(), names.names.end());
    for (const char* want :
         {"radius", "mass", "suspensionDistance", "suspensionSpring.spring", "suspensionSpring.damper",
          "suspensionSpring.targetPosition", "forceAppPointDistance", "center",
          "forwardFriction.extremumSlip", "forwardFriction.extremumValue", "forwardFriction.asymptoteSlip",
          "forwardFriction.asymptoteValue", "forwardFriction.stiffness", "sidewaysFriction.stiffness",
          "wheelDampingRate"})
        EXPECT_TRUE(got.count(want)) << want;
    // Built without a node, so these are the bare defaults, untouched by the builder's settings.
    WheelCollider fresh;
    EXPECT_EQ(fresh.mass, 20);
    EXPECT_EQ(fresh.wheelDampingRate, 0.25f);
    EXPECT_EQ(fresh.suspensionSpring.targetPosition, 0.5f);
    EXPECT_EQ(fresh.sidewaysFriction.asymptoteValue, 0.75f);
}

TEST_F(WheelColliderTest, RestsOnItsSpringsAtTheTargetPosition) {
    // The wheel nodes start at 0.6 m and reach 0.35 + 0.3 = 0.65 m down, so the springs touch the
    // ground from the first step.
    Vehicle car = Car(Vector3(0, 0.9f, 0));  // dropped from 10 cm
    float highest = 0.9f;
    for (int i = 0; i < 150; ++i) {
        world.Frame(0.02);
        highest = std::max(highest, car.root->transform()->position().y);
    }
    // The body may sink and come back up, but the springs must never throw it above its starting
    // height.
    EXPECT_LE(highest, 0.9f + 1e-4f);
    for (WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        // Half of the 0.3 travel, as the target position asks. Load over spring rate would give
        // 2943 / 35000, about 0.084, so the rest height is set by the target and not by stiffness
        // alone.
        EXPECT_NEAR(w->compression(), 0.15f, 0.01f);
        // Four wheels placed evenly around the centre of mass carry 1200 / 4 each.
        EXPECT_NEAR(w->sprungMass(), 300, 1);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
        EXPECT_NEAR(hit.force, 300 * 9.81f, 30);
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.35f, 0.01f);  // the wheel's centre sits a radius above the ground
    }
    EXPECT_LT(car.body->velocity().magnitude(), 1e-3f);
}

// The wheels find every kind of ground their rays can meet: here a convex mesh slab in place of the box.
TEST_F(WheelColliderTest, RestsOnConvexMeshGroundAsOnABox) {
    // The box has its top at the same height and would hold the car up by itself, so it has to go.
    ground->SetActive(false);
    auto slab = std::make_shared<PhysicsMesh>();
    // Each bit of i picks one side on one axis: bit 0 for x, bit 1 for y, bit 2 for z. So i = 5
    // gives (50, -1, 50), and the top face lies at y = 0.
    for (int i = 0; i < 8; ++i)
        slab->vertices.emplace_back(i & 1 ? 50 : -50, i & 2 ? 0 : -1, i & 4 ? 50 : -50);
    slab->MarkChanged();
    GameObject* hullGround = world.Create("HullGround");
    // Kept inactive while it is set up, so the collider becomes active with its mesh and convex
    // flag already in place.
    hullGround->SetActive(false);
    auto* hull = hullGround->AddComponent<MeshCollider>();
    hull->convex = true;
    hull->sharedMesh = slab;
    hullGround->SetActive(true);
    Vehicle car = Car();
    Run(3);
    for (WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), 0.15f, 0.01f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, hull);
    }
    EXPECT_NEAR(car.root->transform()->position().y, 0.8f, 0.01f);
}

TEST_F(WheelColliderTest, CarAcceleratesCoastsAndBrakesToAStop) {
    Vehicle car = Car();
    Run(1);
    const float a = 2;
    // Force times radius over four wheels: 1200 * 2 * 0.35 / 4 = 210 per wheel.
    car.SetAll(1200 * a * 0.35f / 4, 0);
    Run(1);
    float v1 = car.Speed();
    Run(2);
    float v3 = car.Speed();
    // Taken between one and three seconds of driving, which leaves the first second's build-up out
    // of the average.
    EXPECT_NEAR((v3 - v1) / 2, a, 0.1f * a);
    for (WheelCollider* w : car.wheels)
        EXPECT_NEAR(w->rpm(), v3 / 0.35f * 60 / (2 * Mathf::PI), 0.01f * w->rpm());

    car.SetAll(0, 0);
    Run(2);
    // With no torque the car may lose less than 3% of its speed in two seconds.
    EXPECT_GT(car.Speed(), 0.97f * v3);

    const float decel = 5;
    car.SetAll(0, 1200 * decel * 0.35f / 4);
    float before = car.Speed();
    Run(0.5f);
    // Measured while the car still moves: from about 6 m/s at 5 m/s² the stop takes some 1.2 s.
    // The three seconds that follow cover the stop and the stand.
    EXPECT_NEAR((before - car.Speed()) / 0.5f, decel, 0.15f * decel);
    float furthest = -1e9f, lowestRpm = 1e9f;
    for (int i = 0; i < 150; ++i) {
        world.Frame(0.02);
        furthest = std::max(furthest, car.root->transform()->position().z);
        for (WheelCollider* w : car.wheels) lowestRpm = std::min(lowestRpm, w->rpm());
    }
    EXPECT_GE(lowestRpm, 0);  // never rolled backwards
    EXPECT_GT(car.root->transform()->position().z, furthest - 0.02f);
    EXPECT_NEAR(car.Speed(), 0, 1e-3f);
    // Exactly zero, so a braked wheel must lock and not keep a tiny leftover spin.
    for (WheelCollider* w : car.wheels) EXPECT_EQ(w->rpm(), 0);
}

// A body moved through its rigid body, not its node, stands at once where it was sent: the wheels, which
// place themselves from their nodes, must not push it from where it was. Before, the first step after
// such a move pushed each wheel's force at a point the old distance away, and the car flipped.
TEST_F(WheelColliderTest, ACarMovedWhileRollingRollsOnLevelFromItsNewPlace) {
    struct Case {
        const char* how;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*move)(Vehicle&, const Vector3& to);
    };
    const Case cases[] = {
        {"through the body", [](Vehicle& v, const Vector3& to) { v.body->SetPosition(to); }},
        {"through the node", [](Vehicle& v, const Vector3& to) { v.root->transform()->SetPosition(to); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Vehicle car = Car();
        Run(1);
        // Gives 1 m/s² for two seconds, about 2 m/s, enough for a wrongly placed push to show as
        // tilt or spin.
        car.SetAll(1200 * 1.0f * 0.35f / 4, 0);
        Run(2);
        car.SetAll(0, 0);
        const float speed = car.Speed();
        const float height = car.root->transform()->position().y;
        ASSERT_GT(speed, 1.5f);
        const Vector3 to = car.root->transform()->position() + Vector3(300, 0, -200);
        c.move(car, to);
        // Read before any step runs, so the node has to follow a move made through the body
        // straight away.
        EXPECT_LT(Vector3::Distance(car.root->transform()->position(), to), 1e-3f) << "shown at once";
        float tilt = 0, spin = 0;
        for (int i = 0; i < 50; ++i) {
            world.Frame(0.02);
            tilt = std::max(tilt, Vector3::Angle(car.root->transform()->up(), Vector3::up));
            spin = std::max(spin, car.body->angularVelocity().magnitude());
        }
        EXPECT_LT(tilt, 0.5f);
        EXPECT_LT(spin, 0.05f);
        EXPECT_NEAR(car.root->transform()->position().y, height, 0.02f);
        EXPECT_NEAR(car.Speed(), speed, 0.03f * speed);
        // The car rolls along z, so only x can be held against the target.
        EXPECT_NEAR(car.root->transform()->position().x, to.x, 0.05f);
        // Both cases share one world and start at the same spot, so the first car is removed
        // before the next is built.
        world.Destroy(car.root);
        Run(0.1f);
    }
}

TEST_F(WheelColliderTest, SteerTurnsTheCarToTheRight) {
    Vehicle car = Car();
    Run(1);
    car.body->SetVelocity(Vector3(0, 0, 5));
    // Only the front pair steers.
    car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 10;
    car.SetAll(20, 0);
    Run(2);
    // The turning rate of a car that does not slip: speed times tan(steer) over the wheelbase of
    // 2.6 m. At 5 m/s and 10 degrees that is about 0.34 rad/s.
    float expected = car.Speed() * std::tan(10 * Mathf::Deg2Rad) / 2.6f;
    EXPECT_NEAR(car.body->angularVelocity().y, expected, 0.15f * expected);
    EXPECT_GT(car.root->transform()->forward().x, 0.1f);
    Vector3 pos;
    Quaternion rot;
    car.wheels[0]->GetWorldPose(pos, rot);
    // The pose shows the steer (the spin turns about the wheel's own right axis and leaves it alone).
    Vector3 right = Quaternion::Inverse(car.root->transform()->rotation()) * (rot * Vector3::right);
    EXPECT_NEAR(right.z, -std::sin(10 * Mathf::Deg2Rad), 1e-3f);
}

// The parameter is the car's heading on the slope in degrees.
class WheelSlopeHoldTest : public WheelColliderTest, public ::testing::WithParamInterface<float> {};

TEST_P(WheelSlopeHoldTest, BrakedCarHoldsOnTenPercentWithoutCreepOrJitter) {
    float slope = std::atan(0.1f) * Mathf::Rad2Deg;
    Tilt(slope);
    // The heading is applied first, in the slope's own frame, and then tilted with it, so the car
    // stands square to the surface. The 0.8 m height is turned the same way and is measured along
    // the slope's normal.
    Quaternion rot = ground->transform()->rotation() * Quaternion::Euler(0, GetParam(), 0);
    Vehicle car = Car(rot * Vector3(0, 0.8f, 0), rot);
    // Gravity pulls the car down the slope with about 1170 N, while these brakes could hold some
    // 22,900 N at the tyres, so brake strength is not the limit.
    car.SetAll(0, 2000);
    Run(3);
    Vector3 start = car.root->transform()->position();
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
        world.Frame(0.02);
        worst = std::max(worst, car.body->velocity().magnitude());
    }
    EXPECT_LT((car.root->transform()->position() - start).magnitude(), 2e-3f);
    EXPECT_LT(worst, 2e-3f);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
}

// 0 faces uphill and 180 downhill. At 90 the car stands across the slope, where sideways grip has
// to hold it instead of the brakes; 30 mixes the two.
INSTANTIATE_TEST_SUITE_P(Headings, WheelSlopeHoldTest, ::testing::Values(0.0f, 180.0f, 90.0f, 30.0f),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the angle is written as a whole number.
                             return "Heading" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(WheelColliderTest, ThirtyTonneAircraftSettlesOnThreeWheelsAndKeepsStillWithBrakes) {
    // Rest height is 2 + 0.6 + 0.25 = 2.85 m, so the aircraft starts 10 cm above it.
    Vehicle plane = Build(30000, {{0, -2, 10}, {-3, -2, -1}, {3, -2, -1}}, 0.6f, 0.5f, {400000, 40000, 0.5f},
                          {4, 3, 30}, Vector3(110, 133, 30) * 30000, Vector3(0, 2.95f, 0));
    for (WheelCollider* w : plane.wheels) w->mass = 80;
    plane.SetAll(0, 60000);
    float highest = 2.95f;
    for (int i = 0; i < 500; ++i) {
        world.Frame(0.02);
        highest = std::max(highest, plane.root->transform()->position().y);
    }
    EXPECT_LE(highest, 2.95f + 1e-4f);
    for (WheelCollider* w : plane.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), 0.25f, 0.01f);
        EXPECT_EQ(w->rpm(), 0);
    }
    // The nose wheel is 10 m ahead of the centre of mass and the main pair 1 m behind, so by the
    // lever rule the nose carries 1/11, about 2727 kg.
    EXPECT_NEAR(plane.wheels[0]->sprungMass(), 30000.0f / 11, 5);
    Vector3 p = plane.root->transform()->position();
    EXPECT_LT(Vector2(p.x, p.z).magnitude(), 2e-3f);
    EXPECT_LT(plane.body->velocity().magnitude(), 2e-3f);
}

TEST_F(WheelColliderTest, WheelInTheAirSpinsDownAndATinyTorqueChangesNothing) {
    Vehicle car = Car();
    Run(1);
    Vector3 start = car.root->transform()->position();
    // Even without resistance, 0.08 in total would move the car by less than a millimetre in three
    // seconds, so a larger shift means the torque was magnified.
    car.SetAll(0.02f, 0);
    Run(3);
    EXPECT_LT((car.root->transform()->position() - start).magnitude(), 0.01f);

    Vehicle lifted = Car(Vector3(50, 20, 0));
    // Without gravity the car stays up at 20 m, and its wheels never reach the ground.
    lifted.body->useGravity = false;
    lifted.SetAll(0, 0);
    Run(0.1f);
    lifted.wheels[0]->motorTorque = 300;
    Run(0.5f);
    lifted.wheels[0]->motorTorque = 0;
    float spun = lifted.wheels[0]->rpm();
    EXPECT_GT(spun, 100);
    EXPECT_FALSE(lifted.wheels[0]->isGrounded());
    Run(2);
    // Free spin must fade slowly through damping: at least 5% lost in two seconds, yet not
    // stopped. The brake afterwards has to bring it to exactly zero without reversing it.
    EXPECT_LT(lifted.wheels[0]->rpm(), spun * 0.95f);
    EXPECT_GT(lifted.wheels[0]->rpm(), 0);
    lifted.wheels[0]->brakeTorque = 1000;
    Run(0.5f);
    EXPECT_EQ(lifted.wheels[0]->rpm(), 0);
}

TEST_F(WheelColliderTest, DisablingAWheelDropsItsSide) {
    Vehicle car = Car();
    // At the origin the centre of mass would lie right on the line between wheels 1 and 2, and the
    // car could balance there. Moved forward, it falls outside the remaining three wheels, on the
    // side of the disabled one.
    car.body->SetCenterOfMass(Vector3(0, 0, 0.1f));  // a little nose-heavy
    Run(2);
    // The lower edge of the shell above wheel 0, at the front left.
    auto corner = [&] { return car.root->transform()->TransformPoint(Vector3(-0.8f, -0.2f, 1.3f)).y; };
    float before = corner();
    car.wheels[0]->SetEnabled(false);
    Run(2);
    EXPECT_LT(corner(), before - 0.05f);
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    float sum = 0;
    for (WheelCollider* w : car.wheels) sum += w->sprungMass();
    // The remaining wheels take over the whole mass, and the disabled one reports exactly none.
    EXPECT_NEAR(sum, 1200, 1);
    EXPECT_EQ(car.wheels[0]->sprungMass(), 0);
}

// The wheels push their body in one call: the body moves as after the same pushes one by one, to the bit,
// a push too small to count as a force still turning it through its long arm.
TEST_F(WheelColliderTest, PushesInOneCallMoveTheBodyAsPushesOneByOne) {
    // Two equal bodies, 50 m apart and high above the ground without gravity, so only the pushes
    // move them.
    auto body = [&](Vector3 at) {
        GameObject* o = world.Create("Pushed");
        o->transform()->SetPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(Vector3(2, 1, 4));
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 900;
        rb->useGravity = false;
        return rb;
    };
    Rigidbody* batched = body(Vector3(0, 100, 0));
    Rigidbody* single = body(Vector3(50, 100, 0));
    // The second push is zero. The third is tiny, but on its 300 m arm it gives a torque of 3e-4
    // about y, which would be lost if small forces were skipped.
    const std::vector<Vector3> forces{{0, 3000, 10}, {0, 0, 0}, {1e-6f, 0, 0}, {-20, 2900, -400}};
    const std::vector<Vector3> arms{{1, -0.5f, 2}, {1, 0, 0}, {0, 0, 300}, {-1, -0.5f, -2}};
    for (int step = 0; step < 3; ++step) {
        std::vector<Vector3> points;
        // Worked out again in each step from the current centre of mass, since the bodies move
        // between steps.
        for (const Vector3& a : arms) points.push_back(batched->worldCenterOfMass() + a);
        batched->AddForcesAtPositions(forces, points);
        for (size_t i = 0; i < forces.size(); ++i)
            single->AddForceAtPosition(forces[i], single->worldCenterOfMass() + arms[i]);
        world.Frame(0.02);
    }
    const Vector3 v[] = {batched->velocity(), single->velocity()};
    const Vector3 w[] = {batched->angularVelocity(), single->angularVelocity()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[0][i], v[1][i]) << i;
        EXPECT_EQ(w[0][i], w[1][i]) << i;
    }
    // Guards against two bodies that match only because neither turned. The pushes give a torque
    // of about -370 around y.
    EXPECT_GT(std::fabs(w[0].y), 1e-3f) << "the pushes turn the body";
}

// Each wheel rolls along its own node's forward, whichever way its neighbours under the body are turned.
TEST_F(WheelColliderTest, EachWheelRollsAlongItsOwnNodesForward) {
    Vehicle car = Car();
    car.wheels[1]->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));  // mounted the other way
    car.wheels[2]->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Run(0.5f);
    // Unturned wheels point along +z, the one turned by 180 degrees along -z, and the one turned
    // by 90 along +x.
    const float expectedX[] = {0, 0, 1, 0}, expectedZ[] = {1, -1, 0, 1};
    for (size_t i = 0; i < car.wheels.size(); ++i) {
        WheelHit hit;
        ASSERT_TRUE(car.wheels[i]->GetGroundHit(hit)) << i;
        EXPECT_NEAR(hit.forwardDir.x, expectedX[i], 1e-3f) << i;
        EXPECT_NEAR(hit.forwardDir.z, expectedZ[i], 1e-3f) << i;
    }
}

// The sprung-mass split follows the body's mass and centre of mass while the wheels stay put in its frame.
TEST_F(WheelColliderTest, SprungMassesFollowTheBodysMassAndCentreOfMass) {
    Vehicle car = Car();
    car.SetAll(0, 1000);  // driven by nothing: held by its brakes, kept awake below
    Run(2);
    auto frontShare = [&] { return car.wheels[0]->sprungMass() + car.wheels[1]->sprungMass(); };
    EXPECT_NEAR(frontShare(), 600, 1);
    car.body->mass = 2400;
    // A sleeping body might not be stepped, so it is woken to make the new mass reach the wheels
    // within the next two steps.
    car.body->WakeUp();
    Run(0.04f);
    float sum = 0;
    for (WheelCollider* w : car.wheels) sum += w->sprungMass();
    EXPECT_NEAR(sum, 2400, 1);
    EXPECT_NEAR(frontShare(), 1200, 1);
    car.body->SetCenterOfMass(Vector3(0, 0, 0.65f));  // halfway to the front axle
    car.body->WakeUp();
    Run(0.04f);
    // The front share grows with the distance from the rear axle: (0.65 + 1.3) / 2.6 = 0.75, and
    // 0.75 * 2400 = 1800.
    EXPECT_NEAR(frontShare(), 1800, 1);
}

// Wheels are grouped by body when they join: moving a wheel to another body, or giving a bodiless wheel a
// body, regroups them before the next step.
TEST_F(WheelColliderTest, AWheelMovedToAnotherBodyCarriesThatBody) {
    Vehicle car = Car();
    GameObject* cart = world.Create("Cart");
    cart->transform()->SetPosition(Vector3(10, 0.8f, 0));
    cart->AddComponent<BoxCollider>()->SetSize(Vector3(1, 0.4f, 1));
    Run(0.5f);
    // With false the node keeps its local pose instead of its world pose; the next line then gives
    // it a place that suits the cart.
    car.wheels[0]->transform()->SetParent(cart->transform(), false);
    car.wheels[0]->transform()->SetLocalPosition(Vector3(0, -0.3f, 0));  // under the cart's centre
    // Looked up right after the move, before any step: the cart has a collider but no body yet.
    EXPECT_EQ(car.wheels[0]->attachedRigidbody(), nullptr);
    Run(0.1f);
    EXPECT_FALSE(car.wheels[0]->isGrounded()) << "no body, no ground";
    auto* cartBody = cart->AddComponent<Rigidbody>();
    cartBody->mass = 100;
    Run(0.5f);
    EXPECT_TRUE(car.wheels[0]->isGrounded());
    EXPECT_NEAR(car.wheels[0]->sprungMass(), 100, 1e-3f) << "the cart's only wheel carries all of it";
    float sum = 0;
    for (size_t i = 1; i < car.wheels.size(); ++i) sum += car.wheels[i]->sprungMass();
    EXPECT_NEAR(sum, 1200, 1) << "the car's three wheels share the car";
}

TEST_F(WheelColliderTest, DynamicGroundGetsTheReactionAndIgnoredLayersAreNotGround) {
    // A heavy free-floating deck under the car: pushed down by the load, back by the drive.
    GameObject* deck = world.Create("Deck");
    deck->transform()->SetPosition(Vector3(0, 50, 0));
    auto* deckBox = deck->AddComponent<BoxCollider>();
    deckBox->SetSize(Vector3(40, 1, 40));
    // The deck's top is level with its node at y = 50, so the car's usual 0.8 m is added to that.
    deckBox->SetCenter(Vector3(0, -0.5f, 0));
    auto* deckBody = deck->AddComponent<Rigidbody>();
    deckBody->mass = 20000;
    deckBody->useGravity = false;
    deckBody->angularDrag = 0;
    // A very large inertia keeps the deck from tipping, so its velocity shows the pushes alone.
    deckBody->SetInertiaTensor(Vector3(1e9f, 1e9f, 1e9f));
    Vehicle car = Car(Vector3(0, 50.8f, 0));
    Run(0.5f);
    // The car's weight of 11,772 N on 20,000 kg gives about 0.59 m/s² downwards, some -0.3 m/s
    // after half a second.
    EXPECT_LT(deckBody->velocity().y, -0.05f);
    car.SetAll(600, 0);
    Run(1);
    EXPECT_LT(deckBody->velocity().z, -0.01f);

    ground->SetLayer(8);
    Vehicle other = Car(Vector3(100, 0.8f, 0));
    other.root->SetLayer(9);
    // The wheels sit on nodes of their own, so each is given the layer as well as the root.
    for (WheelCollider* w : other.wheels) w->gameObject()->SetLayer(9);
    Physics::IgnoreLayerCollision(9, 8, true);
    world.Frame(0.02);
    for (WheelCollider* w : other.wheels) EXPECT_FALSE(w->isGrounded());
    // The layer setting is reached through a static call and is not tied to this World, so it is
    // put back for the tests that follow.
    Physics::IgnoreLayerCollision(9, 8, false);
}

// A wheel right under its body is placed from the body's matrix and the node's local pose, without the
// node's own world cache: to the bit what that cache gives, for turned, scaled and mirrored nodes under a
// turned body far from the origin.
TEST(WheelPlacementTest, UnderTheBodyAsTheNodesOwnWorldPose) {
    World world;
    world.MakeCurrent();
    Transform* body = world.Create("Body")->transform();
    // Near 20,000 a float can only step by about 0.002, so a different order of operations would
    // show in the last bits.
    body->SetPositionAndRotation(Vector3(5123.37f, -0.41f, -20071.9f),
                                 Quaternion::Euler(3.7f, -121.3f, 0.9f));
    body->SetLocalScale(Vector3(1, 1, 1.0001f));
    struct Case {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        Vector3 center;
    };
    const Case cases[] = {
        {{-0.8f, -0.3f, 1.3f}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {{0.8f, -0.3f, -1.3f}, {0, 0, 0}, {1, 1, 1}, {0.01f, 0.2f, -0.03f}},
        {{1.2f, -1.1f, 6.5f}, {2, 17, -4}, {1, 1, 1}, {0, 0.35f, 0}},
        {{-3.3f, -0.9f, -1.7f}, {-90, 45, 180}, {1.1f, 0.9f, 1}, {-0.2f, 0, 0.1f}},
        {{0, -0.5f, 0}, {0, 0, 0}, {-1, 1, 1}, {0.3f, -0.1f, 0.2f}},
    };
    // Held by reference, so the body must not be moved while the cases run.
    const Matrix4x4& toBody = body->worldToLocalMatrix();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Transform* node = world.Create("Wheel", body)->transform();
        node->SetLocalPositionAndRotation(c.position, Quaternion::Euler(c.euler));
        node->SetLocalScale(c.scale);
        // Rotation and scale without the translation, which is passed on its own as the local
        // position.
        const Matrix4x4 rotationScale =
            Matrix4x4::TRS(Vector3::zero, node->localRotation(), node->localScale());
        const wheel::WheelPlacement under =
            wheel::PlaceWheelUnder(body->localToWorldMatrix(), body->rotation(), node->localPosition(),
                                   node->localRotation(), rotationScale, c.center, toBody);
        // The reference result, taken from the node's own world matrix and rotation.
        const wheel::WheelPlacement own =
            wheel::PlaceWheel(node->localToWorldMatrix(), node->rotation(), c.center, toBody);
        EXPECT_TRUE(SameBits(under.origin, own.origin)) << "case " << i;
        EXPECT_TRUE(SameBits(under.inBody, own.inBody)) << "case " << i;
        EXPECT_TRUE(SameBits(under.up, own.up)) << "case " << i;
        EXPECT_TRUE(SameBits(under.forward, own.forward)) << "case " << i;
    }
}

}  // namespace
