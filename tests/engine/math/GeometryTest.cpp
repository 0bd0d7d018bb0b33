/*
 * Checks planes, boxes, rectangles and rays against results worked out by hand. Most tests walk a
 * local table of cases and stream the case's name or point, so a failure tells which row broke.
 * Much of the weight is on borders: a box includes its faces, while a rectangle includes its
 * minimum edges but not its maximum ones. The tests share no state, though within a test some
 * steps build on the shape left by the step before.
 */
#include "MathTestUtil.h"

namespace engine {
namespace {

using mathtest::Near;

TEST(Plane, RaycastHitsOnlyInFront) {
    const Plane ground(Vector3::up, Vector3(0, 2, 0));
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
    };
    // A hit needs a distance above zero, so starting on the plane is a miss. The slanted ray drops
    // 1 unit while moving 1 sideways, hence a distance of sqrt(2).
    const Case cases[] = {
        {"straight down", Ray(Vector3(0, 7, 0), Vector3::down), true, 5},
        {"slanted", Ray(Vector3(0, 3, 0), Vector3(1, -1, 0)), true, std::sqrt(2.0f)},
        {"from below going up", Ray(Vector3(4, -1, 4), Vector3::up), true, 3},
        {"parallel", Ray(Vector3(0, 7, 0), Vector3::forward), false, 0},
        {"behind", Ray(Vector3(0, 7, 0), Vector3::up), false, -5},
        {"starting on the plane", Ray(Vector3(0, 2, 0), Vector3::down), false, 0},
    };
    for (const auto& c : cases) {
        // The odd start value shows that Raycast writes enter on a miss too: 0 when parallel, and
        // the negative distance, here -5, when the plane lies behind.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.name;
        EXPECT_NEAR(enter, c.enter, 1e-5f) << c.name;
    }
}

TEST(Plane, DistancesAndSides) {
    // The normal is given with length 2; left that way, it would spoil the distances below, which
    // are in plain units, such as 8 - 5 = 3.
    const Plane p(Vector3(0, 0, 2), Vector3(0, 0, 5));  // normal normalised
    EXPECT_NEAR(p.normal.magnitude(), 1, 1e-6f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint(Vector3(3, 3, 8)), 3);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint(Vector3(3, 3, 1)), -4);
    EXPECT_TRUE(p.GetSide(Vector3(0, 0, 6)));
    EXPECT_FALSE(p.GetSide(Vector3(0, 0, 4)));
    EXPECT_TRUE(Near(p.ClosestPointOnPlane(Vector3(1, 2, 9)), Vector3(1, 2, 5)));
    EXPECT_FLOAT_EQ(p.flipped().GetDistanceToPoint(Vector3(3, 3, 8)), -3);
}

TEST(Bounds, EncapsulateContainsClosestPoint) {
    // The arguments are centre and size, so this box is the single point (1, 1, 1), and it stays
    // inside as the box grows.
    Bounds b(Vector3(1, 1, 1), Vector3::zero);
    b.Encapsulate(Vector3(3, -1, 1));
    b.Encapsulate(Vector3(2, 0, 4));
    EXPECT_TRUE(Near(b.min(), Vector3(1, -1, 1)));
    EXPECT_TRUE(Near(b.max(), Vector3(3, 1, 4)));
    EXPECT_TRUE(Near(b.size(), Vector3(2, 2, 3)));
    // This unit cube reaches 0.5 each way from the origin, so it moves min x and z from 1 to -0.5
    // but leaves min y at -1.
    b.Encapsulate(Bounds(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    EXPECT_TRUE(Near(b.min(), Vector3(-0.5f, -1, -0.5f)));
    EXPECT_TRUE(Near(b.max(), Vector3(3, 1, 4)));

    const Bounds box(Vector3(0, 0, 0), Vector3(2, 4, 6));
    EXPECT_TRUE(Near(box.extents, Vector3(1, 2, 3)));
    struct Case {
        Vector3 point;
        bool inside;
        Vector3 closest;
    };
    const Case cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}},         {{1, 2, 3}, true, {1, 2, 3}},  // corner counts
        {{0.5f, -1, 2}, true, {0.5f, -1, 2}}, {{5, 0, 0}, false, {1, 0, 0}},
        {{5, -9, 4}, false, {1, -2, 3}},      {{0, 0, -3.01f}, false, {0, 0, -3}}};
    for (const auto& c : cases) {
        EXPECT_EQ(box.Contains(c.point), c.inside) << c.point;
        // The closest point clamps each coordinate to the box: (5, -9, 4) goes to (1, -2, 3), with
        // squared distance 16 + 49 + 1 = 66. A point inside is its own closest point.
        EXPECT_TRUE(Near(box.ClosestPoint(c.point), c.closest)) << c.point;
        EXPECT_NEAR(box.SqrDistance(c.point), (c.closest - c.point).sqrMagnitude(), 1e-4f);
    }

    Bounds grown = box;
    // Expand adds to the full size, so each face moves out by 1.
    grown.Expand(2);
    EXPECT_TRUE(Near(grown.size(), Vector3(4, 6, 8)));
}

TEST(Bounds, IntersectsAndRays) {
    const Bounds box(Vector3(0, 0, 0), Vector3(2, 2, 2));
    // The second box spans x from 1 to 3 and meets the face at 1; centred at 2.1 it starts at 1.1
    // and misses.
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching
    EXPECT_FALSE(box.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f))));

    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {"head on", Ray(Vector3(0, 0, -5), Vector3::forward), true, 4},
        {"along an axis-parallel face line", Ray(Vector3(0.5f, 0.5f, -5), Vector3::forward), true, 4},
        {"miss", Ray(Vector3(0, 3, -5), Vector3::forward), false, 0},
        {"pointing away", Ray(Vector3(0, 0, -5), Vector3::back), false, 0},
        {"from inside", Ray(Vector3(0, 0, 0), Vector3::right), true, 0},
        {"diagonal", Ray(Vector3(-3, -3, 0), Vector3(1, 1, 0)), true, 2 * std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        float d = -1;
        EXPECT_EQ(box.IntersectRay(c.ray, d), c.hit) << c.name;
        // The distance is checked on hits alone; from inside the box it is 0.
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f) << c.name;
        }
    }
}

TEST(Rect, EdgesContainsOverlaps) {
    Rect r(1, 2, 4, 3);
    EXPECT_EQ(r.xMax(), 5);
    EXPECT_EQ(r.yMax(), 5);
    EXPECT_TRUE(r.center() == Vector2(3, 3.5f));
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));   // min edge inside
    EXPECT_FALSE(r.Contains(Vector2(5, 3)));  // max edge outside
    EXPECT_FALSE(r.Contains(Vector2(0.9f, 3)));
    EXPECT_TRUE(r.Overlaps(Rect(4, 4, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));  // touching
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 5, 5) == r);
    // Moving the left edge keeps the right one at 5, so the width grows from 4 to 5.
    r.setXMin(0);
    EXPECT_EQ(r.xMax(), 5);
    EXPECT_EQ(r.width, 5);
    r.setCenter(Vector2(0, 0));
    EXPECT_TRUE(r.center() == Vector2(0, 0));
}

TEST(Ray, DirectionIsNormalised) {
    Ray r(Vector3(1, 0, 0), Vector3(0, 0, 10));
    EXPECT_TRUE(Near(r.direction, Vector3::forward));
    // The given direction has length 10; without normalising, GetPoint(3) would land at z = 30.
    EXPECT_TRUE(Near(r.GetPoint(3), Vector3(1, 0, 3)));
}

}  // namespace
}  // namespace engine
