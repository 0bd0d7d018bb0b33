// Scene queries: rays, sweeps and overlaps, filtered by layer, trigger policy and excluded colliders
// before the narrow phase.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

#include "engine/physics/HeightFieldShape.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

struct QueryFilter {
    const PhysicsWorld::Impl* impl;
    int mask;
    bool triggers;
    const std::set<int>* exclude = nullptr;
    int skipBody = -1;  // a body slot whose colliders (compound and standalone) are not hit
    // Object level, before any narrow phase: a standalone collider is decided here, a body passes when
    // one of its children's layers is in the mask.
    bool Object(const btCollisionObject* o) const {
        if (!IsOurs(o)) return false;
        if (skipBody >= 0 && o->getUserIndex() == skipBody) return false;
        int slot = o->getUserIndex2();
        if (slot >= 0) return Slot(slot);
        int b = o->getUserIndex();
        return b >= 0 && (impl->bodies[b].childLayers & static_cast<uint32_t>(mask)) != 0;
    }
    // A body whose children all pass goes to Bullet whole; otherwise its children are tested one by one.
    bool WholeObject(const btCollisionObject* o) const {
        if (o->getUserIndex2() >= 0) return true;
        if (exclude && !exclude->empty()) return false;
        return (impl->bodies[o->getUserIndex()].childLayers & ~static_cast<uint32_t>(mask)) == 0;
    }
    bool Slot(int slot) const {
        return impl->PassesQuery(slot, mask, triggers) && !(exclude && exclude->count(slot));
    }
};

// Bullet's broadphase ray setup: inverse direction, signs and length of the cast.
void SetRayCache(btBroadphaseRayCallback& cb, const btVector3& delta) {
    btVector3 dir = delta.fuzzyZero() ? btVector3(0, 0, 0) : delta.normalized();
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = dir.dot(delta);
}

// Visits the children of a body's compound that the filter lets through, in Bullet's own order (its
// tree when there is one), so rejected children never reach the narrow phase.
template <class F>
struct ChildVisitor : btDbvt::ICollide {
    const QueryFilter& f;
    const btCollisionObject* o;
    const btCompoundShape* compound;
    F test;
    ChildVisitor(const QueryFilter& filter, const btCollisionObject* obj, F t)
        : f(filter),
          o(obj),
          compound(static_cast<const btCompoundShape*>(obj->getCollisionShape())),
          test(t) {}
    void Child(int i) {
        int slot = f.impl->ColliderOfHit(o, i);
        if (f.Slot(slot)) test(i, slot);
    }
    void Process(const btDbvtNode* leaf) override { Child(leaf->dataAsInt); }
    void All() {
        for (int i = 0; i < compound->getNumChildShapes(); ++i) Child(i);
    }
};

// The float just above f, as std::nextafter(f, 2) gives it, without the library call for a fraction above
// zero: the next bit pattern.
float NextAbove(float f) {
    if (!(f > 0.0f && f < 1.0f)) return std::nextafter(f, 2.0f);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    ++bits;
    std::memcpy(&f, &bits, sizeof bits);
    return f;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    QueryFilter f;
    btVector3 from, to;
    struct Hit {
        float fraction;
        btVector3 normal;  // world space, not yet unit length
        int slot;
    };
    std::vector<Hit>* all = nullptr;  // every hit goes here; without it only the closest is kept
    Hit closest{1.0f, btVector3(0, 0, 0), -1};
    uint64_t closestId = 0;  // the closest one's collider's creation order

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return f.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Bullet's own tests report here.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = f.impl->ColliderOfHit(r.m_collisionObject, child);
        if (!f.Slot(slot)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The normal faces the ray's origin: one pointing below the ground's up comes from underneath.
        if (f.impl->IsHeightField(r.m_collisionObject) &&
            n.dot(r.m_collisionObject->getWorldTransform().getBasis().getColumn(1)) < 0.0f)
            return m_closestHitFraction;
        Offer(r.m_hitFraction, n, slot);
        return m_closestHitFraction;
    }
    // A hit on a collider that passed the filter.
    void Offer(float fraction, const btVector3& normal, int slot) {
        if (all) {
            all->push_back({fraction, normal, slot});
            return;
        }
        Offer(fraction, normal, slot, f.impl->colliders[slot].id);
    }
    // The closest one's, with the collider's creation order at hand.
    void Offer(float fraction, const btVector3& normal, int slot, uint64_t id) {
        // Closest first, ties by creation, as RaycastAll orders them.
        if (closest.slot >= 0 &&
            (fraction > closest.fraction || (fraction == closest.fraction && id >= closestId)))
            return;
        closest = {fraction, normal, slot};
        closestId = id;
        // Bullet reports only hits below this: one step above keeps an equally close hit coming.
        m_closestHitFraction = NextAbove(fraction);
    }
};

// Tells the query which compound child a hit came from, as Bullet's compound ray and sweep tests do.
template <class Callback, class LocalResult>
struct ChildResult : Callback {
    Callback& user;
    int child;
    ChildResult(Callback& u, int i) : user(u), child(i) {
        this->m_closestHitFraction = u.m_closestHitFraction;
        if constexpr (requires { u.m_flags; }) this->m_flags = u.m_flags;
    }
    btScalar addSingleResult(LocalResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        btScalar result = user.addSingleResult(r, normalInWorldSpace);
        this->m_closestHitFraction = user.m_closestHitFraction;
        return result;
    }
};
using ChildRayResult = ChildResult<btCollisionWorld::RayResultCallback, btCollisionWorld::LocalRayResult>;
using ChildSweepResult =
    ChildResult<btCollisionWorld::ConvexResultCallback, btCollisionWorld::LocalConvexResult>;

// Exact ray tests of the shapes that have a closed form, in the shape's own frame, over the segment
// from -> to (fraction 0..1). A shape containing the start is not hit. Bullet's GJK ray is slow, and it
// finds nothing against a hull without a margin.

// A box of half extents `half` about the origin: the segment's entry into all three slabs. Bullet's convex
// cast misses large boxes (a sea, a test ground) at some points, its fixed 1 mm tolerance being finer than
// the float error of supports kilometres out.
// The three axes' sums four lanes at a time, each lane as that axis alone works it out; the fourth lanes
// are never read.
[[gnu::always_inline]] inline bool RayHitsBox(__m128 h, __m128 f, __m128 to, float& fraction,
                                              btVector3& normal) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 d = _mm_sub_ps(to, f), low = _mm_xor_ps(h, sign);
    // Along an axis the segment hardly moves, only its start's side of the slab counts.
    const __m128 still = _mm_cmplt_ps(_mm_andnot_ps(sign, d), _mm_set1_ps(static_cast<float>(1e-12)));
    const __m128 outside = _mm_or_ps(_mm_cmplt_ps(f, low), _mm_cmpgt_ps(f, h));
    if (_mm_movemask_ps(_mm_and_ps(still, outside)) & 7) return false;
    const int stillAxes = _mm_movemask_ps(still);
    // Where it crosses each slab's faces, -h and +h.
    alignas(16) float atLow[4], atHigh[4];
    _mm_store_ps(atLow, _mm_div_ps(_mm_sub_ps(low, f), d));
    _mm_store_ps(atHigh, _mm_div_ps(_mm_sub_ps(h, f), d));
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT, side = 0;
    int axis = -1;
    auto slab = [&](int k) __attribute__((always_inline)) {
        if (stillAxes & (1 << k)) return;
        btScalar t0 = atLow[k], t1 = atHigh[k], s = -1;  // in through -h
        if (t0 > t1) std::swap(t0, t1), s = 1;
        if (t0 > enter) enter = t0, axis = k, side = s;
        exit = std::min(exit, t1);
    };
    slab(0);
    slab(1);
    slab(2);
    if (axis < 0 || enter < 0 || enter > exit || enter > 1) return false;
    normal.setZero();
    normal[axis] = side;
    fraction = enter;
    return true;
}
bool RayHitsBox(const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
                btVector3& normal) {
    return RayHitsBox(_mm_loadu_ps(half.m_floats), _mm_loadu_ps(from.m_floats), _mm_loadu_ps(to.m_floats),
                      fraction, normal);
}

// A sphere of `radius` about the origin: the nearer root of |from + t·delta|² = r².
bool RayHitsSphere(float radius, const btVector3& from, const btVector3& to, float& fraction,
                   btVector3& normal) {
    btVector3 delta = to - from;
    float a = delta.length2();
    float c = from.length2() - radius * radius;
    if (c <= 0.0f || a == 0.0f) return false;  // the start is inside
    float b = from.dot(delta);
    if (b >= 0.0f) return false;  // heading away
    float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    float t = (-b - std::sqrt(disc)) / a;
    if (t > 1.0f) return false;
    fraction = std::max(0.0f, t);
    normal = from + delta * fraction;
    return true;
}

// A convex hull from its face planes: the entry of the segment into every half space. A start inside
// every plane is inside the hull.
bool RayHitsHull(const std::vector<btVector4>& planes, const btVector3& from, const btVector3& to,
                 float& fraction, btVector3& normal) {
    btVector3 delta = to - from;
    float enter = 0.0f, exit = 1.0f;
    bool outside = false;
    normal.setZero();
    for (const btVector4& p : planes) {
        btVector3 n(p.x(), p.y(), p.z());
        float dist = n.dot(from) - p.w();  // positive outside this face
        float along = n.dot(delta);
        outside |= dist > 0.0f;
        if (along == 0.0f) {
            if (dist > 0.0f) return false;  // parallel and outside
            continue;
        }
        float t = -dist / along;
        if (along < 0.0f) {
            if (t > enter) enter = t, normal = n;
        } else if (t < exit) {
            exit = t;
        }
        if (enter > exit) return false;
    }
    if (!outside) return false;
    fraction = enter;
    return true;
}

// The segment's ends as Bullet's ray test takes them: poses without a turn.
btTransform Unturned(const btVector3& at) {
    return btTransform(btMatrix3x3::getIdentity(), at);
}

struct RayBroadphase : btBroadphaseRayCallback {
    RayCallback& cb;
    const btVector3 &from, &to;
    explicit RayBroadphase(RayCallback& c) : cb(c), from(c.from), to(c.to) {}
    // The broadphase ray's setup, for a walk of Bullet's trees; the flat list of statics does without.
    bool cached = false;
    void Cache() {
        if (!cached) SetRayCache(*this, cb.to - cb.from);
        cached = true;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0.0f) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.f.Object(o)) return true;
        // Every object of ours is a compound: its children are tested one by one, each the way that is
        // exact for its kind.
        const btTransform& pose = o->getWorldTransform();
        auto test = [&](int i, int slot) {
            auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
            // A standalone collider keeps its shape's pose from its placement.
            const ColliderRec& r = cb.f.impl->colliders[slot];
            if (r.standalone && r.object == o)
                TestChild(o, compound->getChildShape(i), r.shapePose, i, slot);
            else
                TestChild(o, compound->getChildShape(i), pose * compound->getChildTransform(i), i, slot);
        };
        ChildVisitor<decltype(test)> visit(cb.f, o, test);
        if (const btDbvt* tree = visit.compound->getDynamicAabbTree())
            btDbvt::rayTest(tree->m_root, pose.inverseTimes(Unturned(from)).getOrigin(),
                            pose.inverseTimes(Unturned(to)).getOrigin(), visit);
        else
            visit.All();
        return true;
    }
    // A static solid off the list other than an unturned box, as process() takes it: a standalone object
    // is decided by its collider alone, and its holder's one child is placed at the collider's shape pose.
    void ListedStatic(const btCollisionObject* o, int slot) {
        if (cb.m_closestHitFraction == 0.0f || !cb.f.Slot(slot)) return;
        const ColliderRec& r = cb.f.impl->colliders[slot];
        TestChild(o, r.holder->getChildShape(0), r.shapePose, 0, slot);
    }
    // A height field's ray within one cell, as Bullet's ray test of the shape would take it: into the
    // shape's frame by its inverse pose, both sides reported, the normal back by its basis, the underside
    // (against the object's up) turned away (addSingleResult). False when the ray spans more cells.
    bool TerrainWithinCell(const btCollisionShape* shape, const btTransform& toShape,
                           const btMatrix3x3& basis, const btVector3& up, int slot) {
        struct Hits : btTriangleRaycastCallback {
            RayCallback& cb;
            const btMatrix3x3& basis;
            const btVector3& up;
            int slot;
            Hits(const btVector3& from, const btVector3& to, RayCallback& c, const btMatrix3x3& b,
                 const btVector3& u, int s)
                : btTriangleRaycastCallback(from, to, c.m_flags & ~kF_FilterBackfaces),
                  cb(c),
                  basis(b),
                  up(u),
                  slot(s) {
                m_hitFraction = c.m_closestHitFraction;
            }
            btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int, int) override {
                const btVector3 n = basis * normalLocal;
                if (!(n.dot(up) < 0.0f)) cb.Offer(fraction, n, slot);
                return cb.m_closestHitFraction;
            }
        };
        Hits hits(toShape * from, toShape * to, cb, basis, up, slot);
        // Every height field here is built as a HeightFieldShape (PhysicsStructure).
        return static_cast<const HeightFieldShape*>(shape)->RaycastWithinCell(hits, hits.m_from, hits.m_to);
    }
    bool TerrainWithinCell(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose,
                           int slot) {
        return TerrainWithinCell(shape, pose.inverse(), pose.getBasis(),
                                 o->getWorldTransform().getBasis().getColumn(1), slot);
    }
    // A listed height field: its inverse pose and up kept with the list, and a live solid in the mask.
    void ListedTerrain(const PhysicsWorld::Impl::RayStatic& e, const PhysicsWorld::Impl::RayTerrain& t) {
        if (TerrainWithinCell(t.shape, t.toShape, t.basis, t.up, e.slot)) return;
        ListedStatic(e.object, e.slot);
    }
    void TestChild(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose,
                   int child, int slot) {
        bool exact = false, hit = false;
        float fraction = 1.0f;
        btVector3 normal;
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                exact = true;
                hit = RayHitsBox(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                                 pose.invXform(from), pose.invXform(to), fraction, normal);
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                exact = true;
                hit = RayHitsSphere(static_cast<const btSphereShape*>(shape)->getRadius(),
                                    pose.invXform(from), pose.invXform(to), fraction, normal);
                break;
            case CONVEX_HULL_SHAPE_PROXYTYPE: {
                const ColliderRec& r = cb.f.impl->colliders[slot];
                exact = !r.hullPlanes.empty();
                if (exact)
                    hit = RayHitsHull(r.hullPlanes, pose.invXform(from), pose.invXform(to), fraction, normal);
                break;
            }
            default:
                break;
        }
        if (exact) {
            if (hit && fraction < cb.m_closestHitFraction) cb.Offer(fraction, pose.getBasis() * normal, slot);
            return;
        }
        if (shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE && TerrainWithinCell(o, shape, pose, slot))
            return;
        // Bullet's ray path through a height field winds its triangles downward: let it report both sides
        // and keep the top side only (addSingleResult), one-sided like a mesh.
        unsigned flags = cb.m_flags;
        if (cb.f.impl->IsHeightField(o)) cb.m_flags &= ~btTriangleRaycastCallback::kF_FilterBackfaces;
        btCollisionObjectWrapper w(nullptr, shape, o, pose, -1, child);
        ChildRayResult result(cb, child);
        btCollisionWorld::rayTestSingleInternal(Unturned(from), Unturned(to), &w, result);
        cb.m_flags = flags;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    QueryFilter f;
    float fraction = 1.0f;
    btVector3 normal, point;
    int slot = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return f.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int s = f.impl->ColliderOfHit(r.m_hitCollisionObject, child);
        if (!f.Slot(s) || r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        if (r.m_hitFraction >= fraction) return m_closestHitFraction;
        fraction = r.m_hitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        slot = s;
        return r.m_hitFraction;
    }
};

struct SweepBroadphase : btBroadphaseRayCallback {
    SweepCallback& cb;
    const btConvexShape& shape;
    btTransform from, to;
    SweepBroadphase(SweepCallback& c, const btConvexShape& s, const btTransform& a, const btTransform& b)
        : cb(c), shape(s), from(a), to(b) {
        SetRayCache(*this, b.getOrigin() - a.getOrigin());
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0.0f) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.f.Object(o)) return true;
        if (cb.f.WholeObject(o)) {
            btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(),
                                                o->getWorldTransform(), cb, 0.0f);
            return true;
        }
        const btTransform& pose = o->getWorldTransform();
        btCollisionObjectWrapper parent(nullptr, o->getCollisionShape(), o, pose, -1, -1);
        auto test = [&](int i, int) {
            auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
            btTransform childPose = pose * compound->getChildTransform(i);
            btCollisionObjectWrapper w(&parent, compound->getChildShape(i), o, childPose, -1, i);
            ChildSweepResult child(cb, i);
            btCollisionWorld::objectQuerySingleInternal(&shape, from, to, &w, child, 0.0f);
        };
        ChildVisitor<decltype(test)> visit(cb.f, o, test);
        if (const btDbvt* tree = visit.compound->getDynamicAabbTree()) {
            btVector3 lo, hi, lo2, hi2;
            shape.getAabb(pose.inverse() * from, lo, hi);
            shape.getAabb(pose.inverse() * to, lo2, hi2);
            lo.setMin(lo2);
            hi.setMax(hi2);
            tree->collideTV(tree->m_root, btDbvtVolume::FromMM(lo, hi), visit);
        } else {
            visit.All();
        }
        return true;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryFilter f;
    const btCollisionObject* query = nullptr;
    std::set<int> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return f.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0.0f) return 0;  // Bullet reports near misses too
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        int s = f.impl->ColliderOf(other);
        if (f.Slot(s)) found.insert(s);
        return 0;
    }
};

}  // namespace

namespace {

// Static solids up to this many are tested from the flat list; past it, the tree's pruning pays.
constexpr size_t kFlatStatics = 32;

// A standalone static collider that is not a trigger: besides sleeping bodies, what a settled fixed tree
// holds.
bool IsStaticSolid(const PhysicsWorld::Impl& m, const btCollisionObject* o) {
    if (!IsOurs(o)) return false;
    int slot = o->getUserIndex2();
    if (slot < 0 || slot >= static_cast<int>(m.colliders.size())) return false;
    const ColliderRec& r = m.colliders[slot];
    return r.collider && r.object == o && r.body < 0 && !r.trigger;
}

// Lists the fixed tree's static solids depth first, second child first, as its ray walk meets them.
void TakeRayStatics(PhysicsWorld::Impl& m) {
    m.rayStatics.clear();
    m.rayTerrains.clear();
    m.rayStaticsTaken = m.staticsVersion;
    m.rayStaticsFlat = false;
    const btDbvt& fixed = m.broadphase->m_sets[1];
    std::vector<const btDbvtNode*> stack;
    if (fixed.m_root) stack.push_back(fixed.m_root);
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        if (n->isinternal()) {
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
            continue;
        }
        auto* o = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject);
        if (!IsStaticSolid(m, o)) continue;
        // Listed ones are tested as a holder of one child, without a tree of its own.
        auto* holder = static_cast<const btCompoundShape*>(o->getCollisionShape());
        if (holder != m.colliders[o->getUserIndex2()].holder || holder->getNumChildShapes() != 1 ||
            holder->getDynamicAabbTree()) {
            m.rayStatics.clear();
            return;
        }
        if (m.rayStatics.size() == kFlatStatics) {
            m.rayStatics.clear();
            return;
        }
        const ColliderRec& r = m.colliders[o->getUserIndex2()];
        PhysicsWorld::Impl::RayStatic e;
        e.bounds[0] = n->volume.Mins();
        e.bounds[1] = n->volume.Maxs();
        e.object = o;
        e.id = r.id;
        e.layerBit = 1u << r.layer;
        e.slot = o->getUserIndex2();
        e.unturnedBox = holder->getChildShape(0)->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                        r.shapePose.getBasis() == btMatrix3x3::getIdentity();
        if (e.unturnedBox) {
            // Its half extents with the margin, as getHalfExtentsWithMargin adds them, lane by lane.
            const auto* box = static_cast<const btBoxShape*>(holder->getChildShape(0));
            _mm_storeu_ps(e.half.m_floats,
                          _mm_add_ps(_mm_loadu_ps(box->getHalfExtentsWithoutMargin().m_floats),
                                     _mm_set1_ps(box->getMarginNV())));
            e.at = r.shapePose.getOrigin();
        }
        if (holder->getChildShape(0)->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
            r.desc.kind == ColliderShape::Kind::HeightField) {
            e.terrain = static_cast<int>(m.rayTerrains.size());
            m.rayTerrains.push_back({holder->getChildShape(0), r.shapePose.inverse(), r.shapePose.getBasis(),
                                     o->getWorldTransform().getBasis().getColumn(1)});
        }
        m.rayStatics.push_back(e);
    }
    m.rayStaticsFlat = true;
}

// The listed colliders are still static solids, in the fixed tree: their list may stand in for it.
bool RayStaticsReady(PhysicsWorld::Impl& m) {
    if (m.stepsTaken < m.staticPlacedStep + PhysicsWorld::Impl::kStepsToSettle) return false;
    if (m.rayStaticsTaken != m.staticsVersion) TakeRayStatics(m);
    return m.rayStaticsFlat;
}

// Whether some proxy of a small tree may pass the filter; a larger tree is taken to have one. A tree of
// moving proxies is often only the querying wheel's own body and a trigger or two.
[[gnu::always_inline]] inline bool AnyMayPass(const btDbvt& tree, const QueryFilter& f) {
    constexpr int kLeavesLooked = 4;
    if (!tree.m_root) return false;
    if (tree.m_leaves > kLeavesLooked) return true;
    const btDbvtNode* stack[2 * kLeavesLooked];
    int depth = 0;
    stack[depth++] = tree.m_root;
    while (depth > 0) {
        const btDbvtNode* n = stack[--depth];
        if (n->isinternal()) {
            stack[depth++] = n->childs[0];
            stack[depth++] = n->childs[1];
        } else if (f.Object(static_cast<btCollisionObject*>(
                       static_cast<btBroadphaseProxy*>(n->data)->m_clientObject))) {
            return true;
        }
    }
    return false;
}

// A static solid off the list that is not an unturned box, out of the listed loop's way.
[[gnu::noinline]] void ListedStatic(RayCallback& cb, const PhysicsWorld::Impl::RayStatic& e) {
    if (e.terrain >= 0)
        RayBroadphase(cb).ListedTerrain(e, cb.f.impl->rayTerrains[e.terrain]);
    else
        RayBroadphase(cb).ListedStatic(e.object, e.slot);
}

// The closest hit among the listed statics, into `cb`. The list holds while no collider was attached,
// detached, placed or moved to another layer since it was taken (RayStaticsReady).
[[gnu::always_inline]] inline void CastOverListed(PhysicsWorld::Impl& m, RayCallback& cb) {
    // The segment's own box: a static whose leaf box it misses is not met. Bullet's test of the ray
    // against the leaf box can only tell more of them apart, and never one the ray hits: a leaf box
    // stands the contact threshold (2 cm) clear of its shape, far beyond float error at island scale.
    const __m128 from = _mm_loadu_ps(cb.from.m_floats), to = _mm_loadu_ps(cb.to.m_floats);
    // As btVector3's setMin and setMax pick, NaNs and zeros' signs alike.
    const __m128 lo = _mm_min_ps(to, from), hi = _mm_max_ps(to, from);
    const uint32_t mask = static_cast<uint32_t>(cb.f.mask);
    for (const PhysicsWorld::Impl::RayStatic& e : m.rayStatics) {
        // Apart in some axis: its box starts above the segment's or ends below it (fourth lanes unused).
        const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(e.bounds[0].m_floats), hi),
                                       _mm_cmplt_ps(_mm_loadu_ps(e.bounds[1].m_floats), lo));
        if (_mm_movemask_ps(apart) & 7) continue;
        // A listed static is a live solid: the layer alone decides.
        if (!(e.layerBit & mask)) continue;
        if (!e.unturnedBox) {
            ListedStatic(cb, e);
            continue;
        }
        // An unturned box, as the tree walk's leaf would take it (TestChild), but into its frame the ray is
        // only moved: the identity basis adds nothing but zeros, whose signs the box test reads alike, and
        // hands the hit's axis back as it is, the signs of its zeros too (each of the product's sums has a
        // +0 term).
        const __m128 at = _mm_loadu_ps(e.at.m_floats);
        float fraction = 1.0f;
        btVector3 normal;
        if (RayHitsBox(_mm_loadu_ps(e.half.m_floats), _mm_sub_ps(from, at), _mm_sub_ps(to, at), fraction,
                       normal) &&
            fraction < cb.m_closestHitFraction)
            cb.Offer(fraction, normal, e.slot, e.id);
    }
}

// Bullet's trees, walked as its own rayTest does (the moving one, then the fixed one), on a stack kept
// between casts; the listed statics stand for the fixed tree where `flat`.
[[gnu::noinline]] void CastThroughTrees(PhysicsWorld::Impl& m, RayCallback& cb, bool moving, bool flat) {
    RayBroadphase walk(cb);
    struct Leaves : btDbvt::ICollide {
        RayBroadphase& walk;
        explicit Leaves(RayBroadphase& w) : walk(w) {}
        void Process(const btDbvtNode* leaf) override {
            walk.process(static_cast<btBroadphaseProxy*>(leaf->data));
        }
    } leaves(walk);
    const btVector3 none(0, 0, 0);
    auto walkTree = [&](const btDbvt& tree) {
        walk.Cache();
        tree.rayTestInternal(tree.m_root, cb.from, cb.to, walk.m_rayDirectionInverse, walk.m_signs,
                             walk.m_lambda_max, none, none, m.rayStack, leaves);
    };
    if (moving) walkTree(m.broadphase->m_sets[0]);
    if (flat)
        CastOverListed(m, cb);
    else
        walkTree(m.broadphase->m_sets[1]);
}

// One ray through the broadphase and the narrow phase into `cb`: every hit, or the closest.
[[gnu::always_inline]] inline void CastRay(PhysicsWorld::Impl& m, const Vector3& origin, const Vector3& dir,
                                           float len, RayCallback& cb) {
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * len);
    cb.m_flags =
        btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest | btTriangleRaycastCallback::kF_FilterBackfaces;
    // Only static colliders can pass: the tree of moving proxies (every aircraft in flight) is left out.
    const bool fixedOnly = m.FixedTreeSuffices(cb.f.mask);
    // Every hit keeps the tree's own order: Bullet reorders its fixed tree for a while after proxies join
    // it, and RaycastAll's sort leaves a collider's equal hits in the order they came. The closest hit does
    // not depend on the order.
    bool flat = !cb.all && RayStaticsReady(m);
    // A sleeping body in the fixed tree that may pass is not on the list: then the tree is walked.
    if (!fixedOnly && m.broadphase->m_sets[1].m_leaves != static_cast<int>(m.rayStatics.size())) flat = false;
    // A moving tree the filter turns away whole (a wheel's own body and triggers it ignores) is left out.
    const bool moving = !fixedOnly && AnyMayPass(m.broadphase->m_sets[0], cb.f);
    if (flat && !moving)
        CastOverListed(m, cb);
    else
        CastThroughTrees(m, cb, moving, flat);
}

// A direction of length one exactly (a world axis) is its own normalisation, bit for bit.
[[gnu::always_inline]] inline Vector3 UnitDirection(const Vector3& d) {
    return d.sqrMagnitude() == 1.0f ? d : d.normalized();
}

[[gnu::always_inline]] inline RaycastHit HitOf(const PhysicsWorld::Impl& m, const RayCallback::Hit& h,
                                               const Vector3& origin, const Vector3& dir, float len) {
    RaycastHit r;
    r.distance = h.fraction * len;
    r.point = origin + dir * r.distance;
    // An axis turned by an unturned pose is unit length already, and its own normalisation.
    r.normal = FromBt(h.normal.length2() == 1.0f ? h.normal : h.normal.normalized());
    r.collider = m.colliders[h.slot].collider;
    r.rigidbody = m.BodyOf(h.slot);
    return r;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                           QueryTriggerInteraction q, RaycastHit* hit, const Rigidbody* ignored) {
    Impl& m = *impl_;
    m.QuerySync();
    // A direction of length one exactly is neither zero nor changed by its normalisation.
    Vector3 dir = direction;
    if (direction.sqrMagnitude() != 1.0f) {
        dir = direction.normalized();
        if (dir == Vector3::zero) return false;
    }
    if (!(maxDistance > 0.0f)) return false;
    float len = std::min(maxDistance, kLongestCast);
    RayCallback cb;
    cb.f = {&m, mask, HitsTriggers(q)};
    if (ignored) cb.f.skipBody = ignored->physicsSlot_;
    CastRay(m, origin, dir, len, cb);
    if (cb.closest.slot < 0) return false;
    if (hit) *hit = HitOf(m, cb.closest, origin, dir, len);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int mask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    Impl& m = *impl_;
    m.QuerySync();
    Vector3 dir = UnitDirection(direction);
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) return out;
    float len = std::min(maxDistance, kLongestCast);
    RayCallback cb;
    cb.f = {&m, mask, HitsTriggers(q)};
    std::vector<RayCallback::Hit> hits;
    cb.all = &hits;
    CastRay(m, origin, dir, len, cb);
    // One hit per collider (a compound can report a child twice), closest first, ties by creation.
    std::sort(hits.begin(), hits.end(), [&](const RayCallback::Hit& a, const RayCallback::Hit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return m.colliders[a.slot].id < m.colliders[b.slot].id;
    });
    std::set<int> seen;
    for (const auto& h : hits)
        if (seen.insert(h.slot).second) out.push_back(HitOf(m, h, origin, dir, len));
    return out;
}

namespace {

std::vector<Collider*> SortedColliders(const PhysicsWorld::Impl& m, const std::set<int>& found) {
    std::vector<int> slots(found.begin(), found.end());
    std::sort(slots.begin(), slots.end(),
              [&](int a, int b) { return m.colliders[a].id < m.colliders[b].id; });
    std::vector<Collider*> out;
    for (int s : slots) out.push_back(m.colliders[s].collider);
    return out;
}

std::set<int> OverlapShape(PhysicsWorld::Impl& m, btCollisionShape& shape, const btTransform& pose, int mask,
                           bool triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb;
    cb.f = {&m, mask, triggers};
    cb.query = &probe;
    m.dynamics->contactTest(&probe, cb);
    return cb.found;
}

bool Sweep(PhysicsWorld::Impl& m, btConvexShape& shape, const btTransform& start, const Vector3& direction,
           float maxDistance, int mask, bool triggers, RaycastHit* hit) {
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero) return false;
    // What the start shape already overlaps is not hit.
    std::set<int> inside = OverlapShape(m, shape, start, mask, triggers);
    if (!(maxDistance > 0.0f)) {
        if (inside.empty()) return false;
        if (hit) {
            auto first = SortedColliders(m, inside);
            *hit = RaycastHit();
            hit->point = FromBt(start.getOrigin());
            hit->normal = -dir;
            hit->collider = first[0];
            hit->rigidbody = first[0]->attachedRigidbody();
        }
        return true;
    }
    float len = std::min(maxDistance, kLongestCast);
    btTransform end = start;
    end.setOrigin(start.getOrigin() + ToBt(dir * len));
    SweepCallback cb;
    cb.f = {&m, mask, triggers, &inside};
    // The cast shape's bounds over the motion widen the broadphase ray, as Bullet's own sweep does.
    btVector3 lin, ang, lo, hi;
    btTransformUtil::calculateVelocity(start, end, 1.0f, lin, ang);
    btTransform turn(start.getRotation());
    shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), ang, 1.0f, lo, hi);
    SweepBroadphase walk(cb, shape, start, end);
    m.broadphase->rayTest(start.getOrigin(), end.getOrigin(), walk, lo, hi);
    if (cb.slot < 0) return false;
    if (hit) {
        hit->distance = cb.fraction * len;
        hit->point = FromBt(cb.point);
        hit->normal = FromBt(cb.normal.normalized());
        hit->collider = m.colliders[cb.slot].collider;
        hit->rigidbody = m.BodyOf(cb.slot);
    }
    return true;
}

btTransform CapsulePose(const Vector3& p0, const Vector3& p1, float& halfHeight) {
    Vector3 axis = p1 - p0;
    halfHeight = axis.magnitude() * 0.5f;
    Quaternion rot =
        halfHeight > 1e-6f ? Quaternion::FromToRotation(Vector3::up, axis) : Quaternion::identity;
    return btTransform(ToBt(rot), ToBt((p0 + p1) * 0.5f));
}

}  // namespace

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, int mask, QueryTriggerInteraction q, RaycastHit* hit) {
    if (radius <= 0.0f) return Raycast(origin, direction, maxDistance, mask, q, hit);
    impl_->QuerySync();
    btSphereShape sphere(radius);
    bool triggers = HitsTriggers(q);
    return Sweep(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)), direction,
                 maxDistance, mask, triggers, hit);
}

bool PhysicsWorld::CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                               float maxDistance, int mask, QueryTriggerInteraction q, RaycastHit* hit) {
    impl_->QuerySync();
    float half;
    btTransform pose = CapsulePose(p1, p2, half);
    btCapsuleShape capsule(std::max(kMinExtent, radius), 2.0f * half);
    bool triggers = HitsTriggers(q);
    return Sweep(*impl_, capsule, pose, direction, maxDistance, mask, triggers, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int mask,
                                                   QueryTriggerInteraction q) {
    impl_->QuerySync();
    btSphereShape sphere(std::max(kMinExtent, radius));
    bool triggers = HitsTriggers(q);
    return SortedColliders(
        *impl_,
        OverlapShape(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), mask, triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                const Quaternion& rot, int mask, QueryTriggerInteraction q) {
    impl_->QuerySync();
    btBoxShape box(ToBt(Vector3::Max(halfExtents, Vector3(kMinExtent, kMinExtent, kMinExtent))));
    bool triggers = HitsTriggers(q);
    return SortedColliders(*impl_,
                           OverlapShape(*impl_, box, btTransform(ToBt(rot), ToBt(center)), mask, triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius,
                                                    int mask, QueryTriggerInteraction q) {
    impl_->QuerySync();
    float half;
    btTransform pose = CapsulePose(p0, p1, half);
    btCapsuleShape capsule(std::max(kMinExtent, radius), 2.0f * half);
    bool triggers = HitsTriggers(q);
    return SortedColliders(*impl_, OverlapShape(*impl_, capsule, pose, mask, triggers));
}

}  // namespace engine
