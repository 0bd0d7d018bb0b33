/*
 * Checks the angle, vector, intersection, turning-circle, interception and transform helpers in
 * Useful, and the rectangle type RectSrl, against results worked out by hand. Most cases are plain
 * calls with literal inputs; those that need transforms build them in a World of their own. Y is
 * up, planar work happens in X and Z, and headings are in degrees, clockwise from +Z. Several
 * helpers return results through reference arguments, and some of these also serve as inputs, so
 * the tests set them again before a call wherever the old value would matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "foundation/RectSrl.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// Compares by component within 1e-4. A failure is reported at a line in this helper, so the label
// is what tells the calls apart.
void ExpectVec(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST(GeometryTest, AngleClamps) {
    // Kind 0 wraps into the full turn that starts at a, so -190 from -180 gives 170. Kind 1 wraps
    // to half a turn either way and leaves 180 as it is. Kind 2 wraps before it limits: 400
    // becomes 40 and then 30, while -380 becomes -20 and stays. Only kind 2 uses b.
    struct Case {
        float angle, a, b;
        int kind;  // 0 lower limit, 1 to +-180, 2 min/max
        float expected;
    };
    const Case cases[] = {{370, -180, 0, 0, 10}, {-190, -180, 0, 0, 170}, {725, 0, 0, 0, 5},
                          {200, 0, 0, 1, -160},  {-720, 0, 0, 1, 0},      {-200, 0, 0, 1, 160},
                          {180, 0, 0, 1, 180},   {400, -30, 30, 2, 30},   {-380, -30, 30, 2, -20},
                          {-10, -30, 30, 2, -10}};
    for (const Case& c : cases) {
        float r = c.kind == 0 ? Useful::ClampAngle(c.angle, c.a)
                              : (c.kind == 1 ? Useful::ClampAngle180(c.angle)
                                             : Useful::ClampAngle(c.angle, c.a, c.b));
        EXPECT_FLOAT_EQ(r, c.expected) << c.angle << " kind " << c.kind;
    }
}

TEST(GeometryTest, HeadingTexts) {
    // The boundaries between sectors, such as 22.5 and 67.5, belong to the main directions and not
    // to the diagonals. Angles past half a turn wrap: 270 reads as west and 450 as east.
    const std::pair<float, const char*> cases[] = {
        {45, "N-E"},    {-90, "W"},   {180, "S"},    {10, "N"},    {22.5f, "N"}, {-22.5f, "N"},  {67.5f, "E"},
        {-157.5f, "S"}, {135, "S-E"}, {-135, "S-W"}, {-45, "N-W"}, {270, "W"},   {360 + 90, "E"}};
    for (auto [angle, text] : cases) EXPECT_STREQ(Useful::HeadingString(angle), text) << angle;
}

TEST(GeometryTest, HeadingsAndRotations) {
    // The results run from 0 up to 360, so -X is 270 and not -90. A vertical or zero vector has no
    // heading and gives 0.
    const std::pair<Vector3, float> headings[] = {{{0, 0, 1}, 0},    {{1, 0, 0}, 90}, {{0, 0, -1}, 180},
                                                  {{-1, 0, 0}, 270}, {{0, 1, 0}, 0},  {{0, 0, 0}, 0}};
    for (auto [v, h] : headings) EXPECT_NEAR(Useful::GetVectorHeading(v), h, 1e-3) << v.x << v.y << v.z;
    ExpectVec(Useful::RotateVectorInPlane({0, 0, 1}, 90), {1, 0, 0}, "rotate 90");
    ExpectVec(Useful::RotateVectorInPlane90({0, 0, 1}, 1), {1, 0, 0}, "quarter right");
    ExpectVec(Useful::RotateVectorInPlane90({0, 0, 1}, -1), {-1, 0, 0}, "quarter left");
    ExpectVec(Useful::RotateVectorInPlane90({0, 2, 1}, 0), {0, 2, 1}, "no turn");
    Vector2 r = Useful::RotateVector2D({0, 1}, 90);
    EXPECT_NEAR(r.x, 1, 1e-5);
    EXPECT_NEAR(r.y, 0, 1e-5);
    EXPECT_GT(Useful::CrossPlanar({0, 0, 1}, {1, 0, 0}), 0) << "b clockwise of a";
    // The tangent of a right angle is infinite; the function answers with a large finite number
    // instead.
    EXPECT_FLOAT_EQ(Useful::TanAnglePlanarVectors({0, 0, 1}, {1, 0, 0}), 1000000);
    EXPECT_NEAR(Useful::TanAnglePlanarVectors({0, 0, 1}, {1, 0, 1}), 1, 1e-5);
}

TEST(GeometryTest, GraphLookUp) {
    // The points are evenly spaced in x, so the general and the uniform lookup must agree. At 1.5
    // the result is 10 + 0.5 x 20 = 20; outside the graph the nearest end value holds.
    const Vector2 graph[] = {{0, 0}, {1, 10}, {2, 30}};
    const std::pair<float, float> cases[] = {{1.5f, 20}, {-1, 0}, {5, 30}, {2, 30},
                                             {0.5f, 5},  {1, 10}, {0, 0}};
    for (auto [x, y] : cases) {
        EXPECT_FLOAT_EQ(Useful::GetOutputFromGraph(x, graph), y) << x;
        EXPECT_FLOAT_EQ(Useful::GetOutputFromUniformGraph(x, graph), y) << x;
    }
}

TEST(GeometryTest, LineAndPlaneIntersections) {
    Vector3 p;
    // Only X and Z decide the crossing; the height of the result, 5, is that of the first line.
    EXPECT_TRUE(Useful::IntersectPlanarRays(p, {0, 5, 0}, {0, 0, 1}, {10, 0, 10}, {-1, 0, 0}));
    ExpectVec(p, {0, 5, 10}, "crossing");
    EXPECT_TRUE(Useful::IntersectPlanarRays(p, {0, 0, 0}, {0, 0, 1}, {10, 0, -10}, {-1, 0, 0}));
    ExpectVec(p, {0, 0, -10}, "behind: lines, not rays");
    EXPECT_FALSE(Useful::IntersectPlanarRays(p, {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, {0, 0, 1}));
    ExpectVec(p, {0, 0, 0}, "parallel");

    EXPECT_TRUE(Useful::IntersectRays(p, {0, 0, 0}, {1, 0, 0}, {5, -5, 0}, {0, 1, 0}));
    ExpectVec(p, {5, 0, 0}, "3-D");
    // In plan view along Z these lines cross, but they pass 3 apart in depth, so there is no
    // common point.
    EXPECT_FALSE(Useful::IntersectRays(p, {0, 0, 0}, {1, 0, 0}, {5, -5, 3}, {0, 1, 0})) << "skew";

    // The result counts multiples of the direction vector, not metres: 10 of height at -2 per step
    // takes 5 steps.
    EXPECT_FLOAT_EQ(Useful::IntersectPlane({0, 10, 0}, {0, -2, 0}, {0, 0, 0}, {0, 1, 0}), 5);
    EXPECT_FLOAT_EQ(Useful::IntersectPlane({0, 10, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}), -1) << "along";
    // Moving up from 10 below would reach the plane, yet the result is -1: a crossing from the
    // back of the normal does not count.
    EXPECT_FLOAT_EQ(Useful::IntersectPlane({0, -10, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}), -1) << "behind";

    World world;
    Transform* quad = world.Create("Quad")->transform();  // faces +Z at the origin
    // The points below probe this face: (1, 0.5) still hits and x = 1.1 misses.
    Vector4 extents(1, 0.5f, 0, 1);                       // the face seen from +Z
    EXPECT_NEAR(Useful::IntersectPlane({0.5f, 0.2f, 4}, {0, 0, -1}, quad, extents), 4, 1e-5);
    EXPECT_NEAR(Useful::IntersectPlane({1, 0.5f, 4}, {0, 0, -1}, quad, extents), 4, 1e-5) << "edge inside";
    EXPECT_FLOAT_EQ(Useful::IntersectPlane({1.1f, 0, 4}, {0, 0, -1}, quad, extents), -1);
}

TEST(GeometryTest, TangentCircles) {
    // Heading north from the origin, joining an eastbound line 100 m ahead: a right turn of 90 degrees.
    Vector3 pos(0, 0, 0), dir(0, 0, 1), posLine(-50, 3, 100), dirLine(1, 0, 0);
    // A distance of 0 asks the function to work it out; here it becomes the 100 from the start to
    // the crossing of the two lines.
    float dist = 0;
    EXPECT_NEAR(Useful::TangentCirclePlanar(pos, dir, posLine, dirLine, dist), 100, 1e-3);
    EXPECT_NEAR(dist, 100, 1e-3);

    // This argument goes in as a selector and comes out as a position, so it has to be filled
    // again before each call. Zero selects the centre of the circle, (1, 0, 0) the crossing of the
    // lines and (1, 1, 0) the point where the turn ends.
    Vector3 param(0, 0, 0);
    dist = 0;
    EXPECT_NEAR(Useful::TangentCirclePlanar(pos, dir, posLine, dirLine, dist, param), 100, 1e-3);
    ExpectVec(param, {100, 0, 0}, "centre on the right");
    param = Vector3(1, 0, 0);
    Useful::TangentCirclePlanar(pos, dir, posLine, dirLine, dist, param);
    ExpectVec(param, {0, 0, 100}, "apex");
    param = Vector3(1, 1, 0);
    Useful::TangentCirclePlanar(pos, dir, posLine, dirLine, dist, param);
    ExpectVec(param, {100, 3, 100}, "tangent point on the line");

    // A 60-degree turn with a given distance keeps it: the lines meet at 120 degrees, radius = d tan(60).
    dist = 50;
    float r = Useful::TangentCirclePlanar(pos, dir, posLine, Vector3(std::sqrt(3.0f) / 2, 0, 0.5f), dist);
    EXPECT_NEAR(r, 86.6025f, 1e-3);  // 50 tan 60
    EXPECT_FLOAT_EQ(dist, 50);
    dist = 0;
    EXPECT_FLOAT_EQ(Useful::TangentCirclePlanar(pos, dir, {5, 0, 0}, {0, 0, 1}, dist), -1) << "parallel";

    // Two circles of radius 10, 100 m apart along +X.
    Vector3 a(0, 0, 0), b(100, 0, 0);
    // The circle centres go in through a and b and are replaced by the tangent points, hence the
    // new assignments before the later calls.
    EXPECT_TRUE(Useful::TangentsTwoCirclesPlanar(a, b, 1, 1, 10));
    ExpectVec(a, {0, 0, 10}, "same sense, first");
    ExpectVec(b, {100, 0, 10}, "same sense, second");
    a = {0, 0, 0};
    b = {100, 0, 0};
    EXPECT_TRUE(Useful::TangentsTwoCirclesPlanar(a, b, 1, -1, 10));
    // With opposite senses the tangent crosses between the circles. It is checked by its
    // properties: the point lies one radius from the centre, and the radius there is perpendicular
    // to the line.
    EXPECT_NEAR((a - Vector3(0, 0, 0)).magnitude(), 10, 1e-3);
    EXPECT_NEAR(Vector3::Dot(a - Vector3(0, 0, 0), b - a), 0, 1e-2) << "tangent at the first point";
    a = {0, 0, 0};
    // The centres are 15 apart, less than the two radii together, so no line can pass between the
    // circles.
    b = {15, 0, 0};
    EXPECT_FALSE(Useful::TangentsTwoCirclesPlanar(a, b, 1, -1, 10)) << "overlapping circles";
    b = {0, 5, 0};
    EXPECT_FALSE(Useful::TangentsTwoCirclesPlanar(a, b, 1, 1, 10)) << "same centre in plan";
}

TEST(GeometryTest, Interception) {
    struct Case {
        const char* name;
        Vector3 ownPos;
        float ownSpeed;
        Vector3 targetPos, targetVel;
        bool possible;
        Vector3 expected;
    };
    // Where no meeting is possible, the expected point is the target's present position. The first
    // target drifts 0.0025 m in the 0.5 s of flight, more than the tolerance, so the exact result
    // shows that such a slow target is treated as standing still. In the slower head-on case the
    // roots are 0.8 s and 1.33 s, and the earlier one counts.
    const Case cases[] = {
        {"stationary target", {0, 0, 0}, 100, {50, 0, 0}, {0, 0, 0.005f}, true, {50, 0, 0}},
        // Target 300 m ahead crossing at 100 m/s, own 500: meets after 0.612 s -> 61.2 m along.
        {"faster pursuer", {0, 0, 0}, 500, {0, 0, 300}, {100, 0, 0}, true, {61.2372f, 0, 300}},
        // Equal speeds: only a target coming toward us can be met, halfway.
        {"equal, approaching", {0, 0, 0}, 50, {0, 0, 100}, {0, 0, -50}, true, {0, 0, 50}},
        {"equal, receding", {0, 0, 0}, 50, {0, 0, 100}, {0, 0, 50}, false, {0, 0, 100}},
        {"equal, crossing", {0, 0, 0}, 50, {0, 0, 100}, {50, 0, 0}, false, {0, 0, 100}},
        // A slower pursuer meets an approaching target first at 80 m ahead of it, not at the later root.
        {"slower, head-on", {0, 0, 0}, 25, {0, 0, 100}, {0, 0, -100}, true, {0, 0, 20}},
        {"slower, receding", {0, 0, 0}, 25, {0, 0, 100}, {0, 0, 100}, false, {0, 0, 100}},
        // Too slow to reach a target passing by: no meeting point, so the lead point is where the target
        // passes closest along its track, u p / k from it: p = -1000, k = 0.5^2 - 1 = -0.75.
        {"slower, passing out of reach",
         {0, 0, 0},
         50,
         {1000, 0, 1000},
         {-100, 0, 0},
         true,
         {-333.33334f, 0, 1000}},
        {"slower, passing away out of reach",
         {0, 0, 0},
         50,
         {1000, 0, 1000},
         {100, 0, 0},
         false,
         {1000, 0, 1000}},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails.
        bool possible = !c.possible;
        Vector3 p =
            Useful::ComputeInterceptionPos(possible, c.ownPos, c.ownSpeed, c.targetPos, c.targetVel, -1);
        EXPECT_EQ(possible, c.possible) << c.name;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
        ExpectVec(p, c.expected, c.name);
    }
}

TEST(GeometryTest, SmallSolversAndBezier) {
    // The arguments are two rows of coefficients and right side: 2x + y = 5 and x - y = 1, so x =
    // 2 and y = 1.
    Vector2 s = Useful::SolveTwoEquationsTwoUnknowns(2, 1, 5, 1, -1, 1);
    EXPECT_NEAR(s.x, 2, 1e-5);
    EXPECT_NEAR(s.y, 1, 1e-5);
    // The second row is twice the first, so the determinant is 0 and there is no single solution;
    // the result is then (0, 0).
    s = Useful::SolveTwoEquationsTwoUnknownsDouble(1, 2, 3, 2, 4, 6);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    ExpectVec(Useful::ComputePointOnBezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), {1, 1, 0}, "bezier");
    // At t = 2 the weights are 1, -4 and 4, so x = -4 + 8 = 4, beyond the last point.
    ExpectVec(Useful::ComputePointOnBezier({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2), {4, 0, 0}, "t not clamped");
}

TEST(GeometryTest, VectorEdits) {
    using E = Useful::ElemName;
    // Values are taken in order and not by axis: XZ puts 7 into x and 8 into z. An unknown
    // selector, such as 11, changes nothing.
    const float vals[] = {7, 8, 9};
    const std::pair<E, Vector3> cases[] = {
        {E::X, {7, 2, 3}},  {E::Y, {1, 7, 3}},  {E::Z, {1, 2, 7}},   {E::XY, {7, 8, 3}},
        {E::XZ, {7, 2, 8}}, {E::YZ, {1, 7, 8}}, {E::XYZ, {7, 8, 9}}, {static_cast<E>(11), {1, 2, 3}}};
    for (auto [e, expected] : cases) ExpectVec(Useful::ChangeVector3({1, 2, 3}, e, vals), expected, "edit");
    // A selector that includes Z does not fit a 2-D vector, and then even x stays as it was.
    Vector2 v = Useful::ChangeVector2({1, 2}, E::XZ, vals);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
}

TEST(GeometryTest, TransformsAndChildSearch) {
    World world;
    Transform* root = world.Create("Root")->transform();
    Transform* a = world.Create("A", root)->transform();
    Transform* b = world.Create("B", a)->transform();
    Transform* deep = world.Create("Target", b)->transform();
    Transform* child = world.Create("Child")->transform();
    // Position and scale are moved away from their defaults so that the centring has something to
    // undo.
    child->SetPosition({5, 5, 5});
    child->SetLocalScale({2, 2, 2});
    Useful::SetChildToParentCentered(child, a);
    EXPECT_EQ(child->parent(), a);
    ExpectVec(child->localPosition(), {0, 0, 0}, "centred");
    ExpectVec(child->localScale(), {1, 1, 1}, "unit scale");

    // The depth counts levels below the direct children: A is found at 0, while Target, two levels
    // further down, needs 2. A depth greater than the tree is allowed.
    EXPECT_EQ(Useful::FindChildRecursive(root, "Target", 2), deep);
    EXPECT_EQ(Useful::FindChildRecursive(root, "Target", 1), nullptr);
    EXPECT_EQ(Useful::FindChildRecursive(root, "A", 0), a);
    for (int depth : {0, 3, 10}) EXPECT_EQ(Useful::FindChildRecursive(root, "Nobody", depth), nullptr);

    const float vals[] = {4};
    Useful::ChangeTransformLocalPos(a, Useful::ElemName::Y, vals);
    EXPECT_FLOAT_EQ(a->localPosition().y, 4);

    // A turret yawed 30 degrees right of its parent: traverse +30; pitched up 10: elevation by the
    // forward's dot with the parent's up.
    Transform* pivot = world.Create("Pivot", root)->transform();
    pivot->SetLocalEulerAngles({0, 30, 0});
    EXPECT_NEAR(Useful::GetTraverseAngle(pivot, nullptr), 30, 1e-3);
    pivot->SetLocalEulerAngles({0, -30, 0});
    EXPECT_NEAR(Useful::GetTraverseAngle(pivot, nullptr), -30, 1e-3);
    // A negative turn about X raises the forward axis, so -10 here reads as an elevation of +10.
    pivot->SetLocalEulerAngles({-10, 0, 0});
    EXPECT_NEAR(Useful::GetElevationAngle(pivot, root), 10, 1e-3);

    // This rotation carries +Z onto +X, so the world's +X reads as +Z inside the rotated system,
    // and the way back restores it.
    Quaternion q = Quaternion::Euler(0, 90, 0);
    Vector3 local = Useful::TransformIntoQuaternionSystem({1, 0, 0}, {0, 0, 0}, q);
    ExpectVec(local, {0, 0, 1}, "into");
    ExpectVec(Useful::TransformOutOfQuaternionSystem(local, {0, 0, 0}, q), {1, 0, 0}, "out of");
}

TEST(GeometryTest, RectSrlContainsMinEdgesOnly) {
    RectSrl rc(0, 0, 10, 10);
    EXPECT_TRUE(rc.Contains(Vector2(0, 0)));
    EXPECT_TRUE(rc.Contains(Vector2(9.99f, 5)));
    EXPECT_FALSE(rc.Contains(Vector2(10, 5)));
    // The rectangle's second axis is compared with z; the height of 100 plays no part.
    EXPECT_TRUE(rc.ContainsForXZ(Vector3(5, 100, 5)));
    // Grows the rectangle to enclose both: x runs from -5 to 10 and y from 0 to 20.
    rc.Inflate(RectSrl::FromMinMax(-5, 2, 3, 20));
    EXPECT_FLOAT_EQ(rc.XMin(), -5);
    EXPECT_FLOAT_EQ(rc.YMax(), 20);
    // Moves the rectangle without changing its width of 15, so the left edge ends at -7.5.
    rc.SetXCenter(0);
    EXPECT_FLOAT_EQ(rc.X, -7.5f);
}

}  // namespace
