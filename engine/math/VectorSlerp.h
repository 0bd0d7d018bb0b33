// A spherical interpolation between two fixed vectors with its set-up done once: each point along it then
// costs one sine and one cosine. Vector3::SlerpUnclamped is this made and used in one go, so the two agree
// to the bit.
#pragma once
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

class VectorSlerp {
public:
    VectorSlerp() = default;
    VectorSlerp(const Vector3& a, const Vector3& b) : a_(a), b_(b) {
        la_ = a.magnitude(), lb_ = b.magnitude();
        if (la_ < 1e-5f || lb_ < 1e-5f) return;
        const Vector3 da = a / la_, db = b / lb_;
        const float c = Mathf::Clamp(Vector3::Dot(da, db), -1.0f, 1.0f);
        angle_ = std::acos(c);
        if (angle_ < 1e-5f) return;
        Vector3 axis = Vector3::Cross(da, db);
        if (axis.sqrMagnitude() < 1e-12f) {
            // Opposite directions: any perpendicular axis will do.
            axis = Vector3::Cross(da, std::fabs(da.x) < 0.9f ? Vector3::right : Vector3::up);
        }
        axis.Normalize();
        // Rodrigues: da turns about axis (perpendicular to it) towards the cross product.
        da_ = da;
        turned_ = Vector3::Cross(axis, da);
        linear_ = false;
    }

    const Vector3& from() const { return a_; }
    const Vector3& to() const { return b_; }

    // t unclamped: 0 the first vector, 1 the second; lengths interpolate linearly.
    Vector3 At(float t) const {
        const float length = la_ + (lb_ - la_) * t;
        if (linear_) return Vector3::LerpUnclamped(a_, b_, t);
        const float phi = angle_ * t;
        const Vector3 dir = da_ * std::cos(phi) + turned_ * std::sin(phi);
        return dir * length;
    }

private:
    Vector3 a_, b_;
    float la_ = 0, lb_ = 0, angle_ = 0;
    bool linear_ = true;  // too short or too close together to turn: a straight line
    Vector3 da_, turned_;
};

}  // namespace engine
