// The physics world's own lane sums of Bullet's body maths give Bullet's bits: a body moved by the step
// without Bullet's call carries the inverse inertia Bullet would have given it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/math/RandomSource.h"
#include "engine/physics/BtLanes.h"

namespace {

using engine::RandomSource;

TEST(BtLanesTest, InverseInertiaInWorldAxesIsBulletsToTheBit) {
    struct Case {
        const char* what;
        float lightest, heaviest;  // the range of the body's principal inertias (kg m^2)
        bool lockedAxis;           // one axis locked: its inverse inertia is zero
    } cases[] = {
        {"a crate", 0.5f, 4, false},
        {"an aircraft", 2e3f, 6e4f, false},
        {"a thin rod", 1e-4f, 50, false},
        {"a wheel turning about one axis only", 1, 10, true},
    };
    RandomSource random(31);
    btSphereShape shape(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        btRigidBody body(1, nullptr, &shape);
        for (int i = 0; i < 500; ++i) {
            btVector3 inertia(random.Range(c.lightest, c.heaviest), random.Range(c.lightest, c.heaviest),
                              random.Range(c.lightest, c.heaviest));
            body.setMassProps(random.Range(1.0f, 1e4f), inertia);
            if (c.lockedAxis) body.setInvInertiaDiagLocal(btVector3(0, body.getInvInertiaDiagLocal().y(), 0));
            btQuaternion q(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                           random.Range(-1.0f, 1.0f));
            q = q.length2() > 1e-6f ? q.normalized() : btQuaternion::getIdentity();
            const btTransform pose(q, btVector3(random.Range(-1e3f, 1e3f), 0, random.Range(-1e3f, 1e3f)));
            body.setCenterOfMassTransform(pose);  // Bullet's own turn of the inertia
            const btMatrix3x3 ours = engine::InvInertiaWorld(pose.getBasis(), body.getInvInertiaDiagLocal());
            for (int row = 0; row < 3; ++row)
                ASSERT_EQ(std::memcmp(ours[row].m_floats, body.getInvInertiaTensorWorld()[row].m_floats,
                                      sizeof(ours[row].m_floats)),
                          0)
                    << "pose " << i << " row " << row;
        }
    }
}

}  // namespace
