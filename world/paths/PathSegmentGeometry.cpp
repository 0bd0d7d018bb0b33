// The segment's three-part geometry, positions and directions along it, and projections on it.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "foundation/Useful.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"

using namespace engine;

namespace {

// Snapping at an end forgives this much distance.
constexpr float kSnapToEndDist = PathSegment::ExtremitiesMinLen2;
// Over this band below a straight run the turn length blends from the shorter to the longer estimate.
constexpr float kBlendStartRad = PathSegment::AngleRad170Deg;
constexpr float kBlendEndRad = PathSegment::AngleRad179Deg;
constexpr float kTurnShareShort = 0.25f;
constexpr float kTurnShareLong = 0.2f;

float SafeLength(float length) {
    return std::max(length, PathSegment::MinPointsDistance);
}

// Parts of no length (points that coincide, zero relative lengths) answer their start, never NaN.
float Ratio(float part, float whole) {
    return whole > 0 ? part / whole : 0.0f;
}

// Angle between two directions in the horizontal plane, radians.
float PlanarAngle(const Vector3& a, const Vector3& b) {
    float dot = Vector3::Dot(Useful::GetPlanarVector(a, true), Useful::GetPlanarVector(b, true));
    // Rounding can bring the dot product of two unit vectors just above 1, where acos gives NaN,
    // hence the clamp.
    return std::acos(Mathf::Clamp(dot, -1.0f, 1.0f));
}

}  // namespace

// A positive length is taken over, capped at MaxEndShare of the point distance, and also stored as
// a share of it. Zero or less rebuilds the length from the stored share, so the shape scales when
// the points move. With points 100 apart and a length of 20 under the cap, the share becomes 0.2;
// at 150 apart a call with 0 gives 30.
void PathSegment::ComputeGeometry(float lengthStart, float lengthEnd) {
    if (!PointStart || !PointEnd) return;
    // Points closer than MinPointsDistance count as that far apart, because d divides below.
    float d = SafeLength(Vector3::Distance(PointStart->LocalPosition(), PointEnd->LocalPosition()));
    float maxEnd = MaxEndShare * d;
    if (lengthStart > 0) {
        startLength = std::min(lengthStart, maxEnd);
        StartRelLength = startLength / d;
    } else {
        startLength = d * StartRelLength;
    }
    if (lengthEnd > 0) {
        endLength = std::min(lengthEnd, maxEnd);
        EndRelLength = endLength / d;
    } else {
        endLength = d * EndRelLength;
    }
    // The start part ends at a and the end part begins at b; the middle part is whatever joins
    // them, so it bends when the points don't face each other.
    Vector3 a = PointStart->Position() + PointStart->Forward() * startLength;
    Vector3 b = PointEnd->Position() - PointEnd->Forward() * endLength;
    Vector3 mid = b - a;
    float midLength = mid.magnitude();
    // A middle part of no length keeps the direction it had.
    Quaternion facing =
        midLength > MinPointsDistance ? Quaternion::LookRotation(mid) : transform()->rotation();
    // The transform sits at the centre of the middle part and looks along it. GetMidPoint,
    // GetPosition and FindPointProjection rely on this together with midLengthHalf.
    transform()->SetPositionAndRotation((a + b) * 0.5f, facing);
    midLengthHalf = midLength * 0.5f;
    // The stored shares refer to the straight distance, but this is the sum of the parts. With a
    // distance of 100, ends of 20 and a middle of 70 the total is 110: relative location 0.2 lies
    // 20 along the segment, while ConvertRelLocationToDist gives 22.
    totalLength = midLength + startLength + endLength;
}

// Reads the end lengths back from where the transform now stands, then lays the segment out again
// from them. Both distances are worked out before ComputeGeometry moves the transform.
void PathSegment::ComputeGeometrySidesLengths() {
    if (!PointStart || !PointEnd) return;
    ComputeGeometry(Vector3::Distance(PointStart->Position(), GetMidPoint(-1)),
                    Vector3::Distance(PointEnd->Position(), GetMidPoint(1)));
}

// Gives the radius of the circle that touches both legs of a corner at the chosen length from it.
// At 90 degrees the tangent of the half angle is 1 and the radius equals that length; at 120
// degrees it is 1.73 times as long. Only the sign of cross is used.
void PathSegment::EndTurn(float alpha, float partLength, float cross, float& radius, float& sign) const {
    // The tangent grows without bound towards 180 degrees, so a nearly straight run gets the fixed
    // large radius and no side.
    if (alpha >= AngleRad179Deg) {
        radius = TurnRadiusLarge;
        sign = 0;
        return;
    }
    float k = Mathf::InverseLerp(kBlendStartRad, kBlendEndRad, alpha);
    // With a part of 10 and a total of 100 the shorter estimate is 10 and the longer 20; halfway
    // through the band the length is 15.
    float length = Mathf::Lerp(std::min(partLength, kTurnShareShort * totalLength),
                               std::max(partLength, kTurnShareLong * totalLength), k);
    radius = std::tan(alpha * 0.5f) * length;
    sign = Mathf::Sign(cross);
}

// Needs the lengths and the transform left by ComputeGeometry, so it has to run again after them.
// GetTurnRadius only picks from the results stored here.
void PathSegment::ComputeTurnRadii() {
    if (!PointStart || !PointEnd) return;
    Vector3 dir = Useful::GetPlanarVector(Forward(), true);
    Vector3 startFwd = Useful::GetPlanarVector(PointStart->Forward(), true);
    Vector3 endFwd = Useful::GetPlanarVector(PointEnd->Forward(), true);
    // A straight run through a point makes 180 degrees with the reversed direction before it.
    EndTurn(PlanarAngle(dir, -startFwd), startLength, Useful::CrossPlanar(startFwd, dir), turnRadStart,
            turnSignStart);
    // Both cross products take the earlier direction of travel first, so turns to the same side
    // get the same sign at either end.
    EndTurn(PlanarAngle(-dir, endFwd), endLength, Useful::CrossPlanar(dir, endFwd), turnRadEnd, turnSignEnd);
}

// -1 gives the joint with the start part, 1 the joint with the end part and 0 the centre.
Vector3 PathSegment::GetMidPoint(float sideSign) const {
    return Position() + Forward() * (sideSign * midLengthHalf);
}

// Each part maps its own range of r onto its own length. With end shares of 0.2, r = 0.1 is
// halfway along the start part, and r = 0.35 gives t = 0.25, half of midLengthHalf before the
// centre. Both points must be set.
Vector3 PathSegment::GetPosition(float r) const {
    // With the two ends answered first, an end share of 0 never reaches the division by it below.
    if (r <= 0) return PointStart->Position();
    if (r >= 1) return PointEnd->Position();
    if (r <= StartRelLength)
        return PointStart->Position() + PointStart->Forward() * (startLength * (r / StartRelLength));
    if (r >= 1 - EndRelLength)
        return PointEnd->Position() - PointEnd->Forward() * (endLength * ((1 - r) / EndRelLength));
    float t = Mathf::InverseLerp(StartRelLength, 1 - EndRelLength, r);
    return Position() + Forward() * (midLengthHalf * (2 * t - 1));
}

Vector3 PathSegment::GetPositionByDist(float dist) const {
    return GetPosition(ConvertDistToRelLocation(dist));
}

float PathSegment::ConvertRelLocationToDist(float r) const {
    return r * totalLength;
}

float PathSegment::ConvertDistToRelLocation(float dist) const {
    return Mathf::Clamp01(Ratio(dist, totalLength));
}

// Switches abruptly at the joints; GetNormalDirection is the blended counterpart.
Vector3 PathSegment::GetApproxNormalDirection(float r) const {
    if (r <= StartRelLength) return PointStart->Forward();
    if (r >= 1 - EndRelLength) return PointEnd->Forward();
    return Forward();
}

Vector3 PathSegment::GetApproxEulers(float r) const {
    if (r <= StartRelLength) return PointStart->transform()->eulerAngles();
    if (r >= 1 - EndRelLength) return PointEnd->transform()->eulerAngles();
    return transform()->eulerAngles();
}

Vector3 PathSegment::GetNormalDirection(float r) const {
    float m1 = std::min(0.5f, 2 * StartRelLength);
    if (r <= m1) return Vector3::Slerp(PointStart->Forward(), Forward(), m1 > 0 ? r / m1 : 1);
    float m2 = std::min(0.5f, 2 * EndRelLength);
    // The strict comparison keeps a zero m2 out of the division for r up to 1.
    if (r > 1 - m2) return Vector3::Slerp(Forward(), PointEnd->Forward(), (r - (1 - m2)) / m2);
    return Forward();
}

float PathSegment::GetTurnRadius(float r) const {
    float sign = 0;
    return GetTurnRadius(r, sign);
}

// Uses the same doubled end shares as GetNormalDirection, with r = 0.5 counted to the end half.
// Between the two stretches the run counts as straight.
float PathSegment::GetTurnRadius(float r, float& turnSign) const {
    if (r < 0.5f && r < 2 * StartRelLength) {
        turnSign = turnSignStart;
        return turnRadStart;
    }
    if (r >= 0.5f && r > 1 - 2 * EndRelLength) {
        turnSign = turnSignEnd;
        return turnRadEnd;
    }
    turnSign = 0;
    return TurnRadiusLarge;
}

// Both references are also results: r becomes the new location and moveDistance what could not be
// travelled here. On a length of 100, from r = 0.9 a move of 30 ends at r = 1 with 20 left; from r
// = 0.1 a move of -30 ends at r = 0 with -20 left.
Vector3 PathSegment::MovePosition(float& r, float& moveDistance, bool snapToEnd) const {
    r = Mathf::Clamp01(r);
    float c = r * totalLength + moveDistance;
    if (c < 0) {
        moveDistance = c;
        r = 0;
        return PointStart->Position();
    }
    if (c > totalLength) {
        moveDistance -= totalLength * (1 - r);
        r = 1;
        return PointEnd->Position();
    }
    moveDistance = 0;
    // The skipped remainder is not reported: moveDistance is already 0.
    if (snapToEnd && totalLength - c < kSnapToEndDist) {
        r = 1;
        return PointEnd->Position();
    }
    r = ConvertDistToRelLocation(c);
    return GetPosition(r);
}

// Compares the foot on the middle part with the foot on one end part, chosen by the side of the
// centre on which the point lies. A foot beyond a part is moved to that part's nearer end and
// marked as not inside.
SegProj PathSegment::FindPointProjection(const Vector3& point) {
    // Candidates are weighed before a projection is made of the winner only.
    struct Candidate {
        Vector3 location;
        float r = 0;
        bool inside = false;
        bool set = false;
        void Set(const Vector3& l, float rel, bool in) { location = l, r = rel, inside = in, set = true; }
    } first, second;
    Vector3 segPos = Position();
    Vector3 segFwd = Forward();
    float s = Vector3::Dot(point - segPos, segFwd);
    if (s <= 0) {
        Vector3 startPos = PointStart->Position();
        Vector3 startFwd = PointStart->Forward();
        float e = Vector3::Dot(point - startPos, startFwd);
        if (e < 0)
            first.Set(startPos, 0, false);
        else if (e <= startLength)
            first.Set(startPos + startFwd * e, Ratio(e, startLength) * StartRelLength, true);
        else
            first.Set(startPos + startFwd * startLength, StartRelLength, false);
        if (s < -midLengthHalf) second.Set(segPos - segFwd * midLengthHalf, StartRelLength, false);
    } else {
        Vector3 endPos = PointEnd->Position();
        Vector3 endFwd = PointEnd->Forward();
        // Measured against the forward direction, so e grows from the end point back towards the
        // joint.
        float e = Vector3::Dot(point - endPos, -endFwd);
        if (e < 0)
            first.Set(endPos, 1, false);
        else if (e <= endLength)
            first.Set(endPos - endFwd * e, 1 - Ratio(e, endLength) * EndRelLength, true);
        else
            first.Set(endPos - endFwd * endLength, 1 - EndRelLength, false);
        if (s > midLengthHalf) second.Set(segPos + segFwd * midLengthHalf, 1 - EndRelLength, false);
    }
    // Still unset means that s lies within the middle part.
    if (!second.set) {
        // Maps s from the middle part's length to its range of r. With a start share of 0.2, a
        // middle share of 0.6, a half length of 30 and s = 15, r is 0.2 + 0.3 * 1.5 = 0.65.
        float r = StartRelLength + MidRelLength() * 0.5f * (Ratio(s, midLengthHalf) + 1);
        second.Set(segPos + segFwd * s, r, true);
    }
    const Candidate* winner = &first;
    // A foot inside its part beats one outside whatever the distances. Otherwise the nearer in the
    // plane wins, and a tie goes to the end part.
    if (first.inside != second.inside) {
        if (second.inside) winner = &second;
    } else if (Useful::LengthPlanarSq(point - second.location) <
               Useful::LengthPlanarSq(point - first.location)) {
        winner = &second;
    }
    return SegProj(this, point, winner->location, winner->r, winner->inside);
}

// Tests on which side of the line the start, the centre and the end lie. The line runs both ways,
// so a crossing behind the point counts too.
std::optional<SegProj> PathSegment::FindPlanarApproxIntersection(const Vector3& point,
                                                                 const Vector3& dirNormPlanar,
                                                                 bool returnClosestDeviation) {
    Vector3 start = PointStart->Position();
    Vector3 middle = Position();
    Vector3 end = PointEnd->Position();
    float cs = Useful::CrossPlanar(start - point, dirNormPlanar);
    float cm = Useful::CrossPlanar(middle - point, dirNormPlanar);
    float ce = Useful::CrossPlanar(end - point, dirNormPlanar);
    float ss = Mathf::Sign(cs), sm = Mathf::Sign(cm), se = Mathf::Sign(ce);
    float r;
    Vector3 location;
    bool inside;
    // With the start 10 to one side and the middle 30 to the other, k is 1 - 30 / 40 = 0.25 and r
    // is 0.125. The location is then taken on the segment itself, so it can lie slightly off the
    // line.
    if (ss != se) {
        // Where the line cuts the start-middle or the middle-end chord, as a share of each half.
        float k = ss != sm ? 1 - std::fabs(cm) / (std::fabs(cs) + std::fabs(cm))
                           : 1 + std::fabs(cm) / (std::fabs(cm) + std::fabs(ce));
        r = k * 0.5f;
        location = GetPosition(r);
        inside = true;
    } else if (ss != sm) {
        // Both halves crossed: the line passes between the middle and the two points.
        r = 0.5f;
        location = middle;
        inside = true;
    } else {
        if (!returnClosestDeviation) return std::nullopt;
        inside = false;
        if (std::fabs(cs) >= std::fabs(ce)) {
            r = 1;
            location = end;
        } else if (std::fabs(cm) > std::fabs(cs)) {
            r = 0;
            location = start;
        } else {
            r = 0.5f;
            location = middle;
        }
    }
    return SegProj(this, point, location, r, inside);
}
