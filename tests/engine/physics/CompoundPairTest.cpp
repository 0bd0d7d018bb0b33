// The near callback's shortcut for a pair of compounds that would find nothing, against Bullet's own narrow
// phase: two collision worlds driven through the same moves, one as Bullet ships and one with the shortcut,
// hold the same manifolds with the same points, in the same order, and the same child algorithms after every
// step. A shortcut taken once too often would drop a contact Bullet makes, or keep an algorithm it frees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/math/RandomSource.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace {

using engine::BodyCompound;
using engine::CompoundPairAlgorithm;
using engine::PairFindsNothing;

// Bullet's dispatcher with the physics world's shortcut in its near callback, counting the pairs it skips.
struct ShortcutDispatcher final : btCollisionDispatcher {
    explicit ShortcutDispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {
        registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &compoundPairs);
        setNearCallback(&Near);
    }
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        auto otherBox = [&](btVector3& lo, btVector3& hi) {
            if (const auto* body = dynamic_cast<const BodyCompound*>(o1->getCollisionShape()))
                body->Bounds(o1->getWorldTransform(), lo, hi);
            else
                o1->getCollisionShape()->getAabb(o1->getWorldTransform(), lo, hi);
        };
        auto product = [](const btTransform& a, const btTransform& b) {
            return engine::TransformProduct(a, b);
        };
        if (PairFindsNothing(pair, info, otherBox, product)) {
            ++static_cast<ShortcutDispatcher&>(d).skipped;
            return;
        }
        defaultNearCallback(pair, d, info);
    }
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* d) override {
        if (!engine::DispatchPairsInOrder(cache, *this, info))
            btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, d);
    }
    CompoundPairAlgorithm::CreateFunc compoundPairs;
    int skipped = 0;
};

struct Child {
    enum class Kind { Box, Sphere, Capsule } kind;
    btVector3 size;  // box half extents; sphere radius in x; capsule radius and height in x and y
    btVector3 at;
    btQuaternion turn = btQuaternion::getIdentity();
};

struct Piece {
    std::vector<Child> children;
    btTransform pose;
};

// One collision world with its ground pieces (compounds without a tree of their own, as a static collider's
// holder is) and one body (a body's compound, with its tree).
struct Scene {
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btCollisionWorld> world;  // goes first: it takes its objects out of the broadphase
    btCollisionObject* body = nullptr;

    Scene(bool shortcut, const std::vector<Piece>& ground, const std::vector<Child>& bodyParts,
          bool bodyFirst) {
        if (shortcut)
            dispatcher = std::make_unique<ShortcutDispatcher>(&config);
        else
            dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        world = std::make_unique<btCollisionWorld>(dispatcher.get(), &broadphase, &config);
        if (bodyFirst) AddBody(bodyParts);
        for (const Piece& p : ground) {
            compounds.push_back(
                std::make_unique<btCompoundShape>(false, static_cast<int>(p.children.size())));
            for (const Child& c : p.children) compounds.back()->addChildShape(Frame(c), Shape(c));
            Add(compounds.back().get(), p.pose, true);
        }
        if (!bodyFirst) AddBody(bodyParts);
    }
    int Skipped() const {
        const auto* d = dynamic_cast<const ShortcutDispatcher*>(dispatcher.get());
        return d ? d->skipped : 0;
    }

private:
    static btTransform Frame(const Child& c) { return btTransform(c.turn, c.at); }
    btCollisionShape* Shape(const Child& c) {
        switch (c.kind) {
            case Child::Kind::Box:
                shapes.push_back(std::make_unique<btBoxShape>(c.size));
                break;
            case Child::Kind::Sphere:
                shapes.push_back(std::make_unique<btSphereShape>(c.size.x()));
                break;
            case Child::Kind::Capsule:
                shapes.push_back(std::make_unique<btCapsuleShape>(c.size.x(), c.size.y()));
                break;
        }
        return shapes.back().get();
    }
    void AddBody(const std::vector<Child>& parts) {
        auto compound = std::make_unique<BodyCompound>(true);
        for (const Child& c : parts) compound->addChildShape(Frame(c), Shape(c));
        compounds.push_back(std::move(compound));
        body = Add(compounds.back().get(), btTransform::getIdentity(), false);
    }
    btCollisionObject* Add(btCompoundShape* shape, const btTransform& pose, bool fixed) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(pose);
        o->setUserIndex(static_cast<int>(objects.size()));
        if (fixed) {
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
            world->addCollisionObject(o.get());
        }
        objects.push_back(std::move(o));
        return objects.back().get();
    }
};

void PutBits(std::vector<uint32_t>& out, const void* p, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 4) {
        uint32_t v;
        std::memcpy(&v, static_cast<const char*>(p) + i, 4);
        out.push_back(v);
    }
}
void PutVector(std::vector<uint32_t>& out, const btVector3& v) {
    PutBits(out, v.m_floats, 3 * sizeof(btScalar));
}

// Everything the narrow phase keeps that the solver, the events or a later step can see: the manifolds in
// the dispatcher's order with their points, and per pair which child algorithms live, two levels down (a
// compound's child against the other compound, then against each of its children).
std::vector<uint32_t> State(const Scene& s) {
    std::vector<uint32_t> out;
    btDispatcher& d = *s.world->getDispatcher();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        out.push_back(static_cast<uint32_t>(m->getBody0()->getUserIndex()));
        out.push_back(static_cast<uint32_t>(m->getBody1()->getUserIndex()));
        out.push_back(static_cast<uint32_t>(m->getNumContacts()));
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            for (const btVector3* v : {&p.m_localPointA, &p.m_localPointB, &p.m_positionWorldOnA,
                                       &p.m_positionWorldOnB, &p.m_normalWorldOnB})
                PutVector(out, *v);
            PutBits(out, &p.m_distance1, sizeof(btScalar));
            for (int v : {p.m_partId0, p.m_partId1, p.m_index0, p.m_index1, p.m_lifeTime})
                out.push_back(static_cast<uint32_t>(v));
        }
    }
    const btBroadphasePairArray& pairs = s.world->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        out.push_back(static_cast<uint32_t>(o0->getUserIndex()));
        out.push_back(static_cast<uint32_t>(o1->getUserIndex()));
        out.push_back(pair.m_algorithm ? 1 : 0);
        if (!pair.m_algorithm) continue;
        // Every shape here is a compound: the pair's algorithm walks o0's children, each child's own
        // walks o1's.
        const auto* top = static_cast<const btCompoundCollisionAlgorithm*>(pair.m_algorithm);
        const int n0 = static_cast<const btCompoundShape*>(o0->getCollisionShape())->getNumChildShapes();
        const int n1 = static_cast<const btCompoundShape*>(o1->getCollisionShape())->getNumChildShapes();
        for (int a = 0; a < n0; ++a) {
            const auto* child = static_cast<const btCompoundCollisionAlgorithm*>(top->getChildAlgorithm(a));
            out.push_back(child ? 1 : 0);
            if (child)
                for (int b = 0; b < n1; ++b) out.push_back(child->getChildAlgorithm(b) ? 1 : 0);
        }
    }
    return out;
}

bool AnyPoints(const Scene& s) {
    btDispatcher& d = *s.world->getDispatcher();
    for (int i = 0; i < d.getNumManifolds(); ++i)
        if (d.getManifoldByIndexInternal(i)->getNumContacts() > 0) return true;
    return false;
}

using Kind = Child::Kind;

// A body like a vehicle on wheels: a hull high on its frame, a tail, and a skid hanging below, whose bottom
// is the body's lowest point, at its frame's origin.
const std::vector<Child> kHighBody = {
    {Kind::Box, btVector3(2.0f, 0.4f, 0.4f), btVector3(0, 1.5f, 0)},
    {Kind::Box, btVector3(0.6f, 0.5f, 0.1f), btVector3(-1.8f, 1.9f, 0),
     btQuaternion(btVector3(0, 0, 1), 0.3f)},
    {Kind::Sphere, btVector3(0.2f, 0, 0), btVector3(0.8f, 0.2f, 0)},
    {Kind::Capsule, btVector3(0.1f, 0.6f, 0), btVector3(0.2f, 1.0f, 0.3f),
     btQuaternion(btVector3(1, 0, 0), 1.2f)},
};

// The same with a second skid as low as the first, 1.6 m behind it.
std::vector<Child> TwoSkids() {
    std::vector<Child> parts = kHighBody;
    parts.push_back({Kind::Sphere, btVector3(0.2f, 0, 0), btVector3(-0.8f, 0.2f, 0)});
    return parts;
}

// A runway whose top is at y = 0, in land whose top is 0.6 m lower.
Piece Runway(float x = 0) {
    return {{{Kind::Box, btVector3(20, 0.5f, 5), btVector3(0, 0.25f, 0)}},
            btTransform(btQuaternion::getIdentity(), btVector3(x, -0.75f, 0))};
}
Piece Land() {
    return {{{Kind::Box, btVector3(100, 2, 100), btVector3(0, 0, 0)}},
            btTransform(btQuaternion::getIdentity(), btVector3(0, -2.6f, 0))};
}

btTransform At(float x, float y, float yaw = 0) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), yaw), btVector3(x, y, 0));
}

// Down from `from` at `rate` a step to `to`, held for `hold` steps, then up again at the same rate.
float DownAndUp(int step, float from, float to, float rate, int hold) {
    const int down = static_cast<int>(std::ceil((from - to) / rate));
    if (step <= down) return std::max(to, from - rate * static_cast<float>(step));
    if (step <= down + hold) return to;
    return std::min(from, to + rate * static_cast<float>(step - down - hold));
}

// The box the shortcut works out for a box child is Bullet's to the last bit, at any pose and margin: a
// box one ulp smaller could skip a pair Bullet would have touched.
TEST(CompoundPairTest, ABoxChildsBoxIsBulletsToTheBit) {
    engine::RandomSource random(11);
    auto same = [](const btVector3& a, const btVector3& b) {
        return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
    };
    for (float reach : {1.0f, 100.0f, 8000.0f, 60000.0f}) {
        SCOPED_TRACE(reach);
        for (int i = 0; i < 2000; ++i) {
            btBoxShape box(
                btVector3(random.Range(0.01f, 50.0f), random.Range(0.01f, 5.0f), random.Range(0.01f, 50.0f)));
            if (i % 3 == 0) box.setMargin(random.Range(0.0f, 0.5f));
            btQuaternion turn(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                              random.Range(-1.0f, 1.0f));
            turn = i % 4 == 0 || turn.length2() < 1e-6f ? btQuaternion::getIdentity() : turn.normalized();
            const btTransform pose(turn, btVector3(random.Range(-reach, reach), random.Range(-reach, reach),
                                                   random.Range(-reach, reach)));
            btVector3 lo, hi, bulletLo, bulletHi;
            engine::BoxBounds(box, pose, lo, hi);
            box.getAabb(pose, bulletLo, bulletHi);
            ASSERT_TRUE(same(lo, bulletLo) && same(hi, bulletHi)) << "box " << i;
        }
    }
}

TEST(CompoundPairTest, SameContactsAndAlgorithmsAsBulletsOwnNarrowPhase) {
    struct Case {
        const char* what;
        std::vector<Piece> ground;
        std::vector<Child> body;
        std::function<btTransform(int)> path;
        int steps;
        bool bodyFirst = false;     // its proxy first: the pair walks the body's tree, no shortcut
        bool shortcutTaken = true;  // some step takes the shortcut
    } cases[] = {
        {"settling onto the runway and lifting off again",
         {Runway(), Land()},
         kHighBody,
         [](int s) { return At(0, DownAndUp(s, 0.3f, -0.02f, 0.005f, 20)); },
         200},
        // Both pairs make their contacts in the same step: the manifolds come in the pairs' order.
        {"settling across the joint of two runways at once",
         {Runway(-20.2f), Runway(20.2f), Land()},
         TwoSkids(),
         [](int s) { return At(0, DownAndUp(s, 0.2f, -0.02f, 0.005f, 20)); },
         150},
        {"coming down a millimetre a step to touch",
         {Runway(), Land()},
         kHighBody,
         [](int s) { return At(0, DownAndUp(s, 0.08f, -0.004f, 0.001f, 10)); },
         200},
        {"parked on the runway, lifted clear, set down again",
         {Runway(), Land()},
         kHighBody,
         [](int s) {
             return At(0, s < 40 ? -0.01f : s < 80 ? 0.03f : -0.01f);
         },
         120},
        {"hovering over the runway's end, sliding off it and down onto the land",
         {Runway(), Land()},
         kHighBody,
         [](int s) {
             const float x = 18.0f + 0.05f * static_cast<float>(s);
             return At(x, x < 21.0f ? 0.02f : std::max(-0.62f, 0.02f - 0.01f * (x - 21.0f) / 0.05f));
         },
         200},
        {"turning on the spot just clear of the runway, then dipping in",
         {Runway(), Land()},
         kHighBody,
         [](int s) { return At(3, s < 60 ? 0.015f : -0.01f, 0.04f * static_cast<float>(s)); },
         100},
        {"over a turned slab and a boulder",
         {{{{Kind::Box, btVector3(3, 0.2f, 3), btVector3(0, 0, 0)}},
           btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), 0.1f), btVector3(0, -0.4f, 0))},
          {{{Kind::Sphere, btVector3(0.5f, 0, 0), btVector3(0, 0, 0)}},
           btTransform(btQuaternion::getIdentity(), btVector3(1.5f, -0.55f, 0))}},
         kHighBody,
         [](int s) { return At(0.02f * static_cast<float>(s), DownAndUp(s, 0.3f, -0.1f, 0.01f, 30)); },
         150},
        // The kerb stands 0.2 m above the slab: the body meets the third part first.
        {"over one piece of ground of three parts: a far block, a slab and a kerb across it",
         {{{{Kind::Box, btVector3(1, 1, 1), btVector3(30, 5, 0)},
            {Kind::Box, btVector3(4, 0.3f, 4), btVector3(0, -0.3f, 0)},
            {Kind::Capsule, btVector3(0.1f, 2, 0), btVector3(0.5f, 0.1f, 0),
             btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI)}},
           btTransform::getIdentity()}},
         kHighBody,
         [](int s) { return At(0, DownAndUp(s, 0.3f, -0.05f, 0.005f, 20)); },
         200},
        {"settling with the body made before the ground",
         {Runway(), Land()},
         kHighBody,
         [](int s) { return At(0, DownAndUp(s, 0.3f, -0.02f, 0.005f, 20)); },
         200,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene bullet(false, c.ground, c.body, c.bodyFirst);
        Scene ours(true, c.ground, c.body, c.bodyFirst);
        int touching = 0;
        for (int step = 0; step < c.steps; ++step) {
            SCOPED_TRACE(step);
            const btTransform pose = c.path(step);
            for (Scene* s : {&bullet, &ours}) {
                s->body->setWorldTransform(pose);
                s->world->performDiscreteCollisionDetection();
            }
            ASSERT_EQ(State(bullet), State(ours));
            touching += AnyPoints(bullet) ? 1 : 0;
        }
        EXPECT_GT(touching, 0) << "the body never touched the ground";
        if (c.shortcutTaken) {
            EXPECT_GT(ours.Skipped(), 0) << "no step took the shortcut";
        }
    }
}

}  // namespace

namespace physics_test {

// The same through the physics world: a body on three skids that hang well below the rest of it, dropped a
// hand's breadth onto a runway laid in land. The broadphase pairs it with both some steps before anything
// touches, and the skids' contacts must still come on the step they meet the runway, and hold the body.
TEST_F(PhysicsTest, ABodyDroppedOnItsSkidsRestsOnTheRunwayWithoutSinkingIn) {
    Box(Vector3(0, -0.5f, 0), Vector3(40, 1, 10), false);    // top at 0
    Box(Vector3(0, -2.6f, 0), Vector3(200, 4, 200), false);  // top at -0.6
    GameObject* go = world.Create("Body");
    go->SetActive(false);
    go->transform()->SetPosition(Vector3(0, 0.1f, 0));
    auto* fuselage = go->AddComponent<BoxCollider>();
    fuselage->SetCenter(Vector3(0, 1.5f, 0));
    fuselage->SetSize(Vector3(4, 0.8f, 0.8f));
    // Skid bottoms at the body's origin.
    for (const Vector3& at : {Vector3(1.5f, 0.2f, 0), Vector3(-1, 0.2f, 1), Vector3(-1, 0.2f, -1)}) {
        GameObject* skid = world.Create("Skid", go->transform());
        skid->transform()->SetLocalPosition(at);
        skid->AddComponent<SphereCollider>()->SetRadius(0.2f);
    }
    auto* rb = go->AddComponent<Rigidbody>();
    go->SetActive(true);
    float lowest = go->transform()->position().y;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        lowest = std::min(lowest, go->transform()->position().y);
    }
    EXPECT_GT(lowest, -0.03f) << "the skids sank into the runway";
    EXPECT_NEAR(go->transform()->position().y, 0.0f, 0.02f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.01f);
}

}  // namespace physics_test
