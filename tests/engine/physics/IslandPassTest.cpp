// The step's island pass against Bullet's own, run from the same state between steps of a world whose
// objects come and go, sleep, touch, turn kinematic and are met by rays: the same island, solver-body and
// hit-fraction fields on every object, and the same union of islands; and static colliders stay at rest.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct Fields {
    int tag, companion;
    uint32_t hitBits;
};

std::vector<Fields> ObjectFields(btCollisionWorld& w) {
    std::vector<Fields> out;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = w.getCollisionObjectArray()[i];
        Fields f{o->getIslandTag(), o->getCompanionId(), 0};
        const float hit = o->getHitFraction();
        std::memcpy(&f.hitBits, &hit, sizeof(hit));
        out.push_back(f);
    }
    return out;
}

void Restore(btCollisionWorld& w, const std::vector<Fields>& fields) {
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = w.getCollisionObjectArray()[i];
        float hit;
        std::memcpy(&hit, &fields[static_cast<size_t>(i)].hitBits, sizeof(hit));
        o->setIslandTag(fields[static_cast<size_t>(i)].tag);
        o->setCompanionId(fields[static_cast<size_t>(i)].companion);
        o->setHitFraction(hit);
    }
}

// Every field either pass writes: per object, then the union's elements.
std::vector<int> Outcome(PhysicsDynamicsWorld& w) {
    std::vector<int> out;
    for (const Fields& f : ObjectFields(w)) {
        out.push_back(f.tag);
        out.push_back(f.companion);
        out.push_back(static_cast<int>(f.hitBits));
    }
    btUnionFind& sets = w.getSimulationIslandManager()->getUnionFind();
    for (int i = 0; i < sets.getNumElements(); ++i) {
        out.push_back(sets.getElement(i).m_id);
        out.push_back(sets.getElement(i).m_sz);
    }
    return out;
}

class IslandPassTest : public PhysicsTest {
protected:
    PhysicsDynamicsWorld& Dynamics() { return *PhysicsWorld::Of(world).impl().dynamics; }
    // Both passes from the state the next step would start from.
    void ExpectBulletsIslands(const char* when) {
        PhysicsDynamicsWorld& w = Dynamics();
        const std::vector<Fields> before = ObjectFields(w);
        w.calculateSimulationIslands();
        const std::vector<int> ours = Outcome(w);
        Restore(w, before);
        w.BulletIslandPass();
        EXPECT_EQ(ours, Outcome(w)) << when;
    }
    void StepsChecked(int n, const char* when) {
        for (int i = 0; i < n; ++i) {
            Steps(1);
            ExpectBulletsIslands(when);
            ExpectRestingStaticsAtRest(when);
        }
    }
    // A static collider at rest is never woken (by contacts, islands, carriers or rays), so its box never
    // needs a step's update.
    void ExpectRestingStaticsAtRest(const char* when) {
        PhysicsDynamicsWorld& w = Dynamics();
        for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = w.getCollisionObjectArray()[i];
            if (o->getInternalType() != btCollisionObject::CO_COLLISION_OBJECT || !o->isStaticObject())
                continue;
            if (o->hasContactResponse()) {
                EXPECT_EQ(o->getActivationState(), ISLAND_SLEEPING) << when;
            } else {
                EXPECT_TRUE(o->isActive()) << "a trigger stays awake: " << when;
            }
        }
    }
};

TEST_F(IslandPassTest, MatchesBulletsPassAsTheWorldChanges) {
    Ground();
    for (int i = 0; i < 6; ++i) Box(Vector3(-15.0f + 6.0f * i, 1, -15), Vector3(2, 2, 2), false);
    Box(Vector3(10, 2, 10), Vector3(4, 4, 4), false, 0, true);  // a trigger
    // Two boxes stacked share an island; a third rests alone.
    Box(Vector3(0, 0.5f, 0), Vector3::one, true);
    auto* top = Box(Vector3(0, 1.55f, 0), Vector3::one, true)->GetComponent<Rigidbody>();
    Box(Vector3(5, 0.5f, 0), Vector3::one, true);
    // A carrier with a rider.
    GameObject* platform = Box(Vector3(-8, 0.25f, 8), Vector3(4, 0.5f, 4), true);
    auto* carrier = platform->GetComponent<Rigidbody>();
    carrier->isKinematic = true;
    Box(Vector3(-8, 1.0f, 8), Vector3::one, true);
    Rigidbody* free = FreeBody();
    free->SetVelocity(Vector3(0, 0, 1));

    StepsChecked(5, "settling");
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    GameObject* late = nullptr;
    const std::vector<Change> changes = {
        {"a ray between steps",
         [&] {
             RaycastHit hit;
             EXPECT_TRUE(Physics::Raycast(Vector3(-15, 10, -15), Vector3::down, hit));
         }},
        {"the carrier moves", [&] { carrier->MovePosition(carrier->position() + Vector3(0.02f, 0, 0)); }},
        {"a body added", [&] { late = Box(Vector3(5, 1.55f, 0), Vector3::one, true); }},
        {"a static collider added", [&] { Box(Vector3(12, 1, -12), Vector3(2, 2, 2), false); }},
        {"a body turned kinematic", [&] { free->isKinematic = true; }},
        {"a body removed", [&] { world.DestroyImmediate(late); }},
        {"a kinematic body turned dynamic", [&] { free->isKinematic = false; }},
    };
    for (const Change& c : changes) {
        c.apply();
        ExpectBulletsIslands(c.what);
        StepsChecked(3, c.what);
    }
    StepsChecked(80, "falling asleep");
    EXPECT_TRUE(top->IsSleeping()) << "the passes met sleeping islands too";
}

}  // namespace
}  // namespace physics_test
