// A body's compound shape, which can bound itself without a virtual call: the broadphase box of every
// awake body is asked for three times a step, twice at one pose.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstring>

#include "engine/physics/BtLanes.h"

namespace engine {

class BodyCompound final : public btCompoundShape {
public:
    using btCompoundShape::btCompoundShape;

    // The box around the children's local box (grown by the margin) at pose t: the local box's centre
    // placed, plus its half extents through the absolute rotation. The same products summed in the same
    // order as getAabb, so the same box to the bit; four lanes at a time, the basis taken by columns.
    // The last two boxes are kept with what they came from: a step bounds its predicted pose, and the
    // write-back's box and the next step's first are of that same pose; the one before is the pose the body
    // still stands at while the narrow phase looks at it.
    void Bounds(const btTransform& t, btVector3& lo, btVector3& hi) const {
        const Memo& newest = memos_[newest_];
        if (newest.Holds(*this, t)) {
            lo = newest.lo;
            hi = newest.hi;
            return;
        }
        newest_ ^= 1;
        BoundAndKeep(memos_[newest_], t, lo, hi);
    }
    // The same, for the narrow phase's look at the body's box where it stands, between the step's two
    // bounds: the older box first, and a fresh one in its place, so that the step's newest is not lost.
    void BoundsForPair(const btTransform& t, btVector3& lo, btVector3& hi) const {
        for (const Memo* kept : {&memos_[newest_ ^ 1], &memos_[newest_]})
            if (kept->Holds(*this, t)) {
                lo = kept->lo;
                hi = kept->hi;
                return;
            }
        BoundAndKeep(memos_[newest_ ^ 1], t, lo, hi);
    }

private:
    struct Memo {
        btTransform pose;
        btVector3 localMin, localMax;
        btScalar margin = 0;
        int children = -1;  // none bounded yet
        btVector3 lo, hi;

        bool Holds(const BodyCompound& c, const btTransform& t) const {
            if (children != c.m_children.size() ||
                std::memcmp(&margin, &c.m_collisionMargin, sizeof(btScalar)) != 0 || !SamePose(pose, t))
                return false;
            const __m128i same = _mm_and_si128(
                _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(localMin.m_floats)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.m_localAabbMin.m_floats))),
                _mm_cmpeq_epi32(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(localMax.m_floats)),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.m_localAabbMax.m_floats))));
            return _mm_movemask_epi8(same) == 0xffff;
        }
    };
    mutable Memo memos_[2];
    mutable int newest_ = 0;

    // Out of line: the kept boxes' checks stay small where they are called.
    [[gnu::noinline]] void BoundAndKeep(Memo& m, const btTransform& t, btVector3& lo, btVector3& hi) const {
        Bound(t, lo, hi);
        m.pose = t;
        m.localMin = m_localAabbMin;
        m.localMax = m_localAabbMax;
        m.margin = m_collisionMargin;
        m.children = m_children.size();
        m.lo = lo;
        m.hi = hi;
    }

    void Bound(const btTransform& t, btVector3& lo, btVector3& hi) const {
        btVector3 half = btScalar(0.5) * (m_localAabbMax - m_localAabbMin);
        btVector3 mid = btScalar(0.5) * (m_localAabbMax + m_localAabbMin);
        if (m_children.size() == 0) {
            half.setValue(0, 0, 0);
            mid.setValue(0, 0, 0);
        }
        half += btVector3(m_collisionMargin, m_collisionMargin, m_collisionMargin);
        const BasisColumns columns(t.getBasis());
        const __m128 at = PlacedPoint(columns, mid, t.getOrigin());
        const __m128 noSign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        const BasisColumns& c = columns;
        __m128 reach = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(half.x()), _mm_and_ps(c.c0, noSign)),
                                  _mm_mul_ps(_mm_set1_ps(half.y()), _mm_and_ps(c.c1, noSign)));
        reach = _mm_add_ps(reach, _mm_mul_ps(_mm_set1_ps(half.z()), _mm_and_ps(c.c2, noSign)));
        alignas(16) float l[4], h[4];
        _mm_store_ps(l, _mm_sub_ps(at, reach));
        _mm_store_ps(h, _mm_add_ps(at, reach));
        lo.setValue(l[0], l[1], l[2]);
        hi.setValue(h[0], h[1], h[2]);
    }
};

}  // namespace engine
