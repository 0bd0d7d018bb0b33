// Bullet's narrow phase between two compounds (every collision object of ours holds one), and a way to
// tell, before calling it, that it would find nothing and change nothing. A body standing on wheels (rays,
// not colliders) pairs with the ground's boxes under it all the time, though nothing of it reaches them:
// Bullet would test each static child's box against the body's box, find no overlap and return.
// Private to engine/physics/, as Bullet is.
#pragma once
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <new>
#include <typeinfo>

#include "engine/physics/BtLanes.h"

namespace engine {

// A box's box at pose t, as btBoxShape::getAabb works it out: the half extents without the margin, grown
// by it, through the absolute basis about the origin; the same products summed in the same order, in lanes.
inline void BoxBounds(const btBoxShape& box, const btTransform& t, btVector3& lo, btVector3& hi) {
    const btScalar m = box.getMargin();
    const btVector3 half = box.getHalfExtentsWithoutMargin() + btVector3(m, m, m);
    const BasisColumns c(t.getBasis());
    const __m128 noSign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 reach = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(half.x()), _mm_and_ps(c.c0, noSign)),
                              _mm_mul_ps(_mm_set1_ps(half.y()), _mm_and_ps(c.c1, noSign)));
    reach = _mm_add_ps(reach, _mm_mul_ps(_mm_set1_ps(half.z()), _mm_and_ps(c.c2, noSign)));
    const __m128 at = _mm_loadu_ps(t.getOrigin().m_floats);
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, _mm_sub_ps(at, reach));
    _mm_store_ps(h, _mm_add_ps(at, reach));
    lo.setValue(l[0], l[1], l[2]);
    hi.setValue(h[0], h[1], h[2]);
}

// A child's box at pose t, as its getAabb gives it; a box (the static colliders' usual shape) without the
// virtual call.
inline void ChildBounds(const btCollisionShape* s, const btTransform& t, btVector3& lo, btVector3& hi) {
    if (s->getShapeType() == BOX_SHAPE_PROXYTYPE)
        BoxBounds(*static_cast<const btBoxShape*>(s), t, lo, hi);
    else
        s->getAabb(t, lo, hi);
}

// Bullet's compound-compound algorithm as it is, only opened up to the question above.
class CompoundPairAlgorithm final : public btCompoundCompoundCollisionAlgorithm {
public:
    using btCompoundCompoundCollisionAlgorithm::btCompoundCompoundCollisionAlgorithm;

    // Made for every pair of compounds, in place of Bullet's own: the same object in the same pool slot.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
            return new (mem) CompoundPairAlgorithm(ci, w0, w1, false);
        }
    };

    // Whether processCollision of o0 (the pair's first object) with o1, for contact points, would leave
    // every manifold, child algorithm and revision as they are. Decided for one case only: o0's compound
    // has no tree of its own, so Bullet walks its children one by one against o1's whole shape. It holds
    // no child algorithm from before (none with points to refresh, none to drop) and its revision is the
    // one they were made for; then a child does nothing unless its box at its pose meets o1's box, the
    // first test Bullet makes of it. `otherBox(lo, hi)` gives o1's shape's box at o1's pose, as
    // getAabb does; `product(a, b)` is a * b to the bit. The near callback's result widens no box (its
    // closest-point distance is zero).
    template <class OtherBox, class Product>
    bool FindsNothing(const btCollisionObject* o0, OtherBox otherBox, Product product) const {
        const auto* c0 = static_cast<const btCompoundShape*>(o0->getCollisionShape());
        if (m_isSwapped || c0->getDynamicAabbTree() || c0->getUpdateRevision() != m_compoundShapeRevision)
            return false;
        const int n = m_childCollisionAlgorithms.size();
        if (n != c0->getNumChildShapes()) return false;
        for (int i = 0; i < n; ++i)
            if (m_childCollisionAlgorithms[i]) return false;
        if (n == 0) return true;
        btVector3 lo1, hi1;
        otherBox(lo1, hi1);
        const btTransform& at = o0->getWorldTransform();
        for (int i = 0; i < n; ++i) {
            btVector3 lo0, hi0;
            ChildBounds(c0->getChildShape(i), product(at, c0->getChildTransform(i)), lo0, hi0);
            // Bullet's own test, so that a NaN counts as a meeting, as it does there.
            if (TestAabbAgainstAabb2(lo0, hi0, lo1, hi1)) return false;
        }
        return true;
    }
};

// A pool slot holds Bullet's algorithm of the largest size; ours must fit in the same.
static_assert(sizeof(CompoundPairAlgorithm) == sizeof(btCompoundCompoundCollisionAlgorithm),
              "the compound pair algorithm adds no fields");

// The near callback's shortcut for a pair Bullet has already made an algorithm for: true when its narrow
// phase would change nothing (see FindsNothing), so it need not run at all. Whether the objects need
// colliding does not matter: when they do not, Bullet does nothing either.
template <class OtherBox, class Product>
inline bool PairFindsNothing(const btBroadphasePair& pair, const btDispatcherInfo& info, OtherBox otherBox,
                             Product product) {
    const btCollisionAlgorithm* a = pair.m_algorithm;
    if (!a || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE ||
        typeid(*a) != typeid(CompoundPairAlgorithm))
        return false;
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    return static_cast<const CompoundPairAlgorithm*>(a)->FindsNothing(o0, otherBox, product);
}

// Every overlapping pair to the dispatcher's near callback, as Bullet's dispatch does it for a hashed pair
// cache whose pairs need no sorting: in the pair array's order, a pair removed only when the callback asks
// (the dispatcher's never does). Without Bullet's callback object and profile samples between; false, and
// nothing done, for any other cache or order.
inline bool DispatchPairsInOrder(btOverlappingPairCache* cache, btCollisionDispatcher& d,
                                 const btDispatcherInfo& info) {
    if (info.m_deterministicOverlappingPairs || typeid(*cache) != typeid(btHashedOverlappingPairCache))
        return false;
    btNearCallback near = d.getNearCallback();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) near(pairs[i], d, info);
    return true;
}

}  // namespace engine
