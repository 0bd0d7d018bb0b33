/*
 * Checks how quaternions are built, blended, inverted and applied to vectors, using small tables
 * of cases walked by loops. General results are compared as rotations or as turned vectors within
 * a tolerance. The one-axis and four-vector shortcuts are held to the exact values or bits of the
 * general operators they replace. Each test builds its own inputs, so the tests need no order
 * among themselves.
 */
#include <cmath>

#include "MathTestUtil.h"
#include "engine/math/SameBits.h"

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

// The result turns vectors exactly as q does, since q enters q * v twice and the signs cancel, but
// its dot product with q is negative. Tests use it to reach the other hemisphere.
Quaternion Negated(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

TEST(Quaternion, FromToRotationMapsFromOntoTo) {
    struct Case {
        Vector3 from, to;
    };
    // For opposite directions the cross product is zero and gives no axis, so a perpendicular one
    // has to be picked. Trying all three coordinate axes catches a fallback axis that happens to
    // be parallel to the input.
    const Case cases[] = {{Vector3::forward, Vector3::right},  {Vector3::forward, Vector3::forward},
                          {Vector3::forward, Vector3::back},   {Vector3::right, Vector3::left},
                          {Vector3::up, Vector3::down},        {Vector3(1, 2, 3), Vector3(-4, 0.5f, 2)},
                          {Vector3(0, 0, 5), Vector3(0, 2, 2)}};
    for (const auto& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
        // Only directions can match: (0, 0, 5) and (0, 2, 2) differ in length, and a rotation
        // doesn't scale.
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
    }
    // A zero vector has no direction to turn from, so the answer must be no turn at all.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
}

TEST(Quaternion, InterpolationTakesTheShortestArcAndClampsT) {
    // The dot product of a and b is -cos 20 degrees, so the blend must flip one of them. Without
    // the flip the half-way point would be yaw 210 instead of 30.
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Negated(Quaternion::Euler(0, 50, 0));  // same rotation, opposite hemisphere
    struct Case {
        float t, yaw;
    };
    // Yaw runs from 10 to 50, so t = 0.5 gives 10 + 0.5 * 40 = 30. The values -1 and 2 clamp to
    // the two ends.
    const Case cases[] = {{0, 10}, {0.5f, 30}, {1, 50}, {-1, 10}, {2, 50}};
    for (const auto& c : cases) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, c.t), Quaternion::Euler(0, c.yaw, 0)))
            << "slerp " << c.t;
        // Lerp turns at an uneven speed, but by symmetry it meets slerp at both ends and in the
        // middle, the only places compared here.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, c.t), Quaternion::Euler(0, c.yaw, 0), 0.1f))
            << "lerp " << c.t;
    }
    // A straight blend cuts inside the unit sphere: at t = 0.3 the squared length would be about
    // 0.975 without normalising.
    Quaternion l = Quaternion::Lerp(a, b, 0.3f);
    EXPECT_NEAR(Quaternion::Dot(l, l), 1, 1e-5f);
    // Unclamped, t = 2 carries on past the end: twice the 20 degree turn.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::identity, Quaternion::Euler(0, 20, 0), 2),
                             Quaternion::Euler(0, 40, 0)));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheDelta) {
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(
        SameRotation(Quaternion::RotateTowards(Quaternion::identity, to, 30), Quaternion::Euler(0, 30, 0)));
    // The 200 degrees allowed exceed the 90 that remain, so the turn stops on the target instead
    // of passing it.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, to, 200), to));
    // No angle is left here, so a step fraction of 5 / 0 must not leak into the result.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5), to));
}

TEST(Quaternion, AngleDotInverse) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90, 1e-3f);
    // A rotation and its negation are zero degrees apart, which needs the sign of the dot product
    // ignored.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(10, 20, 30), Negated(Quaternion::Euler(10, 20, 30))), 0,
                1e-3f);
    // A 270 degree yaw is 90 degrees the other way round: the angle is the shorter of the two.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 270, 0)), 90, 1e-3f);
    const Quaternion q = Quaternion::Euler(20, -70, 45);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
    // Composition applies the right-hand rotation first.
    const Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, yaw * (pitch * Vector3::forward)));
    // This tells the orders apart: pitch takes forward to down and yaw leaves down alone, whereas
    // yaw first would end at right.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
}

TEST(Quaternion, EqualityMeansSameRotation) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(q == Negated(q));
    // At 0.01 degrees apart the dot product is about 1 - 4e-9, which a float can't tell from 1. At
    // one degree it is about 1 - 4e-5, and the two must differ.
    EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.01f));
    EXPECT_TRUE(q != Quaternion::Euler(10, 20, 31));
}

TEST(Quaternion, AngleAxisRoundTrip) {
    struct Case {
        float angle;
        Vector3 axis;
    };
    // Angles stay between 0 and 180, where a turn has one angle and axis. Axes of other lengths
    // must come back normalised.
    const Case cases[] = {
        {120, Vector3(1, 2, 3)}, {30, Vector3::up}, {179, Vector3::left}, {90, Vector3(0, 0, -2)}};
    for (const auto& c : cases) {
        float angle;
        Vector3 axis;
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis.normalized()));
    }
    float angle;
    Vector3 axis;
    // The identity has no axis of its own, so the test accepts any direction but insists on unit
    // length, which lets callers use the axis unchecked.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0);
    EXPECT_NEAR(axis.magnitude(), 1, 1e-6f);
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity));
}

// The one-axis forms stand in for AngleAxis and the product where a node turns about one of its own axes:
// they must give the very same values, or the animation they serve would drift from the general form.
TEST(Quaternion, OneAxisTurnsEqualTheGeneralForms) {
    // The order matters: index k here must name the same axis as k in AboutAxis and
    // TurnedAboutAxis.
    const Vector3 axes[] = {Vector3::right, Vector3::up, Vector3::forward};
    // Negative turns and turns past 180 must not be wrapped first: 390 degrees has a half angle of
    // 195, so its w is negative, while 30 degrees gives a positive one.
    const float angles[] = {0, 1e-3f, 17.5f, -42, 90, 179.9f, -270, 390};
    const Quaternion bases[] = {Quaternion::identity, Quaternion::Euler(10, 20, 30),
                                Negated(Quaternion::Euler(10, 20, 30)), Quaternion::Euler(-80, 170, 5),
                                Quaternion(0.1f, -0.7f, 0.3f, 0.6f)};  // not quite unit: kept as it is
    for (int k = 0; k < 3; ++k)
        for (float a : angles) {
            SCOPED_TRACE(testing::Message() << "axis " << k << ", " << a << " degrees");
            const Quaternion general = Quaternion::AngleAxis(a, axes[k]);
            const Quaternion one = Quaternion::AboutAxis(k, a);
            EXPECT_EQ(one.x, general.x);
            EXPECT_EQ(one.y, general.y);
            EXPECT_EQ(one.z, general.z);
            EXPECT_EQ(one.w, general.w);
            for (const Quaternion& q : bases) {
                // The turn multiplies on the right, so it happens in the node's own frame before q
                // is applied.
                const Quaternion product = q * general, turned = Quaternion::TurnedAboutAxis(q, k, a);
                EXPECT_EQ(turned.x, product.x) << q;
                EXPECT_EQ(turned.y, product.y) << q;
                EXPECT_EQ(turned.z, product.z) << q;
                EXPECT_EQ(turned.w, product.w) << q;
                // The node's own axis stays where it was.
                EXPECT_TRUE(Near(turned * axes[k], q * axes[k], 1e-5f)) << q;
            }
        }
    // A turn about -Z is the opposite turn about +Z.
    for (float a : angles)
        EXPECT_TRUE(
            SameRotation(Quaternion::AboutAxis(2, -a), Quaternion::AngleAxis(a, Vector3::back), 1e-6f))
            << a;
}

// The lanes stand in for four products at once (a body's axes every step): each output must carry the
// product's very bits, -0 included, or the flight that reads them would drift from the scalar form.
TEST(Quaternion, RotateFourGivesTheProductsBitForBit) {
    const Quaternion rotations[] = {Quaternion::identity,
                                    Quaternion::Euler(10, 20, 30),
                                    Negated(Quaternion::Euler(10, 20, 30)),
                                    Quaternion::Euler(-80, 170, 5),
                                    Quaternion::Euler(0, 180, 0),
                                    Quaternion(-0.0f, 0.0f, -0.0f, 1),    // signed zeros feed -0 terms
                                    Quaternion(0.1f, -0.7f, 0.3f, 0.6f),  // not quite unit: kept as it is
                                    Quaternion(3e-20f, -1e-30f, 2e18f, 0.5f)};
    // The extremes make terms overflow as well: 2e18 times 1e30 is past the float limit of about
    // 3.4e38, and the lanes must then give what the scalar product gives.
    const Vector3 vectors[] = {Vector3::forward,
                               Vector3::right,
                               Vector3::up,
                               Vector3::back,
                               Vector3(-0.0f, 0.0f, -0.0f),
                               Vector3(0.0523f, 0, 0.9986f),
                               Vector3(-3.5f, 1e-7f, 250),
                               Vector3(1e30f, -2e-38f, -0.0f)};
    constexpr int n = sizeof vectors / sizeof vectors[0];
    for (const Quaternion& q : rotations)
        for (int first = 0; first < n; ++first) {
            // Offsets 0, 1, 3 and 6 modulo 8 give four different vectors, and over the loop each
            // vector visits each lane, so swapped lanes show up.
            const Vector3 v[4] = {vectors[first], vectors[(first + 1) % n], vectors[(first + 3) % n],
                                  vectors[(first + 6) % n]};
            Vector3 out[4];
            Quaternion::RotateFour(q, v, out[0], out[1], out[2], out[3]);
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(SameBits(out[i], q * v[i]))
                    << q << " * " << v[i] << ": " << out[i] << " vs " << q * v[i];
        }
}

// The inverse divides by the squared length: the conjugate for a unit rotation, the true inverse for any
// other, and the identity for one too short to invert.
TEST(Quaternion, InverseOfUnitAndNonUnitRotations) {
    const Quaternion unit = Quaternion::Euler(35, -120, 12);
    const Quaternion inv = Quaternion::Inverse(unit);
    EXPECT_TRUE(SameRotation(inv, Quaternion(-unit.x, -unit.y, -unit.z, unit.w), 1e-6f));
    // The squared length is 4 here, so a bare conjugate would give w = 4 in the product below
    // instead of 1.
    const Quaternion scaled(2 * unit.x, 2 * unit.y, 2 * unit.z, 2 * unit.w);
    const Quaternion back = Quaternion::Inverse(scaled) * scaled;
    // Components are checked one by one because a leftover scale matters here, not only the
    // rotation.
    EXPECT_NEAR(back.x, 0, 1e-6f);
    EXPECT_NEAR(back.y, 0, 1e-6f);
    EXPECT_NEAR(back.z, 0, 1e-6f);
    EXPECT_NEAR(back.w, 1, 1e-6f);
    // The squared length, 1e-22, is still a normal float, so the identity comes from a threshold
    // and not from underflow to zero.
    EXPECT_TRUE(SameBits(Quaternion::Inverse(Quaternion(1e-11f, 0, 0, 0)), Quaternion::identity));
}

TEST(Quaternion, NormalizedFallsBackToIdentity) {
    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity));
    Quaternion q = Quaternion(0, 2, 0, 2).normalized();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-6f);
}

}  // namespace
}  // namespace engine
