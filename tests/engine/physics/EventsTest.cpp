/*
 * Plays small physics scenes and checks which contact and trigger callbacks the engine sends, to
 * whom and on which step. A scene is built first, with a listener component on the objects of
 * interest; Steps then advances the world, and the listener notes each callback with the step it
 * came on, so that a test can count events or inspect the first of a kind. The later tests look at
 * what decides a contact: ignore rules, compound bodies, bounce and friction. The last one moves a
 * whole scene by its root and expects no pair to notice.
 */
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace physics_test {

namespace {

// One callback as it arrived. A trigger callback brings no contact data, so its collision stays
// default-constructed, and other is the one field that names the partner for both kinds of event.
struct Seen {
    std::string what;
    // The fixed step counter read inside the callback, before the counter moves on: an event of
    // the step that takes it from 3 to 4 is stored with 3.
    long long step;
    Collision collision;
    Collider* other = nullptr;
};

class Listener : public Behaviour {
public:
    // In order of arrival, and not cleared between calls to Steps, so counts run over the whole
    // test.
    std::vector<Seen> seen;
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider* c) override { Add("TriggerEnter", c); }
    void OnTriggerStay(Collider* c) override { Add("TriggerStay", c); }
    void OnTriggerExit(Collider* c) override { Add("TriggerExit", c); }

    int Count(const std::string& what) const {
        int n = 0;
        for (const Seen& s : seen) n += s.what == what;
        return n;
    }
    // The pointer leads into the vector, so it holds only until the next event is recorded: copy
    // what is needed before stepping again. It is null when no such event came, which is why tests
    // assert the count before dereferencing it.
    const Seen* First(const std::string& what) const {
        for (const Seen& s : seen)
            if (s.what == what) return &s;
        return nullptr;
    }

private:
    // The whole Collision is copied, contacts included, so that a test can examine it once the
    // callback has returned.
    void Add(const char* what, const Collision& c) {
        seen.push_back({what, world().clock().fixedStepCount, c, c.collider});
    }
    void Add(const char* what, Collider* c) { seen.push_back({what, world().clock().fixedStepCount, {}, c}); }
};
ENGINE_COMPONENT(Listener);

class EventsTest : public PhysicsTest {};

TEST_F(EventsTest, CollisionEntersOnceStaysEveryStepAndExitsWhenApart) {
    GameObject* ground = Ground();
    auto* gl = ground->AddComponent<Listener>();
    // The box's underside starts 0.3 m above the ground's top at y = 0. At 4 m/s and 0.02 s a step
    // it covers 0.08 m each step, so it lands around the fourth of the ten steps and leaves
    // several for Stay.
    GameObject* box = Box(Vector3(0, 0.8f, 0), Vector3::one, true);
    auto* bl = box->AddComponent<Listener>();
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetVelocity(Vector3(0, -4, 0));
    Steps(10);
    ASSERT_EQ(bl->Count("CollisionEnter"), 1);
    ASSERT_EQ(gl->Count("CollisionEnter"), 1);
    const Seen& enter = *bl->First("CollisionEnter");
    EXPECT_EQ(enter.collision.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(enter.collision.gameObject, ground);
    // The ground has a collider but no Rigidbody, so its side of the collision reports null here,
    // while the ground's own event below names the box's body.
    EXPECT_EQ(enter.collision.rigidbody, nullptr);
    ASSERT_FALSE(enter.collision.contacts.empty());
    for (const ContactPoint& c : enter.collision.contacts) {
        EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "from the other toward this";
        EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
        EXPECT_EQ(c.thisCollider, box->GetComponent<Collider>());
        EXPECT_LE(c.separation, 0.01f);
    }
    // Ground (still) minus box, as before the solver stopped it: about +4 up.
    EXPECT_GT(enter.collision.relativeVelocity.y, 3.9f);
    EXPECT_GT(enter.collision.impulse.y, 0.0f);
    // The same contact from the ground's side: the partner is now the box, and both the normal and
    // the relative velocity change sign, since each is expressed for the receiver. Other minus
    // this is -4 - 0 = -4 here.
    const Seen& groundEnter = *gl->First("CollisionEnter");
    EXPECT_EQ(groundEnter.collision.gameObject, box);
    EXPECT_EQ(groundEnter.collision.rigidbody, rb);
    EXPECT_LT(groundEnter.collision.relativeVelocity.y, -3.9f);
    EXPECT_NEAR(groundEnter.collision.contacts[0].normal.y, -1.0f, 1e-3f);
    // Stay on every later step.
    long long enterStep = enter.step;
    // (The step counter moves on after the step's events.)
    EXPECT_EQ(bl->Count("CollisionStay"), static_cast<int>(world.clock().fixedStepCount - enterStep - 1));
    // Far enough up that the pair must part on the next step. That step appends to both listeners,
    // so enter and groundEnter may dangle from here on; the enter step was copied out above for
    // its sum.
    box->transform()->SetPosition(Vector3(0, 5, 0));
    Steps(1);
    EXPECT_EQ(bl->Count("CollisionExit"), 1);
    EXPECT_EQ(gl->Count("CollisionExit"), 1);
    // Exit comes last, so the step that ends a pair does not send a Stay after it.
    EXPECT_EQ(bl->seen.back().what, "CollisionExit");
}

// The collider sits on a child while the Rigidbody sits on the root, so one contact has two
// receivers. Each must hear it a single time, although both objects belong to the same body.
TEST_F(EventsTest, EventsGoOnceToTheColliderObjectAndItsBodyObject) {
    Ground();
    GameObject* root = world.Create("Root");
    root->transform()->SetPosition(Vector3(0, 0.6f, 0));
    auto* rootListener = root->AddComponent<Listener>();
    GameObject* part = world.Create("Part", root->transform());
    auto* partListener = part->AddComponent<Listener>();
    part->AddComponent<BoxCollider>();
    // Added after the child's collider exists, so the body has to take in a collider that was
    // there before it.
    root->AddComponent<Rigidbody>();
    Steps(20);
    EXPECT_EQ(rootListener->Count("CollisionEnter"), 1);
    EXPECT_EQ(partListener->Count("CollisionEnter"), 1);
}

TEST_F(EventsTest, TriggerEntersStaysAndExitsAsAKinematicBodyPasses) {
    // A trigger without a body, spanning -1 to 1 on x. The mover goes from -3 to 3 in 60 steps of
    // 0.1 m, so it starts and ends well clear and both Enter and Exit must occur.
    GameObject* zone = Box(Vector3(0, 0, 0), Vector3(2, 2, 2), false, 0, true);
    auto* zl = zone->AddComponent<Listener>();
    GameObject* mover = Sphere(Vector3(-3, 0, 0), 0.25f, true);
    auto* ml = mover->AddComponent<Listener>();
    auto* rb = mover->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    for (int i = 0; i < 60; ++i) {
        // Each target is worked out from the position the last step reached, so the step must run
        // before the next call or the mover would not advance by a full 0.1 m.
        rb->MovePosition(rb->position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_EQ(zl->Count("TriggerEnter"), 1);
    EXPECT_EQ(zl->Count("TriggerExit"), 1);
    EXPECT_EQ(ml->Count("TriggerEnter"), 1);
    EXPECT_EQ(ml->Count("TriggerExit"), 1);
    // The 2.5 m it spends overlapping the 2 m box (with its radius) at 0.1 m a step.
    EXPECT_NEAR(zl->Count("TriggerStay"), 24, 2);
    EXPECT_EQ(zl->First("TriggerEnter")->other, mover->GetComponent<Collider>());
    EXPECT_EQ(ml->First("TriggerEnter")->other, zone->GetComponent<Collider>());
    // A trigger pair must produce trigger events alone.
    EXPECT_EQ(zl->Count("CollisionEnter"), 0);
}

TEST_F(EventsTest, ATriggerMovedByItsTransformFindsAStaticCollider) {
    Ground();
    GameObject* probe = Box(Vector3(0, 5, 0), Vector3::one, true, 0, true);
    probe->GetComponent<Rigidbody>()->isKinematic = true;
    auto* pl = probe->AddComponent<Listener>();
    // Lets the world take in the probe at its high place first, so that the step after the move
    // has to notice a changed transform and not merely a new object.
    Steps(1);
    // The unit box now reaches down to y = -0.3, through the ground's top at 0. Neither side is a
    // dynamic body, yet the pair must still be found.
    probe->transform()->SetPosition(Vector3(0, 0.2f, 0));
    Steps(1);
    EXPECT_EQ(pl->Count("TriggerEnter"), 1);
}

// A static trigger keeps its box between steps until it is changed: each change below brings it to a
// still body 10 m away, which it must then find (and, moved whole, leave the one where it was).
TEST_F(EventsTest, AStaticTriggerChangedBetweenStepsMeetsWhatIsAtItsNewPlace) {
    struct Case {
        const char* change;
        void (*apply)(GameObject& zone, float z);
        // Whether the change takes the zone off the body at x = 0. Growing to 21 m reaches 10.5 m
        // either way and so covers both bodies; recentring at 10 covers only 9 to 11 on x.
        bool leaves;
    };
    const Case cases[] = {
        {"moved by its transform",
         [](GameObject& g, float z) { g.transform()->SetPosition(Vector3(10, 0, z)); }, true},
        {"grown to reach",
         [](GameObject& g, float) { g.GetComponent<BoxCollider>()->SetSize(Vector3(21, 2, 2)); }, false},
        {"recentred",
         [](GameObject& g, float) { g.GetComponent<BoxCollider>()->SetCenter(Vector3(10, 0, 0)); }, true},
    };
    struct Zone {
        GameObject* zone;
        Listener *left, *still;
    };
    std::vector<Zone> zones;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The three cases share one world, 50 m apart on z, so that no zone can meet another
        // case's bodies.
        const float z = 50.0f * static_cast<float>(i);
        GameObject* left = Sphere(Vector3(0, 0, z), 0.25f, true);
        GameObject* still = Sphere(Vector3(10, 0, z), 0.25f, true);
        // Kinematic, so gravity leaves them in place and only the zone's change can make or end a
        // pair.
        for (GameObject* g : {left, still}) g->GetComponent<Rigidbody>()->isKinematic = true;
        zones.push_back({Box(Vector3(0, 0, z), Vector3(2, 2, 2), false, 0, true),
                         left->AddComponent<Listener>(), still->AddComponent<Listener>()});
    }
    // Settles every zone at its first place before any is changed; the asserts below prove that
    // each holds the left body and not yet the still one.
    Steps(5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_EQ(zones[i].left->Count("TriggerEnter"), 1);
        ASSERT_EQ(zones[i].still->Count("TriggerEnter"), 0);
        cases[i].apply(*zones[i].zone, 50.0f * static_cast<float>(i));
    }
    Steps(2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].change);
        EXPECT_EQ(zones[i].still->Count("TriggerEnter"), 1);
        EXPECT_EQ(zones[i].left->Count("TriggerExit"), cases[i].leaves ? 1 : 0);
        // Its broadphase box is Bullet's: the shape bounded at its pose, grown by the contact threshold.
        const btCollisionObject* o = nullptr;
        for (const ColliderRec& r : PhysicsWorld::Of(world).impl().colliders)
            if (r.collider == zones[i].zone->GetComponent<Collider>()) o = r.object;
        ASSERT_NE(o, nullptr);
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        // Compared exactly, with no tolerance: the engine's box must come from the same arithmetic
        // as Bullet's, not merely lie close to it.
        EXPECT_EQ(FromBt(o->getBroadphaseHandle()->m_aabbMin), FromBt(lo - grow));
        EXPECT_EQ(FromBt(o->getBroadphaseHandle()->m_aabbMax), FromBt(hi + grow));
    }
}

TEST_F(EventsTest, DestroyingOrDisablingAColliderEndsItsPairsSilently) {
    GameObject* ground = Ground();
    auto* gl = ground->AddComponent<Listener>();
    GameObject* a = Box(Vector3(-3, 0.5f, 0), Vector3::one, true);
    GameObject* b = Box(Vector3(3, 0.5f, 0), Vector3::one, true);
    Steps(3);
    // Both pairs must be live first, or the missing exits below would prove nothing.
    ASSERT_EQ(gl->Count("CollisionEnter"), 2);
    world.Destroy(a);
    // One pair ends by destroying the object, the other by disabling only the collider; neither
    // may send Exit to the ground that remains.
    b->GetComponent<Collider>()->SetEnabled(false);
    Steps(3);
    EXPECT_EQ(gl->Count("CollisionExit"), 0);
}

TEST_F(EventsTest, IgnoreRulesStopContactsAndALayerChangeEndsAPair) {
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped, since the rule holds for the pair in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Box(Vector3(0, -0.5f, 0), Vector3(40, 1, 40), false, 9);
    auto* throughLayer = Box(Vector3(-3, 1, 0), Vector3::one, true, 8)->GetComponent<Rigidbody>();
    // The second ground lies at z = 50, apart from the first, and the layers there are left at
    // their default, so only the rule between these two colliders can let the box through.
    GameObject* ground2 = Box(Vector3(0, -0.5f, 50), Vector3(40, 1, 10), false);
    auto* throughPair = Box(Vector3(0, 1, 50), Vector3::one, true)->GetComponent<Rigidbody>();
    Physics::IgnoreCollision(throughPair->GetComponent<Collider>(), ground2->GetComponent<Collider>());
    // The control: its layer has no rule against layer 9, so it must land on the very ground that
    // the layer 8 box falls through.
    auto* rests = Box(Vector3(3, 1, 0), Vector3::one, true)->GetComponent<Rigidbody>();
    auto* listener = rests->gameObject()->AddComponent<Listener>();
    Steps(60);
    EXPECT_LT(throughLayer->transform()->position().y, -1.0f);
    EXPECT_LT(throughPair->transform()->position().y, -1.0f);
    EXPECT_NEAR(rests->transform()->position().y, 0.5f, 0.05f);
    // Moved onto an ignored layer while touching: exit on the next step, then it falls.
    EXPECT_EQ(listener->Count("CollisionExit"), 0);
    rests->gameObject()->SetLayer(8);
    // A body at rest may have gone to sleep in those 60 steps; it has to be awake to fall once its
    // support is gone.
    rests->WakeUp();
    Steps(1);
    EXPECT_EQ(listener->Count("CollisionExit"), 1);
    Steps(30);
    EXPECT_LT(rests->transform()->position().y, 0.0f);
    // Undone: collides again.
    Physics::IgnoreLayerCollision(8, 9, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
}

TEST_F(EventsTest, BodiesOfOneCompoundNeverCollideWithThemselves) {
    GameObject* root = Box(Vector3(0, 5, 0), Vector3::one, true);
    auto* l = root->AddComponent<Listener>();
    GameObject* part = world.Create("Part", root->transform());
    part->AddComponent<BoxCollider>()->SetSize(Vector3(2, 2, 2));  // overlaps its own body's box
    Steps(5);
    // Nothing else is in the scene, so an Enter could only come from the body's own two boxes.
    // Spin is checked as well, since a contact between them could push the body round.
    EXPECT_EQ(l->Count("CollisionEnter"), 0);
    EXPECT_NEAR(root->GetComponent<Rigidbody>()->angularVelocity().magnitude(), 0.0f, 1e-5f);
}

TEST_F(EventsTest, BouncinessCombinesAndSlowImpactsNeverBounce) {
    auto material = std::make_unique<PhysicMaterial>("Rubber");
    // With Maximum, the ground's 1.0 prevails whatever the spheres' own bounciness is, so the two
    // differ only in their impact speed: about 6 m/s against about 1 m/s.
    material->bounciness = 1.0f;
    material->bounceCombine = PhysicMaterialCombine::Maximum;
    GameObject* ground = Ground();
    ground->GetComponent<Collider>()->sharedMaterial = material.get();
    auto* fast = Sphere(Vector3(0, 0.8f, 0), 0.5f, true)->GetComponent<Rigidbody>();
    auto* slow = Sphere(Vector3(5, 0.52f, 0), 0.5f, true)->GetComponent<Rigidbody>();
    fast->SetVelocity(Vector3(0, -6, 0));
    slow->SetVelocity(Vector3(0, -1, 0));
    Steps(10);
    EXPECT_GT(fast->velocity().y, 3.0f);
    EXPECT_LT(std::fabs(slow->velocity().y), 0.5f);
    // When the two sides ask for different modes, one of them wins. Minimum beats Average here,
    // giving 0.2 where the average would be 0.4; below, Multiply beats Average, giving 0.2 * 0.5 =
    // 0.1 and not 0.35.
    EXPECT_EQ(
        PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Average, 0.6f, PhysicMaterialCombine::Minimum),
        0.2f);
    EXPECT_EQ(
        PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Multiply, 0.5f, PhysicMaterialCombine::Average),
        0.1f);
}

TEST_F(EventsTest, StaticFrictionHoldsABoxOnASlopeThatDynamicFrictionWouldNot) {
    auto sticky = std::make_unique<PhysicMaterial>("Sticky");
    // The slope's 0.36 lies between the two coefficients, so the box holds by static friction
    // alone: with 0.1 throughout it would slide off.
    sticky->staticFriction = 1.0f;
    sticky->dynamicFriction = 0.1f;
    sticky->frictionCombine = PhysicMaterialCombine::Maximum;
    GameObject* slope = Box(Vector3(0, 0, 0), Vector3(20, 1, 20), false);
    slope->transform()->SetRotation(Quaternion::Euler(0, 0, 20));  // tan 20° = 0.36
    slope->GetComponent<Collider>()->sharedMaterial = sticky.get();
    // Half the slope's thickness plus half the box is 1.0 along the slope's normal, so the box
    // starts just touching. The slope must be turned before this point is taken from it.
    GameObject* box = Box(slope->transform()->TransformPoint(Vector3(0, 1.0f, 0)), Vector3::one, true);
    box->transform()->SetRotation(Quaternion::Euler(0, 0, 20));
    box->GetComponent<Collider>()->sharedMaterial = sticky.get();
    // The first 50 steps let the contact settle; only creep in the second 50 counts.
    Steps(50);
    Vector3 start = box->transform()->position();
    Steps(50);
    EXPECT_LT(Vector3::Distance(start, box->transform()->position()), 0.02f);
    // Pushed into sliding: dynamic friction 0.1 cannot hold it.
    box->GetComponent<Rigidbody>()->SetVelocity(slope->transform()->TransformDirection(Vector3(-2, 0, 0)));
    Steps(50);
    // Local -x points downhill. From 2 m/s, friction of 0.1 leaves about 2.4 m/s² of acceleration,
    // or some 3 m in the second; friction of 1.0 would stop the box after about 0.35 m, short of
    // this bound.
    EXPECT_GT(Vector3::Distance(start, box->transform()->position()), 1.0f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

struct PairCounter : Behaviour {
    int enters = 0, exits = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
    void OnCollisionExit(const Collision&) override { ++exits; }
};
ENGINE_COMPONENT(PairCounter);

// Moving a root must carry the bodies under it as one, without treating the jump as motion:
// contacts persist and velocities stay as they were.
TEST_F(PhysicsTest, ShiftingARootMovesEveryBodyUnderItAndKeepsVelocitiesAndPairs) {
    GameObject* root = world.Create("Origin");
    GameObject* ground = Ground();
    // The root is still at the origin, so parenting leaves world positions as they are.
    ground->transform()->SetParent(root->transform());
    GameObject* box = Box(Vector3(0, 0.5f, 0), Vector3::one, true);
    box->transform()->SetParent(root->transform());
    auto* counter = box->AddComponent<PairCounter>();
    GameObject* flyer = Box(Vector3(0, 50, 0), Vector3::one, true);
    flyer->transform()->SetParent(root->transform());
    auto* fb = flyer->GetComponent<Rigidbody>();
    fb->useGravity = false;
    fb->SetVelocity(Vector3(30, 0, 0));
    Steps(20);
    ASSERT_EQ(counter->enters, 1);
    root->transform()->SetPosition(Vector3(-1000, 0, 0));
    Steps(5);
    EXPECT_EQ(counter->exits, 0);
    EXPECT_EQ(counter->enters, 1);
    EXPECT_NEAR(box->transform()->position().x, -1000.0f, 0.01f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(fb->velocity().x, 30.0f, 1e-4f);
    // Twenty-five steps of 0.02 s make 0.5 s of flight at 30 m/s: 15 m on top of the shift, so
    // -985.
    EXPECT_NEAR(flyer->transform()->position().x, -1000.0f + 30.0f * 0.5f, 1e-2f);
}

}  // namespace
}  // namespace physics_test
