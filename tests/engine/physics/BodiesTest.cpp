#include <cmath>
#include <cstring>
#include <vector>

#include "PhysicsFixture.h"
#include "tests/support/CaseNames.h"

namespace physics_test {

namespace {

TEST_F(PhysicsTest, BoxFallsAndComesToRestOnTheGroundThenSleeps) {
    Ground();
    auto* rb = Box(Vector3(0, 3, 0), Vector3::one, true)->GetComponent<Rigidbody>();
    Steps(25);
    EXPECT_LT(rb->transform()->position().y, 3.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    Steps(200);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.01f);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 100, 0));
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsTest, DefaultsMatchWhatTheGameExpects) {
    auto* rb = world.Create("B")->AddComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 1.0f);
    EXPECT_EQ(rb->drag, 0.0f);
    EXPECT_EQ(rb->angularDrag, 0.05f);
    EXPECT_TRUE(rb->useGravity);
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_EQ(rb->maxAngularVelocity, 7.0f);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    // Its parts move with it: the cameras may cull them together.
    EXPECT_TRUE(rb->transform()->movesAsOne());
}

TEST_F(PhysicsTest, ConstantForceLevelsOffAtForceOverMassTimesDrag) {
    Rigidbody* rb = FreeBody(2.0f);
    rb->drag = 0.5f;
    struct Push : Behaviour {
        Rigidbody* body = nullptr;
        void FixedUpdate() override { body->AddForce(Vector3(10, 0, 0)); }
    };
    // Steady state of v = (v + a dt)(1 - drag dt): a (1 - drag dt) / drag with a = F / m.
    for (int i = 0; i < 3000; ++i) {
        rb->AddForce(Vector3(10, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(rb->velocity().x, 5.0f * (1.0f - 0.5f * 0.02f) / 0.5f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

// Pushes its own body along +x by a force of its own each fixed step.
class Pusher : public Behaviour {
public:
    float force = 0;
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(Vector3(force, 0, 0)); }
};
ENGINE_COMPONENT(Pusher);

// The world's walks over bodies and behaviours look a few entries ahead of the one they work on: a row
// longer than that, with holes made in it between steps, still moves each body by its own force and mass
// (v = F / m t) and leaves the rest of its pose alone.
TEST_F(PhysicsTest, EachOfARowOfBodiesTakesItsOwnForceWhileOthersAreDestroyed) {
    constexpr int kBodies = 13;
    std::vector<Rigidbody*> row;
    std::vector<Vector3> starts;
    for (int i = 0; i < kBodies; ++i) {
        Rigidbody* rb = FreeBody(1.0f + 0.5f * static_cast<float>(i));
        rb->gameObject()->AddComponent<Pusher>()->force = static_cast<float>(i + 1);
        row.push_back(rb);
        starts.push_back(rb->transform()->position());
    }
    const float dt = world.clock().fixedDeltaTime;
    Steps(5);
    for (int i = 0; i < kBodies; i += 3) {
        world.DestroyImmediate(row[i]->gameObject());
        row[i] = nullptr;
    }
    Steps(5);
    for (int i = 0; i < kBodies; ++i) {
        if (!row[i]) continue;
        const float a = static_cast<float>(i + 1) / row[i]->mass;
        const float t = 10 * dt;
        // Semi-implicit Euler: the speed after n steps is a n dt, the way gone a dt^2 n (n + 1) / 2.
        EXPECT_NEAR(row[i]->velocity().x, a * t, 1e-4f) << "body " << i;
        const Vector3 gone = row[i]->transform()->position() - starts[i];
        EXPECT_NEAR(gone.x, a * dt * dt * 55, 1e-4f) << "body " << i;
        EXPECT_NEAR(gone.y, 0, 1e-6f) << "body " << i;
        EXPECT_NEAR(gone.z, 0, 1e-6f) << "body " << i;
    }
}

TEST_F(PhysicsTest, DragScalesVelocityByOneMinusDragDtEachStep) {
    Rigidbody* rb = FreeBody();
    rb->drag = 2.0f;
    rb->angularDrag = 1.0f;
    rb->SetVelocity(Vector3(10, 0, 0));
    rb->SetAngularVelocity(Vector3(0, 2, 0));
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 10.0f * (1.0f - 2.0f * 0.02f), 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f * (1.0f - 1.0f * 0.02f), 1e-4f);
    rb->drag = 100.0f;  // past 1/dt: stops, never reverses
    Steps(1);
    EXPECT_EQ(rb->velocity().x, 0.0f);
}

struct ModeCase {
    ForceMode mode;
    float expectedAfterCall;  // x velocity right after AddForce(10) on a 2 kg body
    float expectedAfterStep;
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, EachModeChangesVelocityAsItsUnitsSay) {
    const ModeCase& c = GetParam();
    Rigidbody* rb = FreeBody(2.0f);
    rb->AddForce(Vector3(10, 0, 0), c.mode);
    EXPECT_NEAR(rb->velocity().x, c.expectedAfterCall, 1e-5f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedAfterStep, 1e-5f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedAfterStep, 1e-5f) << "a force lasts one step";
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{ForceMode::Force, 0.0f, 10.0f / 2.0f * 0.02f},
                                           ModeCase{ForceMode::Acceleration, 0.0f, 10.0f * 0.02f},
                                           ModeCase{ForceMode::Impulse, 5.0f, 5.0f},
                                           ModeCase{ForceMode::VelocityChange, 10.0f, 10.0f}),
                         [](const auto& info) {
                             return std::string(
                                 EnumNames<ForceMode>::Get()->NameOf(static_cast<int>(info.param.mode)));
                         });

TEST_F(PhysicsTest, TorqueModesUseTheInertiaTensorOrNot) {
    Rigidbody* rb = FreeBody(2.0f);
    rb->SetInertiaTensor(Vector3(4, 4, 4));
    rb->AddTorque(Vector3(0, 8, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f, 1e-5f);
    rb->SetAngularVelocity(Vector3::zero);
    rb->AddTorque(Vector3(0, 8, 0), ForceMode::Force);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 8.0f / 4.0f * 0.02f, 1e-5f);
}

TEST_F(PhysicsTest, CentreOfMassSetByCodeDecidesWhetherAForceAtAPointTurnsTheBody) {
    Rigidbody* plain = FreeBody();
    Rigidbody* shifted = FreeBody();
    shifted->transform()->SetPosition(Vector3(5, 10, 0));
    plain->transform()->SetPosition(Vector3(0, 10, 0));
    shifted->SetCenterOfMass(Vector3(0.5f, 0, 0));
    EXPECT_EQ(shifted->centerOfMass(), Vector3(0.5f, 0, 0));
    EXPECT_EQ(shifted->worldCenterOfMass(), Vector3(5.5f, 10, 0));
    EXPECT_EQ(plain->centerOfMass(), Vector3::zero);
    // Pushed up at +0.5 x: through the shifted body's centre, off-centre for the plain one.
    plain->AddForceAtPosition(Vector3(0, 10, 0), Vector3(0.5f, 10, 0));
    shifted->AddForceAtPosition(Vector3(0, 10, 0), Vector3(5.5f, 10, 0));
    Steps(1);
    EXPECT_NEAR(shifted->angularVelocity().magnitude(), 0.0f, 1e-5f);
    EXPECT_GT(plain->angularVelocity().z, 0.1f);
    EXPECT_NEAR(shifted->velocity().y, plain->velocity().y, 1e-5f);
    // The node stays where it was put: the offset lives between node and body.
    EXPECT_NEAR(shifted->transform()->position().x, 5.0f, 1e-4f);
    shifted->ResetCenterOfMass();
    EXPECT_EQ(shifted->centerOfMass(), Vector3::zero);
}

// A velocity change at a point: the velocity takes the push, the spin takes arm x push (no mass or inertia
// in this mode), the arm measured from the centre of mass where the body is at the call.
TEST_F(PhysicsTest, AForceAtAPointSpinsTheBodyByItsArmFromTheCentreOfMass) {
    struct Case {
        const char* name;
        Vector3 offset;  // of the point from the body's node
        Vector3 push;
        Vector3 moveFirst;  // node moved by this just before the call
        bool kinematic;
        Vector3 velocity, spin;
    } cases[] = {
        {"through the centre", {0, 0, 0}, {0, 2, 0}, {}, false, {0, 2, 0}, {0, 0, 0}},
        {"arm along x, push up", {0.5f, 0, 0}, {0, 2, 0}, {}, false, {0, 2, 0}, {0, 0, 1}},
        {"arm along z, push along x", {0, 0, 1}, {3, 0, 0}, {}, false, {3, 0, 0}, {0, 3, 0}},
        {"the node moved just before", {0, 0, 1}, {3, 0, 0}, {0, 4, 0}, false, {3, 0, 0}, {0, 3, 0}},
        {"no push", {0.5f, 0, 0}, {0, 0, 0}, {}, false, {0, 0, 0}, {0, 0, 0}},
        {"kinematic: nothing", {0.5f, 0, 0}, {0, 2, 0}, {}, true, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = FreeBody();
        rb->isKinematic = c.kinematic;
        Steps(1);
        Transform* t = rb->transform();
        t->SetPosition(t->position() + c.moveFirst);
        rb->AddForceAtPosition(c.push, t->position() + c.offset, ForceMode::VelocityChange);
        const Vector3 v = rb->velocity(), w = rb->angularVelocity();
        EXPECT_NEAR((v - c.velocity).magnitude(), 0.0f, 1e-5f) << v.x << " " << v.y << " " << v.z;
        EXPECT_NEAR((w - c.spin).magnitude(), 0.0f, 1e-5f) << w.x << " " << w.y << " " << w.z;
    }
}

TEST_F(PhysicsTest, InertiaSetByCodeSlowsTheTurnFromTheSameTorque) {
    Rigidbody* light = FreeBody();
    Rigidbody* heavy = FreeBody();
    EXPECT_NEAR(light->inertiaTensor().x, 1.0f / 6.0f, 1e-4f);  // a 1 kg unit cube
    heavy->SetInertiaTensor(Vector3(10, 10, 10));
    light->AddTorque(Vector3(0, 1, 0));
    heavy->AddTorque(Vector3(0, 1, 0));
    Steps(1);
    EXPECT_NEAR(light->angularVelocity().y, 1.0f * 6.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(heavy->angularVelocity().y, 1.0f / 10.0f * 0.02f, 1e-6f);
}

TEST_F(PhysicsTest, ComputedCentreOfMassFollowsChildColliders) {
    GameObject* root = world.Create("Plane");
    root->SetActive(false);
    auto* rb = root->AddComponent<Rigidbody>();
    GameObject* a = world.Create("A", root->transform());
    a->transform()->SetLocalPosition(Vector3(-1, 0, 0));
    a->AddComponent<BoxCollider>();
    GameObject* b = world.Create("B", root->transform());
    b->transform()->SetLocalPosition(Vector3(3, 0, 0));
    b->AddComponent<BoxCollider>();
    root->SetActive(true);
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
    EXPECT_EQ(a->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    b->transform()->SetLocalPosition(Vector3(5, 0, 0));  // moved by code: the compound follows
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicPlatformCarriesABoxByFriction) {
    GameObject* platform = Box(Vector3(0, 0, 0), Vector3(6, 0.5f, 6), true);
    auto* carrier = platform->GetComponent<Rigidbody>();
    carrier->isKinematic = true;
    auto* rider = Box(Vector3(0, 0.75f, 0), Vector3::one, true)->GetComponent<Rigidbody>();
    Steps(100);  // settle, and fall asleep
    EXPECT_TRUE(rider->IsSleeping());
    for (int i = 0; i < 100; ++i) {
        carrier->MovePosition(carrier->position() + Vector3(0.02f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(platform->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(carrier->velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(rider->transform()->position().x, 2.0f, 0.1f);
}

TEST_F(PhysicsTest, TeleportingANodeMovesTheBodyAndKeepsItsVelocity) {
    Rigidbody* rb = FreeBody();
    rb->SetVelocity(Vector3(3, 0, 0));
    Steps(1);
    rb->transform()->SetPosition(Vector3(100, 50, 0));
    EXPECT_EQ(rb->position(), Vector3(100, 50, 0)) << "synced before the next query or step";
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 20, 0), Vector3::down, hit));
    EXPECT_TRUE(Physics::Raycast(Vector3(100, 60, 0), Vector3::down, hit));
    Steps(1);
    EXPECT_NEAR(rb->transform()->position().x, 100.06f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, FreezeConstraintsHoldWorldAxes) {
    Ground();
    auto* rb = Box(Vector3(0, 3, 0), Vector3::one, true)->GetComponent<Rigidbody>();
    rb->constraints = FreezePositionY | FreezeRotation;
    rb->AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
    rb->AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
    Steps(10);
    EXPECT_NEAR(rb->transform()->position().y, 3.0f, 1e-5f);
    EXPECT_GT(rb->transform()->position().x, 0.1f);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, AngularVelocityIsCappedAtMaxAngularVelocity) {
    Rigidbody* rb = FreeBody();
    rb->AddTorque(Vector3(0, 100, 0), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-4f);
    rb->maxAngularVelocity = 50.0f;
    rb->AddTorque(Vector3(0, 100, 0), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 50.0f, 1e-3f);
}

TEST_F(PhysicsTest, InterpolatedNodeShowsBetweenStepsButThePhysicsPoseDuringThem) {
    Rigidbody* rb = FreeBody();
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    rb->SetVelocity(Vector3(1, 0, 0));
    Steps(2);           // poses at 0.02 and 0.04
    world.Frame(0.01);  // no step: half-way between the last two step poses
    EXPECT_NEAR(rb->transform()->position().x, 0.03f, 1e-5f);
    world.Frame(0.01);  // one step at the start of the frame from the physics pose 0.04
    EXPECT_NEAR(rb->position().x, 0.06f, 1e-5f);
}

// A step where no node moved still looks at every collider's fields: each write below must reach the
// simulation by the next step, with no pose written meanwhile. Every field a shape is made of is written,
// the first and the last of each kind too.
TEST_F(PhysicsTest, ColliderFieldsWrittenWhileNothingMovesTakeEffectAtTheNextStep) {
    struct Case {
        const char* what;
        void (*make)(GameObject&);  // a collider 1.5 m off the ray, the ray missing it or hitting it
        void (*write)(GameObject&);
        bool hitAfter;
    };
    auto box = [](GameObject& g) { g.AddComponent<BoxCollider>(); };
    auto bigBox = [](GameObject& g) { g.AddComponent<BoxCollider>()->SetSize(Vector3(4, 1, 4)); };
    auto sphere = [](GameObject& g) { g.AddComponent<SphereCollider>()->SetRadius(1); };
    auto capsule = [](GameObject& g) { g.AddComponent<CapsuleCollider>()->SetRadius(0.5f); };
    auto capsuleAcross = [](GameObject& g) {
        auto* c = g.AddComponent<CapsuleCollider>();
        c->SetDirection(0);
        c->SetHeight(1);
    };
    auto capsuleLong = [](GameObject& g) {
        auto* c = g.AddComponent<CapsuleCollider>();
        c->SetDirection(0);
        c->SetHeight(4);
    };
    // Over the ray by its last half metre along z.
    auto boxOffAlongZ = [](GameObject& g) {
        auto* c = g.AddComponent<BoxCollider>();
        c->SetCenter(Vector3(-1.5f, 0, 1.5f));
        c->SetSize(Vector3(4, 1, 4));
    };
    const Case cases[] = {
        {"box grown under the ray", box,
         [](GameObject& g) { g.GetComponent<BoxCollider>()->SetSize(Vector3(4, 1, 4)); }, true},
        {"box centre moved under the ray", box,
         [](GameObject& g) { g.GetComponent<BoxCollider>()->SetCenter(Vector3(-1.5f, 0, 0)); }, true},
        {"box shrunk along z alone", boxOffAlongZ,
         [](GameObject& g) { g.GetComponent<BoxCollider>()->SetSize(Vector3(4, 1, 1)); }, false},
        {"made a trigger the ray leaves out", bigBox,
         [](GameObject& g) { g.GetComponent<BoxCollider>()->SetIsTrigger(true); }, false},
        {"sphere grown under the ray", sphere,
         [](GameObject& g) { g.GetComponent<SphereCollider>()->SetRadius(2); }, true},
        {"sphere centre moved under the ray", sphere,
         [](GameObject& g) { g.GetComponent<SphereCollider>()->SetCenter(Vector3(-1.5f, 0, 0)); }, true},
        {"capsule centre moved under the ray", capsule,
         [](GameObject& g) { g.GetComponent<CapsuleCollider>()->SetCenter(Vector3(-1.5f, 0, 0)); }, true},
        {"capsule grown under the ray", capsule,
         [](GameObject& g) { g.GetComponent<CapsuleCollider>()->SetRadius(2); }, true},
        {"capsule laid along x, over the ray", capsule,
         [](GameObject& g) {
             auto* c = g.GetComponent<CapsuleCollider>();
             c->SetHeight(4);
             c->SetDirection(0);
         },
         true},
        {"capsule along x lengthened to the ray", capsuleAcross,
         [](GameObject& g) { g.GetComponent<CapsuleCollider>()->SetHeight(4); }, true},
        {"capsule along x turned upright", capsuleLong,
         [](GameObject& g) { g.GetComponent<CapsuleCollider>()->SetDirection(1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        GameObject* go = w.Create("Shape");
        go->transform()->SetPosition(Vector3(1.5f, 0, 0));
        c.make(*go);
        for (int i = 0; i < 5; ++i) w.Frame(0.02);
        auto hits = [&] {
            return PhysicsWorld::Of(w).Raycast(Vector3(0, 5, 0), Vector3::down, 10, ~0,
                                               QueryTriggerInteraction::Ignore, nullptr);
        };
        ASSERT_EQ(hits(), !c.hitAfter);
        c.write(*go);
        for (int i = 0; i < 5; ++i) w.Frame(0.02);
        EXPECT_EQ(hits(), c.hitAfter);
    }
}

// A body writes its node back every step (and an interpolated one around each frame too); a collider
// moved on it by code between steps must still be placed again, whether the body is still or moving.
TEST_F(PhysicsTest, ColliderMovedOnABodyBetweenStepsIsPlacedAgain) {
    struct Case {
        float speed;
        bool interpolated;
    };
    for (Case c : {Case{0, false}, Case{2, false}, Case{0, true}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << (c.interpolated ? ", interpolated" : ""));
        const float speed = c.speed;
        World w;
        GameObject* go = w.Create("Body");
        go->transform()->SetPosition(Vector3(0, 10, 0));
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        if (c.interpolated) rb->interpolation = RigidbodyInterpolation::Interpolate;
        GameObject* part = w.Create("Part");
        part->SetActive(false);
        part->transform()->SetParent(go->transform(), false);
        part->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
        part->SetActive(true);
        rb->SetVelocity(Vector3(0, 0, speed));
        for (int i = 0; i < 3; ++i) w.Frame(0.02);
        auto hitAt = [&](float x) {
            RaycastHit hit;
            bool any = PhysicsWorld::Of(w).Raycast(rb->position() + Vector3(x, 5, 0), Vector3::down, 10, ~0,
                                                   QueryTriggerInteraction::Ignore, &hit);
            return any ? hit.collider : nullptr;
        };
        EXPECT_EQ(hitAt(3), nullptr);
        part->transform()->SetLocalPosition(Vector3(3, 0, 0));
        w.Frame(0.02);
        EXPECT_EQ(hitAt(3), part->GetComponent<BoxCollider>());
        EXPECT_EQ(hitAt(0), go->GetComponent<BoxCollider>());
    }
}

// A body alone (no contact, no joint) still falls asleep once slow for the sleep delay, and still moves as
// its velocity says until then.
TEST_F(PhysicsTest, LoneSlowBodyFallsAsleepAfterTheDelayAndAForceWakesIt) {
    Rigidbody* rb = FreeBody();
    rb->SetVelocity(Vector3(0, 0, 0.05f));
    const float z0 = rb->position().z;
    Steps(10);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_NEAR(rb->position().z - z0, 0.05f * 10 * 0.02f, 1e-5f);
    Steps(60);  // past the one-second delay
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 0, 10), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(rb->velocity().z, 9.0f);
}

// A push reads the body's mass, freeze flags and centre of mass as the fields say at the call, whatever was
// written to them since the last step: an impulse or a velocity change shows in the velocity at once.
TEST_F(PhysicsTest, APushSeesTheBodyFieldsWrittenJustBeforeIt) {
    struct Case {
        const char* name;
        bool kinematicBefore;
        void (*write)(Rigidbody&);
        ForceMode mode;
        Vector3 push;            // through the node
        Vector3 velocity, spin;  // right after the call
    } cases[] = {
        {"mass raised to 4 kg",
         false,
         [](Rigidbody& rb) { rb.mass = 4; },
         ForceMode::Impulse,
         {10, 0, 0},
         {2.5f, 0, 0},
         {}},
        {"mass lowered to 0.5 kg",
         false,
         [](Rigidbody& rb) { rb.mass = 0.5f; },
         ForceMode::Impulse,
         {1, 0, 0},
         {2, 0, 0},
         {}},
        {"x frozen",
         false,
         [](Rigidbody& rb) { rb.constraints = FreezePositionX; },
         ForceMode::VelocityChange,
         {3, 4, 0},
         {0, 4, 0},
         {}},
        {"made dynamic, 2 kg",
         true,
         [](Rigidbody& rb) {
             rb.isKinematic = false;
             rb.mass = 2;
         },
         ForceMode::Impulse,
         {4, 0, 0},
         {2, 0, 0},
         {}},
        {"made kinematic",
         false,
         [](Rigidbody& rb) { rb.isKinematic = true; },
         ForceMode::VelocityChange,
         {3, 0, 0},
         {},
         {}},
        // A second unit box 2 m along x: the centre of mass moves 1 m along x, and the push is 1 m off it.
        {"a collider added beside it",
         false,
         [](Rigidbody& rb) {
             GameObject* part = rb.world().Create("Part", rb.transform());
             part->transform()->SetLocalPosition(Vector3(2, 0, 0));
             part->AddComponent<BoxCollider>();
         },
         ForceMode::VelocityChange,
         {0, 2, 0},
         {0, 2, 0},
         {0, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = FreeBody();
        rb->isKinematic = c.kinematicBefore;
        Steps(1);
        c.write(*rb);
        rb->AddForceAtPosition(c.push, rb->transform()->position(), c.mode);
        const Vector3 v = rb->velocity(), w = rb->angularVelocity();
        EXPECT_NEAR((v - c.velocity).magnitude(), 0.0f, 1e-5f) << v.x << " " << v.y << " " << v.z;
        EXPECT_NEAR((w - c.spin).magnitude(), 0.0f, 1e-4f) << w.x << " " << w.y << " " << w.z;
    }
}

// A force waits for the step, and the step divides it by the mass the body has then: written before the
// push or after it, the new mass is the one that counts.
TEST_F(PhysicsTest, AForceIsDividedByTheMassTheBodyHasAtTheStep) {
    for (bool massFirst : {true, false}) {
        SCOPED_TRACE(massFirst ? "mass written first" : "force added first");
        Rigidbody* rb = FreeBody(1.0f);
        Steps(1);
        if (massFirst) rb->mass = 4;
        rb->AddForce(Vector3(8, 0, 0));
        rb->AddForceAtPosition(Vector3(0, 8, 0), rb->worldCenterOfMass());
        rb->AddForce(Vector3(0, 0, 2), ForceMode::Acceleration);  // no mass in it
        if (!massFirst) rb->mass = 4;
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, 8.0f / 4.0f * 0.02f, 1e-6f);
        EXPECT_NEAR(rb->velocity().y, 8.0f / 4.0f * 0.02f, 1e-6f);
        EXPECT_NEAR(rb->velocity().z, 2.0f * 0.02f, 1e-6f);
    }
}

// The pose a body reports is the one it was last given or reached, however it moved since the last step:
// by the step itself, by code on its node or on the body, or by a new centre of mass or inertia frame (which
// moves the body's own frame under a node that stays).
TEST_F(PhysicsTest, ABodyReportsThePoseItWasLastGivenOrReached) {
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    struct Case {
        const char* name;
        Pose (*move)(Rigidbody&);  // returns the pose the body must report
    } cases[] = {
        {"a step",
         [](Rigidbody& rb) {
             rb.world().Frame(rb.world().clock().fixedDeltaTime);
             return Pose{rb.transform()->position(), rb.transform()->rotation()};
         }},
        {"the node moved and turned by code",
         [](Rigidbody& rb) {
             const Pose to{Vector3(4, 5, 6), Quaternion::Euler(0, 90, 0)};
             rb.transform()->SetPositionAndRotation(to.position, to.rotation);
             return to;
         }},
        {"the body moved",
         [](Rigidbody& rb) {
             rb.SetPosition(Vector3(-3, 2, 1));
             return Pose{Vector3(-3, 2, 1), rb.transform()->rotation()};
         }},
        {"the body turned",
         [](Rigidbody& rb) {
             rb.SetRotation(Quaternion::Euler(45, 0, 0));
             return Pose{rb.transform()->position(), Quaternion::Euler(45, 0, 0)};
         }},
        {"a new centre of mass",
         [](Rigidbody& rb) {
             rb.SetCenterOfMass(Vector3(0.3f, -0.2f, 0.1f));
             return Pose{rb.transform()->position(), rb.transform()->rotation()};
         }},
        {"a new inertia frame",
         [](Rigidbody& rb) {
             rb.SetInertiaTensorRotation(Quaternion::Euler(0, 0, 40));
             return Pose{rb.transform()->position(), rb.transform()->rotation()};
         }},
        {"the centre of mass set, read and reset",
         [](Rigidbody& rb) {
             rb.SetCenterOfMass(Vector3(0.5f, 0, 0));
             (void)rb.rotation();
             rb.ResetCenterOfMass();
             return Pose{rb.transform()->position(), rb.transform()->rotation()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = FreeBody();
        rb->transform()->SetRotation(Quaternion::Euler(10, 20, 30));
        rb->SetVelocity(Vector3(1, 2, 3));
        rb->SetAngularVelocity(Vector3(0.5f, -1, 2));
        Steps(2);
        (void)rb->position();  // read once before the move, as a game reads its bodies every step
        const Pose expected = c.move(*rb);
        EXPECT_NEAR((rb->position() - expected.position).magnitude(), 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(Quaternion::Dot(rb->rotation(), expected.rotation)), 1.0f, 1e-6f);
    }
}

// A push wakes its body every time and starts its sleep delay again: after code put it to sleep in the same
// step, and at every step it comes, so that a slow body pushed every step never sleeps, and once left
// alone sleeps the whole delay after its last push.
TEST_F(PhysicsTest, APushWakesItsBodyAndStartsItsSleepDelayAgain) {
    Rigidbody* rb = FreeBody();
    rb->AddForce(Vector3(0, 0, 1));
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 0, 1));
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    rb->SetVelocity(Vector3::zero);
    for (int i = 0; i < 100; ++i) {  // two sleep delays, far below the sleep speed
        rb->AddForce(Vector3(0, 0, 1e-4f));
        Steps(1);
        ASSERT_FALSE(rb->IsSleeping()) << "step " << i;
    }
    Steps(45);  // 0.9 s
    EXPECT_FALSE(rb->IsSleeping());
    Steps(10);
    EXPECT_TRUE(rb->IsSleeping());
}

std::vector<float> RunPile() {
    World w;
    auto place = [&](const Vector3& p, const Vector3& s, bool body) {
        GameObject* go = w.Create("B");
        go->transform()->SetPosition(p);
        go->transform()->SetRotation(Quaternion::Euler(p.x * 7, p.y * 13, 0));
        go->AddComponent<BoxCollider>()->SetSize(s);
        if (body) go->AddComponent<Rigidbody>();
        return go;
    };
    place(Vector3(0, -0.5f, 0), Vector3(40, 1, 40), false);
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 20; ++i)
        boxes.push_back(place(Vector3(0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)), Vector3::one, true));
    for (int i = 0; i < 200; ++i) w.Frame(0.02);
    std::vector<float> out;
    for (GameObject* b : boxes) {
        Vector3 p = b->transform()->position();
        Quaternion q = b->transform()->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

// A stack of boxes whose masses change between two steps, each pushed after its change. With `readFirst`
// the upper box is read before any push: a push must apply the pending change at the call as that read
// does, or the bodies meet the simulation again in another order and the stack ends elsewhere.
std::vector<float> RunReweighedStack(bool readFirst) {
    World w;
    auto place = [&](const Vector3& p, bool body) {
        GameObject* go = w.Create("B");
        go->transform()->SetPosition(p);
        go->AddComponent<BoxCollider>()->SetSize(body ? Vector3::one : Vector3(40, 1, 40));
        return body ? go->AddComponent<Rigidbody>() : nullptr;
    };
    place(Vector3(0, -0.5f, 0), false);
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(place(Vector3(0.1f * i, 0.5f + 1.01f * i, 0), true));
    for (int i = 0; i < 20; ++i) w.Frame(0.02);
    boxes[1]->mass = 3;
    boxes[2]->mass = 0.5f;
    if (readFirst) (void)boxes[2]->worldCenterOfMass();
    boxes[2]->AddForce(Vector3(20, 0, 0));
    boxes[1]->AddForce(Vector3(0, 0, 30));
    for (int i = 0; i < 100; ++i) w.Frame(0.02);
    std::vector<float> out;
    for (Rigidbody* b : boxes) {
        Vector3 p = b->transform()->position();
        Quaternion q = b->transform()->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(PhysicsDeterminism, APushAppliesPendingBodyWritesAsAReadDoes) {
    std::vector<float> pushed = RunReweighedStack(false);
    std::vector<float> read = RunReweighedStack(true);
    ASSERT_EQ(pushed.size(), read.size());
    EXPECT_EQ(std::memcmp(pushed.data(), read.data(), pushed.size() * sizeof(float)), 0);
}

TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalResultsInTwoRuns) {
    std::vector<float> a = RunPile();
    std::vector<float> b = RunPile();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace physics_test
