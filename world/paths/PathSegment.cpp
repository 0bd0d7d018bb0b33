/*
 * Creates directed segments, sizes their end parts as shares of the distance between the points,
 * and cuts a segment into a smooth chain. The two shares and the two point references are the
 * lasting state; geometry follows from them, at once when authoring and on enabling in game.
 * Create sets a segment's own ends, while PathPoint::LinkToPoint enters it in the points' arrays
 * and PrepareDestroy takes it out again. The path's id counters are read at creation and advanced
 * by the caller, as EditorSubDivide does.
 */
#include "world/paths/PathSegment.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathsManager.h"

using namespace engine;

ENGINE_COMPONENT(PathSegment);

template <class V>
void PathSegment::Fields(V& v) {
    PathItem::Fields(v);
    v("SegmentId", SegmentId);
    v("PointStart", PointStart);
    v("PointEnd", PointEnd);
    v("StartRelLength", StartRelLength);
    v("EndRelLength", EndRelLength);
    v("Params", Params);
}
template void PathSegment::Fields(FieldVisitor&);

namespace {

// Relative end length of a segment made in game.
float GameRelLength(float endsLength, float d) {
    // The flags are compared exactly; another value is taken as metres and capped by share: 10 m
    // gives 0.2 over 50 m and 0.4 over 20 m.
    if (endsLength == PathSegment::CurvedFlag) return PathSegment::DefaultCurveRelLengths;
    if (endsLength == PathSegment::StraightFlag) return PathSegment::DefaultStraightRelLengths;
    return std::min(endsLength / d, PathSegment::MaxCreatedEndShare);
}

// Authoring lengths aim at ends of a useful size in metres whatever the segment's length.
float EditorRelLength(float endsLength, float d) {
    if (endsLength == PathSegment::CurvedFlag) {
        float high = PathSegment::DefaultHighLengthsEditor;
        // With the 30 m limit, a distance of 50 m gives the 0.31 share, while 200 m would make 62
        // m ends and so gets 30 / 200 = 0.15.
        return high < PathSegment::DefaultCurveRelLengthsEditor * d
                   ? high / d
                   : PathSegment::DefaultCurveRelLengthsEditor;
    }
    if (endsLength == PathSegment::StraightFlag) {
        float l = PathSegment::DefaultStraightRelLengths * d;
        // With the 30 m limit, d = 20 gives 5 m (0.25), d = 100 gives 10 m (0.1), d = 400 gives 20
        // m (0.05) and d = 1000 gives 30 m (0.03).
        if (l < PathSegment::DefaultMinStraightLengthsEditor)
            l = std::min(PathSegment::DefaultCurveRelLengths * d,
                         PathSegment::DefaultMinStraightLengthsEditor);
        else
            l = std::min(l, PathSegment::DefaultHighLengthsEditor);
        return l / d;
    }
    return std::min(endsLength / d, PathSegment::MaxCreatedEndShare);
}

}  // namespace

PathSegment* PathSegment::Create(PathPoint* pointStart, PathPoint* pointEnd, float endsLength,
                                 PathsManager* manager) {
    ::Path* path = pointStart ? pointStart->Path.get() : nullptr;
    if (!path || !pointEnd || !manager || !manager->PathSegmentPrefab) {
        Log::Debug("PathSegment: no points, path or segment template to create a segment from");
        return nullptr;
    }
    GameObject* go = path->world().Instantiate(*manager->PathSegmentPrefab, path->transform());
    auto* segment = go->GetComponent<PathSegment>();
    if (!segment) {
        Log::Debug("PathSegment: the segment template {} has no PathSegment",
                   manager->PathSegmentPrefab->name());
        path->world().DestroyImmediate(go);
        return nullptr;
    }
    // The ends come first: the geometry, the name and PathParent depend on them.
    segment->PointStart = pointStart;
    segment->PointEnd = pointEnd;
    segment->SegmentId = path->NextSegmentId;
    float d = std::max(Vector3::Distance(pointStart->LocalPosition(), pointEnd->LocalPosition()),
                       MinPointsDistance);
    float rel = manager->InGame ? GameRelLength(endsLength, d) : EditorRelLength(endsLength, d);
    segment->StartRelLength = rel;
    segment->EndRelLength = rel;
    // In game the geometry waits for the activation.
    if (!manager->InGame) segment->ComputeGeometry(-1, -1);
    segment->ResetName();
    return segment;
}

void PathSegment::RefreshGizmosScale(float scaleXZ, float scaleY) {
    GizmoSize = {GizmoDim * scaleXZ, GizmoDim * scaleY, GizmoDim * scaleXZ};
}

void PathSegment::SetEndsHighLength(bool forFlight) {
    // EditorRelLength reads this at creation, so existing segments keep their shares; it caps
    // straight ends too.
    DefaultHighLengthsEditor = forFlight ? 500.0f : 30.0f;
}

void PathSegment::ResetName() {
    int startId = PointStart ? PointStart->PointId : -1;
    int endId = PointEnd ? PointEnd->PointId : -1;
    gameObject()->SetName(Format("Seg{0}{1:000}_({2:000}-{3:000})", ::Path::ExtendingPath ? "Ex_" : "_",
                                 SegmentId, startId, endId));
}

void PathSegment::PrepareDestroy() {
    // The points are told while the references still lead to them; afterwards PathParent returns
    // null and a second call does nothing.
    if (PointStart) PointStart->RemoveSegment(this, false);
    if (PointEnd) PointEnd->RemoveSegment(this, true);
    PointStart = nullptr;
    PointEnd = nullptr;
}

void PathSegment::SetParams(const std::vector<Param>& prms) {
    Params = prms;
}

void PathSegment::CopyParamsFrom(const PathSegment* other) {
    // An empty list in other leaves Params as they are, unlike PrmsCopyFromOther, which would
    // clear them.
    if (other && !other->Params.empty()) Params = other->Params;
}

void PathSegment::PrmsCopyFromOther(const PathSegment* src) {
    if (src) Params = src->Params;
}

::Path* PathSegment::PathParent() const {
    return PointStart ? PointStart->Path.get() : nullptr;
}

void PathSegment::OnEnable() {
    if (!PointStart || !PointEnd) return;
    ComputeGeometry(-1, -1);
    ComputeTurnRadii();
}

void PathSegment::EditorAppendParam(ParamKind kind) {
    // A kind is added once, except the cross-road flavour, of which a segment may carry several.
    if (kind != ParamKind::CrossRoadFlavour && PrmsIsOfKind(kind)) return;
    Params.push_back(Param{kind, ""});
}

void PathSegment::EditorRemParam(int idx) {
    if (idx < 0 || idx >= static_cast<int>(Params.size())) return;
    // Moving the last parameter forward changes the order, which matters because parameters are
    // scanned in order.
    Params[idx] = Params.back();
    Params.pop_back();
}

void PathSegment::EditorSubDivide(int divisions, PathsManager* manager) {
    ::Path* path = PathParent();
    if (!path || !PointEnd || !manager) return;
    divisions = std::max(divisions, 2);
    PathPoint* oldEnd = PointEnd.get();
    Vector3 s = PointStart->Position(), e = oldEnd->Position();
    Vector3 fs = PointStart->Forward(), fe = oldEnd->Forward();
    Vector3 u = (e - s).normalized();

    // The normals of the two turning planes; a straight end borrows the vertical.
    constexpr float kDegenerateSq = 1e-5f;
    Vector3 w1 = Vector3::Cross(fs, -u), w2 = Vector3::Cross(fe, u);
    // For unit vectors this counts an end as straight when it lies within about 0.2 degrees of the
    // chord.
    bool flat1 = w1.sqrMagnitude() < kDegenerateSq, flat2 = w2.sqrMagnitude() < kDegenerateSq;
    if (flat1 && flat2) {
        w1 = w2 = Vector3::up;
    } else if (flat1) {
        // Taking the sign of the other normal makes both ends bend the same way.
        w1 = Vector3::up * Mathf::Sign(w2.y);
    } else if (flat2) {
        w2 = Vector3::up * Mathf::Sign(w1.y);
    }
    Vector3 a1 = Vector3::Cross(fs, w1).normalized();
    float d1 = std::fabs(Vector3::Dot(-fe, s - e));
    // c1 and c2 are the turning centres seen from each end. From (0, 0, 0) facing +z to (10, 0,
    // 10) facing +x, both are (10, 0, 0) with d1 = d2 = 10, and halfway the new point falls at
    // (2.93, 0, 7.07), on the circle.
    Vector3 c1 = s + a1 * d1;
    Vector3 a2 = Vector3::Cross(fe, w2).normalized();
    float d2 = std::fabs(Vector3::Dot(fs, e - s));
    Vector3 c2 = e + a2 * d2;
    Vector3 up = transform()->up();
    // cross(up, v) runs along the travel on a left turn only; a right turn's plane normal points down.
    float facingSign = Vector3::Dot(w1, up) < 0 ? -1.0f : 1.0f;

    PathPoint* previous = nullptr;
    for (int i = 1; i < divisions; ++i) {
        float t = static_cast<float>(i) / divisions;
        Vector3 v = Vector3::Slerp(a1, a2, t);
        Vector3 pos = Vector3::Lerp(c1, c2, t) - v * Mathf::Lerp(d1, d2, t);
        Vector3 facing = Vector3::Cross(up, v) * facingSign;
        PathPoint* point = PathPoint::Create(path, pos, Quaternion::LookRotation(facing), manager);
        if (!point) return;
        point->gameObject()->SetActive(true);
        ++path->NumPoints;
        ++path->NextPointId;
        if (!previous) {
            // The first pass reuses this segment as the first piece, moving its end from oldEnd to
            // the new point.
            oldEnd->RemoveSegment(this, true);
            PointEnd = point;
            point->AddSegment(this, true);
            StartRelLength = EndRelLength = DefaultCurveRelLengths;
            ResetName();
            ComputeGeometry(-1, -1);
        } else {
            PathSegment* link = previous->LinkToPoint(point, true, manager);
            if (link) {
                link->PrmsCopyFromOther(this);
                link->gameObject()->SetActive(true);
                ++path->NextSegmentId;
            }
        }
        previous = point;
    }
    // previous is set here, since divisions is at least 2 and a failed creation has already
    // returned.
    if (PathSegment* link = previous->LinkToPoint(oldEnd, true, manager)) {
        link->PrmsCopyFromOther(this);
        link->gameObject()->SetActive(true);
        ++path->NextSegmentId;
    }
}
