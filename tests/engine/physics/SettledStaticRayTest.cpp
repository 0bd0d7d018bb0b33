// Rays once the static set has settled in the broadphase: the same answers as before it settled, and every
// change to the static set, or to the layers among the moving proxies, seen by the very next ray.
#include <cstring>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/TerrainCollider.h"

namespace physics_test {

namespace {

constexpr int kSettleSteps = 4;
constexpr int kDrifterLayer = 9;

struct Cast {
    Vector3 origin, direction;
    float length;
    int mask;
    QueryTriggerInteraction q;
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const Vector3& a, const Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

struct Answer {
    bool hit = false;
    RaycastHit closest;
    std::vector<RaycastHit> all;
};

Answer Ask(const Cast& c) {
    Answer a;
    a.hit = Physics::Raycast(c.origin, c.direction, a.closest, c.length, c.mask, c.q);
    a.all = Physics::RaycastAll(c.origin, c.direction, c.length, c.mask, c.q);
    return a;
}

void ExpectSame(const RaycastHit& a, const RaycastHit& b, const std::string& what) {
    EXPECT_EQ(a.collider, b.collider) << what;
    EXPECT_TRUE(SameBits(a.distance, b.distance)) << what << ": " << a.distance << " vs " << b.distance;
    EXPECT_TRUE(SameBits(a.point, b.point)) << what;
    EXPECT_TRUE(SameBits(a.normal, b.normal)) << what;
}

// Boxes unturned and turned, stacked with equal tops, on three layers, a sphere and a trigger, over a
// ground; with `extra`, a row of small boxes beside them besides.
class StaticScene : public PhysicsTest {
public:
    using PhysicsTest::Box;
    using PhysicsTest::Steps;
    using PhysicsTest::world;
    Rigidbody* drifter = nullptr;  // a body away from the rays

protected:
    void Build(int extra) {
        Ground();
        for (int i = 0; i < 3; ++i) Box(Vector3(2, 0.5f, 0), Vector3(2, 1, 2), false, i == 2 ? 8 : 0);
        GameObject* turned = Box(Vector3(-3, 1, 2), Vector3(1, 2, 3), false);
        turned->transform()->SetRotation(Quaternion::Euler(10, 35, -20));
        Box(Vector3(0, 3, -4), Vector3(1, 1, 1), false, 2);
        Sphere(Vector3(-2, 1, -2), 0.75f, false);
        Sphere(Vector3(4, 1.5f, 3), 0.5f, false, true);
        for (int i = 0; i < extra; ++i) Box(Vector3(-15.0f + i, 0.25f, 15), Vector3(0.5f, 0.5f, 0.5f), false);
    }
    static std::vector<Cast> Casts() {
        std::vector<Cast> casts;
        const int masks[] = {Physics::kAllLayers, Physics::kDefaultRaycastLayers, 1 << 8, 1 << 2};
        const QueryTriggerInteraction qs[] = {QueryTriggerInteraction::Collide,
                                              QueryTriggerInteraction::Ignore};
        const Cast rays[] = {
            {Vector3(2, 5, 0), Vector3::down, 10, 0, {}},              // onto the stack's equal tops
            {Vector3(2, 0.5f, 0), Vector3::down, 10, 0, {}},           // from inside the stack
            {Vector3(-3, 6, 2), Vector3(0.1f, -1, 0.05f), 20, 0, {}},  // onto the turned box
            {Vector3(-8, 1, -2), Vector3::right, 20, 0, {}},           // through the sphere
            {Vector3(4, 6, 3), Vector3::down, 10, 0, {}},              // the trigger, then the ground
            {Vector3(0, 3, -10), Vector3::forward, 20, 0, {}},         // the box on layer 2
            {Vector3(-20, 0.25f, 15), Vector3::right, 40, 0, {}},      // along the row
            {Vector3(-6, 4, -6), Vector3(1, -0.3f, 1), 30, 0, {}},     // slanted across the scene
            {Vector3(2, 5, 0), Vector3::down, 3.5f, 0, {}},            // ending right on the tops
            {Vector3(-16, 0.25f, 15), Vector3::right, 1, 0, {}},       // ending inside the row's first box
            {Vector3(0, 1.5f, 2), Vector3(-1, 0, 0), 3.2f, 0, {}},     // into the turned box near its end
            {Vector3(30, 5, 30), Vector3::down, 10, 0, {}},            // beside everything
            {Vector3(4.5f, 0.9f, -0.9f), Vector3(-1, -0.1f, 0.3f), 6, 0, {}},     // leaning, into a side
            {Vector3(2.3f, 1.4f, 0.2f), Vector3(0.05f, -1, 0.08f), 0.5f, 0, {}},  // a wheel's, leaning
        };
        for (const Cast& r : rays)
            for (int mask : masks)
                for (QueryTriggerInteraction q : qs)
                    casts.push_back({r.origin, r.direction, r.length, mask, q});
        return casts;
    }
};

// Past a few dozen static colliders the broadphase's own tree is walked; below, they are tested in turn.
class SettledRays : public StaticScene, public ::testing::WithParamInterface<int> {};

TEST_P(SettledRays, GiveTheAnswersOfFreshOnesBitForBit) {
    Build(GetParam());
    const std::vector<Cast> casts = Casts();
    std::vector<Answer> fresh;
    for (const Cast& c : casts) fresh.push_back(Ask(c));
    Steps(kSettleSteps);
    for (size_t i = 0; i < casts.size(); ++i) {
        const std::string what = "cast " + std::to_string(i / 8) + " mask " + std::to_string(casts[i].mask);
        Answer now = Ask(casts[i]);
        ASSERT_EQ(now.hit, fresh[i].hit) << what;
        if (now.hit) ExpectSame(now.closest, fresh[i].closest, what);
        ASSERT_EQ(now.all.size(), fresh[i].all.size()) << what;
        for (size_t k = 0; k < now.all.size(); ++k) ExpectSame(now.all[k], fresh[i].all[k], what);
    }
}
INSTANTIATE_TEST_SUITE_P(FewAndMany, SettledRays, ::testing::Values(0, 40));

// A height field turned and tilted on its node, over a ground box: the rays a settled list takes to the
// field give the answers of the tree walk before it settled, bit for bit, its underside turned away alike.
TEST_F(StaticScene, SettledHeightFieldRaysGiveTheAnswersOfFreshOnes) {
    Ground();
    std::vector<float> heights;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            heights.push_back(1.0f + 0.4f * c - 0.3f * r + (c * r % 3 == 1 ? 0.7f : 0.0f));
    GameObject* go = world.Create("Terrain");
    go->SetActive(false);
    go->transform()->SetPosition(Vector3(3, 0.5f, -2));
    go->transform()->SetRotation(Quaternion::Euler(4, 30, -3));
    go->AddComponent<TerrainCollider>()->heightField =
        std::make_shared<HeightField>(7, 6, 2.0f, 1.5f, std::move(heights));
    go->SetActive(true);
    const Cast rays[] = {
        {Vector3(3.3f, 10, -1.8f), Vector3::down, 20, Physics::kAllLayers, QueryTriggerInteraction::Ignore},
        {Vector3(1.2f, 4, -3.1f), Vector3::down, 10, Physics::kAllLayers, QueryTriggerInteraction::Ignore},
        // A wheel's: short and leaning, within one cell.
        {Vector3(4.1f, 3.2f, -0.7f), Vector3(0.03f, -1, -0.02f), 2.5f, Physics::kDefaultRaycastLayers,
         QueryTriggerInteraction::Ignore},
        // Across many cells, and from underneath.
        {Vector3(-6, 6, -8), Vector3(1, -0.4f, 0.8f), 30, Physics::kAllLayers,
         QueryTriggerInteraction::Collide},
        {Vector3(3.3f, -0.2f, -1.8f), Vector3::up, 10, Physics::kAllLayers, QueryTriggerInteraction::Ignore},
        // Short of the field, and beside it onto the ground.
        {Vector3(3.3f, 10, -1.8f), Vector3::down, 3, Physics::kAllLayers, QueryTriggerInteraction::Ignore},
        {Vector3(-15, 5, 15), Vector3::down, 10, Physics::kAllLayers, QueryTriggerInteraction::Ignore},
    };
    std::vector<Answer> fresh;
    for (const Cast& c : rays) fresh.push_back(Ask(c));
    ASSERT_TRUE(fresh[0].hit);
    ASSERT_EQ(fresh[0].closest.collider, go->GetComponent<Collider>());
    Steps(kSettleSteps);
    for (size_t i = 0; i < std::size(rays); ++i) {
        const std::string what = "ray " + std::to_string(i);
        Answer now = Ask(rays[i]);
        ASSERT_EQ(now.hit, fresh[i].hit) << what;
        if (now.hit) ExpectSame(now.closest, fresh[i].closest, what);
    }
}

// An edit to the static set between two rays, the static set having settled and been cast against.
struct StaticEdit {
    const char* name;
    // Makes the change; returns the collider the ray from above must hit then (null: the ground).
    Collider* (*edit)(StaticScene&, GameObject* top);
    bool skipTop;  // the ray skips the top box's body, if it has one
};

class StaticEdits : public StaticScene, public ::testing::WithParamInterface<StaticEdit> {};

TEST_P(StaticEdits, AreSeenByTheNextRay) {
    const StaticEdit& c = GetParam();
    Ground();
    GameObject* top = Box(Vector3(2, 1.5f, 0), Vector3(2, 1, 2), false);
    // Off the rays' mask, so that they need only the statics.
    drifter = Box(Vector3(20, 10, 20), Vector3::one, true, kDrifterLayer)->GetComponent<Rigidbody>();
    drifter->useGravity = false;
    Steps(kSettleSteps);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 0), Vector3::down, hit));
    ASSERT_EQ(hit.collider, top->GetComponent<Collider>());
    Collider* expected = c.edit(*this, top);
    for (int settled = 0; settled < 2; ++settled) {
        SCOPED_TRACE(settled ? "settled again" : "right after");
        const Rigidbody* skipped = c.skipTop ? top->GetComponent<Rigidbody>() : nullptr;
        ASSERT_TRUE(PhysicsWorld::Of(world).Raycast(Vector3(2, 5, 0), Vector3::down, 10,
                                                    Physics::kAllLayers & ~(1 << kDrifterLayer),
                                                    QueryTriggerInteraction::Ignore, &hit, skipped));
        if (expected) {
            EXPECT_EQ(hit.collider, expected);
        } else {
            EXPECT_EQ(hit.rigidbody, nullptr) << "the ground";
            EXPECT_NEAR(hit.distance, 5.0f, 1e-4f) << "the ground";
        }
        Steps(kSettleSteps);
    }
}

const StaticEdit kStaticEdits[] = {
    {"SetDownAbove",
     [](StaticScene& s, GameObject*) {
         return s.Box(Vector3(2, 3, 0), Vector3(1, 0.2f, 1), false)->GetComponent<Collider>();
     },
     false},
    {"Removed",
     [](StaticScene& s, GameObject* top) {
         s.world.DestroyImmediate(top);
         return static_cast<Collider*>(nullptr);
     },
     false},
    {"RemovedAndItsSlotTakenByABodysCollider",
     [](StaticScene& s, GameObject* top) {
         s.world.DestroyImmediate(top);
         GameObject* part = s.world.Create("Part", s.drifter->transform());
         part->SetLayer(kDrifterLayer);
         part->AddComponent<BoxCollider>();
         return static_cast<Collider*>(nullptr);
     },
     false},
    {"MovedAside",
     [](StaticScene&, GameObject* top) {
         top->transform()->SetPosition(Vector3(9, 1.5f, 9));
         return static_cast<Collider*>(nullptr);
     },
     false},
    {"MadeNarrow",
     [](StaticScene& s, GameObject* top) {
         top->GetComponent<BoxCollider>()->SetSize(Vector3(0.1f, 1, 2));
         top->GetComponent<BoxCollider>()->SetCenter(Vector3(0.5f, 0, 0));
         s.Steps(1);  // a shape's fields are read at the step
         return static_cast<Collider*>(nullptr);
     },
     false},
    {"Disabled",
     [](StaticScene&, GameObject* top) {
         top->SetActive(false);
         return static_cast<Collider*>(nullptr);
     },
     false},
    {"MovedToALayerTheRayLeavesOut",
     [](StaticScene&, GameObject* top) {
         top->SetLayer(kDrifterLayer);
         return static_cast<Collider*>(nullptr);
     },
     false},
    {"MadeATriggerTheRayIgnores",
     [](StaticScene& s, GameObject* top) {
         top->GetComponent<BoxCollider>()->SetIsTrigger(true);
         s.Steps(1);  // the trigger flag is read at the step
         return static_cast<Collider*>(nullptr);
     },
     false},
    {"GivenABodyTheRaySkips",
     [](StaticScene&, GameObject* top) {
         top->AddComponent<Rigidbody>()->useGravity = false;
         return static_cast<Collider*>(nullptr);
     },
     true},
};
INSTANTIATE_TEST_SUITE_P(Statics, StaticEdits, ::testing::ValuesIn(kStaticEdits),
                         [](const ::testing::TestParamInfo<StaticEdit>& info) { return info.param.name; });

// Bodies among settled statics: awake ones, one asleep on the ground (kept with the statics by the
// broadphase), the ray's own body skipped, and a trigger taken or left by the trigger policy.
TEST_F(StaticScene, BodiesAndTriggersAmongSettledStaticsAreHitAsBefore) {
    Ground();
    GameObject* parked = Box(Vector3(-3, 0.5f, 0), Vector3::one, true);
    Rigidbody* floating = FreeBody();  // at (0, 10, 0)
    floating->SetAngularVelocity(Vector3(0, 1, 0));
    GameObject* gate = Box(Vector3(0, 5, 0), Vector3(2, 0.5f, 2), false, 0, true);
    for (int i = 0; i < 300 && !parked->GetComponent<Rigidbody>()->IsSleeping(); ++i) Steps(1);
    Steps(kSettleSteps);  // the broadphase now keeps the sleeper with the statics
    ASSERT_TRUE(parked->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_FALSE(floating->IsSleeping());
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    struct Case {
        Vector3 origin;
        QueryTriggerInteraction q;
        const Rigidbody* skipped;
        Collider* expected;  // null: the ground
    };
    const Case cases[] = {
        {Vector3(-3, 5, 0), QueryTriggerInteraction::Ignore, nullptr, parked->GetComponent<Collider>()},
        {Vector3(0, 20, 0), QueryTriggerInteraction::Ignore, nullptr, floating->GetComponent<Collider>()},
        {Vector3(0, 20, 0), QueryTriggerInteraction::Ignore, floating, nullptr},
        {Vector3(0, 20, 0), QueryTriggerInteraction::Collide, floating, gate->GetComponent<Collider>()},
        {Vector3(0, 9, 0), QueryTriggerInteraction::Ignore, floating, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin.y);
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(c.origin, Vector3::down, 30, Physics::kAllLayers, c.q, &hit, c.skipped));
        if (c.expected) {
            EXPECT_EQ(hit.collider, c.expected);
        } else {
            EXPECT_EQ(hit.rigidbody, nullptr) << "the ground";
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << "the ground";
        }
    }
}

// A static removed while a body falls asleep: the broadphase's settled tree holds as many proxies as before,
// the sleeper among them.
TEST_F(StaticScene, ASleeperInARemovedStaticsPlaceIsHit) {
    Ground();
    GameObject* post = Box(Vector3(10, 1, 0), Vector3::one, false);
    GameObject* crate = Box(Vector3(-3, 0.6f, 0), Vector3::one, true);
    auto* rb = crate->GetComponent<Rigidbody>();
    Steps(kSettleSteps);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 5, 0), Vector3::down, hit));
    ASSERT_EQ(hit.collider, post->GetComponent<Collider>());
    world.DestroyImmediate(post);
    for (int i = 0; i < 300 && !rb->IsSleeping(); ++i) Steps(1);
    ASSERT_TRUE(rb->IsSleeping());
    Steps(kSettleSteps);
    ASSERT_TRUE(Physics::Raycast(Vector3(-3, 5, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<Collider>());
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 5, 0), Vector3::down, hit));
    EXPECT_EQ(hit.rigidbody, nullptr) << "the ground";
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f) << "the ground";
}

// A layer that no moving proxy had comes among them: the next ray masked to that layer alone, which the
// settled statics answered until then, finds the body's part on it, and so do later ones.
struct MovingLayerEdit {
    const char* name;
    // Puts a collider on kNewLayer on the body (or a new body) at (2, 3, 0); returns it.
    Collider* (*edit)(StaticScene&, Rigidbody* body, GameObject* part);
};

constexpr int kNewLayer = 11;

class MovingLayerEdits : public StaticScene, public ::testing::WithParamInterface<MovingLayerEdit> {};

TEST_P(MovingLayerEdits, AreSeenByTheNextRay) {
    Ground();
    GameObject* go = Box(Vector3(2, 3, 0), Vector3::one, true, kDrifterLayer);
    auto* body = go->GetComponent<Rigidbody>();
    body->useGravity = false;
    // A trigger riding the body on the drifter's layer: a standalone part, placed again every step.
    GameObject* part = world.Create("Part", go->transform());
    part->SetLayer(kDrifterLayer);
    part->AddComponent<BoxCollider>()->SetIsTrigger(true);
    Steps(kSettleSteps);
    const Vector3 origin(2, 10, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down, hit, 20, 1 << kNewLayer | 1,
                                 QueryTriggerInteraction::Collide));
    ASSERT_EQ(hit.rigidbody, nullptr) << "the ground alone, before";
    ASSERT_FALSE(
        Physics::Raycast(origin, Vector3::down, hit, 20, 1 << kNewLayer, QueryTriggerInteraction::Collide));
    Collider* expected = GetParam().edit(*this, body, part);
    for (int settled = 0; settled < 2; ++settled) {
        SCOPED_TRACE(settled ? "settled again" : "right after");
        ASSERT_TRUE(Physics::Raycast(origin, Vector3::down, hit, 20, 1 << kNewLayer,
                                     QueryTriggerInteraction::Collide));
        EXPECT_EQ(hit.collider, expected);
        Steps(kSettleSteps);
    }
}

const MovingLayerEdit kMovingLayerEdits[] = {
    {"ATriggerJoiningTheBody",
     [](StaticScene& s, Rigidbody* body, GameObject*) -> Collider* {
         // A trigger from the start: made one later, it would leave the body's shape for a part.
         GameObject* t = s.world.Create("NewTrigger", body->transform());
         t->SetActive(false);
         t->SetLayer(kNewLayer);
         auto* c = t->AddComponent<BoxCollider>();
         c->SetIsTrigger(true);
         t->SetActive(true);
         return c;
     }},
    {"ItsTriggerMovedToTheLayer",
     [](StaticScene&, Rigidbody*, GameObject* part) -> Collider* {
         part->SetLayer(kNewLayer);
         return part->GetComponent<Collider>();
     }},
    {"ASolidPartAddedToTheBody",
     [](StaticScene& s, Rigidbody* body, GameObject*) -> Collider* {
         GameObject* t = s.world.Create("NewPart", body->transform());
         t->SetLayer(kNewLayer);
         t->transform()->SetLocalPosition(Vector3(0, 0.75f, 0));
         return t->AddComponent<BoxCollider>();
     }},
    {"ANewBody",
     [](StaticScene& s, Rigidbody*, GameObject*) -> Collider* {
         GameObject* b = s.Box(Vector3(2, 5, 0), Vector3::one, true, kNewLayer);
         b->GetComponent<Rigidbody>()->useGravity = false;
         return b->GetComponent<Collider>();
     }},
};
INSTANTIATE_TEST_SUITE_P(Bodies, MovingLayerEdits, ::testing::ValuesIn(kMovingLayerEdits),
                         [](const ::testing::TestParamInfo<MovingLayerEdit>& info) {
                             return info.param.name;
                         });

}  // namespace

}  // namespace physics_test
