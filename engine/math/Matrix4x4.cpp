#include "engine/math/Matrix4x4.h"

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

glm::mat4 ToGlm(const Matrix4x4& a) {
    glm::mat4 g;
    std::memcpy(&g[0][0], a.m, sizeof a.m);
    return g;
}

Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 a;
    std::memcpy(a.m, &g[0][0], sizeof a.m);
    return a;
}

// The upper 3x3 of TRS, column by column: each entry keeps its own expression, so the fused product below
// and TRS itself agree to the bit.
struct RotationScale {
    float c[3][3];
};

RotationScale RotationScaleOf(const Quaternion& q, const Vector3& s) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{(1 - 2 * (y * y + z * z)) * s.x, (2 * (x * y + w * z)) * s.x, (2 * (x * z - w * y)) * s.x},
             {(2 * (x * y - w * z)) * s.y, (1 - 2 * (x * x + z * z)) * s.y, (2 * (y * z + w * x)) * s.y},
             {(2 * (x * z + w * y)) * s.z, (2 * (y * z - w * x)) * s.z, (1 - 2 * (x * x + y * y)) * s.z}}};
}

// Four columns in lanes. The sums run in the order glm's product uses (column 0's term first), and the
// build keeps multiply and add apart, so each lane rounds exactly as the scalar code does.
typedef float Lanes __attribute__((vector_size(16)));

Lanes LoadColumn(const Matrix4x4& a, int i) {
    Lanes c;
    std::memcpy(&c, a.m + 4 * i, sizeof c);
    return c;
}

void StoreColumn(Matrix4x4& a, int i, Lanes c) {
    std::memcpy(a.m + 4 * i, &c, sizeof c);
}

template <int A, int B, int C, int D>
Lanes Pick(Lanes v) {
    return __builtin_shufflevector(v, v, A, B, C, D);
}

// The cofactor pairs of rows p and q: (m2p·m3q - m3p·m2q twice, m1p·m3q - m3p·m1q, m1p·m2q - m2p·m1q),
// from each row's (2, 2, 1, 1) and (3, 3, 3, 2) picks.
Lanes Factors(Lanes p2211, Lanes p3332, Lanes q2211, Lanes q3332) {
    return p2211 * q3332 - p3332 * q2211;
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
    const RotationScale rs = RotationScaleOf(q, s);
    Matrix4x4 r;
    for (int i = 0; i < 3; ++i) {
        r.m[4 * i] = rs.c[i][0];
        r.m[4 * i + 1] = rs.c[i][1];
        r.m[4 * i + 2] = rs.c[i][2];
        r.m[4 * i + 3] = 0;
    }
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    r.m[15] = 1;
    return r;
}

Matrix4x4 Matrix4x4::TimesTRS(const Vector3& p, const Quaternion& q, const Vector3& s) const {
    const RotationScale rs = RotationScaleOf(q, s);
    const Lanes a0 = LoadColumn(*this, 0), a1 = LoadColumn(*this, 1), a2 = LoadColumn(*this, 2),
                a3 = LoadColumn(*this, 3);
    Matrix4x4 r;
    // The zero bottom row of TRS stays in the sums: a3 * 0 is -0 for a negative entry, which can turn a
    // sum's -0 into +0.
    for (int i = 0; i < 3; ++i)
        StoreColumn(r, i, a0 * rs.c[i][0] + a1 * rs.c[i][1] + a2 * rs.c[i][2] + a3 * 0.0f);
    StoreColumn(r, 3, a0 * p.x + a1 * p.y + a2 * p.z + a3);
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    return FromGlm(glm::perspectiveRH_NO(fovDegrees * Mathf::Deg2Rad, aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    return FromGlm(glm::orthoRH_NO(left, right, bottom, top, zNear, zFar));
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// glm's cofactor inverse, four lanes at a time, in its order of operations: the same bits, about a quarter
// of the instructions. A singular matrix inverts to zero.
Matrix4x4 Matrix4x4::inverse() const {
    const Lanes c0 = LoadColumn(*this, 0), c1 = LoadColumn(*this, 1), c2 = LoadColumn(*this, 2),
                c3 = LoadColumn(*this, 3);
    // Row j holds entry j of each column.
    const Lanes t0 = __builtin_shufflevector(c0, c1, 0, 4, 1, 5),
                t1 = __builtin_shufflevector(c2, c3, 0, 4, 1, 5);
    const Lanes t2 = __builtin_shufflevector(c0, c1, 2, 6, 3, 7),
                t3 = __builtin_shufflevector(c2, c3, 2, 6, 3, 7);
    const Lanes r0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5),
                r1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    const Lanes r2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5),
                r3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
    const Lanes a0 = Pick<2, 2, 1, 1>(r0), b0 = Pick<3, 3, 3, 2>(r0);
    const Lanes a1 = Pick<2, 2, 1, 1>(r1), b1 = Pick<3, 3, 3, 2>(r1);
    const Lanes a2 = Pick<2, 2, 1, 1>(r2), b2 = Pick<3, 3, 3, 2>(r2);
    const Lanes a3 = Pick<2, 2, 1, 1>(r3), b3 = Pick<3, 3, 3, 2>(r3);
    const Lanes f0 = Factors(a2, b2, a3, b3), f1 = Factors(a1, b1, a3, b3), f2 = Factors(a1, b1, a2, b2);
    const Lanes f3 = Factors(a0, b0, a3, b3), f4 = Factors(a0, b0, a2, b2), f5 = Factors(a0, b0, a1, b1);
    const Lanes v0 = Pick<1, 0, 0, 0>(r0), v1 = Pick<1, 0, 0, 0>(r1), v2 = Pick<1, 0, 0, 0>(r2),
                v3 = Pick<1, 0, 0, 0>(r3);
    const Lanes signA{1, -1, 1, -1}, signB{-1, 1, -1, 1};
    const Lanes i0 = (v1 * f0 - v2 * f1 + v3 * f2) * signA;
    const Lanes i1 = (v0 * f0 - v2 * f3 + v3 * f4) * signB;
    const Lanes i2 = (v0 * f1 - v1 * f3 + v3 * f5) * signA;
    const Lanes i3 = (v0 * f2 - v1 * f4 + v2 * f5) * signB;
    // The first row of cofactors against the first column: the determinant's terms. The singular test sums
    // them in a row, as determinant() does; the scale sums them in pairs.
    const Lanes terms = c0 * Lanes{i0[0], i1[0], i2[0], i3[0]};
    if (((terms[0] + terms[1]) + terms[2]) + terms[3] == 0.0f) return zero;
    const float scale = 1.0f / ((terms[0] + terms[1]) + (terms[2] + terms[3]));
    Matrix4x4 r;
    StoreColumn(r, 0, i0 * scale);
    StoreColumn(r, 1, i1 * scale);
    StoreColumn(r, 2, i2 * scale);
    StoreColumn(r, 3, i3 * scale);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    return FromGlm(glm::transpose(ToGlm(*this)));
}

float Matrix4x4::determinant() const {
    return glm::determinant(ToGlm(*this));
}

bool Matrix4x4::isIdentity() const {
    return *this == identity;
}

Vector3 Matrix4x4::lossyScale() const {
    Vector3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
    float sx = c0.magnitude();
    // A mirrored basis shows as a negative determinant; put the sign on x.
    if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) sx = -sx;
    return {sx, c1.magnitude(), c2.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    Vector3 s = lossyScale();
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return Quaternion::identity;
    glm::mat3 r(m[0] / s.x, m[1] / s.x, m[2] / s.x, m[4] / s.y, m[5] / s.y, m[6] / s.y, m[8] / s.z,
                m[9] / s.z, m[10] / s.z);
    glm::quat q = glm::normalize(glm::quat_cast(r));
    return {q.x, q.y, q.z, q.w};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    float inv = 1.0f / r.w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    const Lanes a0 = LoadColumn(*this, 0), a1 = LoadColumn(*this, 1), a2 = LoadColumn(*this, 2),
                a3 = LoadColumn(*this, 3);
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        const float* b = o.m + 4 * i;
        StoreColumn(r, i, a0 * b[0] + a1 * b[1] + a2 * b[2] + a3 * b[3]);
    }
    return r;
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

}  // namespace engine
