// Bullet's narrow phase between two compounds (every collision object of ours holds one), and a way to
// tell, before calling it, that it would find nothing and change nothing. An aircraft on its gear pairs
// with the runway's and the land's boxes all the time, though its wheels are rays and its fuselage is well
// clear: Bullet would test each static child's box against the body's box, find no overlap and return.
// Private to engine/physics/, as Bullet is.
#pragma once
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <new>
#include <typeinfo>

namespace engine {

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
            c0->getChildShape(i)->getAabb(product(at, c0->getChildTransform(i)), lo0, hi0);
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

}  // namespace engine
