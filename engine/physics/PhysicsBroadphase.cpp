#include "engine/physics/PhysicsBroadphase.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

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

// A node's box as two lanes of four: its corners as stored, fourth floats and all.
inline __m128 LoOf(const btDbvtVolume& v) {
    return _mm_loadu_ps(v.Mins().m_floats);
}
inline __m128 HiOf(const btDbvtVolume& v) {
    return _mm_loadu_ps(v.Maxs().m_floats);
}
inline __m128 Xyz() {
    return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
}
// Bullet merges and stores x, y and z alone: the box's fourth floats stay as they were.
inline void Store(btDbvtVolume& v, __m128 lo, __m128 hi) {
    const __m128 xyz = Xyz();
    const __m128 oldLo = LoOf(v), oldHi = HiOf(v);
    _mm_storeu_ps(v.tMins().m_floats, _mm_or_ps(_mm_and_ps(xyz, lo), _mm_andnot_ps(xyz, oldLo)));
    _mm_storeu_ps(v.tMaxs().m_floats, _mm_or_ps(_mm_and_ps(xyz, hi), _mm_andnot_ps(xyz, oldHi)));
}
// Bullet's merge of a node's children into its box: a < b ? a : b lane by lane (the first child's value
// on a tie, as minps gives), and the same for the maxima. True when the box changed (a NaN counts as a
// change, as Bullet's != finds).
inline bool Refit(btDbvtNode* n) {
    const btDbvtVolume& a = n->childs[0]->volume;
    const btDbvtVolume& b = n->childs[1]->volume;
    const __m128 lo = _mm_min_ps(LoOf(a), LoOf(b));
    const __m128 hi = _mm_max_ps(HiOf(a), HiOf(b));
    const int changed =
        _mm_movemask_ps(_mm_or_ps(_mm_cmpneq_ps(lo, LoOf(n->volume)), _mm_cmpneq_ps(hi, HiOf(n->volume))));
    Store(n->volume, lo, hi);
    return (changed & 7) != 0;
}
// Bullet's proximity of two boxes: the sums of their corners apart, |dx| + |dy| + |dz| in that order.
inline float Nearness(__m128 sum, const btDbvtVolume& b) {
    __m128 d = _mm_sub_ps(sum, _mm_add_ps(LoOf(b), HiOf(b)));
    d = _mm_and_ps(d, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    const __m128 s = _mm_add_ss(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(s, _mm_movehl_ps(d, d)));
}
// Bullet's overlap test of two boxes, x, y and z (a NaN meets nothing).
inline bool Meets(const btDbvtVolume& a, const btDbvtVolume& b) {
    const __m128 in = _mm_and_ps(_mm_cmple_ps(LoOf(a), HiOf(b)), _mm_cmpge_ps(HiOf(a), LoOf(b)));
    return (_mm_movemask_ps(in) & 7) == 7;
}
// a holds b, x, y and z (a NaN holds nothing).
inline bool Holds(const btDbvtVolume& a, const btDbvtVolume& b) {
    const __m128 in = _mm_and_ps(_mm_cmple_ps(LoOf(a), LoOf(b)), _mm_cmpge_ps(HiOf(a), HiOf(b)));
    return (_mm_movemask_ps(in) & 7) == 7;
}

// A node stored after its parent trades places with it, boxes and all, and the one now below is returned.
btDbvtNode* SortUp(btDbvtNode* n, btDbvtNode*& root) {
    btDbvtNode* p = n->parent;
    if (reinterpret_cast<uintptr_t>(p) <= reinterpret_cast<uintptr_t>(n)) return n;
    const int i = p->childs[1] == n ? 1 : 0;
    const int j = 1 - i;
    btDbvtNode* sibling = p->childs[j];
    btDbvtNode* up = p->parent;
    if (up)
        up->childs[up->childs[1] == p ? 1 : 0] = n;
    else
        root = n;
    sibling->parent = n;
    p->parent = n;
    n->parent = up;
    p->childs[0] = n->childs[0];
    p->childs[1] = n->childs[1];
    n->childs[0]->parent = p;
    n->childs[1]->parent = p;
    n->childs[i] = p;
    n->childs[j] = sibling;
    btSwap(p->volume, n->volume);
    return p;
}

}  // namespace

PhysicsBroadphase::PhysicsBroadphase() : btDbvtBroadphase(nullptr) {
    hashed_ = dynamic_cast<btHashedOverlappingPairCache*>(m_paircache);
}

void PhysicsBroadphase::NoteBox(const btVector3& lo, const btVector3& hi) {
    // Bullet grows a moved leaf by its margin and by the old box's size times the velocity prediction: a
    // coordinate past about 3e30 (or a NaN) might make a NaN of that. Scaled up, such a value is an infinity
    // or a NaN, and x - x is then a NaN; for any other value it is zero.
    const __m128 scale = _mm_set1_ps(1e8f);
    const __m128 a = _mm_mul_ps(_mm_loadu_ps(lo.m_floats), scale);
    const __m128 b = _mm_mul_ps(_mm_loadu_ps(hi.m_floats), scale);
    const __m128 zero = _mm_setzero_ps();
    const __m128 fine =
        _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(a, a), zero), _mm_cmpeq_ps(_mm_sub_ps(b, b), zero));
    const bool tidy =
        (_mm_movemask_ps(fine) & 7) == 7 && std::fabs(m_prediction) <= 1 && std::fabs(gDbvtMargin) <= 1;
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
        if (Meets(p->leaf->volume, box) && Holds(p->leaf->volume, box)) {
            ++m_updates_call;
            Restage(p, aabbMin, aabbMax);
            return;
        }
    }
    NoteBox(aabbMin, aabbMax);
    if (untidy_ || !hashed_) {
        ++bulletWalks_;
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // A moving proxy whose box left its leaf's but still meets it: Bullet grows the box by the margin and
    // by the old box's size times the velocity prediction, signed by the way it moved, and moves the leaf.
    btDbvt& moving = m_sets[DYNAMIC_SET];
    if (p->stage != STAGECOUNT && moving.m_lkhd < 0) {
        btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
        if (Meets(p->leaf->volume, box)) {
            ++m_updates_call;
            const btVector3 delta = aabbMin - p->m_aabbMin;
            btVector3 velocity(((p->m_aabbMax - p->m_aabbMin) / 2) * m_prediction);
            for (int i = 0; i < 3; ++i)
                if (delta[i] < 0) velocity[i] = -velocity[i];
            box.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
            box.SignedExpand(velocity);
            MoveLeaf(p->leaf, box);
            ++m_updates_done;
            Restage(p, aabbMin, aabbMax);
            m_needcleanup = true;
            FindPairs(p);
            return;
        }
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

void PhysicsBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // A deferred search, or boxes that may not nest, or a cache that defers its removals: Bullet's own.
    if (untidy_ || !hashed_ || m_deferedcollide || m_sets[DYNAMIC_SET].m_lkhd >= 0) {
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
        return;
    }
    OptimizeMoving(1 + (m_sets[DYNAMIC_SET].m_leaves * m_dupdates) / 100);
    if (m_fixedleft) {
        const int count = 1 + (m_sets[FIXED_SET].m_leaves * m_fupdates) / 100;
        m_sets[FIXED_SET].optimizeIncremental(count);
        m_fixedleft = btMax<int>(0, m_fixedleft - count);
    }
    // The proxies of the stage come round again, not updated since: to the fixed tree.
    m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
    if (btDbvtProxy* p = m_stageRoots[m_stageCurrent]) {
        do {
            btDbvtProxy* next = p->links[1];
            Unlink(p);
            p->stage = STAGECOUNT;
            LinkFirst(p);
            m_sets[DYNAMIC_SET].remove(p->leaf);
            const btDbvtVolume box = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
            p->leaf = m_sets[FIXED_SET].insert(box, p);
            p = next;
        } while (p);
        m_fixedleft = m_sets[FIXED_SET].m_leaves;
        m_needcleanup = true;
    }
    // A share of the pairs, from where the last pass stopped, looked at again: those apart are dropped.
    if (m_needcleanup) {
        btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
        if (pairs.size() > 0) {
            int n = btMin(pairs.size(), btMax<int>(m_newpairs, (pairs.size() * m_cupdates) / 100));
            for (int i = 0; i < n; ++i) {
                btBroadphasePair& pair = pairs[(m_cid + i) % pairs.size()];
                auto* a = static_cast<btDbvtProxy*>(pair.m_pProxy0);
                auto* b = static_cast<btDbvtProxy*>(pair.m_pProxy1);
                if (!Intersect(a->leaf->volume, b->leaf->volume)) {
                    m_paircache->removeOverlappingPair(a, b, dispatcher);
                    --n;
                    --i;
                }
            }
            m_cid = pairs.size() > 0 ? (m_cid + n) % pairs.size() : 0;
        }
    }
    ++m_pid;
    m_newpairs = 1;
    m_needcleanup = false;
    m_updates_ratio = m_updates_call > 0 ? m_updates_done / static_cast<btScalar>(m_updates_call) : 0;
    m_updates_done /= 2;
    m_updates_call /= 2;
}

void PhysicsBroadphase::OptimizeMoving(int passes) {
    btDbvt& tree = m_sets[DYNAMIC_SET];
    if (passes < 0) passes = tree.m_leaves;
    if (!tree.m_root || passes <= 0) return;
    // Two leaves under the root (one body and a trigger, say): a pass takes the leaf its path picks out of
    // the root and puts it back beside the other under the same node, second, the root's box their merge.
    btDbvtNode* root = tree.m_root;
    if (root->isinternal() && root->childs[0]->isleaf() && root->childs[1]->isleaf()) {
        do {
            btDbvtNode* leaf = root->childs[tree.m_opath & 1];
            btDbvtNode* other = root->childs[leaf == root->childs[1] ? 0 : 1];
            if (tree.m_free) btAlignedFree(tree.m_free);
            tree.m_free = nullptr;
            root->childs[0] = other;
            root->childs[1] = leaf;
            Store(root->volume, _mm_min_ps(LoOf(leaf->volume), LoOf(other->volume)),
                  _mm_max_ps(HiOf(leaf->volume), HiOf(other->volume)));
            ++tree.m_opath;
        } while (--passes);
        return;
    }
    do {
        btDbvtNode* node = tree.m_root;
        unsigned bit = 0;
        while (node->isinternal()) {
            node = SortUp(node, tree.m_root)->childs[(tree.m_opath >> bit) & 1];
            bit = (bit + 1) & (sizeof(unsigned) * 8 - 1);
        }
        const btDbvtVolume box = node->volume;
        MoveLeaf(node, box);
        ++tree.m_opath;
    } while (--passes);
}

void PhysicsBroadphase::MoveLeaf(btDbvtNode* leaf, const btDbvtVolume& box) {
    btDbvt& tree = m_sets[DYNAMIC_SET];
    // Out: its parent gives way to its sibling and is kept for the way back in (Bullet frees the node it
    // kept before), and the boxes above are refitted until one stays the same.
    btDbvtNode* spare = nullptr;
    if (leaf == tree.m_root) {
        tree.m_root = nullptr;
    } else {
        btDbvtNode* parent = leaf->parent;
        btDbvtNode* up = parent->parent;
        btDbvtNode* sibling = parent->childs[parent->childs[1] == leaf ? 0 : 1];
        if (up) {
            up->childs[up->childs[1] == parent ? 1 : 0] = sibling;
            sibling->parent = up;
            while (up && Refit(up)) up = up->parent;
        } else {
            tree.m_root = sibling;
            sibling->parent = nullptr;
        }
        if (tree.m_free) btAlignedFree(tree.m_free);
        tree.m_free = nullptr;
        spare = parent;
    }
    leaf->volume = box;
    if (!tree.m_root) {
        tree.m_root = leaf;
        leaf->parent = nullptr;
        return;
    }
    // In: down from the root to the nearer child each time (the second on a tie), then paired with the leaf
    // found there under the spare node, whose branch grows until a box already holds the one below.
    const __m128 sum = _mm_add_ps(LoOf(box), HiOf(box));
    btDbvtNode* at = tree.m_root;
    while (at->isinternal())
        at = at->childs[Nearness(sum, at->childs[0]->volume) < Nearness(sum, at->childs[1]->volume) ? 0 : 1];
    btDbvtNode* up = at->parent;
    btDbvtNode* node = spare;
    node->parent = up;
    Store(node->volume, _mm_min_ps(LoOf(leaf->volume), LoOf(at->volume)),
          _mm_max_ps(HiOf(leaf->volume), HiOf(at->volume)));
    if (up) up->childs[up->childs[1] == at ? 1 : 0] = node;
    node->childs[0] = at;
    at->parent = node;
    node->childs[1] = leaf;
    leaf->parent = node;
    if (!up) {
        tree.m_root = node;
        return;
    }
    for (; up && !Holds(up->volume, node->volume); up = up->parent) {
        Refit(up);
        node = up;
    }
}

void PhysicsBroadphase::Restage(btDbvtProxy* p, const btVector3& aabbMin, const btVector3& aabbMax) {
    Unlink(p);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    p->stage = m_stageCurrent;
    LinkFirst(p);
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
