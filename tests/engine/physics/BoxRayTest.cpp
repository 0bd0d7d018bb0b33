// Rays against boxes are exact at any size: a sea or a test ground kilometres wide is hit wherever a ray
// meets it, at its face, with the face's normal.
#include <string>

#include "PhysicsFixture.h"
#include "engine/math/RandomSource.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, RaysHitLargeBoxesEverywhereAtTheirFace) {
    struct Case {
        const char* name;
        Vector3 centre, size;
        // Metres above the box's top face at which each ray starts, not above the origin.
        float rayHeight;
    } cases[] = {
        {"a 4 km ground", {0, -5, 0}, {4000, 10, 4000}, 50},
        {"a 120 km sea seen from 5 km", {20000, -5, 20000}, {120000, 10, 120000}, 5000},
        {"a 2 m crate", {-300, 1, -300}, {2, 2, 2}, 10},
    };
    RandomSource random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* box = Box(c.centre, c.size, false);
        const float top = c.centre.y + c.size.y / 2;
        for (int i = 0; i < 200; ++i) {
            // 0.499 rather than 0.5 keeps every ray just inside the rim, where a hit on the top
            // face is certain.
            Vector3 p(c.centre.x + random.Range(-0.499f, 0.499f) * c.size.x, top + c.rayHeight,
                      c.centre.z + random.Range(-0.499f, 0.499f) * c.size.z);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(p, Vector3::down, hit, 2 * c.rayHeight)) << p.x << ", " << p.z;
            ASSERT_EQ(hit.collider, box->GetComponent<Collider>());
            // The tolerance is 0.001 up to a height of 100 and grows in proportion beyond it: 0.05
            // for the ray from 5000.
            EXPECT_NEAR(hit.distance, c.rayHeight, 1e-3f * std::max(1.0f, c.rayHeight / 100));
            EXPECT_NEAR((hit.normal - Vector3::up).magnitude(), 0, 1e-5f);
        }
        // The boxes overlap and the first two share a top at y = 0, so one left behind could be
        // hit in place of the next.
        world.DestroyImmediate(box);
    }
}

TEST_F(PhysicsTest, ASlantedRayMeetsTheFaceItEntersAndOneFromInsideMissesTheBox) {
    GameObject* box = Box(Vector3(0, 0, 0), Vector3(10, 4, 6), false);
    box->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // now 6 along x and 10 along z
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-20, 0, 1), Vector3(1, 0, 0), hit, 100));
    EXPECT_NEAR(hit.point.x, -3, 1e-4f);
    EXPECT_NEAR((hit.normal - Vector3::left).magnitude(), 0, 1e-5f);
    // The ray falls as fast as it advances: at z = -5, the side's plane, it is still at y = 5,
    // above the box, and it reaches y = 2 at z = -2.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, -10), Vector3(0, -1, 1).normalized(), hit, 100));
    EXPECT_NEAR(hit.point.y, 2, 1e-4f) << "through the top, not the side";
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::up, hit, 100)) << "starting inside";
    // The face at x = -3 is 17 from the start, so this range ends 0.1 before it.
    EXPECT_FALSE(Physics::Raycast(Vector3(-20, 0, 1), Vector3(1, 0, 0), hit, 16.9f)) << "too short";
    // The range also covers the far face at x = 3, yet a box crossed right through counts once.
    EXPECT_EQ(Physics::RaycastAll(Vector3(-20, 0, 1), Vector3(1, 0, 0), 100).size(), 1u);
}

}  // namespace
}  // namespace physics_test
