#include "engine/physics/PhysicsBroadphase.h"

#include <cmath>

namespace engine {

namespace {

// What Bullet does with each pair of leaves its walks meet: the pair added, lower id first, and counted
// (the count sizes the next cleanup of pairs whose boxes parted).
struct PairAdder final : btDbvt::ICollide {
    btDbvtBroadphase& bp;
    explicit PairAdder(btDbvtBroadphase& b) : bp(b) {}
    void Process(const btDbvtNode* na, const btDbvtNode* nb) override {
        if (na == nb) return;
        auto* pa = static_cast<btDbvtProxy*>(na->data);
        auto* pb = static_cast<btDbvtProxy*>(nb->data);
        if (pa->m_uniqueId > pb->m_uniqueId) btSwap(pa, pb);
        bp.m_paircache->addOverlappingPair(pa, pb);
        ++bp.m_newpairs;
    }
};

}  // namespace

PhysicsBroadphase::PhysicsBroadphase() : btDbvtBroadphase(nullptr) {
    hashed_ = dynamic_cast<btHashedOverlappingPairCache*>(m_paircache);
}

void PhysicsBroadphase::NoteBox(const btVector3& lo, const btVector3& hi) {
    // Bullet grows a moved leaf by its margin and by the old box's size times the velocity prediction: a
    // coordinate past about 3e30 (or a NaN) might make a NaN of that. Scaled up, such a value is an infinity
    // or a NaN, and x - x is then a NaN.
    float spill = 0;
    for (int i = 0; i < 3; ++i) {
        const float a = lo[i] * 1e8f, b = hi[i] * 1e8f;
        spill += (a - a) + (b - b);
    }
    const bool tidy = spill == 0 && std::fabs(m_prediction) <= 1 && std::fabs(gDbvtMargin) <= 1;
    untidy_ = untidy_ || !tidy;
}

btBroadphaseProxy* PhysicsBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int shapeType, void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask, btDispatcher* dispatcher) {
    NoteBox(aabbMin, aabbMax);
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void PhysicsBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    // A moving proxy whose new box stays inside its leaf's (a box then as tidy as the leaf): Bullet leaves
    // the trees and pairs alone, and only counts the update, keeps the box and puts the proxy first in
    // this stage's list (the order proxies settle into the fixed tree in).
    if (!untidy_ && p->stage != STAGECOUNT) {
        const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
        if (Intersect(p->leaf->volume, box) && p->leaf->volume.Contain(box)) {
            ++m_updates_call;
            Unlink(p);
            p->m_aabbMin = aabbMin;
            p->m_aabbMax = aabbMax;
            p->stage = m_stageCurrent;
            LinkFirst(p);
            return;
        }
    }
    NoteBox(aabbMin, aabbMax);
    if (untidy_ || !hashed_) {
        ++bulletWalks_;
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet moves the leaf, and asks for a cleanup when it looks for pairs: with the search deferred
    // (as it would be to the next collide) it looks for none, and the search is done here.
    const bool cleanupAsked = m_needcleanup;
    m_needcleanup = false;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    const bool search = m_needcleanup;
    m_needcleanup = m_needcleanup || cleanupAsked;
    if (search) FindPairs(p);
}

void PhysicsBroadphase::Unlink(btDbvtProxy* p) {
    btDbvtProxy* before = p->links[0];
    btDbvtProxy* after = p->links[1];
    (before ? before->links[1] : m_stageRoots[p->stage]) = after;
    if (after) after->links[0] = before;
}

void PhysicsBroadphase::LinkFirst(btDbvtProxy* p) {
    btDbvtProxy*& first = m_stageRoots[p->stage];
    p->links[0] = nullptr;
    p->links[1] = first;
    if (first) first->links[0] = p;
    first = p;
}

bool PhysicsBroadphase::IsNewPair(btDbvtProxy* a, btDbvtProxy* b) const {
    if (a->m_uniqueId > b->m_uniqueId) btSwap(a, b);
    return hashed_->needsBroadphaseCollision(a, b) && !hashed_->findPair(a, b);
}

void PhysicsBroadphase::FindPairs(btDbvtProxy* proxy) {
    PairAdder adder(*this);
    // The fixed tree first, as Bullet walks it.
    btDbvt& fixed = m_sets[FIXED_SET];
    if (fixed.m_root && Intersect(fixed.m_root->volume, proxy->leaf->volume))
        fixed.collideTTpersistentStack(fixed.m_root, proxy->leaf, adder);
    // The moving tree, from the proxy's leaf up (it sits in that tree once moved).
    const btDbvtNode* leaf = proxy->leaf;
    const btDbvtVolume& box = leaf->volume;
    met_.clear();
    for (const btDbvtNode* n = leaf; n->parent; n = n->parent) {
        const btDbvtNode* up = n->parent;
        const btDbvtNode* other = up->childs[up->childs[0] == n ? 1 : 0];
        if (!Intersect(other->volume, box)) continue;
        stack_.clear();
        stack_.push_back(other);
        while (!stack_.empty()) {
            const btDbvtNode* m = stack_.back();
            stack_.pop_back();
            if (!Intersect(m->volume, box)) continue;
            if (m->isinternal()) {
                stack_.push_back(m->childs[0]);
                stack_.push_back(m->childs[1]);
            } else {
                met_.push_back(static_cast<btDbvtProxy*>(m->data));
            }
        }
    }
    if (met_.empty()) return;
    btDbvtProxy* fresh = nullptr;
    for (btDbvtProxy* p : met_) {
        if (!IsNewPair(proxy, p)) continue;
        if (fresh) {
            ++bulletWalks_;
            btDbvt& moving = m_sets[DYNAMIC_SET];
            moving.collideTTpersistentStack(moving.m_root, leaf, adder);
            return;
        }
        fresh = p;
    }
    // The pairs already there (or turned away by the filter) are only counted.
    m_newpairs += static_cast<int>(met_.size());
    if (fresh) {
        btDbvtProxy* a = proxy;
        if (a->m_uniqueId > fresh->m_uniqueId) btSwap(a, fresh);
        m_paircache->addOverlappingPair(a, fresh);
    }
}

}  // namespace engine
