/*
 * Works out the angles, projections, limited steps and smoothing that the vector headers only
 * declare. The clamped interpolations limit t and hand over to the unclamped ones, and the 2D
 * SmoothDamp runs through the 3D one. Divisions by a vector's length come after a test that rules
 * out zero length, usually with a fallback result. SmoothDamp keeps its state in the caller's
 * velocity, which has to be passed back in on the next call.
 */
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/VectorSlerp.h"

namespace engine {

namespace {

// Below this the product of two squared lengths is treated as zero.
constexpr float kNormalSqrEpsilon = 1e-15f;

}  // namespace

// --- Vector2 -----------------------------------------------------------------------------------

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kNormalSqrEpsilon) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    float c = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // The sign comes from the 2D cross product: from (1, 0) to (0, 1) it is 1, giving +90, and
    // swapping the two gives -90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 delta = target - current;
    float sqr = delta.sqrMagnitude();
    // The sign test matters because squaring hides it: a negative step must move away from the
    // target, not snap to it. From (0, 0) to (3, 4), a step of 2 gives (1.2, 1.6) and a step of 5
    // or more gives the target itself.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqr) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    float sqr = v.sqrMagnitude();
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // With z at 0 in every input it stays 0 throughout, so the speed limit applies to the 2D
    // length.
    Vector3 v(velocity.x, velocity.y, 0.0f);
    Vector3 r = Vector3::SmoothDamp(Vector3(current), Vector3(target), v, smoothTime, maxSpeed, deltaTime);
    velocity = Vector2(v.x, v.y);
    return Vector2(r.x, r.y);
}

// --- Vector3 -----------------------------------------------------------------------------------

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // Only the sign of the dot product is used, so axis need not be unit length. Forward to right
    // about up gives +90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqr = onNormal.sqrMagnitude();
    if (sqr < Mathf::Epsilon) return zero;
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) is 6
    // / 4 = 1.5 times it, or (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    float sqr = planeNormal.sqrMagnitude();
    // A normal this short defines no plane, so nothing is removed from v.
    if (sqr < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 delta = target - current;
    float sqr = delta.sqrMagnitude();
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqr) * maxDistanceDelta;
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    // Repeats the set-up on each call; to take many points between the same two vectors, keep one
    // VectorSlerp and call At.
    return VectorSlerp(a, b).At(t);
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lc = current.magnitude(), lt = target.magnitude();
    float length = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
    // A near-zero vector has no direction to turn, so this moves in a straight line and the angle
    // limit plays no part.
    if (lc < 1e-5f || lt < 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 dc = current / lc, dt = target / lt;
    float angle = std::acos(Mathf::Clamp(Dot(dc, dt), -1.0f, 1.0f));
    if (angle <= maxRadiansDelta) return dt * length;
    Vector3 axis = Cross(dc, dt);
    // Opposite directions have a cross product near zero, so any perpendicular axis serves.
    // Switching to up when dc lies close to the x axis keeps this second product from vanishing
    // too.
    if (axis.sqrMagnitude() < 1e-12f) axis = Cross(dc, std::fabs(dc.x) < 0.9f ? right : up);
    axis.Normalize();
    // Cross(axis, dc) is the unit vector a quarter turn on from dc, so the cosine and sine weights
    // give a unit direction turned by exactly maxRadiansDelta.
    Vector3 dir = dc * std::cos(maxRadiansDelta) + Cross(axis, dc) * std::sin(maxRadiansDelta);
    return dir * length;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqr = v.sqrMagnitude();
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // Also catches NaN and leaves velocity untouched; a zero step would otherwise reach the
    // division by deltaTime below.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A cheap approximation of exp(-x): smoothTime 0.5 and deltaTime 0.1 give omega 4 and x 0.4,
    // hence about 0.670.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTarget = target;
    // The speed limit applies to the whole vector, not per axis.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    Vector3 goal = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = goal + (change + temp) * decay;
    // Never step past the target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        // The output has just been set to the target, so this makes velocity zero.
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal.Normalize();
    // Must be settled before the tangent, which is projected against it. The exact comparison
    // works because Normalize yields a true zero for short vectors.
    if (normal.sqrMagnitude() == 0.0f) normal = forward;
    tangent = ProjectOnPlane(tangent, normal).normalized();
    // The tangent was zero or parallel to the normal, so a perpendicular is made up: for normal
    // (0, 0, 1) it is (0, 1, 0).
    if (tangent.sqrMagnitude() == 0.0f)
        tangent = Cross(normal, std::fabs(normal.x) < 0.9f ? right : up).normalized();
}

}  // namespace engine
