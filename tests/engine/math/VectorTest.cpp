/*
 * Pins down how the vector types compare, normalise, measure angles, project, move and convert.
 * Expected values are worked out by hand and mostly compared within a tolerance, with exact checks
 * where a threshold must give a definite result. Vector3 gets most of the cases, and Vector2 and
 * Vector4 are checked beside it. The tests share no state.
 */
#include <cmath>

#include "MathTestUtil.h"

namespace engine {
namespace {

using mathtest::Near;

// Equality cuts off on squared distance, somewhere between 1e-12 and 1e-8. It is therefore not
// transitive: a chain of equal neighbours can end at unequal vectors.
TEST(Vector3, EqualityIsApproximate) {
    EXPECT_TRUE(Vector3(1e-6f, 0, 0) == Vector3::zero);   // squared distance 1e-12
    EXPECT_FALSE(Vector3(1e-4f, 0, 0) == Vector3::zero);  // squared distance 1e-8
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.001f));
    EXPECT_TRUE(Vector2(1e-6f, 0) == Vector2::zero);
    EXPECT_FALSE(Vector2(1e-4f, 0) == Vector2::zero);
}

TEST(Vector3, NormalizedIsZeroBelowTheThreshold) {
    struct Case {
        Vector3 in, expected;
    };
    // The threshold lies between lengths 1e-6 and 2e-5: below it the result is exactly zero, above
    // it a full unit vector, with nothing in between.
    const Case cases[] = {{{1e-6f, 0, 0}, {0, 0, 0}},
                          {{0, 0, 0}, {0, 0, 0}},
                          {{2e-5f, 0, 0}, {1, 0, 0}},
                          {{3, 0, 4}, {0.6f, 0, 0.8f}}};
    for (const auto& c : cases) {
        Vector3 n = c.in.normalized();
        // Compared as floats, since the vector == would let a tiny remainder pass for zero.
        EXPECT_EQ(n.x, c.expected.x) << c.in;
        EXPECT_NEAR(n.z, c.expected.z, 1e-6f) << c.in;
    }
    EXPECT_EQ(Vector2(1e-6f, 0).normalized().x, 0.0f);
}

TEST(Vector3, AngleIsUnsignedAndZeroForTinyVectors) {
    struct Case {
        Vector3 a, b;
        float angle;
    };
    // A vector too short to have a direction gives 0 rather than NaN from dividing by its length.
    const Case cases[] = {{Vector3::forward, Vector3::right, 90},   {Vector3::forward, Vector3::back, 180},
                          {Vector3::right, Vector3(1, 1, 0), 45},   {Vector3(2, 0, 0), Vector3(5, 0, 0), 0},
                          {Vector3::zero, Vector3::up, 0},          {Vector3(1e-16f, 0, 0), Vector3::up, 0},
                          {Vector3::forward, Vector3(0, -1, 1), 45}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.angle, 1e-3f) << c.a << " " << c.b;
        // Swapping the arguments must not change the result, as the angle carries no sign.
        EXPECT_NEAR(Vector3::Angle(c.b, c.a), c.angle, 1e-3f) << c.b << " " << c.a;
    }
    EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2(-1, 1)), 135, 1e-3f);
    // Counter-clockwise is positive: right to up is +90, and the way back is -90.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90, 1e-3f);
}

TEST(Vector3, ProjectionsAndReflection) {
    const Vector3 v(3, 4, 5);
    // The target needn't be unit length: dot 8 over squared length 4 gives 2, and 2 * (0, 2, 0) =
    // (0, 4, 0).
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0)));
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3::zero), Vector3::zero));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3(0, 3, 0)), Vector3(3, 0, 5)));
    // With a zero normal nothing is removed, which matches Project giving zero: the two parts
    // still add up to v.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::zero), v));
    // The dot product with up is -1, so v - 2 * (-1) * up = (1, 1, 0).
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
}

TEST(Vector3, MoveAndClamp) {
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0)));
    // The target is only 1 away, so a step of 3 lands on it without overshooting.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2)));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 0, 1), 2), Vector3(0, 0, 1)));
    EXPECT_TRUE(Near(Vector3::Lerp(Vector3::zero, Vector3::one, 3), Vector3::one));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 3), Vector3(3, 3, 3)));
    EXPECT_TRUE(Near(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12)));
    EXPECT_TRUE(Near(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3)));
    EXPECT_TRUE(Near(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(2, 5, 4)));
    Vector2 m = Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), 4);
    EXPECT_NEAR(m.y, 4, 1e-5f);
    EXPECT_NEAR(Vector2::ClampMagnitude(Vector2(3, 4), 1).magnitude(), 1, 1e-5f);
    EXPECT_TRUE(Vector2::Perpendicular(Vector2::right) == Vector2::up);
}

TEST(Vector3, RotateTowardsKeepsLength) {
    struct Case {
        const char* name;
        Vector3 from, to;
        // The first is the largest turn, the second the largest change of length. With 1, length 2
        // moves towards 5 but stops at 3.
        float radians, magnitude;
        Vector3 expected;
    };
    // Sine and cosine of 45 degrees: a vector of length 2 turned half-way has 2 * s on both axes.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"partial turn keeps length", Vector3(0, 0, 2), Vector3(5, 0, 0), Mathf::PI / 4, 0,
         Vector3(2 * s, 0, 2 * s)},
        {"full turn keeps length", Vector3(0, 0, 2), Vector3(5, 0, 0), Mathf::PI, 0, Vector3(2, 0, 0)},
        {"length moves by its delta", Vector3(0, 0, 2), Vector3(5, 0, 0), Mathf::PI, 1, Vector3(3, 0, 0)},
        {"opposite directions still turn", Vector3(0, 0, 1), Vector3(0, 0, -1), Mathf::PI / 2, 0,
         Vector3::zero},
    };
    for (const auto& c : cases) {
        Vector3 r = Vector3::RotateTowards(c.from, c.to, c.radians, c.magnitude);
        // Zero here marks the case with opposite directions. Any perpendicular axis is valid for
        // that turn, so only the length and the angle turned are checked, not one fixed vector.
        if (c.expected == Vector3::zero) {
            EXPECT_NEAR(r.magnitude(), 1, 1e-5f) << c.name;
            EXPECT_NEAR(Vector3::Angle(r, c.from), 90, 1e-3f) << c.name;
        } else {
            EXPECT_TRUE(Near(r, c.expected)) << c.name;
        }
    }
}

TEST(Vector3, SlerpTurnsDirectionAndLerpsLength) {
    Vector3 r = Vector3::Slerp(Vector3(0, 0, 1), Vector3(3, 0, 0), 0.5f);
    // Length blends apart from direction: half-way from 1 to 3 is 2, at half of the 90 degrees.
    EXPECT_NEAR(r.magnitude(), 2, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(r, Vector3::forward), 45, 1e-3f);
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3(0, 0, 1), Vector3(3, 0, 0), 2), Vector3(3, 0, 0)));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3(0, 0, 1), Vector3(3, 0, 0), -1), Vector3(0, 0, 1)));
    // A straight blend of opposite directions would pass through zero here; the turn must keep
    // length 1 in whichever plane it picks.
    Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    EXPECT_NEAR(half.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::forward), 90, 1e-3f);
}

TEST(Vector3, ConversionsBetweenSizes) {
    Vector2 flat(Vector3(1, 2, 3));
    EXPECT_EQ(flat.x, 1);
    EXPECT_EQ(flat.y, 2);
    Vector3 raised(Vector2(4, 5));
    EXPECT_EQ(raised.z, 0);
    // The extra argument becomes w, so the dot product with all ones is 1 + 2 + 3 + 1 = 7.
    Vector4 v4(Vector3(1, 2, 3), 1);
    EXPECT_FLOAT_EQ(Vector4::Dot(v4, Vector4(1, 1, 1, 1)), 7);
    // t = 2 is clamped to 1; unclamped, w would be 2.
    EXPECT_FLOAT_EQ(Vector4::Lerp(Vector4::zero, Vector4::one, 2).w, 1);
    EXPECT_FLOAT_EQ(Vector4(0, 3, 0, 4).magnitude(), 5);
}

TEST(Vector3, IndexAndCompoundOperators) {
    Vector3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v.y, 7);
    EXPECT_EQ(v[2], 3);
    // The four steps cancel out: (1, 7, 3) becomes (2, 8, 4), (4, 16, 8), (2, 14, 6) and then (1,
    // 7, 3) again, so a wrong operator shows in the end value.
    v += Vector3::one;
    v *= 2;
    v -= Vector3(2, 2, 2);
    v /= 2;
    EXPECT_TRUE(Near(v, Vector3(1, 7, 3)));
    EXPECT_TRUE(Near(2.0f * Vector3::one, Vector3(2, 2, 2)));
    EXPECT_TRUE(Near(-Vector3::one, Vector3(-1, -1, -1)));
}

}  // namespace
}  // namespace engine
