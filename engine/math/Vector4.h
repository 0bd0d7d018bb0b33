/*
 * Extends the vector family to four floats, with component-wise arithmetic and no special
 * treatment of w. Everything is defined inline, and the compound operators are built on the binary
 * ones. Conversions to and from Vector3 must be spelled out, because they drop w or have to choose
 * a value for it.
 */
#pragma once

#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // w = 0.
    constexpr explicit Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0) {}
    // Drops w.
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    static const Vector4 zero, one;

    // Counts w like the other components: (3, 4, 0, 1) gives 26, not 25, so drop w first when only
    // the xyz length is wanted.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const {
        float m = magnitude();
        // Divides w by the same length, so this is not a perspective divide.
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }

    // Out-of-range indices read w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
    constexpr Vector4 operator/(float f) const { return {x / f, y / f, z / f, w / f}; }
    // The sum is complete before it is assigned, so adding a vector to itself is fine.
    Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    Vector4& operator*=(float f) { return *this = *this * f; }
    Vector4& operator/=(float f) { return *this = *this / f; }
    // Approximate: squared distance below 1e-10.
    constexpr bool operator==(const Vector4& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Computed as a plus a scaled difference, so with rounding t = 1 may miss b by a last digit.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return a + (b - a) * t;
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        // Clamps t to [0, 1], so 1.5 gives b's end; a NaN fails both comparisons and passes
        // through into the result.
        return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
};

constexpr Vector4 operator*(float f, const Vector4& v) {
    return v * f;
}

inline constexpr Vector4 Vector4::zero{0, 0, 0, 0};
// Sets w to 1 as well.
inline constexpr Vector4 Vector4::one{1, 1, 1, 1};

}  // namespace engine
