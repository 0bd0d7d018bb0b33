/*
 * Casts rays, spheres and capsules and runs overlap checks against small hand-placed scenes, then
 * compares the collider, body, distance and normal that come back. One group of tests shares a row
 * of four static colliders along +x; the rest place their own bodies, compound parts or meshes,
 * and the last checks the layer name table without a world. Expected distances follow from the
 * placement: a box of size 1 at x = 6 is met at 5.5. Many tests write a layer, transform or parent
 * and query again without a step between, so the query itself must take up the write. Motion, and
 * vertices edited in place, are stepped first.
 */
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"

namespace physics_test {

namespace {

// Along +x from the origin: a trigger sphere at 3, a box at 6 (layer 0), a box at 10 on layer 8, and a
// box at 14 on IgnoreRaycast.
class QueryScene : public PhysicsTest {
protected:
    // The order of these four calls is itself tested: the overlap queries are expected to list
    // colliders as they were made, which here is also nearest first. A new collider belongs at the
    // end, or the expected lists change.
    void SetUp() override {
        trigger = Sphere(Vector3(3, 0, 0), 0.5f, false, true)->GetComponent<Collider>();
        near = Box(Vector3(6, 0, 0), Vector3::one, false)->GetComponent<Collider>();
        far = Box(Vector3(10, 0, 0), Vector3::one, false, 8)->GetComponent<Collider>();
        ignored = Box(Vector3(14, 0, 0), Vector3::one, false, 2)->GetComponent<Collider>();
    }

public:
    // Public because the case table below forms pointers such as &QueryScene::near inside a class
    // derived from this one, which C++ does not allow for a protected member named through its
    // base.
    Collider *trigger, *near, *far, *ignored;
};

TEST_F(QueryScene, RaycastTakesTheClosestHitThatPassesMaskAndTriggerPolicy) {
    struct Case {
        int mask;
        QueryTriggerInteraction q;
        // A pointer to member names the expected collider without holding its address;
        // this->*c.expected looks it up in the running test after SetUp has filled it in.
        Collider* QueryScene::*expected;
        float distance;
    };
    // Each distance is the centre less half the size: 3 - 0.5 = 2.5 for the trigger, then 5.5, 9.5
    // and 13.5 for the boxes. The last row shows that layer 2 is left out by the default mask
    // alone: a mask that names it does hit.
    const Case cases[] = {
        {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, &QueryScene::trigger, 2.5f},
        {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide, &QueryScene::trigger, 2.5f},
        {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, &QueryScene::near, 5.5f},
        {1 << 8, QueryTriggerInteraction::UseGlobal, &QueryScene::far, 9.5f},
        {1 << 2, QueryTriggerInteraction::UseGlobal, &QueryScene::ignored, 13.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100.0f, c.mask, c.q)) << c.mask;
        EXPECT_EQ(hit.collider, this->*c.expected) << c.mask;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +x with unit length direction, so the x of
        // the hit point equals the distance.
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    // UseGlobal reads this switch. With it off, a call that names no policy passes the trigger at
    // 2.5 and goes on to the near box.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit));
    EXPECT_EQ(hit.collider, near);
    // The near face is at 5.5, so a ray of length 5 ends half a unit before it, and the trigger on
    // the way is ignored.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::right, 5.0f, Physics::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore))
        << "short of the box";
}

TEST_F(QueryScene, RaycastAllListsEveryHitClosestFirst) {
    auto hits = Physics::RaycastAll(Vector3::zero, Vector3::right, 100.0f, Physics::kAllLayers);
    // Asserted rather than expected, since the indexing below would run off a shorter list.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, near);
    EXPECT_EQ(hits[2].collider, far);
    EXPECT_EQ(hits[3].collider, ignored);
    EXPECT_EQ(Physics::RaycastAll(Vector3::zero, Vector3::right).size(), 3u) << "default mask skips layer 2";
}

TEST_F(QueryScene, AShapeContainingTheStartIsNotHit) {
    RaycastHit hit;
    // From inside the trigger and inside the near box.
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 0, 0), Vector3::right, hit));
    // Triggers count under the policy in force here, so the one around the start is passed because
    // it contains the start, not because it is a trigger.
    EXPECT_EQ(hit.collider, near);
    ASSERT_TRUE(Physics::Raycast(Vector3(6, 0, 0), Vector3::right, hit));
    EXPECT_EQ(hit.collider, far);
    // A sphere cast whose start overlaps the near box passes it.
    ASSERT_TRUE(Physics::SphereCast(Vector3(5.2f, 0, 0), 0.4f, Vector3::right, hit));
    // The sphere spans x from 4.8 to 5.6 at the start and the near box begins at 5.5, so they
    // overlap by 0.1 although the sphere's centre is outside the box.
    EXPECT_EQ(hit.collider, far);
}

TEST_F(QueryScene, SphereAndCapsuleCastsStopAtTheFirstShapeTheySweepInto) {
    RaycastHit hit;
    // The sphere's underside runs at 0.8 - 0.5 = 0.3, below the box's top at 0.5, while its centre
    // line passes above the box.
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0.8f, 0), 0.5f, Vector3::right, hit, 100.0f,
                                    Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, near) << "a ray at that height would miss";
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0.8f, 0), Vector3::right, 100.0f, Physics::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    // The capsule stands upright and sweeps sideways, so its round side leads: it travels to the
    // face at 9.5 less its radius of 0.2, which is 9.3. The mask lets it through the trigger and
    // the near box first.
    ASSERT_TRUE(
        Physics::CapsuleCast(Vector3(0, -2, 0), Vector3(0, 2, 0), 0.2f, Vector3::right, hit, 100.0f, 1 << 8));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 9.3f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.0f, Vector3::right, hit)) << "radius 0 is a ray";
    EXPECT_EQ(hit.collider, trigger);
}

TEST_F(QueryScene, OverlapsListCollidersInCreationOrderAndHonourMasks) {
    // The sphere covers x from 2 to 14 and the last box begins at 13.5, so a collider that is only
    // partly inside is listed too.
    auto all = Physics::OverlapSphere(Vector3(8, 0, 0), 6.0f, Physics::kAllLayers);
    EXPECT_EQ(all, (std::vector<Collider*>{trigger, near, far, ignored}));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(8, 0, 0), 6.0f), (std::vector<Collider*>{trigger, near, far}));
    EXPECT_EQ(
        Physics::OverlapSphere(Vector3(8, 0, 0), 6.0f, Physics::kAllLayers, QueryTriggerInteraction::Ignore),
        (std::vector<Collider*>{near, far, ignored}));
    // The second argument is half the box's size: 8 - 2.6 = 5.4 and 8 + 2.6 = 10.6 reach into both
    // boxes. Taken as a full size it would span 6.7 to 9.3 and touch neither.
    EXPECT_EQ(Physics::OverlapBox(Vector3(8, 0, 0), Vector3(2.6f, 0.1f, 0.1f)),
              (std::vector<Collider*>{near, far}));
    // Spans 6.55 to 9.45, which leaves a gap of 0.05 to the face at 6.5 and to the one at 9.5.
    EXPECT_EQ(Physics::OverlapBox(Vector3(8, 0, 0), Vector3(1.45f, 0.1f, 0.1f)), (std::vector<Collider*>{}))
        << "a near miss is no overlap";
    EXPECT_EQ(Physics::OverlapCapsule(Vector3(3, 0, 0), Vector3(6, 0, 0), 0.1f),
              (std::vector<Collider*>{trigger, near}));
    // The box's top is at 0.5. A sphere of radius 0.5 centred at 0.9 reaches down to 0.4 and
    // overlaps; centred at 1.1 it stops at 0.6 and does not.
    EXPECT_TRUE(Physics::CheckSphere(Vector3(6, 0.9f, 0), 0.5f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(6, 1.1f, 0), 0.5f));
    // The same capsule runs through the far box in both checks, so the mask alone decides the
    // answer.
    EXPECT_TRUE(Physics::CheckCapsule(Vector3(10, -3, 0), Vector3(10, 3, 0), 0.1f, 1 << 8));
    EXPECT_FALSE(Physics::CheckCapsule(Vector3(10, -3, 0), Vector3(10, 3, 0), 0.1f, 1 << 0));
}

// No step runs in this test, so each write has to reach the physics side by the time of the
// following cast.
TEST_F(QueryScene, LayerAndTransformWritesApplyToTheVeryNextQuery) {
    RaycastHit hit;
    near->gameObject()->SetLayer(2);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, far);
    near->gameObject()->SetLayer(0);
    // The box's face moves to 4 - 0.5 = 3.5. The trigger, met at 2.5, would hide it if the cast
    // did not ignore triggers.
    near->transform()->SetPosition(Vector3(4, 0, 0));
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(QueryScene, MovingAParentWithoutCollidersIsSeenByTheNextQuery) {
    RaycastHit hit;
    // A plain node (nothing physical on it) carries the near box; a purely visual node moves in between.
    GameObject* carrier = world.Create("Carrier");
    GameObject* visual = world.Create("Visual");
    // Casting before and after the reparenting lets the queries take up each state in turn, so the
    // last cast has to notice the carrier's move by itself.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100.0f));
    near->transform()->SetParent(carrier->transform());
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100.0f));
    visual->transform()->SetPosition(Vector3(0, 5, 0));
    // The carrier stood at the origin when the box joined it, so the box was still at 6; this
    // shift of -2 brings it to 4 and its face to 3.5. Nothing is written to the box or its own
    // transform.
    carrier->transform()->SetPosition(Vector3(-2, 0, 0));
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(QueryScene, DisabledAndExcludedCollidersAreNotSimulated) {
    near->SetEnabled(false);
    // A disabled collider reports bounds of zero size; enabling it again restores the full bounds
    // at once, without a step.
    EXPECT_EQ(near->bounds().size(), Vector3::zero);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(6, 0, 0), 1.0f), (std::vector<Collider*>{}));
    near->SetEnabled(true);
    EXPECT_EQ(near->bounds().center, Vector3(6, 0, 0));
    EXPECT_EQ(near->bounds().size(), Vector3::one);

    // The predicate is static, shared by all colliders, so it has to be cleared again before other
    // tests make theirs.
    Collider::excludeFromPhysics = [](const Collider& c) { return c.name() == "Hit area"; };
    GameObject* area = Box(Vector3(1, 0, 0), Vector3::one, false);
    area->SetName("Hit area");
    // The box joined the simulation under the name it was made with. Leaving and joining again
    // puts it before the predicate with its new name.
    area->SetActive(false);
    area->SetActive(true);
    // Cleared before the query, so the empty result shows that exclusion is settled when a
    // collider joins and is not asked again by the query.
    Collider::excludeFromPhysics = nullptr;
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1, 0, 0), 0.2f), (std::vector<Collider*>{}));
}

TEST_F(PhysicsTest, ClosestPointIsOnTheSurfaceOrThePointItselfInside) {
    auto* box = Box(Vector3(0, 0, 0), Vector3(2, 2, 2), false)->GetComponent<Collider>();
    auto* ball = Sphere(Vector3(10, 0, 0), 1.0f, false)->GetComponent<Collider>();
    // The inside point must come back exactly, hence no tolerance; it is not pushed out to the
    // nearest face.
    EXPECT_EQ(box->ClosestPoint(Vector3(0.5f, 0.2f, 0)), Vector3(0.5f, 0.2f, 0));
    // The box's faces are at 1 and -1, so x is clamped from 5 to 1 while y, already within range,
    // stays at 0.5.
    Vector3 p = box->ClosestPoint(Vector3(5, 0.5f, 0));
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f, 1e-3f);
    p = ball->ClosestPoint(Vector3(10, 5, 0));
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, CompoundChildrenBelongToTheNearestBodyAboveAndMoveWithReparenting) {
    GameObject* a = Box(Vector3(0, 0, 0), Vector3::one, true);
    GameObject* b = Box(Vector3(20, 0, 0), Vector3::one, true);
    for (auto* go : {a, b}) go->GetComponent<Rigidbody>()->useGravity = false;
    GameObject* part = world.Create("Part", a->transform());
    // Places the part at y = 3, above the parent's box with its top at 0.5, so that a ray from
    // above meets the part first.
    part->transform()->SetLocalPosition(Vector3(0, 3, 0));
    auto* col = part->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider, col);
    EXPECT_EQ(hit.rigidbody, a->GetComponent<Rigidbody>());
    // With false the local offset is kept and the part lands at (20, 3, 0), under the second ray.
    // Both the hit's body and attachedRigidbody must then name the new parent's body.
    part->transform()->SetParent(b->transform(), false);
    ASSERT_TRUE(Physics::Raycast(Vector3(20, 10, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider, col);
    EXPECT_EQ(hit.rigidbody, b->GetComponent<Rigidbody>());
    EXPECT_EQ(col->attachedRigidbody(), b->GetComponent<Rigidbody>());
}

// One body, two children on different layers along +x: queries skip the child whose layer the mask
// leaves out and still hit the other, for rays, all-hits and sweeps alike.
TEST_F(PhysicsTest, QueriesFilterEachCompoundChildByItsOwnLayer) {
    GameObject* hull = Box(Vector3(10, 0, 0), Vector3::one, true, 9);
    hull->GetComponent<Rigidbody>()->useGravity = false;
    GameObject* wing = world.Create("Wing", hull->transform());
    // The wing sits at 10 - 4 = 6 and is met at 5.5, in front of the hull's face at 9.5. A hit on
    // the hull therefore means that the wing was filtered out, not merely farther away.
    wing->transform()->SetLocalPosition(Vector3(-4, 0, 0));
    auto* wingBox = wing->AddComponent<BoxCollider>();
    auto* hullBox = hull->GetComponent<BoxCollider>();
    const int notNine = ~(1 << 9) & ~(1 << 2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100, notNine));
    EXPECT_EQ(hit.collider, wingBox);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100, 1 << 9));
    EXPECT_EQ(hit.collider, hullBox);
    EXPECT_NEAR(hit.distance, 9.5f, 0.02f);
    // The ray passes through both children, but neither is on layer 4, so the body as a whole is
    // missed.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::right, hit, 100, 1 << 4));
    ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.2f, Vector3::right, hit, 100, 1 << 9));
    EXPECT_EQ(hit.collider, hullBox);
    EXPECT_EQ(hit.rigidbody, hull->GetComponent<Rigidbody>());
    // Adding layer 9 back leaves just layer 2 out of the mask, so both children of the one body
    // are listed, each as its own hit.
    auto all = Physics::RaycastAll(Vector3::zero, Vector3::right, 100, notNine | (1 << 9));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, wingBox);
    EXPECT_EQ(all[1].collider, hullBox);
    // Put on layer 2 for one cast, the wing lets the default mask through to the hull.
    wing->SetLayer(2);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit));
    EXPECT_EQ(hit.collider, hullBox);
    wing->SetLayer(0);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::right, hit));
    EXPECT_EQ(hit.collider, wingBox);
}

// A body's own ground probe: its colliders, compound and standalone, are passed through; others are not.
TEST_F(PhysicsTest, ARaycastSkippingABodyPassesThroughAllOfItsCollidersOnly) {
    Ground();
    GameObject* car = Box(Vector3(0, 2, 0), Vector3::one, true);
    auto* body = car->GetComponent<Rigidbody>();
    body->useGravity = false;
    GameObject* sill = world.Create("Sill", car->transform());
    // From the top down along x = 0 lie the car's box (2.5 to 1.5), the sill (1.1 to 0.9), the
    // other body (0.6 to 0.4) and the ground at 0.
    sill->transform()->SetLocalPosition(Vector3(0, -1, 0));
    sill->AddComponent<BoxCollider>()->SetSize(Vector3(2, 0.2f, 2));
    GameObject* other = Box(Vector3(0, 0.5f, 0), Vector3(0.2f, 0.2f, 0.2f), true);
    other->GetComponent<Rigidbody>()->useGravity = false;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Vector3(0, 4, 0), Vector3::down, 10, Physics::kAllLayers,
                                QueryTriggerInteraction::Ignore, &hit, body));
    EXPECT_EQ(hit.collider, other->GetComponent<Collider>()) << "another body is hit";
    // From 4 down to the other body's top at 0.6 is 3.4, past both of the skipped body's
    // colliders.
    EXPECT_NEAR(hit.distance, 3.4f, 1e-3f);
    // At x = 0.5 the ray clears the other body, whose half width is 0.1, but still crosses the
    // sill, whose half width is 1, so reaching the ground at distance 4 needs the skip.
    ASSERT_TRUE(physics.Raycast(Vector3(0.5f, 4, 0), Vector3::down, 10, Physics::kAllLayers,
                                QueryTriggerInteraction::Ignore, &hit, body));
    EXPECT_EQ(hit.rigidbody, nullptr) << "the ground under the body's own box and sill";
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    ASSERT_TRUE(physics.Raycast(Vector3(0.5f, 4, 0), Vector3::down, 10, Physics::kAllLayers,
                                QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.rigidbody, body) << "without skipping, the body's own box";
}

// A body knocked by another ends that step outside the box the step bounded it by (where it stood, and
// where it was heading: nowhere), and a query before the next step must find it where it now is: with
// no standalone part on any body, and with a trigger riding the struck one.
class KnockedBody : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KnockedBody, IsFoundWhereTheStepLeftIt) {
    Rigidbody* struck = FreeBody();
    Rigidbody* striker = FreeBody();
    if (GetParam()) {
        GameObject* sensor = world.Create("Sensor", struck->transform());
        // Kept inactive until the flag is set, so that the sphere joins as a trigger and is never
        // a solid part of the body.
        sensor->SetActive(false);
        sensor->transform()->SetLocalPosition(Vector3(0, 2, 0));
        sensor->AddComponent<SphereCollider>()->SetIsTrigger(true);
        sensor->SetActive(true);
    }
    const Vector3 start = struck->transform()->position();
    // FreeBody places its bodies 10 apart along z, so the striker is brought into line here. The
    // centres are 2 apart and the faces 1, a gap that a speed of 20 closes in 0.05 s.
    striker->transform()->SetPosition(start - Vector3(2, 0, 0));
    striker->SetVelocity(Vector3(20, 0, 0));
    float moved = 0;
    for (int step = 0; step < 10; ++step) {
        Steps(1);
        const Vector3 at = struck->transform()->position();
        moved = at.x - start.x;
        // Along z, just inside the face it moves towards.
        RaycastHit hit;
        // Once the body has moved by more than 0.05, this ray lies beyond the face it had at the
        // start, so a query still using the old place would miss it. Casting after every step
        // covers the one with the impact.
        ASSERT_TRUE(Physics::Raycast(at + Vector3(0.45f, 0, -5), Vector3::forward, hit, 10.0f)) << step;
        EXPECT_EQ(hit.rigidbody, struck) << step;
    }
    // Without this check the test would also pass if the striker never arrived and the struck body
    // stood still.
    EXPECT_GT(moved, 0.5f) << "knocked along";
}
INSTANTIATE_TEST_SUITE_P(WithOrWithoutARidingTrigger, KnockedBody, ::testing::Bool());

// Boxes laid one upon another meet the ray at the same distance: the closest hit is the one RaycastAll
// lists first, the earliest made, whatever order the broadphase visits them in.
TEST_F(PhysicsTest, ATieForTheClosestHitGoesToTheEarliestCollider) {
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(Box(Vector3(0, -0.5f, 0), Vector3(4, 1, 4), false));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, hit));
        auto all = Physics::RaycastAll(Vector3(0, 5, 0), Vector3::down);
        // Each round removes the earliest box left, so 5, 4, 3, 2 and 1 boxes remain in turn. The
        // vector keeps its five entries, and boxes[i] is the earliest one still alive.
        ASSERT_EQ(all.size(), boxes.size() - i);
        // Compared exactly: the first and last hits must be a true tie, or the order would be
        // decided by distance rather than by age.
        EXPECT_EQ(all[0].distance, all.back().distance);
        EXPECT_EQ(hit.collider, boxes[i]->GetComponent<Collider>());
        EXPECT_EQ(all[0].collider, hit.collider);
        world.DestroyImmediate(boxes[i]);
    }
}

// A collider riding a moving body keeps its size step after step, and takes a new one as soon as a scale
// above it is written.
TEST_F(PhysicsTest, AScaleWrittenAboveAColliderOnAMovingBodyResizesIt) {
    GameObject* cart = Box(Vector3(0, 5, 0), Vector3(0.2f, 0.2f, 0.2f), true);
    auto* body = cart->GetComponent<Rigidbody>();
    body->useGravity = false;
    body->SetVelocity(Vector3(1, 0, 0));
    GameObject* mount = world.Create("Mount", cart->transform());
    // The mount hangs at 5 - 2 = 3 and carries the crate at its own origin, so the crate's
    // underside starts at 3 - 0.5 = 2.5, below the cart, and is what a ray from beneath meets
    // first.
    mount->transform()->SetLocalPosition(Vector3(0, -2, 0));
    auto* crate = world.Create("Crate", mount->transform())->AddComponent<BoxCollider>();
    crate->SetSize(Vector3(1, 1, 1));
    Steps(10);
    RaycastHit hit;
    // Taken after the steps, because the cart has drifted along x by then. It serves both casts,
    // as no step runs between them.
    Vector3 under = cart->transform()->position() - Vector3(0, 10, 0);
    ASSERT_TRUE(Physics::Raycast(under, Vector3::up, hit, 20));
    EXPECT_EQ(hit.collider, crate);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    // The scale is written on the node between the body and the collider, not on either of them.
    // The half size grows from 0.5 to 1.5, so the underside drops to 3 - 1.5 = 1.5.
    mount->transform()->SetLocalScale(Vector3(3, 3, 3));
    ASSERT_TRUE(Physics::Raycast(under, Vector3::up, hit, 20));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f) << "three times the size about its centre 3 m up";
}

// A cube of half size 1 about the origin, its triangles facing out.
std::shared_ptr<PhysicsMesh> CubeMesh() {
    auto mesh = std::make_shared<PhysicsMesh>();
    // The bits of the index choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. Index 5, binary
    // 101, is (1, -1, 1). The triangle list below relies on this numbering; triangle 0, 1, 5, for
    // example, lies in the bottom face and its normal points down.
    for (int i = 0; i < 8; ++i) mesh->vertices.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    // Two triangles per face, (b - a) x (c - a) pointing out.
    mesh->triangles = {0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2,
                       1, 3, 7, 1, 7, 5, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    // Called after both arrays are filled, as for any later edit of them.
    mesh->MarkChanged();
    return mesh;
}

// Every collider kind, static and on a body, reaches 1 m above its centre: a ray from outside hits that
// surface, a ray started inside passes through the shape.
TEST_F(PhysicsTest, RaysHitEveryColliderKindFromOutsideAndSkipItFromInside) {
    // The lambdas capture nothing, so they convert to plain function pointers, and each can shape
    // its collider while the object is still inactive.
    struct Case {
        const char* name;
        Collider* (*add)(GameObject&);
    } kinds[] = {
        {"box",
         [](GameObject& go) -> Collider* {
             auto* c = go.AddComponent<BoxCollider>();
             c->SetSize(Vector3(2, 2, 2));
             return c;
         }},
        {"sphere",
         [](GameObject& go) -> Collider* {
             auto* c = go.AddComponent<SphereCollider>();
             c->SetRadius(1);
             return c;
         }},
        {"capsule",
         [](GameObject& go) -> Collider* {
             auto* c = go.AddComponent<CapsuleCollider>();
             c->SetRadius(1);
             c->SetHeight(4);
             // Lays the capsule along x, so that its top is one radius up, at 1. Standing upright
             // with height 4 it would reach 2 and break the shared expectation.
             c->SetDirection(0);
             return c;
         }},
        {"convex mesh",
         [](GameObject& go) -> Collider* {
             auto* c = go.AddComponent<MeshCollider>();
             c->convex = true;
             // The same cube serves both mesh kinds; the convex flag alone makes this one a hull
             // and leaves the next one as triangles.
             c->sharedMesh = CubeMesh();
             return c;
         }},
        {"triangle mesh",
         [](GameObject& go) -> Collider* {
             auto* c = go.AddComponent<MeshCollider>();
             c->sharedMesh = CubeMesh();
             return c;
         }},
    };
    float x = 0;
    for (const Case& kind : kinds)
        for (bool onBody : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (onBody ? " on a body" : ", static"));
            // The objects stay in the world, so each of the ten combinations gets a place of its
            // own, from x = 10 to 100. With spacing of 10 a vertical ray meets a single collider.
            x += 10;
            GameObject* go = world.Create(kind.name);
            go->SetActive(false);
            // Turned about the vertical, which keeps every top 1 m up, so the shape's frame is exercised.
            go->transform()->SetPositionAndRotation(Vector3(x, 0, 0), Quaternion::Euler(0, 30, 0));
            Collider* collider = kind.add(*go);
            if (onBody) go->AddComponent<Rigidbody>()->isKinematic = true;
            go->SetActive(true);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(Vector3(x, 5, 0), Vector3::down, hit, 10));
            EXPECT_EQ(hit.collider, collider);
            EXPECT_EQ(hit.rigidbody, onBody ? go->GetComponent<Rigidbody>() : nullptr);
            EXPECT_NEAR(hit.distance, 4, 1e-3f);
            EXPECT_NEAR(hit.point.y, 1, 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
            auto all = Physics::RaycastAll(Vector3(x, 5, 0), Vector3::down, 10);
            // On the triangle mesh the ray comes down on the diagonal shared by the two triangles
            // of the top face, and the collider must still be listed once.
            ASSERT_EQ(all.size(), 1u);
            EXPECT_NEAR(all[0].distance, 4, 1e-3f);
            // For the triangle mesh this ray meets the bottom face from behind, since that face's
            // normal points down along the ray, and such a hit must not count.
            EXPECT_FALSE(Physics::Raycast(Vector3(x, 0, 0), Vector3::down, hit, 10)) << "started inside";
            EXPECT_TRUE(Physics::RaycastAll(Vector3(x, 0.5f, 0), Vector3::up, 10).empty())
                << "started inside";
        }
}

TEST_F(PhysicsTest, MeshCollidersBuiltAtRunTimeAreHitAsTrianglesOrHull) {
    auto mesh = std::make_shared<PhysicsMesh>();
    mesh->vertices = {Vector3(-5, 0, -5), Vector3(5, 0, -5), Vector3(5, 0, 5), Vector3(-5, 0, 5)};
    // Wound so that both normals point up: for 0, 2, 1 the cross product of the edges is (0, 100,
    // 0). The ray from above therefore meets the front of the floor.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    mesh->MarkChanged();
    GameObject* go = world.Create("Floor");
    go->SetActive(false);
    auto* mc = go->AddComponent<MeshCollider>();
    // Set while the object is inactive, so the mesh is already there when the collider joins.
    mc->sharedMesh = mesh;
    go->SetActive(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 1), Vector3::down, hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Rebuilt when the mesh changes.
    for (Vector3& v : mesh->vertices) v.y = 2.0f;
    // The vertices were edited in place, so the change is announced here and a step is run before
    // the ray. The floor then lies at 2, which is 3 below the ray's start at 5.
    mesh->MarkChanged();
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 1), Vector3::down, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST(LayerMaskTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreRaycast"), 2);
    // An unknown name gives -1, which is no valid shift count, so callers that build a mask by
    // hand have to check for it.
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    LayerMask::SetLayerName(30, "TestOnly");
    EXPECT_EQ(LayerMask::LayerToName(30), "TestOnly");
    // The unknown name adds no bit and does not spoil the others: layers 0 and 30 give exactly
    // those two bits.
    EXPECT_EQ(LayerMask::GetMask("Default", "TestOnly", "NoSuchLayer"), (1 << 0) | (1 << 30));
    EXPECT_EQ(LayerMask::NameToLayer("Terrains"), 8);  // from the content's layer table
    LayerMask::SetLayerName(30, "");
}

}  // namespace
}  // namespace physics_test
