/*
 * Holds a pair of floats as a plain value, together with the arithmetic, interpolation and
 * geometry that work on it. Short operations are defined inline here; the longer ones are only
 * declared and get their bodies in Vectors.cpp. No state is kept between calls: SmoothDamp, which
 * needs some, has the caller carry it in velocity. Equality is approximate, so it cannot be used
 * to detect that a value changed by a tiny amount.
 */
#pragma once

#include <cmath>

namespace engine {

// A declaration is enough for the reference below, and including Vector3.h here would be circular,
// since that header needs the complete Vector2.
struct Vector3;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z. Defined in Vector3.h.
    constexpr explicit Vector2(const Vector3& v);

    // Only declared here because Vector2 is still incomplete at this point; the values follow the
    // class.
    static const Vector2 zero, one, up, down, left, right;

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Zero for vectors shorter than 1e-5.
    Vector2 normalized() const {
        float m = magnitude();
        // The threshold also keeps a zero length out of the division, and a NaN length fails the
        // test and gives zero.
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = normalized(); }
    void Set(float x_, float y_) { x = x_, y = y_; }

    // Out-of-range indices read y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float f) const { return {x * f, y * f}; }
    // There is no check for f = 0: the components become infinite or NaN.
    constexpr Vector2 operator/(float f) const { return {x / f, y / f}; }
    Vector2& operator+=(const Vector2& o) { return x += o.x, y += o.y, *this; }
    Vector2& operator-=(const Vector2& o) { return x -= o.x, y -= o.y, *this; }
    Vector2& operator*=(float f) { return x *= f, y *= f, *this; }
    Vector2& operator/=(float f) { return x /= f, y /= f, *this; }
    // Approximate: squared distance below 1e-10.
    constexpr bool operator==(const Vector2& o) const {
        // Not transitive: x values 0, 8e-6 and 1.6e-5 match their neighbours (6.4e-11), but the
        // first and last differ (2.56e-10). A NaN component makes a vector unequal even to itself.
        float dx = x - o.x, dy = y - o.y;
        return dx * dx + dy * dy < 1e-10f;
    }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    // Unsigned, degrees in [0, 180]; 0 for near-zero vectors.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive counter-clockwise (from +X toward +Y).
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    // A t outside [0, 1] extrapolates: from 2 to 6, t = 1.5 gives 8.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // The normal must be unit length, or the result is scaled wrongly. Direction (1, -1) on normal
    // (0, 1) has dot -1, so f = 2 and the result is (1, 1).
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y};
    }
    // Chosen per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

constexpr Vector2 operator*(float f, const Vector2& v) {
    return {v.x * f, v.y * f};
}

// Inline, so that each source file including this header shares one definition.
inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};

}  // namespace engine
