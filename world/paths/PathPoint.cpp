/*
 * Creates points from the manager's template and joins them into a directed graph. Each link is
 * one segment object held in the start point's SegmentsOut and the end point's SegmentsIn;
 * LinkToPoint fills both arrays, and PrepareDestroy has to take the segment out of both before the
 * object goes. The A* search walks the same arrays: it expands outgoing segments and prices a step
 * from the incoming one. Ids come from the path's counters, which the caller advances after a
 * successful creation.
 */
#include "world/paths/PathPoint.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "world/paths/Path.h"
#include "world/paths/PathSegment.h"
#include "world/paths/PathsManager.h"

using namespace engine;

ENGINE_COMPONENT(PathPoint);

template <class V>
void PathPoint::Fields(V& v) {
    PathItem::Fields(v);
    v("PointId", PointId);
    v("Path", Path);
    v("SegmentsIn", SegmentsIn);
    v("SegmentsOut", SegmentsOut);
}
// The template body lives in this source file, so this instantiation is what other translation
// units link against.
template void PathPoint::Fields(FieldVisitor&);

PathPoint* PathPoint::Create(::Path* path, const Vector3& position, const Quaternion& rotation,
                             PathsManager* manager) {
    if (!path || !manager || !manager->PathPointPrefab) {
        Log::Debug("PathPoint: no path or no point template to create a point from");
        return nullptr;
    }
    GameObject* go =
        path->world().Instantiate(*manager->PathPointPrefab, position, rotation, path->transform());
    auto* point = go->GetComponent<PathPoint>();
    if (!point) {
        Log::Debug("PathPoint: the point template {} has no PathPoint", manager->PathPointPrefab->name());
        path->world().DestroyImmediate(go);
        return nullptr;
    }
    go->SetName(Format("Point{0}{1:000}", ::Path::ExtendingPath ? "Ex_" : "_", path->NextPointId));
    point->PointId = path->NextPointId;
    point->Path = path;
    return point;
}

void PathPoint::RefreshGizmosScale(float scaleXZ, float scaleY) {
    GizmoSize = {GizmoBaseSize * scaleXZ, GizmoBaseSize * scaleY, GizmoBaseSize * scaleXZ};
}

PathSegment* PathPoint::LinkToPoint(PathPoint* point, float endsLength, PathsManager* manager) {
    if (!point) return nullptr;
    PathSegment* segment = PathSegment::Create(this, point, endsLength, manager);
    if (!segment) return nullptr;
    // PathSegment::Create sets the segment's two ends but leaves both points' arrays alone, so
    // they are filled here.
    AddSegment(segment, false);
    point->AddSegment(segment, true);
    // Both ends are set by now, so PathSegment::OnEnable can compute the geometry that Create left
    // out in game.
    if (manager->InGame) segment->gameObject()->SetActive(true);
    return segment;
}

PathSegment* PathPoint::LinkToPoint(PathPoint* point, bool curved, PathsManager* manager) {
    return LinkToPoint(point, curved ? PathSegment::CurvedFlag : PathSegment::StraightFlag, manager);
}

void PathPoint::AddSegment(PathSegment* segment, bool inSegment) {
    (inSegment ? SegmentsIn : SegmentsOut).emplace_back(segment);
}

void PathPoint::RemoveSegment(PathSegment* segment, bool inSegment) {
    auto& list = inSegment ? SegmentsIn : SegmentsOut;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != segment) continue;
        // Array order matters to walks that take the first suitable segment, so a removal can
        // change which branch they follow.
        list[i] = list.back();
        list.pop_back();
        return;
    }
}

PathSegment* PathPoint::GetSharedSegment(const PathPoint* otherPP, bool forward) const {
    if (!otherPP) return nullptr;
    for (const auto& s : forward ? SegmentsOut : SegmentsIn) {
        if (!s) continue;
        const PathPoint* other = forward ? s->PointEnd.get() : s->PointStart.get();
        if (other == otherPP) return s.get();
    }
    return nullptr;
}

void PathPoint::AddSegmentsToList(std::vector<Ref<PathSegment>>& list, int marker) {
    for (auto* side : {&SegmentsIn, &SegmentsOut}) {
        for (const auto& s : *side) {
            if (!s) continue;
            // Items start with mark 0, so a walk stamped 0 would pass over segments it has not
            // visited.
            if (marker < 0) {
                list.push_back(s);
            } else if (s->OperationMarker != marker) {
                list.push_back(s);
                s->OperationMarker = marker;
            }
        }
    }
}

void PathPoint::UnlinkPoint(PathPoint* point) {
    if (!point) return;
    // The segment arriving from point is preferred; one call removes a single segment.
    PathSegment* segment = GetSharedSegment(point, false);
    if (!segment) segment = GetSharedSegment(point, true);
    if (!segment) return;
    segment->PrepareDestroy();
    world().DestroyImmediate(segment->gameObject());
}

void PathPoint::UnlinkAll() {
    // Copies: each detach takes the segment out of these arrays.
    for (auto* side : {&SegmentsIn, &SegmentsOut}) {
        std::vector<Ref<PathSegment>> segments = *side;
        for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
            if (!*it) continue;
            (*it)->PrepareDestroy();
            world().DestroyImmediate((*it)->gameObject());
        }
        side->clear();
    }
}

void PathPoint::RecomputeSegmentsGeometry(bool useSideLengths) {
    for (auto* side : {&SegmentsIn, &SegmentsOut})
        for (const auto& s : *side) {
            if (!s) continue;
            // With side lengths the end parts keep their size in metres after a point moves;
            // otherwise they keep their share.
            if (useSideLengths)
                s->ComputeGeometry(s->StartLength(), s->EndLength());
            else
                s->ComputeGeometry(-1, -1);
        }
}

bool PathPoint::CanLinkTo(const PathItem* other) const {
    if (!PathItem::CanLinkTo(other)) return false;
    auto* point = dynamic_cast<const PathPoint*>(other);
    return point && !GetSharedSegment(point, true) && !GetSharedSegment(point, false);
}

Astar::ItemAstar* PathPoint::GetAstarChild(int& i) {
    // The caller keeps i between calls and stops on null. With outgoing segments {a, empty, b},
    // the calls return a's end with i = 1, then b's end with i = 3, then null.
    while (i < static_cast<int>(SegmentsOut.size())) {
        PathSegment* s = SegmentsOut[i++].get();
        if (PathPoint* end = s ? s->PointEnd.get() : nullptr) return end;
    }
    return nullptr;
}

float PathPoint::GetAstarCost(ItemAstar* otherItem, bool isOtherItemParent) {
    // From a parent the cost is the linking segment's length times its multiplier; without such a
    // segment, or toward another item, it is the straight horizontal distance.
    if (isOtherItemParent)
        if (PathPoint* parent = otherItem->AsPathPoint())
            if (PathSegment* s = GetSharedSegment(parent, false))
                return s->TotalLength() * s->PrmsAstarCostMultiplier();
    return Useful::LengthPlanar(Position() - otherItem->GetAstarPos());
}
