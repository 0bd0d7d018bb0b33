#pragma once
#include <cmath>
#include <cstring>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// Unit quaternion rotation. Angles are degrees. A positive rotation about +Y turns +Z toward +X, about +X
// turns +Z toward -Y (nose down), about +Z turns +X toward +Y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Applied Z, then X, then Y: q = qY * qX * qZ.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles of this rotation, each in [0, 360). Pitch x comes back in [-90, 90] (as [270, 360) for
    // negative), so a rotation past the vertical reads as yaw and roll turned by 180. At +-90 pitch the roll
    // is folded into the yaw and z is 0.
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

    // Identity for a zero axis.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // A turn about one of the coordinate axes (0 +X, 1 +Y, 2 +Z): the value AngleAxis gives for that axis,
    // without its checks and normalising of the axis.
    static Quaternion AboutAxis(int axis, float degrees) {
        const float h = degrees * Mathf::Deg2Rad * 0.5f;
        const float s = std::sin(h), c = std::cos(h);
        return axis == 0   ? Quaternion(s, 0, 0, c)
               : axis == 1 ? Quaternion(0, s, 0, c)
                           : Quaternion(0, 0, s, c);
    }
    // q * AboutAxis(axis, degrees) with the product's zero terms left out: the same value, half the work.
    // A node turning about one of its own axes (a control surface, a blade, a propeller hub) needs no more.
    static Quaternion TurnedAboutAxis(const Quaternion& q, int axis, float degrees) {
        const float h = degrees * Mathf::Deg2Rad * 0.5f;
        return TurnedAboutAxis(q, axis, std::sin(h), std::cos(h));
    }
    // The same turn given the sine and cosine of its half angle, for a caller that keeps them (a steady
    // spin).
    static Quaternion TurnedAboutAxis(const Quaternion& q, int axis, float s, float c) {
        if (axis == 0) return {q.w * s + q.x * c, q.y * c + q.z * s, q.z * c - q.y * s, q.w * c - q.x * s};
        if (axis == 1) return {q.x * c - q.z * s, q.w * s + q.y * c, q.z * c + q.x * s, q.w * c - q.y * s};
        return {q.x * c + q.y * s, q.y * c - q.x * s, q.w * s + q.z * c, q.w * c - q.z * s};
    }
    // angle in [0, 360]; axis (1, 0, 0) for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    // +Z along forward, +Y as close to up as it can be. Identity for a zero forward; when forward is parallel
    // to up, FromToRotation(Vector3::forward, forward).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // Shortest rotation taking from's direction to to's.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // t clamped; shortest arc; normalised.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from toward to by at most maxDegreesDelta (a negative delta turns away).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    // Degrees between two rotations, [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Inline: a body's inverse rotation is taken every step.
    static Quaternion Inverse(const Quaternion& q) {
        float n = Dot(q, q);
        if (n < 1e-20f) return identity;
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }

    // Identity when too short to normalise.
    // Inline: rotations are renormalised on every pose write. A quaternion whose squared length is exactly
    // 1 comes back as it is (dividing by sqrt(1) would change nothing).
    Quaternion normalized() const {
        float d = Dot(*this, *this);
        if (d == 1.0f) return *this;
        float n = std::sqrt(d);
        if (n < 1e-10f) return identity;
        return {x / n, y / n, z / n, w / n};
    }
    void Normalize() { *this = normalized(); }
    void Set(float x_, float y_, float z_, float w_) { x = x_, y = y_, z = z_, w = w_; }
    void SetLookRotation(const Vector3& forward, const Vector3& up = Vector3::up) {
        *this = LookRotation(forward, up);
    }
    void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }

    // Rotation other first, then this.
    constexpr Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }
    // Rotates the vector.
    constexpr Vector3 operator*(const Vector3& v) const {
        Vector3 u(x, y, z);
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // q * v[i] for four vectors at once, lane i the very sums operator* makes for v[i] (the build keeps
    // multiply and add apart, so each lane rounds as the scalar code does): a body's axes in one go.
    static void RotateFour(const Quaternion& q, const Vector3 (&v)[4], Vector3& out0, Vector3& out1,
                           Vector3& out2, Vector3& out3) {
        typedef float Lanes __attribute__((vector_size(16)));
        const Lanes vx = {v[0].x, v[1].x, v[2].x, v[3].x}, vy = {v[0].y, v[1].y, v[2].y, v[3].y},
                    vz = {v[0].z, v[1].z, v[2].z, v[3].z};
        const float ux = q.x, uy = q.y, uz = q.z, w = q.w;
        const Lanes tx = (uy * vz - uz * vy) * 2.0f, ty = (uz * vx - ux * vz) * 2.0f,
                    tz = (ux * vy - uy * vx) * 2.0f;
        const Lanes rx = vx + tx * w + (uy * tz - uz * ty), ry = vy + ty * w + (uz * tx - ux * tz),
                    rz = vz + tz * w + (ux * ty - uy * tx);
        // x and y side by side for each vector, stored as pairs; z on its own.
        const Lanes xy01 = __builtin_shufflevector(rx, ry, 0, 4, 1, 5),
                    xy23 = __builtin_shufflevector(rx, ry, 2, 6, 3, 7);
        std::memcpy(&out0.x, &xy01, 8);
        std::memcpy(&out1.x, reinterpret_cast<const char*>(&xy01) + 8, 8);
        std::memcpy(&out2.x, &xy23, 8);
        std::memcpy(&out3.x, reinterpret_cast<const char*>(&xy23) + 8, 8);
        out0.z = rz[0];
        out1.z = rz[1];
        out2.z = rz[2];
        out3.z = rz[3];
    }
    // Same rotation (q and -q included) within a small tolerance on the dot product.
    bool operator==(const Quaternion& o) const;
    bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

}  // namespace engine
