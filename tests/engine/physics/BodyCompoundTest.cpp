// A body's compound bounds itself with Bullet's own box to the last bit: the broadphase, and so the order
// pairs are found in, sees no difference.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/math/RandomSource.h"
#include "engine/physics/BodyCompound.h"

namespace {

using engine::BodyCompound;
using engine::RandomSource;

btQuaternion RandomRotation(RandomSource& random) {
    btQuaternion q(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                   random.Range(-1.0f, 1.0f));
    return q.length2() > 1e-6f ? q.normalized() : btQuaternion::getIdentity();
}

btVector3 RandomPoint(RandomSource& random, float reach) {
    return btVector3(random.Range(-reach, reach), random.Range(-reach, reach), random.Range(-reach, reach));
}

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, sizeof(a.m_floats)) == 0;
}

TEST(BodyCompoundTest, BoundsAreBulletsBoxToTheBitAtAnyPose) {
    struct Case {
        const char* what;
        int children;      // random boxes, spheres and capsules at random local poses
        float childReach;  // how far from the node frame they sit (m)
        float poseReach;   // how far from the origin the body is (m)
        float margin;      // the compound's own
    } cases[] = {
        {"no child", 0, 0, 100, 0.04f},
        {"one box at the node", 1, 0, 10, 0.04f},
        {"an aircraft's nine parts", 9, 8, 5000, 0.04f},
        {"parts far out, far away", 5, 60, 60000, 0.0f},
        {"a large margin", 3, 2, 1, 0.5f},
    };
    RandomSource random(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        BodyCompound compound(true);
        compound.setMargin(c.margin);
        for (int i = 0; i < c.children; ++i) {
            const float a = random.Range(0.1f, 3.0f), b = random.Range(0.1f, 3.0f);
            switch (i % 3) {
                case 0:
                    shapes.push_back(std::make_unique<btBoxShape>(btVector3(a, b, a + b)));
                    break;
                case 1:
                    shapes.push_back(std::make_unique<btSphereShape>(a));
                    break;
                default:
                    shapes.push_back(std::make_unique<btCapsuleShape>(a, b));
                    break;
            }
            btTransform at(RandomRotation(random), RandomPoint(random, c.childReach));
            compound.addChildShape(at, shapes.back().get());
        }
        compound.recalculateLocalAabb();
        const btCompoundShape& asBullet = compound;
        for (int i = 0; i < 2000; ++i) {
            btTransform pose(RandomRotation(random), RandomPoint(random, c.poseReach));
            if (i == 0) pose.setIdentity();
            btVector3 lo, hi, bulletLo, bulletHi;
            compound.Bounds(pose, lo, hi);
            asBullet.getAabb(pose, bulletLo, bulletHi);
            ASSERT_TRUE(SameBits(lo, bulletLo) && SameBits(hi, bulletHi))
                << "pose " << i << ": " << lo.x() << " " << lo.y() << " " << lo.z() << " / " << bulletLo.x()
                << " " << bulletLo.y() << " " << bulletLo.z();
        }
    }
}

}  // namespace

// The box kept from the last bound is of that pose and that compound alone: a change to the compound at the
// same pose is bounded afresh, whether the box was kept by the step's bounds or by the narrow phase's,
// and either asks after the other kept it.
// One of the two ways a compound is asked for its box.
using BoundsCall = void (BodyCompound::*)(const btTransform&, btVector3&, btVector3&) const;

static void ExpectKeptBoxFollowsTheCompound(BoundsCall keep, BoundsCall ask) {
    btBoxShape box(btVector3(1, 2, 3));
    btSphereShape sphere(4);
    BodyCompound compound(true);
    compound.addChildShape(btTransform::getIdentity(), &box);
    const btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.5f), btVector3(10, 20, 30));
    const btCompoundShape& asBullet = compound;
    struct Change {
        const char* what;
        void (*apply)(BodyCompound&, btCollisionShape&);
    } changes[] = {
        {"nothing", [](BodyCompound&, btCollisionShape&) {}},
        {"a child added far out",
         [](BodyCompound& c, btCollisionShape& s) {
             c.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(50, 0, 0)), &s);
         }},
        {"a child moved",
         [](BodyCompound& c, btCollisionShape&) {
             c.updateChildTransform(1, btTransform(btQuaternion::getIdentity(), btVector3(0, -40, 0)));
         }},
        {"a larger margin", [](BodyCompound& c, btCollisionShape&) { c.setMargin(0.7f); }},
        {"the child taken out again", [](BodyCompound& c, btCollisionShape& s) { c.removeChildShape(&s); }},
        {"every child taken out", [](BodyCompound& c, btCollisionShape&) { c.removeChildShapeByIndex(0); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        btVector3 lo, hi;
        (compound.*keep)(pose, lo, hi);
        change.apply(compound, sphere);
        btVector3 bulletLo, bulletHi;
        (compound.*ask)(pose, lo, hi);
        asBullet.getAabb(pose, bulletLo, bulletHi);
        EXPECT_TRUE(SameBits(lo, bulletLo) && SameBits(hi, bulletHi));
    }
}

TEST(BodyCompoundTest, AKeptBoxFollowsTheCompoundAtOnePose) {
    struct Asker {
        const char* what;
        BoundsCall keep, ask;
    } askers[] = {
        {"the step's bounds", &BodyCompound::Bounds, &BodyCompound::Bounds},
        {"the narrow phase's", &BodyCompound::BoundsForPair, &BodyCompound::BoundsForPair},
        {"kept by the step's, asked by the narrow phase", &BodyCompound::Bounds,
         &BodyCompound::BoundsForPair},
        {"kept by the narrow phase's, asked by the step", &BodyCompound::BoundsForPair,
         &BodyCompound::Bounds},
    };
    for (const Asker& asker : askers) {
        SCOPED_TRACE(asker.what);
        ExpectKeptBoxFollowsTheCompound(asker.keep, asker.ask);
    }
}
