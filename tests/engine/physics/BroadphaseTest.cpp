// The physics world's broadphase against Bullet's own, driven side by side through the same moves: the same
// trees, node for node, and the same pairs in the same order after every move, so the manifolds, and with
// them the solver's results, come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/RandomSource.h"
#include "engine/physics/PhysicsBroadphase.h"

namespace {

using engine::PhysicsBroadphase;
using engine::RandomSource;

// What a proxy stands for: static ones never pair with each other, nor do two of one group (a body's parts).
struct Owner {
    int group = -1;
    bool fixed = false;
};

struct OwnerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const Owner*>(p0->m_clientObject);
        const auto* b = static_cast<const Owner*>(p1->m_clientObject);
        if (a->fixed && b->fixed) return false;
        return a->group < 0 || a->group != b->group;
    }
};

void PutBits(std::vector<uint32_t>& out, const btDbvtVolume& v) {
    for (const btVector3* p : {&v.Mins(), &v.Maxs()})
        for (int i = 0; i < 3; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &(*p)[i], sizeof(bits));
            out.push_back(bits);
        }
}

void PutTree(std::vector<uint32_t>& out, const btDbvtNode* n) {
    if (!n) {
        out.push_back(2);
        return;
    }
    out.push_back(n->isleaf() ? 1 : 0);
    PutBits(out, n->volume);
    if (n->isleaf()) {
        out.push_back(static_cast<uint32_t>(static_cast<btBroadphaseProxy*>(n->data)->m_uniqueId));
        return;
    }
    PutTree(out, n->childs[0]);
    PutTree(out, n->childs[1]);
}

std::vector<uint32_t> Pairs(btDbvtBroadphase& bp) {
    std::vector<uint32_t> out;
    btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        out.push_back(static_cast<uint32_t>(pairs[i].m_pProxy0->m_uniqueId));
        out.push_back(static_cast<uint32_t>(pairs[i].m_pProxy1->m_uniqueId));
    }
    return out;
}

// Everything Bullet's broadphase keeps that a later step or query can see.
std::vector<uint32_t> State(btDbvtBroadphase& bp) {
    std::vector<uint32_t> out = Pairs(bp);
    for (int v : {bp.m_newpairs, bp.m_cid, bp.m_stageCurrent, bp.m_fixedleft, bp.m_gid, bp.m_pid,
                  static_cast<int>(bp.m_needcleanup), static_cast<int>(bp.m_updates_call),
                  static_cast<int>(bp.m_updates_done)})
        out.push_back(static_cast<uint32_t>(v));
    uint32_t ratio;
    std::memcpy(&ratio, &bp.m_updates_ratio, sizeof(ratio));
    out.push_back(ratio);
    for (const btDbvt& tree : bp.m_sets) {
        out.push_back(static_cast<uint32_t>(tree.m_leaves));
        out.push_back(tree.m_opath);
        PutTree(out, tree.m_root);
    }
    for (const btDbvtProxy* stage : bp.m_stageRoots) {
        const btDbvtProxy* before = nullptr;
        for (const btDbvtProxy* p = stage; p; before = p, p = p->links[1]) {
            out.push_back(static_cast<uint32_t>(p->m_uniqueId));
            out.push_back(p->links[0] == before ? 1 : 0);
            PutBits(out, btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax));
        }
        out.push_back(~0u);
    }
    return out;
}

struct Body {
    Owner owner;
    btVector3 at, half, velocity;
    int restFor = 0;  // steps left without a box update
    btBroadphaseProxy* inBullet = nullptr;
    btBroadphaseProxy* inOurs = nullptr;
};

TEST(BroadphaseTest, SamePairsInTheSameOrderAsBulletsOwn) {
    struct Case {
        const char* what;
        int bodies;
        int statics;      // never moved after the start, grouped in no body
        float spread;     // half width of the cube they start in (m)
        float size;       // largest half extent (m)
        float speed;      // largest move per step (m)
        float restOdds;   // a body stops for a few steps (to the fixed tree and back)
        float jumpOdds;   // a body jumps far (its new box misses its old one)
        float churnOdds;  // a body is taken out and put back
        int steps;
        bool meets;          // moved boxes meet new ones
        bool severalAtOnce;  // and several new ones at once in the moving tree: Bullet's own walk adds them
        int lostAt = -1;     // the step a body's box spans +-lostTo along lostAxis (-1: never)
        float lostTo = 0;
        int lostAxis = 0;
        // Places, sizes and moves in whole metres: boxes as near one child as the other are common, and the
        // tie must go Bullet's way.
        bool wholeMetres = false;
    } cases[] = {
        {"a fleet far apart, flying", 60, 8, 2000, 12, 2.5f, 0.0f, 0.0f, 0.0f, 200, false, false},
        {"a crowd jostling", 80, 10, 12, 2, 0.4f, 0.05f, 0.01f, 0.005f, 300, true, true},
        {"a pile settling and waking", 60, 4, 6, 1, 0.05f, 0.2f, 0.0f, 0.0f, 300, true, false},
        {"parts of bodies, jumping and churning", 50, 6, 30, 4, 1.5f, 0.1f, 0.05f, 0.02f, 300, true, true},
        {"a crowd with a body lost to NaNs", 60, 6, 10, 2, 0.4f, 0.05f, 0.01f, 0.0f, 200, true, false, 50,
         std::nanf("")},
        {"a crowd with a body thrown out of all bounds", 60, 6, 10, 2, 0.4f, 0.05f, 0.01f, 0.0f, 200, true,
         false, 50, 3e38f},
        {"a crowd with a body lost to NaNs along z", 60, 6, 10, 2, 0.4f, 0.05f, 0.01f, 0.0f, 200, true, false,
         50, std::nanf(""), 2},
        {"a fleet on whole metres", 60, 4, 40, 3, 2, 0.02f, 0.0f, 0.0f, 200, true, false, -1, 0, 0, true},
        // A moving tree of one or two leaves, as one aircraft over a field makes it.
        {"two bodies over a few statics", 2, 3, 30, 4, 1.5f, 0.1f, 0.05f, 0.02f, 300, true, false},
    };
    RandomSource random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        btDbvtBroadphase bullet;
        PhysicsBroadphase ours;
        OwnerFilter filter;
        bullet.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        ours.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        std::vector<std::unique_ptr<Body>> bodies;
        auto add = [&](Body& b) {
            const btVector3 lo = b.at - b.half, hi = b.at + b.half;
            b.inBullet = bullet.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, &b.owner, 1, -1, nullptr);
            b.inOurs = ours.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, &b.owner, 1, -1, nullptr);
        };
        auto place = [&](Body& b, const btVector3& lo, const btVector3& hi) {
            bullet.setAabb(b.inBullet, lo, hi, nullptr);
            ours.setAabb(b.inOurs, lo, hi, nullptr);
        };
        auto whole = [&](float v) { return c.wholeMetres ? std::round(v) : v; };
        auto randomPoint = [&](float reach) {
            return btVector3(whole(random.Range(-reach, reach)), whole(random.Range(-reach, reach)),
                             whole(random.Range(-reach, reach)));
        };
        auto randomHalf = [&]() {
            return c.wholeMetres ? std::max(1.0f, std::round(random.Range(0.1f, c.size)))
                                 : random.Range(0.1f, c.size);
        };
        for (int i = 0; i < c.bodies + c.statics; ++i) {
            auto b = std::make_unique<Body>();
            b->owner.fixed = i >= c.bodies;
            // A few bodies of two or three parts moving together.
            b->owner.group = b->owner.fixed ? -1 : (i % 7 < 3 ? i / 7 : 100 + i);
            b->at = randomPoint(c.spread);
            b->half = btVector3(randomHalf(), randomHalf(), randomHalf());
            b->velocity = b->owner.fixed ? btVector3(0, 0, 0) : randomPoint(c.speed);
            add(*b);
            bodies.push_back(std::move(b));
        }
        int singleNewPairs = 0, severalNewPairs = 0;
        for (int step = 0; step < c.steps; ++step) {
            for (auto& bp : bodies) {
                Body& b = *bp;
                if (b.owner.fixed) continue;
                if (b.restFor > 0) {
                    --b.restFor;
                    continue;
                }
                if (random.value() < c.restOdds) b.restFor = random.Range(1, 6);
                if (random.value() < c.churnOdds) {
                    bullet.destroyProxy(b.inBullet, nullptr);
                    ours.destroyProxy(b.inOurs, nullptr);
                    b.at = randomPoint(c.spread);
                    add(b);
                    continue;
                }
                const btVector3 from = b.at;
                if (random.value() < c.jumpOdds) b.at = randomPoint(c.spread);
                b.at += b.velocity;
                // Kept within the cube they started in.
                for (int i = 0; i < 3; ++i)
                    if (std::abs(b.at[i]) > c.spread) b.velocity[i] = -b.velocity[i];
                if (random.value() < 0.1f) b.velocity = randomPoint(c.speed);
                // As a step updates an awake body: its box over the move, then at its new pose alone.
                btVector3 lo = b.at - b.half, hi = b.at + b.half;
                btVector3 sweptLo = lo, sweptHi = hi;
                sweptLo.setMin(from - b.half);
                sweptHi.setMax(from + b.half);
                if (&b == bodies.front().get() && step == c.lostAt) {
                    lo[c.lostAxis] = -c.lostTo;
                    hi[c.lostAxis] = c.lostTo;
                    sweptLo[c.lostAxis] = -c.lostTo;
                    sweptHi[c.lostAxis] = c.lostTo;
                }
                const int before = bullet.getOverlappingPairCache()->getNumOverlappingPairs();
                place(b, sweptLo, sweptHi);
                const int added = bullet.getOverlappingPairCache()->getNumOverlappingPairs() - before;
                singleNewPairs += added == 1;
                severalNewPairs += added > 1;
                ASSERT_EQ(Pairs(bullet), Pairs(ours)) << "step " << step;
                ASSERT_EQ(bullet.m_newpairs, ours.m_newpairs) << "step " << step;
                place(b, lo, hi);
            }
            bullet.calculateOverlappingPairs(nullptr);
            ours.calculateOverlappingPairs(nullptr);
            ASSERT_EQ(State(bullet), State(ours)) << "step " << step;
        }
        // The moves the case is for did happen.
        if (c.meets) {
            EXPECT_GT(singleNewPairs, 0);
        }
        if (c.severalAtOnce) {
            EXPECT_GT(severalNewPairs, 0);
            EXPECT_GT(ours.bulletWalks(), 0);
        }
        for (auto& b : bodies) {
            bullet.destroyProxy(b->inBullet, nullptr);
            ours.destroyProxy(b->inOurs, nullptr);
        }
    }
}

}  // namespace
