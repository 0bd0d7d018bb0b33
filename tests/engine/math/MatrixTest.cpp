/*
 * Checks 4x4 matrices at two levels of strictness. Composition, decomposition, projection and row
 * access are compared within a tolerance, while products and inverses must match a reference bit
 * for bit. The references are a plain scalar product written here and glm's inverse. Fixed poses
 * cover known hard cases, and seeded generators add 200 more to each bitwise test, so a failure
 * comes back on the next run.
 */
#include <cstdint>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <string>
#include <utility>
#include <vector>

#include "MathTestUtil.h"
#include "engine/math/RandomSource.h"
#include "engine/math/SameBits.h"

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

// Compares element by element with an absolute tolerance, so it suits matrices with entries of
// moderate size.
bool MatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tol) return false;
    return true;
}

struct TrsCase {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The scales are positive, which lets rotation() and lossyScale() give back the same pair; a
// negative factor could be read as part of the rotation.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 7}, {20, -40, 65}, {2, 3, 0.5f}},
    {{100, -20, 3}, {-80, 170, 10}, {1, 1, 4}},
};

TEST(Matrix4x4, TrsMatchesRotateThenScale) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
    for (const auto& c : kTrsCases) {
        Quaternion q = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
        for (const auto& p : points) {
            // The order is scale, rotate, then move. MultiplyVector below leaves out the move, as
            // suits a direction.
            Vector3 expected = c.position + q * Vector3::Scale(c.scale, p);
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected)) << p;
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected)) << p;
            EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p))) << p;
        }
        EXPECT_FLOAT_EQ(m(0, 3), c.position.x);
        EXPECT_FLOAT_EQ(m(1, 3), c.position.y);
        EXPECT_FLOAT_EQ(m(2, 3), c.position.z);
        // This bottom row makes w equal to 1, which is why MultiplyPoint and MultiplyPoint3x4
        // agree above.
        EXPECT_TRUE(m.GetRow(3) == Vector4(0, 0, 0, 1));
        EXPECT_TRUE(m.GetColumn(3) == Vector4(c.position, 1));
        EXPECT_TRUE(SameRotation(m.rotation(), q, 0.05f)) << c.euler;
        EXPECT_TRUE(Near(m.lossyScale(), c.scale)) << c.euler;
    }
}

TEST(Matrix4x4, InverseUndoesAndComposes) {
    for (const auto& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
        EXPECT_TRUE(MatrixNear(m.inverse() * m, Matrix4x4::identity)) << c.euler;
        EXPECT_TRUE(
            Near(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(Vector3(1, 2, 3))), Vector3(1, 2, 3)));
        EXPECT_TRUE(MatrixNear(m.transpose().transpose(), m));
    }
    Matrix4x4 a = Matrix4x4::TRS(Vector3(1, 0, 0), Quaternion::identity, Vector3::one);
    Matrix4x4 b = Matrix4x4::TRS(Vector3::zero, Quaternion::Euler(0, 90, 0), Vector3::one);
    // b first, then a.
    EXPECT_TRUE(Near((a * b).MultiplyPoint3x4(Vector3::forward), Vector3(2, 0, 0)));
    // A flattened axis makes the determinant 0, and the inverse is then defined as the zero
    // matrix.
    EXPECT_TRUE(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse() == Matrix4x4::zero);
}

// Transforms' world matrices feed the replayed flights, so the product must round as the plain sums in
// column order do, ((a0 b0 + a1 b1) + a2 b2) + a3 b3, signed zeros included; and a parent times a TRS made
// in one go must give the bits of the two steps.
Matrix4x4 ProductInColumnOrder(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // Storage is by column, so row r of column c is m[4 * c + r]. The sum starts from the
            // first product and not from 0, because 0 + -0 is +0 and would lose the sign.
            float sum = a.m[row] * b.m[4 * c];
            sum = sum + a.m[4 + row] * b.m[4 * c + 1];
            sum = sum + a.m[8 + row] * b.m[4 * c + 2];
            r.m[4 * c + row] = sum + a.m[12 + row] * b.m[4 * c + 3];
        }
    return r;
}

TEST(Matrix4x4, ProductsKeepTheBitsOfThePlainSums) {
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // A negative scale makes -0 entries: with the parent's positive translation the bottom row's zero term
    // turns a sum's -0 into +0, and leaving that term out would not.
    std::vector<std::pair<Pose, Pose>> cases = {
        {{{1, 2, 3}, Quaternion::identity, Vector3::one}, {{0, 0, 0}, Quaternion::identity, {-1, -1, -1}}},
        {{{-1, -2, -3}, Quaternion::identity, Vector3::one}, {{0, 0, 0}, Quaternion::identity, {-1, -1, -1}}},
        {{{4, -5, 6}, Quaternion::Euler(0, 90, 0), {1, 2, 1}},
         {{1, 0, -1}, Quaternion::Euler(90, 0, 0), {-2, 1, -0.5f}}},
    };
    // The fixed seed repeats the same sequence of draws on each run.
    RandomSource random(7);
    for (int i = 0; i < 200; ++i) {
        // The scale range crosses zero, so mirrored axes turn up along with plain ones.
        auto pose = [&] {
            return Pose{
                random.insideUnitSphere() * 500.0f, random.rotation(),
                Vector3(random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f))};
        };
        Pose parent = pose(), child = pose();
        cases.push_back({parent, child});
    }
    for (const auto& [parent, child] : cases) {
        Matrix4x4 a = Matrix4x4::TRS(parent.position, parent.rotation, parent.scale);
        Matrix4x4 b = Matrix4x4::TRS(child.position, child.rotation, child.scale);
        Matrix4x4 plain = ProductInColumnOrder(a, b);
        ASSERT_TRUE(SameBits(a * b, plain)) << parent.position << " " << child.position;
        // TimesTRS skips building the child's matrix, yet must give the bits of a product with it.
        ASSERT_TRUE(SameBits(a.TimesTRS(child.position, child.rotation, child.scale), plain))
            << parent.position << " " << child.position;
        // A general matrix, bottom row and all.
        Matrix4x4 g;
        // With no (0, 0, 0, 1) row to rely on, a product that assumed an affine matrix would fail
        // here, on either side.
        for (float& e : g.m) e = random.Range(-10.0f, 10.0f);
        ASSERT_TRUE(SameBits(g * b, ProductInColumnOrder(g, b)));
        ASSERT_TRUE(SameBits(b * g, ProductInColumnOrder(b, g)));
    }
}

TEST(Matrix4x4, MultiplyPointDividesByW) {
    // The view looks along -Z with near 0.5 and far 100; after the division by w these planes land
    // at -1 and 1.
    Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.5f, 100);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -0.5f)).z, -1, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -100)).z, 1, 1e-4f);
    // Top edge of the view at distance d is d * tan(fov / 2).
    float d = 10;
    // At distance 10 the top edge is 10 * tan(30), about 5.77, and must map to 1.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, d * std::tan(30 * Mathf::Deg2Rad), -d)).y, 1, 1e-4f);
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(2, 1, -0.1f)), Vector3(1, 1, -1)));
}

TEST(Matrix4x4, RowsColumnsAndLookAt) {
    Matrix4x4 m;
    m.SetColumn(1, Vector4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(m(2, 1), 3);
    // Row 0 crosses column 1, so the 1 set there before becomes 8, as the column read below shows.
    m.SetRow(0, Vector4(9, 8, 7, 6));
    EXPECT_FLOAT_EQ(m(0, 3), 6);
    EXPECT_TRUE(m.GetColumn(1) == Vector4(8, 2, 3, 4));
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
    Matrix4x4 look = Matrix4x4::LookAt(Vector3(0, 0, 0), Vector3(10, 0, 0));
    // LookAt gives the pose of the looker, turning +Z toward the target; a view matrix would do
    // the reverse.
    EXPECT_TRUE(Near(look.MultiplyVector(Vector3::forward), Vector3::right));
}

// The inverse in lanes is glm's cofactor inverse to the bit, and zero where glm's determinant is: poses far
// out, scaled, mirrored and sheared, arbitrary entries, badly scaled and singular matrices alike.
TEST(MatrixInverseTest, TheSameBitsAsGlmsInverse) {
    // glm also stores 16 floats by column, so the entries are copied across unchanged. The
    // determinant is tested first, since dividing by 0 would fill the inverse with infinities and
    // NaNs.
    auto reference = [](const Matrix4x4& m) {
        glm::mat4 g;
        std::memcpy(&g[0][0], m.m, sizeof m.m);
        if (glm::determinant(g) == 0.0f) return Matrix4x4::zero;
        const glm::mat4 inv = glm::inverse(g);
        Matrix4x4 r;
        std::memcpy(r.m, &inv[0][0], sizeof r.m);
        return r;
    };
    // Comparing bytes tells -0 from +0, which == would not.
    auto same = [](const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; };
    std::vector<std::pair<std::string, Matrix4x4>> cases = {
        {"identity", Matrix4x4::identity},
        {"zero", Matrix4x4::zero},
        {"pose far out", Matrix4x4::TRS({5123.37f, -0.41f, -20071.9f}, Quaternion::Euler(3.7f, -121.3f, 0.9f),
                                        {1, 1, 1.0001f})},
        {"mirrored", Matrix4x4::TRS({-3, 2, 1}, Quaternion::Euler(-90, 45, 180), {-1, 0.9f, 1.1f})},
        {"sheared", Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 0, 0), {1, 1, 1}) *
                        Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(0, 0, 45), {3, 0.2f, 1})},
        {"tiny scale", Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(10, 20, 30), {1e-12f, 1e-12f, 1e-12f})},
        {"huge scale", Matrix4x4::TRS({1e6f, 0, 0}, Quaternion::identity, {1e12f, 1e12f, 1e12f})},
        {"flat", Matrix4x4::TRS({4, 5, 6}, Quaternion::Euler(0, 33, 0), {1, 0, 1})},
    };
    Matrix4x4 twoSame = Matrix4x4::identity;  // two equal rows
    // Elements 0 and 4 are in row 0, 1 and 5 in row 1, so both rows become (1, 2, 0, 0) and the
    // determinant is 0.
    twoSame.m[1] = twoSame.m[0] = 1, twoSame.m[5] = twoSame.m[4] = 2;
    cases.push_back({"two equal rows", twoSame});
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps, so the sequence is the same on each platform. The shift keeps 24
    // bits, which a float holds exactly; dividing by 2^24 gives 0 up to but not including 1,
    // spread here from -100 to 100.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 200.0f - 100.0f;
    };
    for (int k = 0; k < 200; ++k) {
        Matrix4x4 m;
        for (float& f : m.m) f = next();
        // Some with the bottom row of an affine matrix, some with tiny entries beside large ones.
        if (k % 3 == 0) m.m[3] = m.m[7] = m.m[11] = 0, m.m[15] = 1;
        // This runs after the affine row is set and may hit it: at k = 15 both steps apply, and
        // m[15] goes from 1 to 1e-30.
        if (k % 5 == 0) m.m[k % 16] *= 1e-30f;
        cases.push_back({"arbitrary " + std::to_string(k), m});
    }
    for (const auto& [name, m] : cases) EXPECT_TRUE(same(m.inverse(), reference(m))) << name;
}

}  // namespace
}  // namespace engine
