// Planar geometry and transform helpers of Useful.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/Useful.h"

using namespace engine;

// Writes the length to len and returns the unit vector with v.y in y, not in z. At 1e-4 or below
// both become zero, so a caller can test len == 0 for "no direction" and no division by a tiny
// length occurs.
Vector3 Useful::Normalize2D(const Vector2& v, float& len) {
    len = Length2D(v);
    if (len > 1e-4f) return Vector3(v.x / len, v.y / len, 0);
    len = 0;
    return Vector3::zero;
}

Vector3 Useful::Normalize3D(const Vector3& v, float& len) {
    len = v.magnitude();
    if (len > 1e-4f) return v / len;
    len = 0;
    return Vector3::zero;
}

// The tangent is unsigned, so left and right deviations read alike. A dot below 0.01, meaning
// nearly perpendicular or pointing backwards, gives the large constant instead of dividing by
// almost zero or returning a negative value.
float Useful::TanAnglePlanarVectors(const Vector3& a, const Vector3& b) {
    float dot = DotPlanar(a, b);
    if (dot < 0.01f) return 1000000.0f;
    return std::fabs(CrossPlanar(a, b)) / dot;
}

// The result has unit length whichever flag is passed, or is zero when v is vertical or too short
// for Normalize3D.
Vector3 Useful::GetPlanarVector(const Vector3& v, bool) {
    float len;
    return Normalize3D(Vector3(v.x, 0, v.z), len);
}

// The z of the 3D vector becomes the y of the 2D one, the layout RotateVector2D also assumes.
Vector2 Useful::GetPlanarVector2D(const Vector3& v, bool normalize) {
    Vector2 p(v.x, v.z);
    return normalize ? p.normalized() : p;
}

// Degrees from world forward, growing toward +x. Vector3::Angle is unsigned, so the sign of x
// picks the half circle: (-1, 0, 0) measures 90 and becomes 270. A vertical or zero vector has no
// heading and gives 0.
float Useful::GetVectorHeading(const Vector3& v) {
    Vector3 flat(v.x, 0, v.z);
    if (flat.sqrMagnitude() < 1e-12f) return 0;
    float a = Vector3::Angle(Vector3::forward, flat);
    return v.x >= 0 ? a : 360 - a;
}

// Only the sign of signTurn counts: positive turns (0, 0, 1) into (1, 0, 0), negative into (-1, 0,
// 0), and 0 returns v as is. Height is kept.
Vector3 Useful::RotateVectorInPlane90(const Vector3& v, float signTurn) {
    if (signTurn > 0) return Vector3(v.z, v.y, -v.x);
    if (signTurn < 0) return Vector3(-v.z, v.y, v.x);
    return v;
}

// The angle is in degrees with the same sense as RotateVectorInPlane90: +90 takes (0, 0, 1) to (1,
// 0, 0).
Vector3 Useful::RotateVectorInPlane(const Vector3& v, float angle) {
    float t = angle * Mathf::Deg2Rad, c = std::cos(t), s = std::sin(t);
    return Vector3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

Vector2 Useful::RotateVector2D(const Vector2& v, float angle) {
    float t = angle * Mathf::Deg2Rad, c = std::cos(t), s = std::sin(t);
    return Vector2(v.x * c + v.y * s, -v.x * s + v.y * c);
}

// Adds or removes whole turns: with lowerLimit 0, -30 becomes 330 and 725 becomes 5. Exactly 360
// stays 360, because the upper test is strict.
float Useful::ClampAngle(float angle, float lowerLimit) {
    while (angle < lowerLimit) angle += 360;
    while (angle > 360) angle -= 360;
    return angle;
}

// Whole turns are removed first, so one correction is then enough to land in -180..180: 270 gives
// -90. Both 180 and -180 are returned unchanged, so the same direction can come back with either
// sign.
float Useful::ClampAngle180(float angle) {
    while (angle < -360) angle += 360;
    while (angle > 360) angle -= 360;
    if (angle > 180) return angle - 360;
    if (angle < -180) return angle + 360;
    return angle;
}

// Extra turns are removed only beyond 360 either way, and the rest is clamped as a plain number:
// with limits -10 and 10, -365 becomes -5, but 350 becomes 10.
float Useful::ClampAngle(float angle, float min, float max) {
    while (angle < -360) angle += 360;
    while (angle > 360) angle -= 360;
    return Mathf::Clamp(angle, min, max);
}

// Each name covers a 45 degree sector centred on its direction. Folding to -180..180 first lets
// the sign separate west from east: 300 folds to -60 and reads "N-W". Exactly 22.5 or -22.5 still
// counts as "N".
const char* Useful::HeadingString(float angle) {
    float a = ClampAngle180(angle);
    if (a < -22.5f) {
        if (a > -67.5f) return "N-W";
        if (a > -112.5f) return "W";
        if (a > -157.5f) return "S-W";
        return "S";
    }
    if (a > 22.5f) {
        if (a < 67.5f) return "N-E";
        if (a < 112.5f) return "E";
        if (a < 157.5f) return "S-E";
        return "S";
    }
    return "N";
}

// Picks an index with probability proportional to its weight, so the weights need not add up to 1.
// A negative sum asks for the total to be computed here; a caller who passes one must pass the
// true total.
int Useful::ChooseRandomFromArray(std::span<const float> arrayProbabilities, float sum) {
    if (sum < 0) {
        sum = 0;
        for (float w : arrayProbabilities) sum += w;
    }
    float r = engine::Random::Range(0.0f, sum);
    float total = 0;
    for (size_t i = 0; i < arrayProbabilities.size(); ++i) {
        total += arrayProbabilities[i];
        // With weights {1, 3} and r = 2.5 the running total goes 1, then 4, so index 1 is chosen.
        // The strict comparison keeps a zero weight from being picked in this loop.
        if (total > r) return static_cast<int>(i);
    }
    // Reached when the array is empty, or when r is not below the accumulated total, for example
    // if all weights are zero.
    return 0;
}

// Piecewise linear lookup, flat beyond both ends. The points must be sorted by ascending x, since
// the scan runs from the last segment back and takes the first whose start is at or below x.
float Useful::GetOutputFromGraph(float x, std::span<const Vector2> graph) {
    if (graph.empty()) return 0;
    if (x >= graph.back().x) return graph.back().y;
    for (size_t i = graph.size() - 1; i >= 1; --i)
        if (x >= graph[i - 1].x)
            return Mathf::Lerp(graph[i - 1].y, graph[i].y, Mathf::InverseLerp(graph[i - 1].x, graph[i].x, x));
    return graph.front().y;
}

// Like GetOutputFromGraph, but finds the segment by arithmetic instead of a scan, so the points
// must be evenly spaced in x. With five points from 0 to 40, x = 25 gives 0.625 * 4 = 2.5, so
// segment 2, from 20 to 30.
float Useful::GetOutputFromUniformGraph(float x, std::span<const Vector2> graph) {
    if (graph.empty()) return 0;
    size_t n = graph.size();
    if (x <= graph.front().x) return graph.front().y;
    if (x >= graph.back().x) return graph.back().y;
    size_t k = static_cast<size_t>(
        std::floor(Mathf::InverseLerp(graph.front().x, graph.back().x, x) * static_cast<float>(n - 1)));
    // Rounding can carry k up to the last point for an x just under the end; without this, k + 1
    // would read past the span.
    if (k >= n - 1) return graph.back().y;
    return Mathf::Lerp(graph[k].y, graph[k + 1].y, Mathf::InverseLerp(graph[k].x, graph[k + 1].x, x));
}

namespace {

// Solves ax*x + ay*y = ac and bx*x + by*y = bc by elimination. For x + y = 3 and x - y = 1, det is
// -2, y is (1 - 3) / -2 = 1, and x is 3 - 1 = 2.
template <class F>
Vector2 Solve(F ax, F ay, F ac, F bx, F by, F bc) {
    F det = ax * by - ay * bx;
    // Parallel or near-parallel lines give the zero vector, which a caller cannot tell from a real
    // solution at the origin.
    if (std::fabs(det) <= F(1e-6)) return Vector2::zero;
    F y = (ax * bc - bx * ac) / det;
    F x = 0;
    // Back-substitutes into the equation with the larger x coefficient, which keeps the divisor as
    // far from zero as possible.
    if (std::fabs(ax) >= std::fabs(bx)) {
        if (std::fabs(ax) > F(1e-6)) x = (ac - y * ay) / ax;
    } else if (std::fabs(bx) > F(1e-6)) {
        x = (bc - y * by) / bx;
    }
    return Vector2(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

Vector2 Useful::SolveTwoEquationsTwoUnknowns(float ax, float ay, float ac, float bx, float by, float bc) {
    return Solve<float>(ax, ay, ac, bx, by, bc);
}

// The arithmetic runs in double to limit cancellation in the determinant; only the finished result
// is narrowed to float.
Vector2 Useful::SolveTwoEquationsTwoUnknownsDouble(double ax, double ay, double ac, double bx, double by,
                                                   double bc) {
    return Solve<double>(ax, ay, ac, bx, by, bc);
}

Vector3 Useful::ComputePointOnBezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    Vector3 a = Vector3::LerpUnclamped(p0, p1, t), b = Vector3::LerpUnclamped(p1, p2, t);
    return Vector3::LerpUnclamped(a, b, t);
}

void Useful::SetChildToParentCentered(Transform* child, Transform* parent) {
    SetChildToParent(child, parent, Vector3::zero, Quaternion::identity);
}

// The local pose and scale are written after the parent is set, because they are relative to it.
// Any earlier local scale of the child is replaced by one.
void Useful::SetChildToParent(Transform* child, Transform* parent, const Vector3& localPos,
                              const Quaternion& localRot) {
    if (!child) return;
    child->SetParent(parent, false);
    child->SetLocalPositionAndRotation(localPos, localRot);
    child->SetLocalScale(Vector3::one);
}

// vals holds the new components packed in the order the enum name lists them, so for YZ vals[0]
// goes to y. If there are too few values the vector comes back unchanged, never partly updated;
// extra values are ignored.
Vector3 Useful::ChangeVector3(Vector3 p, ElemName elemName, std::span<const float> vals) {
    auto has = [&](size_t n) { return vals.size() >= n; };
    switch (elemName) {
        case ElemName::X:
            if (has(1)) p.x = vals[0];
            break;
        case ElemName::Y:
            if (has(1)) p.y = vals[0];
            break;
        case ElemName::Z:
            if (has(1)) p.z = vals[0];
            break;
        case ElemName::XY:
            if (has(2)) p.x = vals[0], p.y = vals[1];
            break;
        case ElemName::XZ:
            if (has(2)) p.x = vals[0], p.z = vals[1];
            break;
        case ElemName::YZ:
            if (has(2)) p.y = vals[0], p.z = vals[1];
            break;
        case ElemName::XYZ:
            if (has(3)) p.x = vals[0], p.y = vals[1], p.z = vals[2];
            break;
    }
    return p;
}

// Selectors that involve Z fall to the default and leave the vector as it was.
Vector2 Useful::ChangeVector2(Vector2 p, ElemName elemName, std::span<const float> vals) {
    switch (elemName) {
        case ElemName::X:
            if (!vals.empty()) p.x = vals[0];
            break;
        case ElemName::Y:
            if (!vals.empty()) p.y = vals[0];
            break;
        case ElemName::XY:
            if (vals.size() >= 2) p.x = vals[0], p.y = vals[1];
            break;
        default:
            break;
    }
    return p;
}

// This and the setters below read the current value, replace the chosen components and write the
// whole vector back. A null transform is ignored.
void Useful::ChangeTransformPos(Transform* t, ElemName e, std::span<const float> vals) {
    if (t) t->SetPosition(ChangeVector3(t->position(), e, vals));
}
void Useful::ChangeTransformLocalPos(Transform* t, ElemName e, std::span<const float> vals) {
    if (t) t->SetLocalPosition(ChangeVector3(t->localPosition(), e, vals));
}
void Useful::ChangeTransformForward(Transform* t, ElemName e, std::span<const float> vals) {
    if (t) t->SetForward(ChangeVector3(t->forward(), e, vals));
}
void Useful::ChangeTransformEulers(Transform* t, ElemName e, std::span<const float> vals) {
    if (t) t->SetEulerAngles(ChangeVector3(t->eulerAngles(), e, vals));
}
void Useful::ChangeTransformLocalEulers(Transform* t, ElemName e, std::span<const float> vals) {
    if (t) t->SetLocalEulerAngles(ChangeVector3(t->localEulerAngles(), e, vals));
}
void Useful::ChangeTransformLocalScale(Transform* t, ElemName e, std::span<const float> vals) {
    if (t) t->SetLocalScale(ChangeVector3(t->localScale(), e, vals));
}

// Depth-first from the last child to the first; a depthLimit of 0 looks at direct children only.
// Each child's subtree is finished before its earlier siblings are tried, so with duplicate names
// a deep match under the last child wins over a direct earlier child.
Transform* Useful::FindChildRecursive(Transform* parent, std::string_view childName, int depthLimit) {
    if (!parent) return nullptr;
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        Transform* child = parent->GetChild(i);
        if (child->name() == childName) return child;
        if (depthLimit > 0)
            if (Transform* found = FindChildRecursive(child, childName, depthLimit - 1)) return found;
    }
    return nullptr;
}

void Useful::CreateAxisSystem(const Quaternion& rot, Vector3& axisFwd, Vector3& axisUp, Vector3& axisRight) {
    axisFwd = rot * Vector3::forward;
    axisUp = rot * Vector3::up;
    axisRight = rot * Vector3::right;
}

// Projects the offset onto the axes, giving x along right, y along up and z along forward. The
// axes must be perpendicular unit vectors, as CreateAxisSystem makes them from a unit rotation, or
// the coordinates come out scaled or mixed.
Vector3 Useful::TransformIntoAxisSystem(const Vector3& posWS, const Vector3& originWS, const Vector3& axisFwd,
                                        const Vector3& axisUp, const Vector3& axisRight) {
    Vector3 d = posWS - originWS;
    return Vector3(Vector3::Dot(d, axisRight), Vector3::Dot(d, axisUp), Vector3::Dot(d, axisFwd));
}

Vector3 Useful::TransformIntoQuaternionSystem(const Vector3& posWS, const Vector3& originWS,
                                              const Quaternion& rot) {
    Vector3 f, u, r;
    CreateAxisSystem(rot, f, u, r);
    return TransformIntoAxisSystem(posWS, originWS, f, u, r);
}

// Inverse of TransformIntoQuaternionSystem for the same origin and a unit rotation.
Vector3 Useful::TransformOutOfQuaternionSystem(const Vector3& posLocal, const Vector3& originWS,
                                               const Quaternion& rot) {
    return originWS + rot * posLocal;
}

namespace {

float SignedBetween(const Vector3& a, const Vector3& b, float signSource) {
    float angle = Vector3::Angle(a, b);
    return signSource >= 0 ? angle : -angle;
}

}  // namespace

// Vector3::Angle gives only the size, so the sign comes from where the pivot's forward leans:
// positive toward the parent's right. An explicit pivotParent overrides the hierarchy; with no
// reference the angle is 0.
float Useful::GetTraverseAngle(Transform* pivot, Transform* pivotParent) {
    if (!pivot) return 0;
    Transform* parent = pivotParent ? pivotParent : pivot->parent();
    if (!parent) return 0;
    return SignedBetween(pivot->right(), parent->right(), Vector3::Dot(pivot->forward(), parent->right()));
}

// Same scheme as GetTraverseAngle but comparing the up axes, positive when the pivot's forward
// points above the parent's plane.
float Useful::GetElevationAngle(Transform* pivot, Transform* pivotParent) {
    if (!pivot) return 0;
    Transform* parent = pivotParent ? pivotParent : pivot->parent();
    if (!parent) return 0;
    return SignedBetween(pivot->up(), parent->up(), Vector3::Dot(pivot->forward(), parent->up()));
}

// Treats both inputs as endless lines, so the meeting point may lie behind either start.
bool Useful::IntersectRays(Vector3& posInters, const Vector3& pos1, const Vector3& dir1, const Vector3& pos2,
                           const Vector3& dir2) {
    Vector3 d = pos2 - pos1, c = Vector3::Cross(dir1, dir2);
    float c2 = c.sqrMagnitude();
    // The first test requires the lines to share a plane, the second that they are not close to
    // parallel. For unit directions c2 is the squared sine of the angle between them, so 0.02
    // rejects angles under about 8 degrees.
    if (std::fabs(Vector3::Dot(d, c)) < 1e-4f && c2 > 0.02f) {
        float t = Vector3::Dot(Vector3::Cross(d, dir2), c) / c2;
        posInters = pos1 + dir1 * t;
        return true;
    }
    posInters = Vector3::zero;
    return false;
}

// Ignores height when solving, so lines at different heights can still meet. The y of the result
// follows the first line, and negative t is accepted.
bool Useful::IntersectPlanarRays(Vector3& posInters, const Vector3& pos1, const Vector3& dirPlanar1,
                                 const Vector3& pos2, const Vector3& dirPlanar2) {
    float den = CrossPlanar(dirPlanar1, dirPlanar2);
    if (std::fabs(den) > 0.02f) {
        float t = CrossPlanar(pos2 - pos1, dirPlanar2) / den;
        posInters = pos1 + dirPlanar1 * t;
        return true;
    }
    posInters = Vector3::zero;
    return false;
}

// Returns the distance along dir, in units of its length, and hits only the side the normal faces:
// from 10 above a floor looking straight down, dn is -1 and the result is 10. Directions parallel
// to or leaving that side give -1, and a plane behind pos also gives a negative value.
float Useful::IntersectPlane(const Vector3& pos, const Vector3& dir, const Vector3& planeOrigin,
                             const Vector3& planeNorm) {
    float dn = Vector3::Dot(dir, planeNorm);
    if (dn > -0.02f) return -1;
    return Vector3::Dot(planeOrigin - pos, planeNorm) / dn;
}

// Bounded version: extents.x and extents.y are half sizes along the transform's right and up,
// extents.z shifts the plane along its normal, and the sign of extents.w selects which face can be
// hit. A negative w therefore reverses the direction of the shift too.
float Useful::IntersectPlane(const Vector3& pos, const Vector3& dir, Transform* planeTr,
                             const Vector4& extents) {
    if (!planeTr) return -1;
    Vector3 n = planeTr->forward() * extents.w;
    float dn = Vector3::Dot(dir, n);
    if (dn > -0.02f) return -1;
    Vector3 c = planeTr->position() + n * extents.z;
    float t = Vector3::Dot(c - pos, n) / dn;
    Vector3 h = pos + dir * t - c;
    if (std::fabs(Vector3::Dot(h, planeTr->right())) > extents.x ||
        std::fabs(Vector3::Dot(h, planeTr->up())) > extents.y)
        return -1;
    return t;
}

// Circle that touches the first line at pos and is also tangent to the second line. fill selects
// the extra outputs: 0 none, 1 centre, 2 centre and apex, 3 apex, 4 or more the tangent point on
// the second line. Outputs not selected are left untouched.
float Useful::TangentCirclePlanar(const Vector3& pos, const Vector3& dir, const Vector3& posLine,
                                  const Vector3& dirLine, float& distApexToTangent, Vector3& circleCenter,
                                  Vector3& circlePosTangentLineOrApex, int fill) {
    Vector3 apex = Vector3::zero;
    // A positive distApexToTangent is reused to skip the intersection, but only for fill 0 and 1,
    // since the others need the apex itself. Otherwise it is overwritten with the computed
    // distance.
    if (fill > 1 || distApexToTangent <= 0) {
        Vector3 inters;
        if (!IntersectPlanarRays(inters, pos, dir, posLine, dirLine)) return -1;
        apex = inters;
        distApexToTangent = LengthPlanar(apex - pos);
    }
    Vector2 a(dir.x, dir.z), b(-dirLine.x, -dirLine.z);
    float alpha = Vector2::Angle(a, b);
    // alpha is the corner angle between the two tangents, and the centre lies on its bisector. At
    // a right angle tan(45) is 1, so the radius equals the apex distance.
    float radius = distApexToTangent * std::tan(alpha * 0.5f * Mathf::Deg2Rad);
    if (fill == 1 || fill == 2) {
        float s = Sign(CrossPlanar(dir, dirLine));
        Vector3 side = RotateVectorInPlane90(dir, s);
        side.y = 0;
        circleCenter = pos + side.normalized() * radius;
    }
    if (fill == 2 || fill == 3) circlePosTangentLineOrApex = apex;
    if (fill >= 4) {
        // Both tangents from the apex are equally long, so the same distance along the second line
        // gives its tangent point.
        Vector3 d = GetPlanarVector(dirLine, true);
        circlePosTangentLineOrApex =
            Vector3(apex.x + d.x * distApexToTangent, posLine.y, apex.z + d.z * distApexToTangent);
    }
    return radius;
}

float Useful::TangentCirclePlanar(const Vector3& pos, const Vector3& dir, const Vector3& posLine,
                                  const Vector3& dirLine, float& distApexToTangent) {
    Vector3 c, t;
    return TangentCirclePlanar(pos, dir, posLine, dirLine, distApexToTangent, c, t, 0);
}

// circleParam is both request and result: x of 0 asks for the centre, otherwise y of 0 asks for
// the apex and any other y for the tangent point. Set it again before each call, since a
// successful one overwrites it.
float Useful::TangentCirclePlanar(const Vector3& pos, const Vector3& dir, const Vector3& posLine,
                                  const Vector3& dirLine, float& distApexToTangent, Vector3& circleParam) {
    Vector3 scratch;
    if (circleParam.x == 0)
        return TangentCirclePlanar(pos, dir, posLine, dirLine, distApexToTangent, circleParam, scratch, 1);
    int fill = circleParam.y == 0 ? 3 : 4;
    return TangentCirclePlanar(pos, dir, posLine, dirLine, distApexToTangent, scratch, circleParam, fill);
}

// val1 and val2 enter as the centres of two circles of equal radius and leave as the tangent
// points. Heights are kept, and on false both are unchanged.
bool Useful::TangentsTwoCirclesPlanar(Vector3& val1, Vector3& val2, float sens1, float sens2, float radius) {
    Vector3 d = val2 - val1;
    float len = LengthPlanar(d);
    // Same turning sense means the outer tangent, parallel to the line of centres, so both points
    // shift sideways by one radius.
    if (sens1 == sens2) {
        if (len < 1e-6f) return false;
        Vector3 u(d.x / len, 0, d.z / len);
        Vector3 off = RotateVectorInPlane90(u, -sens1) * radius;
        val1 += off;
        val2 += off;
        return true;
    }
    // Opposite senses need the tangent that crosses between the circles, which does not exist once
    // they overlap; acos would also get an argument above 1.
    if (len < 2 * radius) return false;
    Vector3 u(d.x / len, 0, d.z / len);
    // With radius 5 and centres 20 apart, acos(10 / 20) is 60 degrees. The second point takes the
    // opposite offset because the tangent crosses to the other side.
    float beta = std::acos(2 * radius / len) * Mathf::Rad2Deg;
    Vector3 off = RotateVectorInPlane(u, -sens1 * beta) * radius;
    val1 += off;
    val2 -= off;
    return true;
}

// A negative targetSpeed means take it from the velocity; a supplied one must equal the velocity's
// length, or u is not a unit vector. A target at 0.01 or slower is met where it stands.
Vector3 Useful::ComputeInterceptionPos(bool& interceptPossible, const Vector3& ownPos, float ownSpeed,
                                       const Vector3& targetPos, const Vector3& targetVelocity,
                                       float targetSpeed) {
    float s = targetSpeed < 0 ? targetVelocity.magnitude() : targetSpeed;
    interceptPossible = true;
    if (s <= 0.01f) return targetPos;
    Vector3 D = targetPos - ownPos;
    Vector3 u = targetVelocity / s;
    float p = Vector3::Dot(D, u);
    float d2 = D.sqrMagnitude();
    float ratio = ownSpeed / s;
    float k = ratio * ratio - 1;
    // k f^2 - 2 p f - |D|^2 = 0 for the distance f the target covers before the meeting.
    float f;
    if (std::fabs(k) < 1e-6f) {
        // Equal speeds: a line, solvable only while the target comes toward us.
        if (p >= -1e-6f) {
            interceptPossible = false;
            return targetPos;
        }
        // A target 40 away coming straight on has p = -40 and d2 = 1600, so f is 20, the halfway
        // point.
        f = -d2 / (2 * p);
    } else {
        // A slower pursuer that cannot reach the target still gets a lead point: with no root the two
        // meet as one, p / k along the target's track.
        float disc = 4 * p * p + 4 * k * d2;
        float e = disc > 0 ? std::sqrt(disc) : 0.0f;
        float f1 = (2 * p + e) / (2 * k), f2 = (2 * p - e) / (2 * k);
        // The earliest meeting ahead of now.
        float lo = std::min(f1, f2), hi = std::max(f1, f2);
        // A faster pursuer gets roots of opposite sign, so the larger is taken. With speed 20
        // against 10 and a target fleeing from 30 ahead, the roots are 30 and -10, and they meet
        // 60 ahead after 3 seconds.
        f = lo >= 0 ? lo : hi;
    }
    if (f >= 0) return targetPos + u * f;
    interceptPossible = false;
    return targetPos;
}

// A zero targetPos stands for the target's current position. Without a rigidbody, or with a
// kinematic one, the target is treated as stationary and its position is returned as reachable.
Vector3 Useful::ComputeInterceptionPos(bool& interceptPossible, const Vector3& ownPos, float ownSpeed,
                                       Transform* target, Vector3 targetPos) {
    if (!target) {
        interceptPossible = true;
        return targetPos;
    }
    if (targetPos == Vector3::zero) targetPos = target->position();
    const Rigidbody* body = target->gameObject()->GetComponent<Rigidbody>();
    if (!body || body->isKinematic) {
        interceptPossible = true;
        return targetPos;
    }
    return ComputeInterceptionPos(interceptPossible, ownPos, ownSpeed, targetPos, body->velocity(), -1);
}
