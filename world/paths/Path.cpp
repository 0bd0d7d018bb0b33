/*
 * Keeps a path's lists of points and segments and lengthens the path at run time. Awake fills the
 * lists by walking the links from FirstPoint, while AddPoint and AddSegment create a point, link
 * it to an earlier one and record both. TryExtendPath goes through the distance form of
 * AddSegment, which works out a position and hands over to the positional form. Manager has to be
 * set before AddPoint is called, since it is dereferenced there.
 */
#include "world/paths/Path.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"
#include "world/paths/PathsManager.h"

using namespace engine;

ENGINE_COMPONENT(Path);

// The points and segments lists are not visited here; CollectNetwork rebuilds them from
// FirstPoint.
template <class V>
void Path::Fields(V& v) {
    v("PathId", PathId);
    v("FirstPoint", FirstPoint);
    v("NumPoints", NumPoints);
    v("NextPointId", NextPointId);
    v("NextSegmentId", NextSegmentId);
    v("Manager", Manager);
    v("CurrentOperationMarker", CurrentOperationMarker);
    v("VisibleInTheEditor", VisibleInTheEditor);
}
// The template body is visible only in this source file, so the instantiation other units link
// against has to be made here.
template void Path::Fields(FieldVisitor&);

void Path::Awake() {
    CollectNetwork();
}

// An authored network is held by its points' segment arrays only: gather it breadth-first from the first
// point, in both directions, each item once.
void Path::CollectNetwork() {
    // A path that already has segments is left alone, so a second call cannot collect the items
    // twice.
    if (!segments.empty() || !FirstPoint) return;
    int marker = CurrentOperationMarker;
    FirstPoint->AddSegmentsToList(segments, marker);
    // A point carrying the current marker counts as visited, which ends the walk on loops and
    // where branches rejoin.
    FirstPoint->OperationMarker = marker;
    points.Add(FirstPoint);
    // The list is also the queue: AddSegmentsToList appends while the loop runs, so the size is
    // read again on every pass and items are reached by index, as growth may move them.
    for (size_t i = 0; i < segments.size(); ++i) {
        PathSegment* s = segments[i].get();
        if (!s) continue;
        for (PathPoint* p : {s->PointStart.get(), s->PointEnd.get()}) {
            if (!p || p->OperationMarker == marker) continue;
            p->AddSegmentsToList(segments, marker);
            p->OperationMarker = marker;
            points.Add(p);
        }
    }
    points.TrimCapacity();
}

bool Path::IsMissionOrCargoPath() const {
    // The upper bound is exclusive: an id equal to TransitPathsBaseId is already a transit path.
    return PathId >= PathsManager::MissionPathsBaseId && PathId < PathsManager::TransitPathsBaseId;
}

bool Path::IsTransitPath() const {
    return PathId >= PathsManager::TransitPathsBaseId;
}

PathSegment* Path::FirstSegment() const {
    return segments.empty() ? nullptr : segments.front().get();
}

// Last in list order, which on a branching network need not be an end of the path.
PathSegment* Path::LastSegment() const {
    return segments.empty() ? nullptr : segments.back().get();
}

PathSegment* Path::GetSegment(int segmentId) const {
    for (const auto& s : segments)
        if (s && s->SegmentId == segmentId) return s.get();
    return nullptr;
}

float Path::CalculateTotalLength() const {
    float total = 0;
    for (const auto& s : segments)
        if (s) total += s->TotalLength();
    return total;
}

PathPoint* Path::AddPoint(const Vector3& pos, const Vector3& fwd, PathPoint* linkToPrevPoint,
                          bool curvedSegment) {
    // The flags travel in the endsLength argument, in place of a length.
    return AddPoint(pos, fwd, linkToPrevPoint,
                    curvedSegment ? PathSegment::CurvedFlag : PathSegment::StraightFlag);
}

PathPoint* Path::AddPoint(const Vector3& pos, const Vector3& fwd, PathPoint* linkToPrevPoint,
                          float endsLength) {
    PathsManager* manager = Manager.get();
    PathPoint* point = PathPoint::Create(this, pos, Quaternion::LookRotation(fwd), manager);
    if (!point) return nullptr;
    point->gameObject()->SetActive(true);
    // Outside the game the lists stay untouched and only the counters and links change;
    // CollectNetwork can gather the items later through those links.
    if (manager->InGame) points.Add(point);
    ++NumPoints;
    ++NextPointId;
    if (linkToPrevPoint) {
        if (PathSegment* segment = linkToPrevPoint->LinkToPoint(point, endsLength, manager)) {
            segment->gameObject()->SetActive(true);
            ++NextSegmentId;
            if (manager->InGame) segments.emplace_back(segment);
        }
    } else if (!FirstPoint) {
        // The first point made without a link becomes the root from which CollectNetwork starts.
        FirstPoint = point;
    } else {
        Log::Warning(
            Format("Path {0:0000} created point {1:000} without providing a link", PathId, point->PointId));
    }
    return point;
}

PathSegment* Path::AddSegment(PathSegment* appendAfterSegment, const Vector3& pos, const Vector3& dir,
                              bool copyPrms) {
    PathSegment* after = appendAfterSegment ? appendAfterSegment : LastSegment();
    PathPoint* from = after ? after->PointEnd.get() : nullptr;
    if (!from) {
        Log::Debug("Path {} has no segment end to append a segment to", PathId);
        return nullptr;
    }
    // A zero dir makes the new point face along the line from the old end to it, as a rotation
    // cannot be built from a zero vector.
    Vector3 facing = dir == Vector3::zero ? pos - from->Position() : dir;
    PathPoint* point = PathPoint::Create(this, pos, Quaternion::LookRotation(facing), Manager.get());
    if (!point) return nullptr;
    point->gameObject()->SetActive(true);
    points.Add(point);
    PathSegment* segment = from->LinkToPoint(point, PathSegment::StraightFlag, Manager.get());
    ++NumPoints;
    ++NextPointId;
    if (!segment) return nullptr;
    segment->gameObject()->SetActive(true);
    if (copyPrms) segment->PrmsCopyFromOther(after);
    segments.emplace_back(segment);
    ++NextSegmentId;
    return segment;
}

PathSegment* Path::AddSegment(PathSegment* appendAfterSegment, float dist, bool planar, bool copyPrms) {
    PathSegment* after = appendAfterSegment ? appendAfterSegment : LastSegment();
    PathPoint* from = after ? after->PointEnd.get() : nullptr;
    if (!from) {
        Log::Debug("Path {} has no segment end to append a segment to", PathId);
        return nullptr;
    }
    Vector3 fwd = from->Forward();
    // The distance is measured along the sloped direction; planar levels only the facing of the
    // new point. A forward of (0, 0.6, 0.8) and dist 100 put it 60 up and 80 ahead.
    Vector3 pos = from->Position() + fwd * dist;
    return AddSegment(after, pos, planar ? Useful::GetPlanarVector(fwd, true) : fwd, copyPrms);
}

bool Path::TryExtendPath(PathSegment* segmentToExtendFrom) {
    if (!segmentToExtendFrom) return false;
    float d = segmentToExtendFrom->PrmsExtendableDist();
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!(d > 0)) return false;
    // The flag is shared by all paths, so it is raised just around the creation and lowered before
    // the result is looked at; left set, later ordinary items would be named as extensions.
    ExtendingPath = true;
    PathSegment* added = AddSegment(segmentToExtendFrom, d, true, true);
    ExtendingPath = false;
    return added != nullptr;
}

void Path::ModifyAllSegmentsParam(const PathSegmentParam& prm, bool allowAppendPrm) {
    for (const auto& s : segments)
        if (s) s->AppendModifyParams(prm, allowAppendPrm);
}
