// A body's compound shape, which can bound itself without a virtual call: the broadphase box of every
// awake body is worked out twice a step.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace engine {

class BodyCompound final : public btCompoundShape {
public:
    using btCompoundShape::btCompoundShape;

    // The box around the children's local box (grown by the margin) at pose t: the local box's centre
    // placed, plus its half extents through the absolute rotation. The same sums, in the same order, as
    // getAabb, so the same box to the bit.
    void Bounds(const btTransform& t, btVector3& lo, btVector3& hi) const {
        btVector3 half = btScalar(0.5) * (m_localAabbMax - m_localAabbMin);
        btVector3 mid = btScalar(0.5) * (m_localAabbMax + m_localAabbMin);
        if (m_children.size() == 0) {
            half.setValue(0, 0, 0);
            mid.setValue(0, 0, 0);
        }
        half += btVector3(m_collisionMargin, m_collisionMargin, m_collisionMargin);
        const btMatrix3x3 rot = t.getBasis().absolute();
        const btVector3 at = t(mid);
        const btVector3 reach = half.dot3(rot[0], rot[1], rot[2]);
        lo = at - reach;
        hi = at + reach;
    }
};

}  // namespace engine
