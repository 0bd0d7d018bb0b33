/*
 * Lays out paths as lists of points, each with a position and a heading, for turns, go-to legs,
 * spirals and orbits. Every builder writes to the shared Points list and returns a reference to
 * it, so a later build overwrites the earlier result unless a go-to appends. Most paths start with
 * a straight preparation leg, add arc points RotAngle degrees apart and then straight legs.
 * Distances are computed next, after any smoothing, and the altitudes are spread over them last.
 * The orbit is different: it lies flat at its centre's height and skips both of those passes. Step
 * angle and spacing come from SetConstantsForFlightOrGround.
 */
#include "world/paths/GenPathGeom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// The fixed-wing builders' shares of one arc step.
constexpr float kMinShare = 0.7f;
constexpr float kEndsShareFlight = 0.26f;
constexpr float kEndsShareGround = 0.33f;
// A leg that already heads for its end within about 20 degrees needs no turn.
constexpr float kAlignedDot = 0.94f;
// The go-to's end circles keep this much more than the radius from the start circles.
constexpr float kEndCircleClearance = 1.1f;
// A far target along the end direction, for a turn onto a heading.
constexpr float kFarTarget = 20000;
// A turn with no length to cover ends with a leg this long.
constexpr float kOpenEndLeg = 5000;
// The orbit's spiral in: each step brings the radius down by this factor, down to its floor.
constexpr float kSpiralStartFactor = 0.96f;
constexpr float kSpiralEndFactor = 0.92f;
constexpr float kSpiralFactorStep = 0.01f;
// Rounds of added points an altitude may take before the computation gives up.
constexpr int kAltitudeRoundsLimit = 1000;

// Needs at least one point in the list; the index would be -1 otherwise.
GenPointGeom& Last() {
    return GenPathGeom::Points[GenPathGeom::Points.Count() - 1];
}

// Fills in only position and heading; the distance to the next point is left to ComputeDistances
// or to the caller.
GenPointGeom Ahead(const GenPointGeom& from, float dist) {
    GenPointGeom g;
    g.P = from.P + Useful::GetPlanarVector(from.V, true) * dist;
    g.V = from.V;
    return g;
}

}  // namespace

void GenPathGeom::SetConstantsForFlightOrGround(bool flight) {
    ForFlight = flight;
    NumDivs = flight ? NumDivsFlight : NumDivsGround;
    MinDist = flight ? MinDistFlight : MinDistGround;
    NumPointsForStartSlope = flight ? NumPointsForStartSlopeFlight : NumPointsForStartSlopeGround;
    // Depends on NumDivs set above. NumDivs steps make one full circle, which is why the turn
    // loops below stop after that many.
    RotAngle = 360.0f / NumDivs;
}

float GenPathGeom::GetStandardLength(int arc0Min1Ends2, float radius) {
    // Angle in radians times radius. A RotAngle of 10 degrees and a radius of 1000 give about 175,
    // and so about 122 for case 1.
    float arc = RotAngle * Mathf::Deg2Rad * radius;
    switch (arc0Min1Ends2) {
        case 0:
            return arc;
        case 1:
            return kMinShare * arc;
        default:
            return (ForFlight ? kEndsShareFlight : kEndsShareGround) * arc;
    }
}

// A magnitude for either direction: callers clamp between its negative and itself, so it must not
// be below zero.
float GenPathGeom::GetMaxSlope(float slopeCoef, float slopeSign) {
    return slopeCoef * (slopeSign < 0 ? MaxSlopeDown : MaxSlopeUp);
}

// Unlike the maximum, this carries the sign of slopeSign, so it can be added straight to a slope.
float GenPathGeom::GetSlopeChange(float slopeCoef, float slopeSign) {
    return slopeCoef * slopeSign * (slopeSign < 0 ? SlopeChangeDown : SlopeChangeUp);
}

// Rise over horizontal length: (3, 1, 4) gives 1 / 5 = 0.2. A direction with hardly any horizontal
// part counts as level instead of dividing by almost zero.
float GenPathGeom::SlopeOf(const Vector3& dir) {
    float h = Useful::LengthPlanar(dir);
    return h > Useful::SmallNumber ? dir.y / h : 0;
}

bool GenPathGeom::CanBuild(const char* what, float radius, float slopeCoef) {
    if (radius > 0 && slopeCoef > 0) return true;
    // A refused build leaves no points at all, even for an appending go-to, so callers can take an
    // empty list as failure.
    Points.ClearCount();
    Log::Debug(
        "GenPathGeom: no {} path for a radius of {} and a slope coefficient of {}; both must be above 0",
        what, radius, slopeCoef);
    return false;
}

// ---- Arcs.

void GenPathGeom::TurnFromTo(const Vector3& fromCenter, float fromSide, const Vector3& toCenter, float toSide,
                             float radius) {
    // A heading along the common tangent has the second centre exactly one radius to the side.
    // Measured relative to the first turn, that is -radius when both turns go the same way and
    // +radius when they differ: -500 or 500 for a radius of 500.
    float target = -fromSide * toSide * radius;
    GenPointGeom cur = Last();
    float b = cur.CrossWithSidePoint(toCenter) * fromSide * 1.01f;
    for (int k = 0; k < NumDivs; ++k) {
        GenPointGeom next = cur.GetRotatedPointGeom(RotAngle, fromSide * radius, fromCenter);
        float c = next.CrossWithSidePoint(toCenter) * fromSide;
        // The offset passes the target between cur and next, and the step leads towards the second
        // circle: the tangent lies within this step. The turn ends at cur, without adding next.
        if (b <= target && target <= c && Useful::DotPlanar(next.P - cur.P, toCenter - cur.P) >= 0) return;
        Points.Add(next);
        b = c;
        cur = next;
    }
}

// Turns until toPos, having been ahead, falls abeam or behind within one step; that step is not
// added. A target that starts out behind must first come ahead, so the turn goes on past it.
void GenPathGeom::TurnFromTo(const Vector3& fromCenter, float fromSide, const Vector3& toPos, float radius) {
    GenPointGeom cur = Last();
    float a = cur.DotWithSidePoint(toPos);
    for (int k = 0; k < NumDivs; ++k) {
        GenPointGeom next = cur.GetRotatedPointGeom(RotAngle, fromSide * radius, fromCenter);
        float b = next.DotWithSidePoint(toPos);
        if (a >= 0 && b <= 0) return;
        Points.Add(next);
        a = b;
        cur = next;
    }
}

// Ends before the step that would swing the heading past toPos, so the last point aims at most
// about one step short of it.
void GenPathGeom::TurnToward(const Vector3& fromCenter, float fromSide, const Vector3& toPos, float radius) {
    GenPointGeom cur = Last();
    for (int k = 0; k < NumDivs; ++k) {
        GenPointGeom next = cur.GetRotatedPointGeom(RotAngle, fromSide * radius, fromCenter);
        if (next.DotWithSidePoint(toPos) > 0 && next.CrossWithSidePoint(toPos) * fromSide >= 0) return;
        Points.Add(next);
        cur = next;
    }
}

// ---- Spacing and smoothing.

bool GenPathGeom::EnsureNotTooClose(const GenPointGeom& pgNew, float minDistPoints, bool canAdd) {
    // A point that comes too close takes the last one's place, so the path still ends where the
    // caller wants but has no tiny leg. The result is false in that case too. Without canAdd this
    // is a pure test.
    if (Points.Count() > 0 && (Last().P - pgNew.P).magnitude() < minDistPoints) {
        if (canAdd) Last() = pgNew;
        return false;
    }
    if (canAdd) Points.Add(pgNew);
    return true;
}

// Fills a long leg with intermediate points, but only until the list holds minNumPointsSubdivide
// of them, so that the slope has enough points to change over. A negative dirLength means the real
// distance is used.
void GenPathGeom::EnsureNotTooCloseAndSubdivide(const GenPointGeom& pgNew, float minDistPoints,
                                                float stdDistPoints, int minNumPointsSubdivide,
                                                float dirLength) {
    Vector3 w = pgNew.P - Last().P;
    float wLen = w.magnitude();
    float len = dirLength >= 0 ? dirLength : wLen;
    if (len <= minDistPoints) {
        Last() = pgNew;
        return;
    }
    Vector3 u = wLen > 0 ? w / wLen : pgNew.V;
    // Stopping here leaves more than minDistPoints before the final point. With a minimum of 70, a
    // spacing of 100 and a length of 400, three points are added and the last leg is 100 long.
    while (Points.Count() < minNumPointsSubdivide && len > minDistPoints + stdDistPoints) {
        Points.Add(GenPointGeom(Last().P + u * stdDistPoints, u, 0, true));
        len -= stdDistPoints;
    }
    Points.Add(pgNew);
}

void GenPathGeom::SmoothAt(int idx, float f) {
    // Both neighbours are needed, so the first and last points stay as they are.
    if (idx <= 0 || idx >= Points.Count() - 1) return;
    const Vector3 prev = Points[idx - 1].P, next = Points[idx + 1].P;
    GenPointGeom& g = Points[idx];
    // The heading becomes the chord between the neighbours, and the point slides towards its
    // projection on that chord. An f of 1 keeps it in place, while 0.45 moves it 55 percent of the
    // way.
    g.V = (next - prev).normalized();
    float d = Vector3::Dot(g.P - prev, g.V);
    g.P = g.P * f + (prev + g.V * d) * (1 - f);
}

// Has to follow every change of position and precede ComputeAltitudes, which reads these
// distances. The last point has no next one, so its distance is not set here.
void GenPathGeom::ComputeDistances(int startIdx) {
    for (int i = std::max(0, startIdx); i < Points.Count() - 1; ++i)
        Points[i].ComputeDistToNext(Points[i + 1]);
}

// ---- Heights.

void GenPathGeom::ComputeAltitudes(const Vector3& startDir, float endAltitude, float turnParam,
                                   float slopeCoef, int numPrepPoints, int startIdx, bool canAddPoints,
                                   bool stopWhenAltitudeReached) {
    // Walks the points from startIdx, bending the slope a little at each one and adding up the
    // height gained until endAltitude is reached. If points run out first and more are allowed, it
    // appends some and goes on from the same index.
    if (Points.Count() - startIdx < 2) return;
    float y = Points[startIdx].P.y;
    float slope = SlopeOf(startDir);
    float diff = endAltitude - y;
    // With no height to gain, the sign opposes the present slope, so that a climbing start is bent
    // back down to the altitude it had.
    float s = Mathf::Approximately(diff, 0) ? -Useful::Sign(slope) : Useful::Sign(diff);
    float c = std::fabs(slopeCoef);
    float change = GetSlopeChange(c, s), max = GetMaxSlope(c, s);
    // The height still to cover, counted positive in the wanted direction. A slope the wrong way
    // makes it grow.
    float e = diff * s;
    bool reached = false;
    int i = startIdx + 1;
    for (int rounds = 0;; ++rounds) {
        for (; i < Points.Count(); ++i) {
            if (!reached) {
                // Points before numPrepPoints keep the starting slope. After them, a climb from
                // 100 to 130 with a change of 0.05, a maximum of 0.1 and legs of 200 gains 10,
                // then 20, and arrives at the second point.
                if (i >= numPrepPoints) slope = std::clamp(slope + change, -max, max);
                float d = Points[i - 1].HDistNext;
                e -= s * slope * d;
                if (e <= 0) {
                    reached = true;
                    if (stopWhenAltitudeReached) {
                        // Everything behind the point that reached the altitude is dropped, which
                        // makes it the end of the path.
                        Points.RemLast(Points.Count() - 1 - i);
                        Points[i].ModifyAltitude(endAltitude, 0);
                        return;
                    }
                    y = endAltitude;
                } else {
                    y += slope * d;
                }
            }
            // Once the altitude is reached, the remaining points stay level at it.
            Points[i].ModifyAltitude(y, reached ? 0 : slope);
        }
        if (reached || e <= 0 || !canAddPoints) return;
        if (rounds >= kAltitudeRoundsLimit) {
            Log::Debug("GenPathGeom: the altitude {} is out of reach", endAltitude);
            return;
        }
        // The old last point had no next one until now, so its distance has to be computed along
        // with those of the new points.
        int from = Points.Count() - 1;
        // A signed radius asks for full circles, which gain height and come back to the same
        // place; zero asks for a straight extension.
        if (turnParam != 0) {
            GenPointGeom cur = Last();
            Vector3 center = cur.GetSidePos(turnParam);
            for (int k = 0; k < NumDivs; ++k) {
                cur = cur.GetRotatedPointGeom(RotAngle, turnParam, center);
                Points.Add(cur);
            }
            ComputeDistances(from);
        } else {
            // A slope still level, or turned the wrong way, has no length to offer: the step is the
            // minimum spacing then, never a division by zero.
            float rate = s * slope;
            // The length that covers the remaining height at the present slope, less half of what
            // the extra MinDist leg can gain at the maximum. With e 300, rate and max 0.1 and
            // MinDist 200 it is (300 - 10) / 0.1 = 2900.
            float len = rate > 0 ? std::max((e - max * MinDist * 0.5f) / rate, MinDist) : MinDist;
            GenPointGeom base = Last();
            // These two distances are written by hand because ComputeDistances is not run on this
            // branch, yet the next round reads them.
            Last().HDistNext = len;
            GenPointGeom first = Ahead(base, len);
            first.HDistNext = MinDist;
            Points.Add(first);
            Points.Add(Ahead(base, len + MinDist));
        }
    }
}

float GenPathGeom::ComputeDistToFlat(const Vector3& startDir, float radius, float slopeCoef) {
    float step = GetStandardLength(0, radius);
    float slope = SlopeOf(startDir);
    float s = Useful::Sign(slope);
    float change = GetSlopeChange(slopeCoef, -s), max = GetMaxSlope(slopeCoef, -s);
    int steps = 0;
    // Counts arc steps until the slope has changed sign. A climb of 0.1 that changes by -0.04 goes
    // 0.06, 0.02, -0.02, three steps; with steps of 175 the result is -1050. It is negative for a
    // climbing start and positive for a descending one.
    while (Useful::Sign(slope) != -s) {
        if (steps >= DistToFlatStepLimit) {
            Log::Error("Infinite loop when computing distance to flat");
            break;
        }
        slope = std::clamp(slope + change, -max, max);
        ++steps;
    }
    return 2 * steps * step * -s;
}

// ---- Builders.

ArrayR<GenPointGeom>& GenPathGeom::CreateTurnPath(const Vector3& startPos, const Vector3& startDir,
                                                  float endAltitude, const Vector3& endDir, float radius,
                                                  float distPrep, float distTotal, float slopeCoef) {
    // Turns onto endDir rather than towards a place, then runs straight on until distTotal is used
    // up.
    Points.ClearCount();
    if (!CanBuild("turn", radius, slopeCoef)) return Points;
    Points.Add(GenPointGeom(startPos, startDir, 0, false));
    float arc = GetStandardLength(0, radius);
    float prep = std::max(distPrep, MinDist);
    Points.Add(Ahead(Points[0], prep));

    Vector3 u = Useful::GetPlanarVector(endDir, true);
    // With the target this far off, heading for it is nearly the same as heading along endDir,
    // wherever the turn happens to end.
    Vector3 far = startPos + u * kFarTarget;
    float side = -Useful::Sign(Points[1].CrossWithSidePoint(far));
    TurnToward(Points[1].GetSidePos(side * radius), side, far, radius);

    int n = Points.Count();
    float remaining = distTotal - prep - arc * (n - 3);
    // At least one straight point is added whatever distance remains, so the last turn point has a
    // neighbour on both sides for smoothing. An unlimited distTotal never runs out, and there the
    // point count ends the loop.
    do {
        GenPointGeom g;
        g.P = Last().P + u * arc;
        g.V = u;
        Points.Add(g);
        remaining -= arc;
    } while (remaining > 0 && Points.Count() < NumPointsForStartSlope);
    if (ForFlight) {
        SmoothAt(n - 1, 0.45f);
        SmoothAt(n - 2, 0.85f);
    }
    ComputeDistances(0);
    ComputeAltitudes(startDir, endAltitude, 0, slopeCoef, 2, 0, ForFlight, false);
    // The rest of the distance becomes a single leg. It is added after the altitude pass, so it
    // continues from the height the path has reached.
    if (remaining > 0) {
        float leg = distTotal == std::numeric_limits<float>::max() ? kOpenEndLeg : remaining;
        GenPointGeom g;
        g.P = Last().P + u * leg;
        g.V = u;
        EnsureNotTooClose(g, GetStandardLength(1, radius), true);
    }
    return Points;
}

// Joins start and end with a turn, a straight and, when endDir is given, a second turn that
// arrives on that heading. The layout is done at the start's height; endPos.y comes in only with
// the altitude pass.
ArrayR<GenPointGeom>& GenPathGeom::CreateGoToPath(const Vector3& startPos, const Vector3& startDir,
                                                  const Vector3& endPos, const Vector3& endDir, float radius,
                                                  float distPrep, float slopeCoef, bool append) {
    if (!CanBuild("go-to", radius, slopeCoef)) return Points;
    int startIdx = 0;
    if (append && Points.Count() > 0) {
        // When appending, the old last point serves as the start: only the height is taken from
        // startPos, and startDir matters just for the initial slope.
        Last().P.y = startPos.y;
        startIdx = Points.Count() - 1;
    } else {
        Points.ClearCount();
        Points.Add(GenPointGeom(startPos, startDir, 0, false));
    }
    GenPointGeom end(Vector3(endPos.x, startPos.y, endPos.z), endDir, 0, false);
    float arc = GetStandardLength(0, radius), min = GetStandardLength(1, radius),
          w = kEndCircleClearance * radius;

    Points.Add(Ahead(Last(), std::max(distPrep, MinDist)));
    // The guard keeps a start at the end itself from walking on for ever.
    for (int k = 0; k < NumDivs && (Last().P - end.P).magnitude() < MinDist; ++k)
        Points.Add(Ahead(Last(), arc));
    const int numPrep = Points.Count();
    const GenPointGeom leg = Last();
    const Vector3 cl = leg.GetSidePos(-radius), cr = leg.GetSidePos(radius);

    float turnParam = 0;
    int idx = Points.Count() - 1;
    // A zero end direction means any arrival heading will do, which skips the second circle.
    bool hasEndDir = Useful::LengthPlanarSq(endDir) > Useful::SmallNumber;
    float fromSide = 0, toSide = 0;
    Vector3 bestT2, bestMove;
    if (hasEndDir) {
        const Vector3 el = end.GetSidePos(-radius), er = end.GetSidePos(radius);
        const float circ = 2 * Mathf::PI * radius;
        float best = std::numeric_limits<float>::max();
        // Tries all four pairs of turn sides, -1 for left and 1 for right, and keeps the cheapest.
        // Equal costs keep the earlier pair.
        for (float s1 : {-1.0f, 1.0f}) {
            for (float s2 : {-1.0f, 1.0f}) {
                Vector3 sc = s1 < 0 ? cl : cr, ec = s2 < 0 ? el : er;
                float along = 0;
                Vector3 move = Vector3::zero;
                if (s1 != s2 && Useful::LengthPlanar(sc - ec) < 2 * w) {
                    // Turning opposite ways with the circles too close: the end circle moves back along the
                    // end direction until they clear.
                    Vector3 rel = sc - end.P;
                    float a = Useful::DotPlanar(-end.V, rel), lat = Useful::CrossPlanar(end.V, rel);
                    float q = lat * s2 - radius;
                    // Pythagoras on the centres: q is their offset across the end direction, 2 * w
                    // the distance wanted. With a radius of 100, w is 110, and a q of 132 adds
                    // sqrt(48400 - 17424) = 176. The max covers a sideways offset that is enough
                    // already.
                    along = a + std::sqrt(std::max(0.0f, 4 * w * w - q * q));
                    move = -end.V * (w + along - radius);
                    ec += move;
                }
                Vector3 t1 = sc, t2 = ec;
                if (!Useful::TangentsTwoCirclesPlanar(t1, t2, s1, s2, radius)) continue;
                float a1 = Useful::DotPlanar(leg.V, t1 - sc), b1 = Useful::CrossPlanar(leg.V, t1 - sc) * s1;
                // Estimates the arc flown on the start circle, as a share of its circumference,
                // from the quarter holding the tangent point: 0.1, 0.35, 0.8 and 1.5 in flying
                // order. The late quarters cost more than their length, so near-full circles
                // rarely win. f2 does the same for the arc before the end.
                float f1 = a1 > 0 ? (b1 < 0 ? 0.1f : 0.35f) : (b1 > 0 ? 0.8f : 1.5f);
                float a2 = Useful::DotPlanar(end.V, t2 - ec), b2 = Useful::CrossPlanar(end.V, t2 - ec) * s2;
                float f2 = a2 < 0 ? (b2 < 0 ? 0.1f : 0.35f) : (b2 > 0 ? 0.7f : 1.2f);
                // With a radius of 100, shares of 0.1 and 0.35, equal sides and a straight of
                // 1000, the cost is about 628 * 0.45 + 1000 = 1283.
                float cost = along + circ * (f1 + f2 + (s1 != s2 ? 0.1f : 0)) + Useful::LengthPlanar(t2 - t1);
                if (cost < best) {
                    best = cost;
                    fromSide = s1;
                    toSide = s2;
                    bestT2 = t2;
                    bestMove = move;
                }
            }
        }
        // No tangent at all (the circles on top of each other): the end is flown to as a point.
        hasEndDir = toSide != 0;
    }
    if (hasEndDir) {
        Vector3 c2 = (toSide < 0 ? end.GetSidePos(-radius) : end.GetSidePos(radius)) + bestMove;
        if (Vector3::Dot(leg.V, (bestT2 - leg.P).normalized()) < kAlignedDot)
            TurnFromTo(fromSide < 0 ? cl : cr, fromSide, c2, toSide, radius);
        // Remembers the last point of the first turn, where the straight begins, for the smoothing
        // further down.
        idx = Points.Count() - 1;
        GenPointGeom t = Last();
        Vector3 d = end.P - t.P;
        float dl = std::max(0.01f, d.magnitude());
        // Already heading at the end and along its direction: the second circle is left out and
        // the path goes straight in.
        if (Vector3::Dot(t.V, end.V) > kAlignedDot && Vector3::Dot(t.V, d / dl) > kAlignedDot) {
            EnsureNotTooCloseAndSubdivide(end, min, arc, startIdx + NumPointsForStartSlope, dl);
        } else {
            Vector3 dd = t.P - c2;
            float m = dd.magnitude();
            // The unit vector from the second centre to the point where the straight touches its
            // circle. With a radius of 100 and a distance of 200 the rotation is acos(0.5) = 60
            // degrees. The clamp handles a point inside the circle, where the rotation becomes 0.
            Vector3 u =
                m > 0 ? Useful::RotateVectorInPlane(
                            dd, toSide * std::acos(std::clamp(radius / m, 0.0f, 1.0f)) * Mathf::Rad2Deg) /
                            m
                      : end.V;
            GenPointGeom q(c2 + u * radius, Useful::RotateVectorInPlane90(u, toSide), 0, true);
            EnsureNotTooCloseAndSubdivide(q, min, arc, startIdx + NumPointsForStartSlope, -1);
            TurnFromTo(c2, toSide, end.P - bestMove + end.V * min, radius);
            EnsureNotTooClose(end, min, true);
        }
        // Height still missing at the end is then gained in full circles on this side, each
        // returning to the end point.
        turnParam = toSide * radius;
    } else {
        float dL = Useful::LengthPlanarSq(cl - end.P), dR = Useful::LengthPlanarSq(cr - end.P);
        // The nearer circle's side, unless the end lies within its clearance: then the other way.
        float side = (dL < dR && w * w < dL) || (dL >= dR && w * w >= dR) ? -1.0f : 1.0f;
        TurnToward(side < 0 ? cl : cr, side, end.P, radius);
        idx = Points.Count() - 1;
        Vector3 turnEnd = Points[idx].P;
        EnsureNotTooCloseAndSubdivide(end, min, arc, startIdx + NumPointsForStartSlope, -1);
        // No heading was asked for, so the end takes the direction of the straight that leads to
        // it.
        Last().V = Useful::GetPlanarVector(end.P - turnEnd, true);
        turnParam = side * radius;
    }
    if (ForFlight) {
        // Softens the corner where the arc meets the straight, most strongly at the last turn
        // point. It comes before the distances because it moves the points.
        SmoothAt(idx, 0.45f);
        SmoothAt(idx - 1, 0.85f);
    }
    ComputeDistances(startIdx);
    // Only a flight path may be lengthened to reach its altitude; on the ground the points stay as
    // laid out.
    ComputeAltitudes(startDir, endPos.y, turnParam, slopeCoef, numPrep, startIdx, ForFlight, false);
    return Points;
}

// The sign of side gives the turn direction and its size the shape: up to 0.5 the path heads for a
// second circle set off from the start, and above 0.9 it comes back to the start point.
ArrayR<GenPointGeom>& GenPathGeom::CreateSpiralPath(const Vector3& startPos, const Vector3& startDir,
                                                    float endAltitude, float side, float radius,
                                                    float distPrep, float slopeCoef) {
    Points.ClearCount();
    if (!CanBuild("spiral", radius, slopeCoef)) return Points;
    GenPointGeom start(startPos, startDir, 0, false);
    Points.Add(start);
    float g = Useful::Sign(side);
    float mag = std::fabs(side);
    GenPointGeom opposite = start;
    // The angle runs from 45 degrees at 0 through 90 at 0.25 to 135 at 0.5. Beyond that, the
    // opposite point is the start itself.
    if (mag <= 0.5f)
        opposite.P =
            start.P + Useful::RotateVectorInPlane(start.V, g * Mathf::Lerp(45, 135, 2 * mag)) * (2 * radius);
    Points.Add(Ahead(start, std::max(distPrep, MinDist)));
    Vector3 c1 = Points[1].GetSidePos(g * radius), c2 = opposite.GetSidePos(g * radius);
    TurnFromTo(c1, g, c2, g, radius);
    bool comesBack = mag > 0.9f;
    if (comesBack) {
        GenPointGeom t = Last();
        // The same tangent construction as in the go-to: it finds where the straight from the
        // first turn touches the second circle.
        Vector3 d = t.P - c2;
        float m = d.magnitude();
        Vector3 u = m > 0 ? Useful::RotateVectorInPlane(
                                d, g * std::acos(std::clamp(radius / m, 0.0f, 1.0f)) * Mathf::Rad2Deg) /
                                m
                          : start.V;
        Points.Add(GenPointGeom(c2 + u * radius, Useful::RotateVectorInPlane90(u, g), 0, true));
        TurnFromTo(c2, g, opposite.P, radius);
        EnsureNotTooClose(opposite, GetStandardLength(1, radius), true);
    }
    ComputeDistances(0);
    // A returning spiral must finish its loop, so it adds circles until the altitude is met. The
    // others are cut off at the point where they meet it.
    ComputeAltitudes(startDir, endAltitude, g * radius, slopeCoef, 2, 0, comesBack, !comesBack);
    return Points;
}

// Leads into a left-hand orbit around center in three phases and closes it with one circle.
// indexLoopBack is the point to continue from after the last one, or -1 when nothing was built.
ArrayR<GenPointGeom>& GenPathGeom::CreateOrbitEx(const Vector3& startPos, const Vector3& startDir,
                                                 const Vector3& center, float radiusIn, float radiusOut,
                                                 int& indexLoopBack) {
    Points.ClearCount();
    indexLoopBack = -1;
    if (!CanBuild("orbit", std::min(radiusIn, radiusOut), 1)) return Points;
    float arc = GetStandardLength(0, radiusIn);
    Points.Add(GenPointGeom(Vector3(startPos.x, center.y, startPos.z), startDir, 0, true));
    float b = Points[0].DotWithSidePoint(center), c = Points[0].CrossWithSidePoint(center);
    // One budget for all three phases together; when it is spent the phases end, and the closing
    // circle is still added.
    int budget = OrbitStepBudget;
    auto spend = [&budget]() {
        if (budget-- > 0) return true;
        Log::Error("Infinite loop when generating orbit path!");
        return false;
    };

    // Phase 1: the centre ahead and to the left: a right turn away until it comes abeam.
    if (b > 0 && c > 0) {
        GenPointGeom cur = Last();
        Vector3 turnCenter = cur.GetSidePos(radiusOut);
        while (spend()) {
            GenPointGeom next = cur.GetRotatedPointGeom(RotAngle, radiusOut, turnCenter);
            float dot = next.DotWithSidePoint(center);
            if (dot > 0) {
                Points.Add(next);
                b = dot;
                cur = next;
                continue;
            }
            float moved = next.ScaleBack(Last(), b, center);
            // A step shorter than one arc replaces the last point instead of following it, so
            // points do not bunch up.
            if (moved >= arc)
                Points.Add(next);
            else
                Last() = next;
            c = next.CrossWithSidePoint(center);
            // The centre counts as exactly abeam now, so the next phase does not take it for lying
            // behind.
            b = 0;
            break;
        }
    }
    // Phase 2: a left turn until the centre lies at least the orbit's radius to the left, not behind.
    {
        GenPointGeom cur = Last();
        Vector3 turnCenter = cur.GetSidePos(-radiusIn);
        float bPrev = b;
        // The centre must be behind at two points running to keep the turn going; the step on
        // which it first falls behind counts as abeam.
        while ((c < radiusIn || (bPrev < 0 && b < 0)) && spend()) {
            GenPointGeom next = cur.GetRotatedPointGeom(RotAngle, -radiusIn, turnCenter);
            Points.Add(next);
            bPrev = b;
            b = next.DotWithSidePoint(center);
            c = next.CrossWithSidePoint(center);
            cur = next;
        }
    }
    // Phase 3: spiralling in to the orbit's radius.
    {
        Vector3 toCenter = center - Last().P;
        float g = toCenter.magnitude();
        Vector3 u = g > 0 ? toCenter / g : Last().V;
        float k = kSpiralStartFactor;
        while (radiusIn < g && spend()) {
            u = Useful::RotateVectorInPlane(u, -RotAngle);
            // From 1000 the radius goes to 960, 912 and about 857, as the factor falls from 0.96
            // to 0.95 and 0.94. The max lands exactly on radiusIn, which ends the loop.
            g = std::max(k * g, radiusIn);
            Vector3 pos = center - u * g;
            const GenPointGeom& prev = Last();
            Vector3 n = (pos - prev.P).normalized();
            // On a circular arc the final heading mirrors the first one about the chord: a heading
            // of 0 and a chord of 5 degrees give 10. Mixing in a fifth of the chord direction
            // damps swings from point to point.
            Vector3 mirrored = n * (2 * Vector3::Dot(prev.V, n)) - prev.V;
            Points.Add(GenPointGeom(pos, (n * 0.2f + mirrored * 0.8f).normalized(), 0, true));
            // The half step absorbs rounding, so the factor settles at 0.92 and does not slip one
            // step further.
            if (k > kSpiralEndFactor + 0.5f * kSpiralFactorStep) k -= kSpiralFactorStep;
        }
    }
    indexLoopBack = Points.Count() - 1;
    // The closing circle.
    Vector3 u = (center - Last().P).normalized();
    // Starts at 1 because the loop-back point is itself the first of the circle's NumDivs points;
    // one more step would land on it again.
    for (int k = 1; k < NumDivs; ++k) {
        u = Useful::RotateVectorInPlane(u, -RotAngle);
        Points.Add(GenPointGeom(center - u * radiusIn, Useful::RotateVectorInPlane90(u, 1), 0, true));
    }
    return Points;
}
