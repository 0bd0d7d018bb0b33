// Bullet's transform sums worked four lanes at a time, each lane rounding as Bullet's scalar code does
// (the build keeps multiply and add apart). Private to engine/physics/, as Bullet is.
#pragma once
#include <btBulletDynamicsCommon.h>
#include <emmintrin.h>

namespace engine {

// A basis by its columns, the fourth lanes zero.
struct BasisColumns {
    __m128 c0, c1, c2;
    explicit BasisColumns(const btMatrix3x3& m)
        : c0(_mm_setr_ps(m[0].x(), m[1].x(), m[2].x(), 0.0f)),
          c1(_mm_setr_ps(m[0].y(), m[1].y(), m[2].y(), 0.0f)),
          c2(_mm_setr_ps(m[0].z(), m[1].z(), m[2].z(), 0.0f)) {}
};

// The basis times v plus the origin, as btTransform's operator() sums it: the columns weighted by v in
// order, then the origin. Its fourth lane is the origin's stored fourth float.
inline __m128 PlacedPoint(const BasisColumns& b, const btVector3& v, const btVector3& origin) {
    __m128 at = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(v.x()), b.c0), _mm_mul_ps(_mm_set1_ps(v.y()), b.c1));
    at = _mm_add_ps(at, _mm_mul_ps(_mm_set1_ps(v.z()), b.c2));
    return _mm_add_ps(at, _mm_loadu_ps(origin.m_floats));
}

// Bullet's inverse inertia in world axes, basis.scaled(invInertiaLocal) * basis.transpose(), to the bit: row
// i is the scaled row i's entries weighting the basis's columns in order (the transpose's rows), as Bullet's
// product sums them. The fourth lanes are zero, as Bullet's rows have them.
inline btMatrix3x3 InvInertiaWorld(const btMatrix3x3& basis, const btVector3& invInertiaLocal) {
    const BasisColumns c(basis);
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 s = _mm_loadu_ps(invInertiaLocal.m_floats);
    btMatrix3x3 out;
    for (int i = 0; i < 3; ++i) {
        const __m128 a = _mm_mul_ps(_mm_loadu_ps(basis[i].m_floats), s);
        __m128 row = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 0, 0, 0)), c.c0),
                                _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 1, 1, 1)), c.c1));
        row = _mm_add_ps(row, _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 2, 2)), c.c2));
        _mm_storeu_ps(out[i].m_floats, _mm_and_ps(row, xyz));
    }
    return out;
}

// The same 64 bytes: a pose bit for bit (a -0 is not a +0, a NaN is itself).
inline bool SamePose(const btTransform& a, const btTransform& b) {
    const auto* x = reinterpret_cast<const __m128i*>(&a);
    const auto* y = reinterpret_cast<const __m128i*>(&b);
    __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(x), _mm_loadu_si128(y));
    for (int i = 1; i < 4; ++i)
        same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_loadu_si128(x + i), _mm_loadu_si128(y + i)));
    return _mm_movemask_epi8(same) == 0xffff;
}

}  // namespace engine
