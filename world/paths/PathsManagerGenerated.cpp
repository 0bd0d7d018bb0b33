// The paths the paths manager makes on the spot for the AI pilot, from the generated geometry.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "world/paths/GenPathGeom.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"
#include "world/paths/PathsManager.h"

using namespace engine;

namespace {

// Works as an exact marker for "no altitude given", so zero and negative altitudes still count as
// real ones and select a turn or a spiral in GeneratePath.
constexpr float kNoAltitude = std::numeric_limits<float>::lowest();
// The tail past a go-to's end: three arc steps, its points a quarter before, at and a quarter past the end.
constexpr float kTailArcSteps = 3;
constexpr float kTailShares[] = {0.75f, 1.0f, 1.25f};
// On the ground the tail is one point this far past the end.
constexpr float kGroundTail = 2;
// The orbits' climb or descent towards their height: the slope's step and limit.
constexpr float kOrbitSlopeStep = 0.1f;
constexpr float kOrbitMaxSlope = 0.3f;
// The flat orbit's steps, 16 to a circle, and the budget of its two turns.
constexpr float kFlatOrbitStep = 22.5f;
constexpr int kFlatOrbitCircleSteps = 16;
constexpr int kFlatOrbitBudget = 100;

// A zero vector stands for "not given" in end positions and end directions, and GeneratePath
// chooses its shape and the base of its tail by this test.
bool IsZero(const Vector3& v) {
    return v == Vector3::zero;
}

// Acts on the path's last segment, so it has to follow directly after the AddPoint whose incoming
// segment it should mark.
void NoCollisionCheck(Path* path) {
    if (PathSegment* s = path->LastSegment())
        s->AppendModifyParams({PathSegmentParamKind::NoCollisionCheck, ""}, true);
}

// Overwrites the segment's whole parameter list, unlike NoCollisionCheck, which adds to it; a
// parameter that must survive has to be appended afterwards.
void SetFlightSpeed(PathSegment* s, const std::string& speed) {
    if (s) s->Params = {{PathSegmentParamKind::Flight, speed}};
}

// The closing segment of an orbit: reached only through the last point's outgoing segments, so it is not
// entered in the path's list and takes no id.
void CloseOrbit(PathsManager* manager, PathPoint* last, PathPoint* loopPoint, const std::string& speed) {
    // Without a loop point the orbit stays open: the callers still return the path they have
    // built.
    if (!loopPoint || !last) {
        Log::Error("No loopback point when generating orbit path!");
        return;
    }
    PathSegment* closing = last->LinkToPoint(loopPoint, PathSegment::CurvedFlag, manager);
    if (!closing) return;
    closing->gameObject()->SetActive(true);
    SetFlightSpeed(closing, speed);
}

}  // namespace

// Entry check shared by the generators. The negated comparisons also turn away NaN, which a plain
// "<= 0" test would let through, and a refusal comes before any path is created. Callers must
// handle null.
Path* PathsManager::StartGeneratedPath(int pathId, const Vector3& startPos, float radius, float slopeCoef) {
    if (!(radius > 0) || !(slopeCoef > 0)) {
        Log::Debug(
            "PathsManager: no path {} generated: the radius {} and the slope coefficient {} must be above 0",
            pathId, radius, slopeCoef);
        return nullptr;
    }
    Path* path = CreateAndAddPath(pathId, startPos, nullptr);
    if (path) path->gameObject()->SetActive(true);
    return path;
}

// The distance travels as param, and a negative one asks for the tail. endDir must not be zero,
// since GeneratePath tells a turn from a spiral by it.
Path* PathsManager::GenerateTurnPath(int pathId, const Vector3& startPos, const Vector3& startDir,
                                     float endAltitude, const Vector3& endDir, float radius, float distPrep,
                                     float slopeCoef, float distTotal, bool flight) {
    return GeneratePath(pathId, startPos, startDir, endAltitude, Vector3::zero, endDir, distTotal, radius,
                        distPrep, slopeCoef, flight, false);
}

// kNoAltitude selects the go-to branch, where only the sign of param counts: -1 adds the tail and
// 0 leaves it out.
Path* PathsManager::GenerateGoToPath(int pathId, const Vector3& startPos, const Vector3& startDir,
                                     const Vector3& endPos, const Vector3& endDir, float radius,
                                     float distPrep, float slopeCoef, bool flight, bool canTransition) {
    return GeneratePath(pathId, startPos, startDir, kNoAltitude, endPos, endDir, canTransition ? -1.0f : 0.0f,
                        radius, distPrep, slopeCoef, flight, false);
}

// The zero end direction together with a real altitude selects the spiral branch, which reads
// param as the side and gets no tail.
Path* PathsManager::GenerateSpiralPath(int pathId, const Vector3& startPos, const Vector3& startDir,
                                       float endAltitude, float side, float radius, float distPrep,
                                       float slopeCoef) {
    return GeneratePath(pathId, startPos, startDir, endAltitude, Vector3::zero, Vector3::zero, side, radius,
                        distPrep, slopeCoef, true, false);
}

// Common body of the turn, go-to and spiral generators: it picks the geometry from which end
// values are given, turns the shared point list into path points with smoothed heights, then adds
// the tail. The meaning of param depends on the branch.
Path* PathsManager::GeneratePath(int pathId, const Vector3& startPos, const Vector3& startDir,
                                 float endAltitude, const Vector3& endPosIn, const Vector3& endDirIn,
                                 float param, float radius, float distPrep, float slopeCoef, bool flight,
                                 bool append) {
    GenPathGeom::SetConstantsForFlightOrGround(flight);
    Path* path = StartGeneratedPath(pathId, startPos, radius, slopeCoef);
    if (!path) return nullptr;
    const float endsLen = GenPathGeom::GetStandardLength(2, radius);
    const float tailLen = kTailArcSteps * GenPathGeom::GetStandardLength(0, radius);
    Vector3 endPos = endPosIn;
    Vector3 endDir = IsZero(endDirIn) ? Vector3::zero : Useful::GetPlanarVector(endDirIn, true);

    bool tail = false;
    if (endAltitude != kNoAltitude && !IsZero(endDir)) {
        GenPathGeom::CreateTurnPath(startPos, startDir, endAltitude, endDir, radius, distPrep, param,
                                    slopeCoef);
        tail = param < 0;
    } else if (endAltitude != kNoAltitude) {
        GenPathGeom::CreateSpiralPath(startPos, startDir, endAltitude, param, radius, distPrep, slopeCoef);
    } else {
        tail = param < 0;
        // Pulls the target back so that the tail ends around the requested spot. With a tailLen of
        // 300 the curve ends 300 short, and tail points at 225, 300 and 375 from there lie 75
        // before, at and 75 past the end. Without an end direction nothing is pulled back.
        if (tail && flight) endPos -= endDir * tailLen;
        GenPathGeom::CreateGoToPath(startPos, startDir, endPos, endDir, radius, distPrep, slopeCoef, append);
    }

    // This list is static and shared by every generation, so it is read here and emptied before
    // returning.
    ArrayR<GenPointGeom>& pts = GenPathGeom::Points;
    PathPoint* prev = path->AddPoint(startPos, startDir, nullptr, PathSegment::StraightFlag);
    const int n = pts.Count();
    // The first and last points are left out: the start comes from the arguments, and the last
    // point is added below with its own height and direction.
    for (int i = 1; i < n - 1; ++i) {
        const GenPointGeom& g = pts[i];
        float height = g.P.y;
        Vector3 facing = g.P - pts[0].P;
        if (i >= 2) {
            // The mean of its own height and the line between its neighbours.
            float sum = g.HDistNext + pts[i - 1].HDistNext;
            // The nearer neighbour weighs more. With 100 to the previous point and 300 to the
            // next, w is 0.75; neighbours at 100 and 140 give 110 on the line, and an own height
            // of 120 becomes 115. The heights come from pts, not from the points already smoothed,
            // so the smoothing does not build up along the path.
            float w = sum > 0 ? g.HDistNext / sum : 0.5f;
            height = (g.P.y + pts[i - 1].P.y * w + pts[i + 1].P.y * (1 - w)) / 2;
            facing = pts[i + 1].P - pts[i - 1].P;
        }
        prev = path->AddPoint(Vector3(g.P.x, height, g.P.z), facing, prev, endsLen);
    }
    // The last height is taken unsmoothed, so that the path ends at the altitude the geometry gave
    // it.
    if (n >= 2) prev = path->AddPoint(pts[n - 1].P, pts[n - 1].V, prev, endsLen);

    if (tail && prev) {
        // Turns have no end position, so their tail starts from the last point made; a go-to
        // without an end direction carries on along that point's forward.
        Vector3 base = IsZero(endPos) ? prev->Position() : endPos;
        Vector3 dir = IsZero(endDir) ? prev->Forward() : endDir;
        if (flight) {
            for (float share : kTailShares) {
                prev = path->AddPoint(base + dir * (tailLen * share), dir, prev, endsLen);
                // The segment to the first tail point keeps its collision check; only those to the
                // end and past it lose theirs.
                if (share > kTailShares[0]) NoCollisionCheck(path);
            }
        } else {
            prev = path->AddPoint(base + dir * kGroundTail, dir, prev, endsLen);
            NoCollisionCheck(path);
        }
    }
    pts.ClearCount();
    return path;
}

// Walks the points of CreateOrbitEx once, steering the height towards a target that depends on the
// distance from the centre and setting a speed on each segment, then closes the circle back to the
// loop point.
Path* PathsManager::GenerateOrbitPathEx(int pathId, const Vector3& startPos, const Vector3& startDir,
                                        const Vector3& center, float radiusIn, float radiusOut,
                                        float heightIncreaseWithRad, float speedLimitKmh) {
    GenPathGeom::SetConstantsForFlightOrGround(true);
    Path* path = StartGeneratedPath(pathId, startPos, std::min(radiusIn, radiusOut), 1);
    if (!path) return nullptr;
    int loop = -1;
    ArrayR<GenPointGeom>& pts =
        GenPathGeom::CreateOrbitEx(startPos, startDir, center, radiusIn, radiusOut, loop);

    PathPoint* prev = path->AddPoint(startPos, startDir, nullptr, PathSegment::StraightFlag);
    float slope = GenPathGeom::SlopeOf(startDir);
    float inv = 1 / radiusIn;
    std::string speed;
    PathPoint* loopPoint = nullptr;
    // Count() is read again on each pass because the body can append points, and these must be
    // visited too.
    for (int idx = 1; idx < pts.Count(); ++idx) {
        const GenPointGeom g = pts[idx];
        float height = center.y;
        // inv doubles as a switch: it is positive until the height is reached on the circle, then
        // set to 0 so that the remaining points take the centre's height.
        if (inv > 0) {
            // Rising linearly beyond the inner radius.
            float target = center.y + (inv * (g.P - center).magnitude() - 1) * heightIncreaseWithRad;
            float diff = target - prev->Position().y;
            float s = Useful::Sign(diff), rem = std::fabs(diff);
            if (rem > 0) {
                slope = std::clamp(slope + s * kOrbitSlopeStep, -kOrbitMaxSlope, kOrbitMaxSlope);
                float seg = (g.P - pts[idx - 1].P).magnitude();
                // Progress towards the target, negative while the slope still leads away from it.
                // Sinking at -0.2 with the target above, the slope becomes -0.1, and over 100
                // units the gap grows by 10.
                float reach = s * slope * seg;
                if (rem > reach) {
                    rem -= reach;
                } else {
                    if (loop >= 0 && idx > loop) {
                        // Reached past the loop: the loop is flown again at that height, so it closes level.
                        for (int k = loop; k < idx; ++k) {
                            // The circle keeps its number of points. With loop 5, 21 points and
                            // idx 8, points 5 to 7 are copied to 21 to 23, and the new circle runs
                            // from 8 to 23, again 16 points.
                            GenPointGeom again = pts[k];
                            pts.Add(again);
                        }
                        loop = idx;
                        inv = 0;
                        slope = 0;
                    } else {
                        // The slope that just uses up the gap: 6 left over 100 units gives 0.06,
                        // negative when descending. seg cannot be 0 here, since reach is at least
                        // rem and rem is above 0.
                        slope = rem / (s * seg);
                    }
                    rem = 0;
                }
            } else {
                slope = 0;
            }
            height = target - s * rem;
        }
        prev = path->AddPoint(Vector3(g.P.x, height, g.P.z), Vector3(g.V.x, slope, g.V.z), prev,
                              PathSegment::CurvedFlag);
        PathSegment* in = path->LastSegment();
        // Also true right after the loop has been moved to idx, so the later point replaces an
        // earlier loop point. Points past the loop keep the speed set here.
        if (idx == loop) {
            speed = FormatFloat(speedLimitKmh);
            loopPoint = prev;
        } else if (idx < loop && in) {
            // On the way in, speed scales with the tighter end of the turn: at a limit of 300, a
            // radius of 500 against a radiusIn of 1000 gives 150.
            speed = FormatFloat(std::min(in->TurnRadStart(), in->TurnRadEnd()) / radiusIn * speedLimitKmh);
        }
        SetFlightSpeed(in, speed);
    }
    CloseOrbit(this, prev, loopPoint, speed);
    pts.ClearCount();
    return path;
}

// Plans the whole route flat in pairs first: an optional right turn to make room, a left turn onto
// the circle, then the circle itself. A second pass adds heights and speeds and creates the
// points.
Path* PathsManager::GenerateOrbitPath(int pathId, const Vector3& startPos, const Vector3& startDir,
                                      const Vector3& center, float radiusIn, float radiusOut,
                                      float speedLimitKmh) {
    GenPathGeom::SetConstantsForFlightOrGround(true);
    Path* path = StartGeneratedPath(pathId, startPos, std::min(radiusIn, radiusOut), 1);
    if (!path) return nullptr;
    struct Pair {
        Vector3 pos, dir;
    };
    // Positive while the centre lies ahead, zero when it is abeam and negative once it is behind.
    auto dotOf = [&center](const Pair& p) { return Useful::DotPlanar(center - p.pos, p.dir); };
    // The centre's offset, positive to the left.
    auto latOf = [&center](const Pair& p) {
        Vector3 d = center - p.pos;
        // Heading along +z with the centre at x -500 relative to the point, this gives 500.
        return d.z * p.dir.x - d.x * p.dir.z;
    };
    std::vector<Pair> pairs{{startPos, Useful::GetPlanarVector(startDir, true)}};
    // Both turns draw on this one budget. If it runs out before the circle is joined, loop stays
    // -1 and no circle is added.
    int budget = kFlatOrbitBudget;
    auto spend = [&budget]() {
        if (budget-- > 0) return true;
        Log::Error("Infinite loop when generating orbit path!");
        return false;
    };
    // A step of a turn of radius r about c: right for a positive radius, left for a negative one.
    auto turnStep = [](const Pair& p, const Vector3& c, float r) {
        float sg = Useful::Sign(r);
        Vector3 dir = Useful::RotateVectorInPlane(p.dir, sg * kFlatOrbitStep);
        // The position is worked out from the turn's centre and not from the previous position, so
        // errors do not add up along the radius.
        return Pair{c - Useful::RotateVectorInPlane90(dir, sg) * std::fabs(r), dir};
    };

    // The centre is ahead but less than radiusIn to the left, too close for a left turn onto the
    // circle, so the route first swings right until the offset is large enough or the centre comes
    // abeam.
    if (dotOf(pairs[0]) > 0 && latOf(pairs[0]) < radiusIn) {
        Vector3 c = pairs[0].pos + Useful::RotateVectorInPlane90(pairs[0].dir, 1) * radiusOut;
        while (spend()) {
            const Pair last = pairs.back();
            Pair step = turnStep(last, c, radiusOut);
            if (dotOf(step) > 0) {
                pairs.push_back(step);
                if (latOf(step) >= radiusIn) break;
                continue;
            }
            float dist = (step.pos - last.pos).magnitude();
            // Cuts the step short where the centre comes abeam: with 120 still ahead and a step of
            // 400, t is 0.3. A step of no length keeps the last point.
            float t = dist > 0 ? std::clamp(dotOf(last) / dist, 0.0f, 1.0f) : 0.0f;
            pairs.push_back(
                {Vector3::Lerp(last.pos, step.pos, t), Vector3::Lerp(last.dir, step.dir, t).normalized()});
            break;
        }
    }
    int loop = -1;
    {
        Pair cur = pairs.back();
        Vector3 c = cur.pos + Useful::RotateVectorInPlane90(cur.dir, -1) * radiusIn;
        float prevDot = dotOf(cur);
        while (spend()) {
            Pair step = turnStep(cur, c, -radiusIn);
            float dot = dotOf(step);
            // Joins once the left offset has shrunk to radiusIn; requiring the centre to be ahead
            // at this step or the one before rejects places where it is already well behind.
            if (latOf(step) <= radiusIn && (dot >= 0 || prevDot >= 0)) {
                Vector3 toTurnCenter = (c - step.pos).normalized();
                // Shifts the step by the offset between the two centres, which puts it exactly on
                // the orbit while its direction stays tangent to it.
                pairs.push_back({center - toTurnCenter * radiusIn, step.dir});
                loop = static_cast<int>(pairs.size()) - 1;
                break;
            }
            pairs.push_back(step);
            prevDot = dot;
            cur = step;
        }
    }
    if (loop >= 0) {
        Pair cur = pairs.back();
        // The joining point is the first of the 16, so 15 more steps of 22.5 degrees follow, and
        // the closing segment covers the last one.
        for (int k = 1; k < kFlatOrbitCircleSteps; ++k) {
            cur = turnStep(cur, center, -radiusIn);
            pairs.push_back(cur);
        }
    }

    PathPoint* prev = path->AddPoint(startPos, startDir, nullptr, PathSegment::StraightFlag);
    const float y = center.y;
    float s = Useful::Sign(y - startPos.y), rem = std::fabs(y - startPos.y);
    float slope = GenPathGeom::SlopeOf(startDir);
    std::string speed;
    PathPoint* loopPoint = nullptr;
    for (size_t j = 1; j < pairs.size(); ++j) {
        // A copy, because the push_back below can move the vector's storage while p is still
        // needed.
        const Pair p = pairs[j];
        if (rem > 0) {
            // From level flight, 100 below the centre with steps of 390, the first slope of 0.1
            // climbs 39 and leaves 61; the second, 0.2, would climb 78, so that point is set
            // exactly at the centre's height.
            slope = std::clamp(slope + s * kOrbitSlopeStep, -kOrbitMaxSlope, kOrbitMaxSlope);
            float reach = s * slope * (p.pos - pairs[j - 1].pos).magnitude();
            if (rem <= reach) {
                // The height was reached only after joining the circle, so the points flown since
                // the old loop are repeated at the end and the loop starts here. Otherwise the
                // closing segment would lead back to a point at another height.
                if (loop >= 0 && static_cast<int>(j) > loop) {
                    for (int k = loop; k < static_cast<int>(j); ++k) {
                        Pair again = pairs[static_cast<size_t>(k)];
                        pairs.push_back(again);
                    }
                    loop = static_cast<int>(j);
                }
                rem = 0;
                slope = 0;
            } else {
                rem -= reach;
            }
        }
        // Also levels a start that is already at the centre's height, where slope still holds the
        // start direction's value.
        if (rem == 0) slope = 0;
        prev = path->AddPoint(Vector3(p.pos.x, y - s * rem, p.pos.z), Vector3(p.dir.x, slope, p.dir.z), prev,
                              PathSegment::CurvedFlag);
        PathSegment* in = path->LastSegment();
        if (static_cast<int>(j) == loop) {
            speed = FormatFloat(speedLimitKmh, "F1");
            loopPoint = prev;
        } else if (static_cast<int>(j) < loop && in) {
            speed =
                FormatFloat(std::min(in->TurnRadStart(), in->TurnRadEnd()) / radiusIn * speedLimitKmh, "F1");
        }
        SetFlightSpeed(in, speed);
    }
    CloseOrbit(this, prev, loopPoint, speed);
    return path;
}
